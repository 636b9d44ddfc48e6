#include "KWGetFileSizeAction.h"

#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "KWFileUtils.h"
#include "KWFileWalk.h"

namespace Orvel {

using namespace KWFileUtils;

ORVEL_DEFINE_CLASS(TKWGetFileSizeAction, b) {
  using C = TKWGetFileSizeAction;
  KWActionInfo(b, "Get File Size");
  b.ClassAttr<SerializeAsAttribute>("action.file.getsize");
  b.Prop("FileName", &C::FFileName);
  b.Prop("FileSetName", &C::FFileSetName);
  b.Prop("UseFileSet", &C::FUseFileSet);
  AsVariableName(b.Prop("FormattedSizeVariable", &C::FFormattedSizeVariable));
  AsVariableName(b.Prop("ValueInBytesVariable", &C::FValueInBytesVariable));
}

TKWGetFileSizeAction::~TKWGetFileSizeAction() = default;

std::string TKWGetFileSizeAction::GetFormattedDescription() const {
  return GetActionName() + " [" + (FUseFileSet ? "FileSet: " + FFileSetName : FFileName) + "]";
}

bool TKWGetFileSizeAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool set = Require(error, FUseFileSet && FFileSetName.empty(), "FileSet", "FileSet name is blank");
  return Require(error, !FUseFileSet && FFileName.empty(), "FileName", "File name is blank") && set;
}

int64_t TKWGetFileSizeAction::GetDirSize(const std::string& mask, bool recurse, int& count, const std::string& dir) {
  int64_t total = 0;
  for (const auto& entry : KWFileWalk::Matches(dir, mask))
    if (entry.IsRegular) {
      total += entry.Size;
      ++count;
    }
  if (recurse)
    for (const auto& sub : KWFileWalk::SubDirectories(dir)) total += GetDirSize(mask, recurse, count, WithTrailingDelimiter(dir + sub));
  return total;
}

std::string TKWGetFileSizeAction::FormatSize(int64_t total) {
  constexpr int64_t kb = 1024, mb = kb * 1024, gb = mb * 1024;
  if (total < kb) return Format("%d bytes", {total});
  if (total < mb) return Format("%1.1n KB", {static_cast<double>(total) / kb});
  if (total < gb) return Format("%1.1n MB", {static_cast<double>(total) / mb});
  return Format("%1.2n GB", {static_cast<double>(total) / gb});
}

bool TKWGetFileSizeAction::Execute() {
  int64_t total = 0;
  int count = 0;
  std::string name;
  if (FUseFileSet) {
    if (FFileSetName.empty()) {
      SendMessage("Error - FileSet name is blank", TStatusTag::Error);
      return false;
    }
    std::vector<std::string> files;
    if (!FileSetFiles(*this, FFileSetName, true, files)) {
      SendMessage("Could not find FileSet: " + FFileSetName, TStatusTag::Error);
      return false;
    }
    for (const auto& file : files) {
      auto matches = KWFileWalk::Matches(DirectoryPart(file), NamePart(file));
      if (!matches.empty()) total += matches.front().Size;
      ++count;
    }
    SendMessage("Source : " + FFileSetName, TStatusTag::Information);
  } else {
    if (FFileName.empty()) {
      SendMessage("Error - File name is blank", TStatusTag::Error);
      return false;
    }
    if (!TryExpandExpression("Filename", FFileName, name, true)) return false;
    total = EndsWithDelimiter(name) ? GetDirSize("*", true, count, name)
                                    : GetDirSize(NamePart(name), false, count, DirectoryPart(name));
    SendMessage("Source : " + name, TStatusTag::Information);
  }
  const std::string formatted = FormatSize(total);
  SendMessage("Total Files : " + std::to_string(count), TStatusTag::Information);
  SendMessage("Total Size in Bytes : " + std::to_string(total), TStatusTag::Information);
  SendMessage("Total formatted size : " + formatted, TStatusTag::Information);
  if (!FValueInBytesVariable.empty()) SetVariable(FValueInBytesVariable, Variant(total));
  if (!FFormattedSizeVariable.empty()) SetVariable(FFormattedSizeVariable, Variant(formatted));
  SendMessage("Success", TStatusTag::Success);
  return true;
}

void TKWGetFileSizeAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  AddLines(list, {"[File Size]", "FileName=Filename", "FileSetName=FileSet Name", "UseFileSet=Use FileSet",
                           "FormattedSizeVariable=Formatted Size Variable", "ValueInBytesVariable=Value In Bytes Variable"});
}

void TKWGetFileSizeAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  AddLines(list, {"FileName=Name of the file or a file pattern (eg. c:\\my files\\*.txt)",
        "FileSetName=The name of the FileSet if Use FileSet is selected", "UseFileSet=Indicates if using a FileSet",
        "FormattedSizeVariable=The name of the variable to save the human readable formatted size string to.",
        "ValueInBytesVariable=The name of the variable to save the total size value to"});
}

} // namespace Orvel
