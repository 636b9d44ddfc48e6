/*
 * Collects what went wrong while stored properties were set, and names the object behind each
 * warning once that object has been read. Enter and Leave bracket an object's reading and keep a
 * stack of the objects still open. In between, SetProperty and UnknownProperty pass bare texts to
 * Add, which appends them to FItems and notes the object and index in FPending. Leave then puts
 * the object's name before its texts and drops its pending entries.
 */
#include "Core/Project/Formats/Orvel.Core.Project.LoadWarnings.h"

#include <algorithm>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"

namespace Orvel {

std::vector<std::string> LoadWarningTexts(const std::vector<TLoadWarning>& warnings) {
  std::vector<std::string> texts;
  texts.reserve(warnings.size());
  for (const auto& w : warnings) texts.push_back(w.Text);
  return texts;
}

bool HasValueWarnings(const std::vector<TLoadWarning>& warnings) {
  return std::any_of(warnings.begin(), warnings.end(),
                     [](const TLoadWarning& w) { return w.Kind == TLoadWarningKind::lwValue; });
}

namespace {

// The kind of value a property takes, as a user would name it.
std::string TypeWords(const TPropInfo& prop) {
  switch (prop.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64: return "integer";
    // Dates share the kind tkFloat with plain numbers, so only the type name tells them apart.
    case TTypeKind::tkFloat: return prop.TypeName == "TDateTime" ? "date" : "floating point";
    case TTypeKind::tkEnumeration: return prop.Enum && prop.Enum->IsBoolean() ? "Boolean" : "enumeration";
    case TTypeKind::tkSet: return "set";
    default: return prop.TypeName;
  }
}

// ", one of a, b, c" for enumerations and sets.
std::string Choices(const TPropInfo& prop) {
  // Names a and b give " (one of a, b)". A Boolean gives nothing, as do the kinds that are neither
  // enumeration nor set.
  if (!prop.Enum || prop.Enum->IsBoolean() || (prop.Kind != TTypeKind::tkEnumeration && prop.Kind != TTypeKind::tkSet))
    return {};
  std::string names;
  for (int i = 0; i < prop.Enum->Count(); ++i) names += (i ? ", " : "") + prop.Enum->Name(i);
  return " (one of " + names + ")";
}

// The value the property keeps, as stored; a date also as a reader of the file knows it.
std::string Kept(const TObject& obj, const TPropInfo& prop) {
  std::string kept = "\"" + GetPropAsString(obj, &prop) + "\"";
  if (prop.Kind == TTypeKind::tkFloat && prop.TypeName == "TDateTime" && prop.GetFloat)
    kept += " (" + FormatDateTime("yyyy-mm-dd hh:nn:ss", prop.GetFloat(obj)) + ")";
  return kept;
}

} // namespace

void TLoadWarningCollector::Clear() {
  FStack.clear();
  FPending.clear();
  FItems.clear();
}

void TLoadWarningCollector::Enter(TSerializableObject& obj) { FStack.push_back(&obj); }

void TLoadWarningCollector::Leave(TSerializableObject& obj) noexcept {
  // Building the name allocates and calls the object's getters, which may throw. Swallowing that
  // keeps the noexcept promise; a warning may then lack its prefix, but the stack is still unwound
  // below.
  try {
    if (std::any_of(FPending.begin(), FPending.end(), [&](const TPending& p) { return p.Obj == &obj; })) {
      // Has to run before the stack is cut, because Where finds the enclosing list there.
      const std::string where = Where(obj);
      std::erase_if(FPending, [&](const TPending& p) {
        if (p.Obj != &obj) return false;
        // The index stays valid because FItems only grows until Clear, which empties both lists
        // together.
        FItems[p.Index].Text = where + ": " + FItems[p.Index].Text;
        return true;
      });
    }
  } catch (...) {
  }
  // Searches from the innermost object and removes the match with everything above it: with A, B,
  // C open, leaving B keeps only A. std::next(at).base() is the forward iterator to the same
  // element. An object that is not on the stack changes nothing.
  auto at = std::find(FStack.rbegin(), FStack.rend(), &obj);
  if (at != FStack.rend()) FStack.erase(std::next(at).base(), FStack.end());
}

void TLoadWarningCollector::Add(TSerializableObject& obj, TLoadWarningKind kind, std::string text) {
  FItems.push_back({kind, std::move(text)});
  // An index is kept, not a pointer, since FItems may move its elements as it grows.
  FPending.push_back({&obj, FItems.size() - 1});
}

void TLoadWarningCollector::SetProperty(TSerializableObject& obj, const TPropInfo* prop, const std::string& text) {
  if (!PropTextConverts(prop, text)) {
    // Encrypted values are strings, which take any text: a value quoted here is never a secret.
    Add(obj, TLoadWarningKind::lwValue,
        "the " + TypeWords(*prop) + " property " + prop->Name + " cannot take \"" + text + "\"" + Choices(*prop) +
            "; it keeps " + Kept(obj, *prop) + ".");
    return;
  }
  // The text converts, but setting the property can still throw; the message then becomes a
  // warning and the load goes on.
  try {
    SetPropAsString(obj, prop, text);
  } catch (const std::exception& e) {
    Add(obj, TLoadWarningKind::lwValue, prop->Name + ": " + e.what());
  }
}

void TLoadWarningCollector::UnknownProperty(TSerializableObject& obj, std::string_view name) {
  if (!dynamic_cast<IKWAction*>(&obj)) return;
  Add(obj, TLoadWarningKind::lwUnknownProperty, "there is no property \"" + std::string(name) + "\"; its value is ignored.");
}

std::string TLoadWarningCollector::Where(TSerializableObject& obj) const {
  std::string list;
  // Walks from the innermost object outwards, so the nearest enclosing list is the one named.
  for (auto it = FStack.rbegin(); it != FStack.rend(); ++it)
    if (auto* target = dynamic_cast<ITarget*>(*it)) {
      list = target->GetListName();
      break;
    }
  std::string where;
  if (auto* action = dynamic_cast<IKWAction*>(&obj)) {
    const std::string description = action->GetDescription();
    where = description.empty() ? "Action " + GetSerializeName(obj) : "Action \"" + description + "\"";
  }
  else if (auto* target = dynamic_cast<ITarget*>(&obj)) return "Action list \"" + target->GetListName() + "\"";
  else where = GetSerializeName(obj);
  return list.empty() ? where : where + " in list \"" + list + "\"";
}

} // namespace Orvel
