#include "KWReadTextFileAction.h"

#include <filesystem>

#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

namespace Orvel {

namespace fs = std::filesystem;

namespace KWTextFiles {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

} // namespace KWTextFiles

ORVEL_DEFINE_CLASS(TKWReadTextFileAction, b) {
  KWActionInfo(b, "Read Text File");
  b.ClassAttr<SerializeAsAttribute>("action.textfile.read");
  b.Prop("FileName", &TKWReadTextFileAction::FFileName);
  AsVariableName(b.Prop("KWVariable", &TKWReadTextFileAction::FKWVariable));
  b.Prop("PutContentsInVar", &TKWReadTextFileAction::FPutContentsInVar);
  b.Prop("EscapeVariables", &TKWReadTextFileAction::FEscapeVariables).Default(true);
  b.Prop("AllowSharedReading", &TKWReadTextFileAction::FAllowSharedReading);
}

TKWReadTextFileAction::~TKWReadTextFileAction() = default;

void TKWReadTextFileAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  InitialiseScriptParams(AddScript("OnReadLine"));
}

void TKWReadTextFileAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  if (!script || !SameText(script->GetName(), "OnReadLine")) return;
  auto params = script->GetParams();
  params->Clear();
  params->AddParam("Action", ptConst);
  params->AddParam("LineText", ptConst);
}

std::string TKWReadTextFileAction::GetFormattedDescription() const {
  return "Read Text File [ " + fs::path(FFileName).filename().string() + " ]";
}

bool TKWReadTextFileAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!FFileName.empty()) return true;
  error->AddError("File Name", "Filename has not been set");
  return false;
}

void TKWReadTextFileAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Read Text File]", "FileName=File Name", "KWVariable=Variable",
                           "PutContentsInVar=Put File Contents in Variable", "EscapeVariables=Escape Variables"})
    list.Add(line);
}

void TKWReadTextFileAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  for (const char* line : {"FileName=Name of file to read", "KWVariable=Variable to hold contents of file",
                           "PutContentsInVar=Put the contents of the file into a variable",
                           "EscapeVariables=All variable markers will be escaped in the text"})
    list.Add(line);
}

bool TKWReadTextFileAction::Execute() {
  std::string path;
  if (!TryExpandExpression("FileName", FFileName, path, true)) return false;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    SendMessage("ERROR - File does not exists: " + path, TStatusTag::Error);
    return false;
  }
  try {
    SendMessage("Reading file...", TStatusTag::Information);
    std::string text = TFileReader::LoadFromFile(path);
    if (!FKWVariable.empty() && FPutContentsInVar) {
      text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
      if (FEscapeVariables) {
        SendMessage("Escaping variables...", TStatusTag::Information);
        text = FastReplace(FastReplace(text, "%", "%%", true), "$(", "$$(", true);
      }
      SetVariable(FKWVariable, Variant(text));
    }
    auto script = GetScriptByName("OnReadLine");
    if (script && !Trim(script->GetScript()).empty()) {
      auto params = script->GetParams();
      Variant action;
      if (auto scripting = CoreScriptingService())
        scripting->WrapObject(std::dynamic_pointer_cast<IInterface>(Self()), false, action);
      for (const auto& line : KWTextFiles::SplitLines(text)) {
        if (auto p = params->GetParamByName("Action")) p->SetValue(action);
        if (auto p = params->GetParamByName("LineText")) p->SetValue(Variant(line));
        Variant ignored;
        ExecuteScript("OnReadLine", ignored); // a failing line script does not end the reading
      }
      if (auto p = params->GetParamByName("Action")) p->SetValue(Variant());
    }
  } catch (const std::exception& e) {
    SendMessage("Failed to read from text file:", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  SendMessage("Successfully read file " + path, TStatusTag::Success);
  return true;
}

} // namespace Orvel
