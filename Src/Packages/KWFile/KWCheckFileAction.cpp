#include "KWCheckFileAction.h"

#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "KWFileUtils.h"
#include "KWFileWalk.h"

namespace Orvel {

using namespace KWFileUtils;

ORVEL_DEFINE_CLASS(TFileExistsAction, b) {
  using C = TFileExistsAction;
  KWActionInfo(b, "If File/Folder Exists", "Directory FileSet Check");
  b.ClassAttr<SerializeAsAttribute>("action.file.exists");
  b.Prop("FileOrDirectory", &C::FFileOrDirectory);
  b.Prop("FileSet", &C::FFileSet);
  b.Prop("FailIfExists", &C::GetFailIfExists, &C::SetFailIfExists).Stored(false);
  b.Prop("ExistsMode", &C::FExistsMode).Default(feFailIfMissing);
  AsVariableName(b.Prop("Variable", &C::FVariable));
  b.Prop("UseFileSpec", &C::FUseFileSpec);
}

TFileExistsAction::~TFileExistsAction() = default;

std::string TFileExistsAction::GetFormattedDescription() const {
  const std::string target = FUseFileSpec ? "[ " + FFileOrDirectory : "Any File in [ " + FFileSet;
  return (FExistsMode == feFailIfExists ? "Fail If " : "Check If ") + target + " ] Exists";
}

bool TFileExistsAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool patternOk = Require(error, FUseFileSpec && FFileOrDirectory.empty(), "File Pattern", "A File Pattern must be provided");
  return Require(error, !FUseFileSpec && FFileSet.empty(), "File Set", "A File Set must be provided") && patternOk;
}

TStatusTag TFileExistsAction::GetStatusTag(bool found) const {
  if (FExistsMode == feIgnore) return TStatusTag::Information;
  const bool fails = FExistsMode == feFailIfExists ? found : !found;
  return fails ? TStatusTag::Error : TStatusTag::Success;
}

bool TFileExistsAction::CheckFileMask() {
  std::string path;
  if (!TryExpandExpression("FileMask", FFileOrDirectory, path, false)) {
    SendMessage("Error expanding file mask: " + FFileOrDirectory, TStatusTag::Error);
    return false;
  }
  if (DirectoryExists(path)) {
    SendMessage(Format("Treating [%s] as a directory.", {path}), TStatusTag::Information);
    SendMessage("Found directory \"" + path + "\"", GetStatusTag(true));
    return true;
  }
  SendMessage(Format("Treating [%s] as a file.", {path}), TStatusTag::Information);
  if (FileExists(path)) {
    SendMessage("Found file \"" + path + "\"", GetStatusTag(true));
    return true;
  }
  const std::string pattern = EndsWithDelimiter(path) ? path.substr(0, path.size() - 1) : path;
  auto matches = KWFileWalk::Matches(DirectoryPart(pattern), NamePart(pattern));
  if (!matches.empty()) {
    SendMessage("Found a match (" + matches.back().Name + ") for the File Pattern (" + path + ")", GetStatusTag(true));
    return true;
  }
  SendMessage("No match found for File Pattern (" + path + ")", GetStatusTag(false));
  return false;
}

bool TFileExistsAction::CheckFileSet() {
  if (FFileSet.empty()) {
    SendMessage("FileSet not specified.", TStatusTag::Error);
    return false;
  }
  std::vector<std::string> files;
  if (!FileSetFiles(*this, FFileSet, true, files)) {
    SendMessage("Could not find FileSet: " + FFileSet, TStatusTag::Error);
    return false;
  }
  bool found = false;
  for (const auto& file : files)
    if (FileExists(file)) {
      SendMessage("File Exists : " + file, TStatusTag::Information);
      found = true;
      break;
    }
  SendMessage(found ? "Found files from FileSet (" + FFileSet + ")" : "No match found for files from the FileSet (" + FFileSet + ")",
              GetStatusTag(found));
  return found;
}

bool TFileExistsAction::Execute() {
  bool found = false;
  try {
    found = FUseFileSpec ? CheckFileMask() : CheckFileSet();
    if (!FVariable.empty()) SetVariable(FVariable, Variant(found));
  } catch (const std::exception&) {
    return false;
  }
  switch (FExistsMode) {
  case feFailIfExists: return !found;
  case feFailIfMissing: return found;
  default: return true;
  }
}

void TFileExistsAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  list.Add("FailIfExists");
}

void TFileExistsAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  AddLines(list, {"[Check if File/Dir Exists]", "FileOrDirectory=File or Directory", "FileSet=FileSet",
                           "ExistsMode=Behaviour if exists/missing.", "Variable=Variable", "UseFileSpec=Use File Pattern"});
}

void TFileExistsAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  AddLines(list, {"FileOrDirectory=The File or Directory to check for", "FileSet=The name of your FileSet to check",
        "ExistsMode=The action can be set to fail if the file/dir exists, the file/dir is missing, or never fail",
        "Variable=Store the boolean result in a variable",
        "UseFileSpec=If Use File Pattern is false, then the action uses the FileSet"});
}

} // namespace Orvel
