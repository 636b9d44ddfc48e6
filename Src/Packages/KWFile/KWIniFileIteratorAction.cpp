/*
 * Loops over an INI file by taking a snapshot of its section names, or of one section's lines,
 * before the first iteration. BeforeFirstIteration checks the variables, fills FItems through
 * PopulateItemList and gives the base class the count. For each iteration GetCurrentValue then
 * picks the item by position and hands it out through the configured variables. The file is not
 * read again during the loop, so changes made to it by the loop's body do not alter the items.
 */
#include "KWIniFileIteratorAction.h"

#include "Core/Utils/Orvel.Core.Classes.IniFile.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TIniFileIterator, b) {
  // Scripts make the next execution start a new loop.
  b.Method("Reset", &TIniFileIterator::Reset);
  KWActionInfo(b, "Ini File Iterator");
  b.ClassAttr<SerializeAsAttribute>("action.inifile.iterator");
  AsVariableName(b.Prop("KWVariable", &TKWBaseIterator::GetKWVariable, &TKWBaseIterator::SetKWVariableProp)).Stored(false);
  b.Prop("IniFilename", &TIniFileIterator::FIniFilename);
  b.Prop("IteratorMode", &TIniFileIterator::FIteratorMode);
  AsVariableName(b.Prop("SectionsVar", &TIniFileIterator::FSectionsVar));
  b.Prop("SectionName", &TIniFileIterator::FSectionName);
  AsVariableName(b.Prop("NameVariable", &TIniFileIterator::FNameVariable));
  AsVariableName(b.Prop("ValueVariable", &TIniFileIterator::FValueVariable));
  // Registered with a getter only, as is ItemIndex: both mirror the loop's progress and cannot be
  // set.
  b.Prop("ItemCount", &TIniFileIterator::GetItemCount);
  b.Prop("ItemIndex", &TIniFileIterator::GetItemIndex);
}

// The loop sets variables of its own, so it needs no loop variable.
TIniFileIterator::TIniFileIterator() { SetVariableNotCompulsory(true); }
TIniFileIterator::~TIniFileIterator() = default;

void TIniFileIterator::ResetBuildStatus() {
  TKWBaseIterator::ResetBuildStatus();
  Reset();
}

// Repeats the variable checks of Validate as exceptions. In values mode one of the two variables
// is enough.
bool TIniFileIterator::BeforeFirstIteration() {
  TKWBaseIterator::BeforeFirstIteration();
  if (FIteratorMode == iiSections && FSectionsVar.empty()) throw EIteratorException("Sections Variable not set");
  if (FIteratorMode == iiValues && FNameVariable.empty() && FValueVariable.empty())
    throw EIteratorException("Name and Value variables not set");
  std::string path;
  if (!TryExpandExpression("Ini File", FIniFilename, path, true)) return false;
  SendMessage("Searching for items...", TStatusTag::Information);
  try {
    // A false result becomes an exception here, so a section name that fails to expand stops the
    // loop with an error instead of looking like an empty list.
    if (!PopulateItemList(path)) throw Exception("Failed to populate list from Ini file.");
  } catch (const std::exception& e) {
    throw EIteratorException(std::string("Error while searching for items : ") + e.what());
  }
  SendMessage("Found " + std::to_string(FItems.size()) + " Items", TStatusTag::Information);
  // Must follow the filling of FItems, since the count bounds the positions that GetCurrentValue
  // looks up.
  SetIterationCount(static_cast<int>(FItems.size()));
  return true;
}

bool TIniFileIterator::PopulateItemList(const std::string& fileName) {
  // Emptied first, so that a failure further down leaves no items from an earlier loop.
  FItems.clear();
  TOrvelIniFile ini(fileName);
  TStringList list;
  if (FIteratorMode == iiSections) {
    ini.ReadSections(list);
  } else {
    std::string section;
    if (!TryExpandExpression("Section Name", FSectionName, section, true)) return false;
    ini.ReadSectionValues(section, list);
  }
  for (int i = 0; i < list.Count(); ++i) FItems.push_back(list[i]);
  return true;
}

Variant TIniFileIterator::GetCurrentValue() {
  // Iterations count from 1 and items from 0: iteration 1 takes item 0. Before the loop starts the
  // index is -1, which the range test turns into an empty Variant.
  const int index = GetCurrentIteration() - 1;
  if (index < 0 || index >= static_cast<int>(FItems.size())) return Variant();
  const std::string& item = FItems[static_cast<size_t>(index)];
  try {
    if (FIteratorMode == iiSections) {
      SetVariable(FSectionsVar, Variant(item));
    } else {
      // Only the first equals sign splits the line: "path=a=b" gives the name "path" and the value
      // "a=b". Without one, the whole line is the name and the value is empty.
      const auto eq = item.find('=');
      if (!FNameVariable.empty()) SetVariable(FNameVariable, Variant(item.substr(0, eq)));
      if (!FValueVariable.empty())
        SetVariable(FValueVariable, Variant(eq == std::string::npos ? std::string() : item.substr(eq + 1)));
    }
  } catch (const std::exception& e) {
    throw EIteratorException(std::string("Error Setting Variable: ") + e.what());
  }
  // The item has already gone out through the variables, so the result itself carries nothing.
  return Variant(std::string());
}

bool TIniFileIterator::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = true;
  if (FIniFilename.empty()) {
    error->AddError("Inifile", "An INI file has not been set");
    ok = false;
  }
  if (FIteratorMode == iiSections && FSectionsVar.empty()) {
    error->AddError("Sections Variable", "The Sections Variable has not been set");
    ok = false;
  }
  if (FIteratorMode == iiValues && FNameVariable.empty() && FValueVariable.empty()) {
    error->AddError("Variable", "Both Name variable and Values variable has not been set");
    ok = false;
  }
  return ok;
}

void TIniFileIterator::GetHiddenProperties(TStringList& list) const {
  TKWBaseIterator::GetHiddenProperties(list);
  for (const char* name : {"ItemCount", "ItemIndex", "KWVariable"}) list.Add(name);
}

} // namespace Orvel
