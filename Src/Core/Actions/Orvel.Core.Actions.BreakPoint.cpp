#include "Core/Actions/Orvel.Core.Actions.BreakPoint.h"

#include <algorithm>

#include "Core/Scripting/Orvel.Core.ActionScript.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"

namespace Orvel {

TActionBreakPoint::TActionBreakPoint() : FCondition(CreateScriptObject()) {
  FCondition->SetName("breakpoint");
  FCondition->SetScriptLanguage("JavaScript");
}
TActionBreakPoint::~TActionBreakPoint() = default;

std::shared_ptr<IActionBreakPoint> TActionBreakPoint::Clone() const {
  auto copy = std::make_shared<TActionBreakPoint>();
  copy->FCondition->SetName(FCondition->GetName());
  copy->FCondition->SetScript(FCondition->GetScript());
  copy->FCondition->SetScriptLanguage(FCondition->GetScriptLanguage());
  copy->FEnabled = FEnabled;
  copy->FPassCount = FPassCount;
  copy->FHitCount = FHitCount;
  return copy;
}

bool TActionBreakPoint::Evaluate(const std::shared_ptr<IKWAction>& action) {
  ++FHitCount;
  bool result = true;
  if (!FCondition->GetScript().empty()) {
    TBorrowedScriptEngine engine(FCondition->GetScriptLanguage(), action, true);
    result = engine->EvaluateScript("breakpoint", FCondition->GetScript(), FCondition->GetScriptLanguage());
  }
  if (FPassCount != 0) result = FHitCount >= FPassCount;
  return result;
}

TActionBreakPointList::~TActionBreakPointList() = default;

std::shared_ptr<IActionBreakPoint> TActionBreakPointList::AddNewBreakPoint() {
  auto bp = std::make_shared<TActionBreakPoint>();
  FItems.push_back(bp);
  return bp;
}

void TActionBreakPointList::AddList(const std::shared_ptr<IActionBreakPointList>& list) {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) FItems.push_back(list->GetByIndex(i));
}

void TActionBreakPointList::Insert(const std::shared_ptr<IActionBreakPoint>& breakPoint, int index) {
  if (index < 0 || index > GetCount()) throw EListError(Format("List index out of bounds (%d)", {index}));
  FItems.insert(FItems.begin() + index, breakPoint);
}

void TActionBreakPointList::Remove(const std::shared_ptr<IActionBreakPoint>& breakPoint) {
  auto it = std::find(FItems.begin(), FItems.end(), breakPoint);
  if (it != FItems.end()) FItems.erase(it);
}

std::shared_ptr<IActionBreakPoint> TActionBreakPointList::GetByAction(const std::shared_ptr<IKWAction>& action) const {
  if (!action) return nullptr;
  const std::string id = action->GetObjectID();
  for (const auto& bp : FItems)
    if (bp->GetActionID() == id) return bp;
  return nullptr;
}

std::shared_ptr<IActionBreakPoint> TActionBreakPointList::GetByIndex(int index) const {
  if (index < 0 || index >= GetCount()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return FItems[static_cast<size_t>(index)];
}

int TActionBreakPointList::IndexOf(const std::shared_ptr<IActionBreakPoint>& breakPoint) const {
  auto it = std::find(FItems.begin(), FItems.end(), breakPoint);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

} // namespace Orvel
