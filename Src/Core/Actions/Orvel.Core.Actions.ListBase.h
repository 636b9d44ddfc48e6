#pragma once
// The stack and queue actions: each finds a project's list by name, holds it through the
// project-object service for the length of one operation and turns failures into messages.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Actions.Lists.Interfaces.h"

namespace Orvel {

ORVEL_ENUM(TListEmptyFailCondition, lfFailIfEmpty, lfFailIfNotEmpty, lfDontFail)
ORVEL_ENUM(TListContainsFailCondition, lcFailIfContains, lcFailIfNotContains, lcDontFail)

class TListBaseAction : public TKWAction {
  ORVEL_CLASS(TListBaseAction, TKWAction)
public:
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\StackAndQueues.html"; }

  const std::string& GetListName() const { return FListName; }
  void SetListName(const std::string& value) { FListName = value; }

protected:
  virtual bool DoListOperation(const std::shared_ptr<IKWList>& list) = 0;
  virtual std::string GetActionVerb() const = 0;
  // The list that ListName names, looked up without holding it; nothing when there is none.
  std::shared_ptr<IKWList> FindList() const;
  // "Queue" or "Stack" for the list's type, "List" without a list.
  static std::string ListTypeText(const std::shared_ptr<IKWList>& list);
  std::string ListTypeText() const { return ListTypeText(FindList()); }
  // Acquires the named list, sending the base's not-set or not-found message when that fails;
  // the caller releases it through the project-object service.
  std::shared_ptr<IKWList> AcquireList();
  // Reports an operation's failure: its own text, then the reason, both as errors.
  bool FailWith(const std::string& failureText, const std::exception& e);
  void StoreInVariable(const std::string& variable, const Variant& value);

private:
  std::string FListName;
};

class TKWListLogItemsAction : public TListBaseAction {
  ORVEL_CLASS(TKWListLogItemsAction, TListBaseAction)
public:
  int GetHelpTopicID() const override { return 7090; }

protected:
  bool DoListOperation(const std::shared_ptr<IKWList>& list) override;
  std::string GetActionVerb() const override { return "Log items on"; }
};

class TKWListPushAction : public TListBaseAction {
  ORVEL_CLASS(TKWListPushAction, TListBaseAction)
public:
  int GetHelpTopicID() const override { return 7010; }
  const std::string& GetItem() const { return FItem; }
  void SetItem(const std::string& value) { FItem = value; }
  bool GetExpandVars() const { return FExpandVars; }
  void SetExpandVars(bool value) { FExpandVars = value; }
  bool GetAddMultipleItems() const { return FAddMultipleItems; }
  void SetAddMultipleItems(bool value) { FAddMultipleItems = value; }

protected:
  bool DoListOperation(const std::shared_ptr<IKWList>& list) override;
  std::string GetActionVerb() const override { return "Push items on"; }

private:
  std::string FItem;
  bool FExpandVars = true;
  bool FAddMultipleItems = false;
};

// Pop and Peek share how a taken value is expanded, shown and stored.
class TKWListTakeAction : public TListBaseAction {
  ORVEL_CLASS(TKWListTakeAction, TListBaseAction)
public:
  const TVariableName& GetSaveToVariable() const { return FSaveToVariable; }
  void SetSaveToVariable(const TVariableName& value) { FSaveToVariable = value; }
  bool GetExpandVars() const { return FExpandVars; }
  void SetExpandVars(bool value) { FExpandVars = value; }

protected:
  // Expands (when asked), reports with `shownAs` and stores the value.
  bool Deliver(std::string value, const std::string& label, const std::string& shownAs);

private:
  TVariableName FSaveToVariable;
  bool FExpandVars = false;
};

class TKWListPopAction : public TKWListTakeAction {
  ORVEL_CLASS(TKWListPopAction, TKWListTakeAction)
public:
  int GetHelpTopicID() const override { return 7020; }
  // In a parallel branch with a wait time the list is polled until an item arrives.
  bool Execute() override;
  int GetWaitTime() const { return FWaitTime; }
  void SetWaitTime(int value) { FWaitTime = value; }

protected:
  bool DoListOperation(const std::shared_ptr<IKWList>& list) override;
  std::string GetActionVerb() const override { return "Pop item from"; }

private:
  bool WaitAndPop();
  int FWaitTime = 0;
};

class TKWListPeekAction : public TKWListTakeAction {
  ORVEL_CLASS(TKWListPeekAction, TKWListTakeAction)
public:
  int GetHelpTopicID() const override { return 7030; }

protected:
  bool DoListOperation(const std::shared_ptr<IKWList>& list) override;
  std::string GetActionVerb() const override { return "Peek item from"; }
};

class TKWListGetCountAction : public TListBaseAction {
  ORVEL_CLASS(TKWListGetCountAction, TListBaseAction)
public:
  int GetHelpTopicID() const override { return 7050; }
  const TVariableName& GetSaveToVariable() const { return FSaveToVariable; }
  void SetSaveToVariable(const TVariableName& value) { FSaveToVariable = value; }

protected:
  bool DoListOperation(const std::shared_ptr<IKWList>& list) override;
  std::string GetActionVerb() const override { return "Count items on"; }

private:
  TVariableName FSaveToVariable;
};

class TKWListInsertAction : public TListBaseAction {
  ORVEL_CLASS(TKWListInsertAction, TListBaseAction)
public:
  int GetHelpTopicID() const override { return 7040; }
  const std::string& GetItem() const { return FItem; }
  void SetItem(const std::string& value) { FItem = value; }
  const std::string& GetIndex() const { return FIndex; }
  void SetIndex(const std::string& value) { FIndex = value; }
  bool GetExpandVars() const { return FExpandVars; }
  void SetExpandVars(bool value) { FExpandVars = value; }

protected:
  bool DoListOperation(const std::shared_ptr<IKWList>& list) override;
  std::string GetActionVerb() const override { return "Insert item into"; }

private:
  std::string FItem;
  std::string FIndex;
  bool FExpandVars = false;
};

class TKWListIsEmptyAction : public TListBaseAction {
  ORVEL_CLASS(TKWListIsEmptyAction, TListBaseAction)
public:
  int GetHelpTopicID() const override { return 7060; }
  const TVariableName& GetSaveToVariable() const { return FSaveToVariable; }
  void SetSaveToVariable(const TVariableName& value) { FSaveToVariable = value; }
  TListEmptyFailCondition GetFailIfCondition() const { return FFailIfCondition; }
  void SetFailIfCondition(TListEmptyFailCondition value) { FFailIfCondition = value; }

protected:
  bool DoListOperation(const std::shared_ptr<IKWList>& list) override;
  std::string GetActionVerb() const override { return "Check emptiness of"; }

private:
  TVariableName FSaveToVariable;
  TListEmptyFailCondition FFailIfCondition = lfFailIfEmpty;
};

class TKWListClearAction : public TListBaseAction {
  ORVEL_CLASS(TKWListClearAction, TListBaseAction)
public:
  int GetHelpTopicID() const override { return 7070; }

protected:
  bool DoListOperation(const std::shared_ptr<IKWList>& list) override;
  std::string GetActionVerb() const override { return "Clear"; }
};

class TKWListContainsAction : public TListBaseAction {
  ORVEL_CLASS(TKWListContainsAction, TListBaseAction)
public:
  std::string GetFormattedDescription() const override;
  const TVariableName& GetSaveToVariable() const { return FSaveToVariable; }
  void SetSaveToVariable(const TVariableName& value) { FSaveToVariable = value; }
  const std::string& GetContainsValue() const { return FContainsValue; }
  void SetContainsValue(const std::string& value) { FContainsValue = value; }
  TListContainsFailCondition GetFailIfCondition() const { return FFailIfCondition; }
  void SetFailIfCondition(TListContainsFailCondition value) { FFailIfCondition = value; }

protected:
  bool DoListOperation(const std::shared_ptr<IKWList>& list) override;
  std::string GetActionVerb() const override { return "Contains"; }

private:
  TVariableName FSaveToVariable;
  std::string FContainsValue;
  TListContainsFailCondition FFailIfCondition = lcFailIfContains;
};

} // namespace Orvel

namespace Orvel::Actions::ListBase {

// The nine stack and queue actions, under "Stacks & Queues".
void RegisterActions();

} // namespace Orvel::Actions::ListBase
