/*
 * Runs the checksum sequence of an action and supplies its CRC32 form. Execute enters Run, which
 * calls the virtual Words, Checksum and SameChecksum for whatever depends on the kind of checksum.
 * The first step that fails ends Run with false, so a failed file comparison means the value
 * comparison is not tried. FileCRCText reports trouble by throwing, and Checksum turns that into a
 * message and a false result.
 */
#include "KWFileCRCAction.h"

#include <filesystem>

#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "KWFileUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWFileChecksumAction, b) {
  b.Prop("FileName", &TKWFileChecksumAction::FFileName);
  AsVariableName(b.Prop("KWVariable", &TKWFileChecksumAction::FKWVariable));
  b.Prop("FailIfDiffToFile", &TKWFileChecksumAction::FFailIfDiffToFile);
  b.Prop("CompareToFile", &TKWFileChecksumAction::FCompareToFile);
}

TKWFileChecksumAction::~TKWFileChecksumAction() = default;

std::string TKWFileChecksumAction::GetFormattedDescription() const {
  std::string extra;
  // The file part is assigned and the value part appended, so both can show, file first. The main
  // file loses its folder once a comparison follows: "/x/a.bin" against "/y/b.bin" reads "[a.bin
  // and compare to file: b.bin]", while without a comparison the full "/x/a.bin" is shown.
  if (FFailIfDiffToFile) extra = " and compare to file: " + KWFileUtils::NamePart(FCompareToFile);
  if (FFailIfDiffToValue) extra += std::string(" and compare to ") + Words().Long + ": " + FCompareToValue;
  return GetActionName() + " [" + (extra.empty() ? FFileName : KWFileUtils::NamePart(FFileName)) + extra + "]";
}

bool TKWFileChecksumAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return Require(error, FFileName.empty(), "File Name", "Filename has not been set");
}

bool TKWFileChecksumAction::Execute() { return Run(); }

bool TKWFileChecksumAction::Run() {
  const TWords w = Words();
  std::string path;
  // The expanded name goes into a local, so FFileName keeps its expression and is expanded anew on
  // the next run.
  if (!TryExpandExpression("FileName", FFileName, path, true)) return false;
  if (!KWFileUtils::FileExists(path)) {
    SendMessage("File not found: " + path, TStatusTag::Error);
    return false;
  }
  std::string sum;
  if (!Checksum(path, false, sum)) return false;
  SendMessage(std::string(w.Long) + " for " + path + " is " + sum, TStatusTag::Information);
  // Stored before any comparison, so the variable holds the new sum even when the action then
  // fails on a difference.
  if (!FKWVariable.empty()) SetVariable(FKWVariable, Variant(sum));
  // The two comparisons are independent. With both switched on, both have to match the same sum.
  if (FFailIfDiffToFile) {
    std::string path2, sum2;
    if (!TryExpandExpression("Compare to File", FCompareToFile, path2, true)) return false;
    if (!KWFileUtils::FileExists(path2)) {
      SendMessage("File not found: " + path2, TStatusTag::Error);
      return false;
    }
    // Passing true for second changes only the wording of the error, so the log tells which file
    // could not be summed.
    if (!Checksum(path2, true, sum2)) return false;
    if (!SameChecksum(sum, sum2)) {
      SendMessage(std::string(w.Short) + " don't match", TStatusTag::Error);
      SendMessage(std::string("File 2 ") + w.Short + ": " + sum2, TStatusTag::Error);
      return false;
    }
    SendMessage(std::string(w.Short) + " matches file: " + path2, TStatusTag::Success);
  }
  if (FFailIfDiffToValue) {
    std::string value;
    if (!TryExpandExpression(std::string("Compare to ") + w.Short, FCompareToValue, value, true)) return false;
    if (!SameChecksum(sum, value)) {
      SendMessage(std::string(w.Short) + " don't match", TStatusTag::Error);
      SendMessage(std::string("Compare to ") + w.Short + ": " + value, TStatusTag::Error);
      return false;
    }
    SendMessage(w.MatchesValue + FCompareToValue, TStatusTag::Success);
  }
  // Reached only when every comparison that is switched on has matched, or when none is.
  SendMessage("Success", TStatusTag::Success);
  return true;
}

ORVEL_DEFINE_CLASS(TKWFileCRCAction, b) {
  KWActionInfo(b, "Calculate File CRC32");
  b.ClassAttr<SerializeAsAttribute>("action.file.crc");
  // These two fields belong to the base class but are registered here, because their property
  // names carry the kind of checksum.
  b.Prop("FailIfDiffToCRC", &TKWFileCRCAction::FFailIfDiffToValue);
  b.Prop("CompareToCRC", &TKWFileCRCAction::FCompareToValue);
  b.Prop("UseDecimal", &TKWFileCRCAction::FUseDecimal);
}

TKWFileCRCAction::~TKWFileCRCAction() = default;

std::string FileCRCText(const std::string& path, bool decimal) {
  std::string hex = TFileInfo::GetFileCRC(path);
  if (!decimal) return hex;
  // The first character is the "$" prefix, which stoul would reject. "$000000FF" becomes
  // "000000FF", then 255, and leading zeros are lost. Eight hex digits reach at most 4294967295,
  // which fits an unsigned long. A text without digits makes substr or stoul throw, which Checksum
  // catches.
  return std::to_string(std::stoul(hex.substr(1), nullptr, 16));
}

bool TKWFileCRCAction::Checksum(const std::string& path, bool second, std::string& text) {
  try {
    // FUseDecimal shapes both files' sums alike, but a given comparison value is not converted.
    // With decimal on, "255" matches where "$000000FF" or "0255" does not.
    text = FileCRCText(path, FUseDecimal);
    return true;
  } catch (const std::exception& e) {
    SendMessage(std::string(second ? "Error getting crc32 for file 2 : " : "Error getting crc32 : ") + e.what(),
                TStatusTag::Error);
    return false;
  }
}

void TKWFileCRCAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  KWFileUtils::AddLines(list, {"[File CRC32]", "FileName=Filename", "KWVariable=Variable",
                               "FailIfDiffToFile=Fail if Different to File", "CompareToFile=Comparison filename",
                               "FailIfDiffToCRC=Fail if Different to CRC", "CompareToCRC=Comparison CRC",
                               "UseDecimal=Use Decimal"});
}

void TKWFileCRCAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  KWFileUtils::AddLines(
      list, {"FileName=Name of file to calculate the CRC32", "KWVariable=Save the value of the file's CRC32 to the variable",
             "FailIfDiffToFile=The action will fail if the CRC32 of the main file is different from the CRC32 of the "
             "comparison file",
             "CompareToFile=The name of the 2nd file to calculate the CRC32 of",
             "FailIfDiffToCRC=The action will fail if the CRC32 of the main file is different from this specified CRC32",
             "CompareToCRC=The comparison CRC32",
             "UseDecimal=CRCs can be presented as in hexadecimal or decimal - checking this option will use the decimal "
             "format, otherwise hexadecimal will be used"});
}

} // namespace Orvel
