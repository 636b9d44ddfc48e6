#pragma once
// Breakpoints on actions: a condition script in a script language and a pass count decide
// whether the build pauses before the action; the list is what the project keeps.
#include <memory>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"

namespace Orvel {

class TActionBreakPoint : public virtual IActionBreakPoint {
public:
  TActionBreakPoint();
  ~TActionBreakPoint() override;
  std::string GetActionID() const override { return FActionID; }
  void SetActionID(const std::string& value) override { FActionID = value; }
  bool GetEnabled() const override { return FEnabled; }
  void SetEnabled(bool value) override { FEnabled = value; }
  std::string GetCondition() const override { return FCondition->GetScript(); }
  void SetCondition(const std::string& value) override { FCondition->SetScript(value); }
  std::string GetConditionLang() const override { return FCondition->GetScriptLanguage(); }
  void SetConditionLang(const std::string& value) override { FCondition->SetScriptLanguage(value); }
  int GetPassCount() const override { return FPassCount; }
  void SetPassCount(int value) override { FPassCount = value; }
  void Reset() override { FHitCount = 0; }
  std::shared_ptr<IActionBreakPoint> Clone() const override;
  // Counts the hit; the condition (when there is one) runs on an engine of its language; a pass
  // count other than 0 then decides alone.
  bool Evaluate(const std::shared_ptr<IKWAction>& action) override;
  int GetHitCount() const { return FHitCount; }

private:
  std::shared_ptr<IKWActionScript> FCondition;
  bool FEnabled = true;
  int FPassCount = 0;
  int FHitCount = 0;
  std::string FActionID;
};

class TActionBreakPointList : public virtual IActionBreakPointList {
public:
  ~TActionBreakPointList() override;
  int GetCount() const override { return static_cast<int>(FItems.size()); }
  std::shared_ptr<IActionBreakPoint> AddNewBreakPoint() override;
  void Add(const std::shared_ptr<IActionBreakPoint>& breakPoint) override { FItems.push_back(breakPoint); }
  void AddList(const std::shared_ptr<IActionBreakPointList>& list) override;
  // EListError outside 0..Count.
  void Insert(const std::shared_ptr<IActionBreakPoint>& breakPoint, int index) override;
  void Remove(const std::shared_ptr<IActionBreakPoint>& breakPoint) override;
  std::shared_ptr<IActionBreakPoint> GetByAction(const std::shared_ptr<IKWAction>& action) const override;
  // EListError outside the list.
  std::shared_ptr<IActionBreakPoint> GetByIndex(int index) const override;
  int IndexOf(const std::shared_ptr<IActionBreakPoint>& breakPoint) const override;
  void Clear() override { FItems.clear(); }

private:
  std::vector<std::shared_ptr<IActionBreakPoint>> FItems;
};

} // namespace Orvel
