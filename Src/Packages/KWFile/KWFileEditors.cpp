/*
 * Converts between the words the property grid shows and the text a property holds, for file
 * attributes and registry roots, and fills the value lists. GetValue reads the held text through
 * TKWPropertyEditor and maps it to a display word, SetValue maps the other way, and GetValues
 * offers words from the same tables. The INI variable editor only supplies a list, which it asks
 * of the property's expander.
 */
#include "KWFileEditors.h"

#include <iterator>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWFileAttrib.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TRunProgEditor, b) { (void)b; }
ORVEL_DEFINE_CLASS(TStartDirectoryEditor, b) { (void)b; }
ORVEL_DEFINE_CLASS(TFileNameEditEx, b) { (void)b; }
ORVEL_DEFINE_CLASS(TFileAttributeEditor, b) { (void)b; }
ORVEL_DEFINE_CLASS(TIniFileNameEdit, b) { (void)b; }
ORVEL_DEFINE_CLASS(TIniVariableEditor, b) { (void)b; }
ORVEL_DEFINE_CLASS(TRegRootPropertyEditor, b) { (void)b; }

namespace {

// The position in this table is also the TAttributeSetting value, so the two must keep the same
// order.
const char* const kAttributeTexts[] = {"Don't Touch", "Set", "Clear"};

// The property's text is the setting's name ("asSet"); its number is taken too.
int AttributeOrdinal(const std::string& text) {
  for (int i = 0; i < 3; ++i)
    if (SameText(text, EnumName(static_cast<TAttributeSetting>(i))) || text == std::to_string(i)) return i;
  // Text that is neither a known name nor 0 to 2 shows as "Don't Touch".
  return 0;
}

struct TRoot {
  const char* Name;
  uint32_t Handle;
};
const TRoot kRoots[] = {{"HKEY_CLASSES_ROOT", 0x80000000u},
                        {"HKEY_CURRENT_USER", 0x80000001u},
                        {"HKEY_LOCAL_MACHINE", 0x80000002u},
                        {"HKEY_USERS", 0x80000003u},
                        {"HKEY_CURRENT_CONFIG", 0x80000005u}};

} // namespace

std::string TFileAttributeEditor::GetValue() const { return kAttributeTexts[AttributeOrdinal(TKWPropertyEditor::GetValue())]; }

void TFileAttributeEditor::SetValue(const std::string& value) {
  const std::string word = UpperCase(value);
  const int ordinal = word == "SET" ? 1 : word == "CLEAR" ? 2 : 0;
  TKWPropertyEditor::SetValue(EnumName(static_cast<TAttributeSetting>(ordinal)));
}

void TFileAttributeEditor::GetValues(std::vector<std::string>& values) {
  values.assign(std::begin(kAttributeTexts), std::end(kAttributeTexts));
}

void TIniVariableEditor::GetValues(std::vector<std::string>& values) {
  if (!Property().Expander) return;
  TStringList names;
  Property().Expander->GetVariablesList(names, true, {}, false, {});
  for (int i = 0; i < names.Count(); ++i) values.push_back(names[i]);
}

std::string TRegRootPropertyEditor::GetValue() const {
  const std::string text = TKWPropertyEditor::GetValue();
  for (const auto& r : kRoots)
    if (text == std::to_string(r.Handle)) return r.Name;
  // A number outside the table shows as empty text.
  return {};
}

void TRegRootPropertyEditor::SetValue(const std::string& value) {
  // Names must match exactly, letter case included. The handle is written in decimal:
  // HKEY_LOCAL_MACHINE, 0x80000002, becomes "2147483650".
  for (const auto& r : kRoots)
    if (value == r.Name) return TKWPropertyEditor::SetValue(std::to_string(r.Handle));
}

void TRegRootPropertyEditor::GetValues(std::vector<std::string>& values) {
  for (const auto& r : kRoots) values.push_back(r.Name);
}

} // namespace Orvel
