#pragma once
// Stack/Queue define: owns one named list of the project, fixes whether it is a stack or a queue,
// and empties it each time it runs. The list is stored as the action's child and registered with
// the project's object service under the action's list name, which is kept unique in the
// project ("Copy_of_" is put in front until the name is free).
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Actions.Lists.Interfaces.h"

namespace Orvel {

class TKWListDefineAction : public TKWAction {
  ORVEL_CLASS(TKWListDefineAction, TKWAction)
public:
  TKWListDefineAction();
  ~TKWListDefineAction() override;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  // Joining a project registers the owned list there.
  void SetRootObject(const std::shared_ptr<ISerializable>& root) override;

  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>&) override { return true; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\StackAndQueues.html"; }
  int GetHelpTopicID() const override { return 7000; }

  const std::string& GetListName() const { return FListName; }
  // An empty name is ignored; a name another list of the project has becomes "Copy_of_" + name.
  void SetListName(const std::string& value);
  std::shared_ptr<IKWList> GetListObject() const { return FListObject; }
  // Takes `list` as the owned list: it gets the action's name and is registered in its place.
  void SetListObject(const std::shared_ptr<IKWList>& list);
  bool GetIsStack() const;
  void SetIsStack(bool value);
  bool GetIsQueue() const { return !GetIsStack(); }
  void SetIsQueue(bool value);

private:
  // A list of that name other than the owned one is registered in the project.
  bool IsRegistered(const std::shared_ptr<IProjectObjectService>& service) const;
  void MakeList();
  void RegisterList();
  void UnregisterList();

  std::string FListName;
  std::shared_ptr<IKWList> FListObject;
  // The kind asked for before there is a list; the list the action makes gets it.
  TKWListType FKind = ltQueue;
};

} // namespace Orvel

namespace Orvel::Actions::ListDefineAction {

void RegisterAction();

} // namespace Orvel::Actions::ListDefineAction
