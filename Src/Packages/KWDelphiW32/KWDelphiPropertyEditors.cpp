#include "Packages/KWDelphiW32/KWDelphiPropertyEditors.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Forms/KWPathEditor.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Packages/KWDelphiW32/KWDelphiFrames.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TDelphiFileNameEdit, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDelphiProjectIconEdit, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDelphiValueListEditor, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDelphiCompilerVersionEditor, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDelphiCompilerLocaleEditor, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDelphiIndexListEditor, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDelphiMapFileEditor, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDelphiLinkerOutputEditor, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDelphiSearchPathEditor, b) { (void)b; }

void TDelphiSearchPathEditor::Edit() {
  std::string path = GetValue();
  auto action = std::dynamic_pointer_cast<IKWAction>(Property().Expander);
  if (KWForms::EditPath(action, path, "Search Path", "Search Paths", "", 650, ';', KWForms::poSelectDir, false))
    SetValue(path);
}

namespace {

std::string LocaleText(const TSystemLanguage& l) {
  return "[$" + IntToHex(static_cast<unsigned>(l.Id) & 0xFFFFu, 4) + "] " + l.Name;
}

} // namespace

std::string TDelphiCompilerVersionEditor::GetValue() const {
  int v = EnumInfoOf<TCompilerVersion>().ValueOf(TKWPropertyEditor::GetValue());
  return v < 0 ? std::string() : TCompilerVersionString[v];
}

void TDelphiCompilerVersionEditor::SetValue(const std::string& value) {
  int chosen = Delphi13;
  for (int v = 0; v < kCompilerVersionCount; ++v)
    if (v != BCB7 && SameText(value, TCompilerVersionString[v])) chosen = v;
  TKWPropertyEditor::SetValue(EnumName(static_cast<TCompilerVersion>(chosen)));
}

void TDelphiCompilerVersionEditor::GetValues(std::vector<std::string>& values) {
  for (int v = 0; v < kCompilerVersionCount; ++v)
    if (v != BCB7) values.push_back(TCompilerVersionString[v]);
}

std::string TDelphiCompilerLocaleEditor::GetValue() const {
  const auto& languages = SystemLanguages();
  if (languages.empty()) return {};
  int id = 0;
  TryStrToInt(TKWPropertyEditor::GetValue(), id);
  for (const auto& l : languages)
    if (l.Id == id) return LocaleText(l);
  return LocaleText(languages.front());
}

void TDelphiCompilerLocaleEditor::SetValue(const std::string& value) {
  // Characters 2 to 6 are "$" and the four digits.
  int id = 0;
  if (value.size() < 6 || !TryStrToInt(value.substr(1, 5), id)) id = 0;
  TKWPropertyEditor::SetValue(std::to_string(id));
}

void TDelphiCompilerLocaleEditor::GetValues(std::vector<std::string>& values) {
  for (const auto& l : SystemLanguages()) values.push_back(LocaleText(l));
}

std::string TDelphiIndexListEditor::GetValue() const {
  int index = 0;
  if (!TryStrToInt(TKWPropertyEditor::GetValue(), index) || index < 0 || index >= static_cast<int>(FTexts.size())) return {};
  return FTexts[static_cast<size_t>(index)];
}

void TDelphiIndexListEditor::SetValue(const std::string& value) {
  int index = 0;
  for (size_t i = 0; i < FTexts.size(); ++i)
    if (FTexts[i] == value) index = static_cast<int>(i);
  TKWPropertyEditor::SetValue(std::to_string(index));
}

} // namespace Orvel
