/*
 * Turns the action's properties into a command line for xcopy.exe and judges the run by its exit
 * code. GetCommandLine expands the paths, has AddExcludeList write the exclude entries to a
 * temporary file, and then adds one switch for each option that is set. The file's name is kept in
 * FExcludeFile, which links building the command line to InterpretResult, where the file is
 * deleted. InterpretResult must therefore follow each command line that was built, or the
 * temporary file stays on disk.
 */
#include "KWXcopyAction.h"

#include <unistd.h>

#include <fstream>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "KWFileUtils.h"

namespace Orvel {

using namespace KWFileUtils;

ORVEL_DEFINE_CLASS(TKWXCopyAction, b) {
  using C = TKWXCopyAction;
  KWActionInfo(b, "XCopy");
  b.ClassAttr<SerializeAsAttribute>("action.xcopy");
  b.Prop("Source", &C::FSource);
  b.Prop("Destination", &C::FDestination);
  b.Strings("ExcludeFiles", &C::FExcludeFiles);
  // The defaults given for the two modes match the field initialisers in the class, and the two
  // places must change together.
  b.Prop("XCopyMode", &C::FXCopyMode).Default(mdNormal);
  b.Prop("XCopyLogMode", &C::FXCopyLogMode).Default(logNormal);
  b.Prop("OnlyArchiveFiles", &C::FOnlyArchiveFiles);
  b.Prop("TurnOffArchiveBit", &C::FTurnOffArchiveBit);
  b.Prop("CopyHiddenAndSys", &C::FCopyHiddenAndSys);
  b.Prop("OverwriteReadOnly", &C::FOverwriteReadOnly);
  b.Prop("CopyAttributes", &C::FCopyAttributes);
  b.Prop("OnlyFilesThatAlreadyExist", &C::FOnlyFilesThatAlreadyExist);
  b.Prop("CopyUsingShortNames", &C::FCopyUsingShortNames);
  b.Prop("CopyNetworkedFiles", &C::FCopyNetworkedFiles);
  b.Prop("CopyNewerFiles", &C::FCopyNewerFiles);
  // The registered name differs in spelling from the field. The options page binds by this string,
  // so changing it here alone would break that binding.
  b.Prop("CopyFilesChnagedAfter", &C::FCopyFilesChangedAfter);
  b.Prop("Verify", &C::FVerify);
  b.Prop("IgnoreErrors", &C::FIgnoreErrors);
  b.DateTime("ChangedAfterDate", &C::FChangedAfterDate);
  b.Prop("CopyOwnershipAndACL", &C::FCopyOwnershipAndACL);
  b.Prop("CopyFileAuditSettings", &C::FCopyFileAuditSettings);
  b.Prop("CopyEncryptedIfNotSupportedInDest", &C::FCopyEncryptedIfNotSupportedInDest);
  b.Prop("CopyEmptyDirectories", &C::FCopyEmptyDirectories);
}

// Replaces the zero from the field initialiser with today's date, so the date filter starts from a
// useful value.
TKWXCopyAction::TKWXCopyAction() { FChangedAfterDate = Date(); }
TKWXCopyAction::~TKWXCopyAction() = default;

std::string TKWXCopyAction::GetFormattedDescription() const {
  // Indexed by the numeric value of the mode, so the order must follow TKWXCopyMode: mdTest is 2
  // and picks "Test copy". A new mode needs an entry here.
  static const char* const texts[] = {"Copy %s to %s", "Recursive copy %s to %s", "Test copy %s to %s",
                                      "Create dir structure of %s in %s"};
  return GetActionName() + " [ " + Format(texts[FXCopyMode], {FSource, FDestination}) + " ]";
}

bool TKWXCopyAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // Each check runs in its own right and the results are joined afterwards, so an action with both
  // fields empty reports both errors. Putting source first in the && would skip the second check.
  const bool source = Require(error, FSource.empty(), "Source", "A source must be specified");
  return Require(error, FDestination.empty(), "Destination", "A destination must be specified") && source;
}

// The full path into the system folder means the program is not looked up through the search path.
std::string TKWXCopyAction::GetExecutable() { return WithTrailingDelimiter(TPathUtils::GetSysDirectory()) + "xcopy.exe"; }

// The working folder is taken from the source after expansion. An expression that fails is
// reported as an error and gives an empty folder instead of passing the exception on.
std::string TKWXCopyAction::GetStartingDir(const std::string& /*programFile*/) {
  std::string source;
  try {
    source = ExpandExpression(FSource, true);
  } catch (const std::exception& e) {
    SendMessage(e.what(), TStatusTag::Error);
    return {};
  }
  return DirectoryPart(source);
}

bool TKWXCopyAction::GetCommandLine(ICommandLineBuilder& builder) {
  // With an empty separator a switch and its value form one argument, as xcopy expects for "/D:"
  // and "/EXCLUDE:".
  builder.SetDefValueSep("");
  std::string source, destination;
  if (!TryExpandExpression("Source", FSource, source, true)) return false;
  builder.AddArgument("", source, qtDouble);
  if (!TryExpandExpression("Destination", FDestination, destination, true)) return false;
  builder.AddArgument("", WithTrailingDelimiter(destination), qtDouble);
  // /Y stops xcopy from asking before it overwrites, and /I makes it take a missing destination as
  // a folder when several files are copied. Either question would hold up an unattended run.
  builder.AddArgument("/Y", "", qtNone);
  builder.AddArgument("/I", "", qtNone);
  if (!AddExcludeList(builder)) return false;
  // Empty folders matter only when the tree is walked, so that flag is ignored in normal and test
  // mode.
  const bool recursive = FXCopyMode == mdRecursive || FXCopyMode == mdDirStructure;
  // Normal mode and normal logging add no switch. /A and /M have opposite conditions on the
  // archive-bit reset, so at most one of them is sent.
  AddSwitches(builder, {
      {FXCopyLogMode == logQuiet, "/Q"},
      {FXCopyLogMode == logVerbose, "/F"},
      {FXCopyMode == mdRecursive, "/S"},
      {FXCopyMode == mdTest, "/L"},
      {FXCopyMode == mdDirStructure, "/T"},
      {FCopyEmptyDirectories && recursive, "/E"},
      {FOnlyArchiveFiles && !FTurnOffArchiveBit, "/A"},
      {FOnlyArchiveFiles && FTurnOffArchiveBit, "/M"},
      {FCopyHiddenAndSys, "/H"},
      {FOverwriteReadOnly, "/R"},
      {FCopyAttributes, "/K"},
      {FOnlyFilesThatAlreadyExist, "/U"},
      {FCopyNetworkedFiles, "/Z"},
      {FVerify, "/V"},
      {FIgnoreErrors, "/C"},
      {FCopyNewerFiles, "/D"},
  });
  // xcopy reads the date as month-day-year, so 5 March 2024 becomes "/D:3-5-2024".
  if (FCopyFilesChangedAfter) builder.AddArgument("/D:", FormatDateTime("m-d-yyyy", FChangedAfterDate), qtNone);
  AddSwitches(builder, {{FCopyUsingShortNames, "/N"},
                                               {FCopyFileAuditSettings, "/X"},
                                               {FCopyEncryptedIfNotSupportedInDest, "/G"},
                                               {FCopyOwnershipAndACL, "/O"}});
  SendMessage("Using command line: xcopy " + builder.GetAsLogString(), TStatusTag::Information);
  return true;
}

// Returns true without adding an argument when no entry is left after expansion. False means an
// entry could not be expanded or no temporary file could be made, and it stops the command line.
bool TKWXCopyAction::AddExcludeList(ICommandLineBuilder& builder) {
  // Forgets the name from an earlier run, so a run without exclusions does not report or delete an
  // old file.
  FExcludeFile.clear();
  std::vector<std::string> lines;
  for (int i = 0; i < FExcludeFiles.Count(); ++i) {
    std::string line;
    if (!TryExpandExpression("Excluded file " + std::to_string(i), FExcludeFiles[i], line, false)) return false;
    if (!line.empty()) lines.push_back(line);
  }
  if (lines.empty()) return true;
  for (const auto& line : lines)
    if (HasWildcard(line)) {
      SendMessage("Warning: Excluded file list contains wildcard characters. XCopy exclude list does not support "
                  "wildcards, substring matching only.",
                  TStatusTag::Warning);
      // One warning covers the whole list, and the entries are still written as they are.
      break;
    }
  try {
    FExcludeFile = TFileInfo::GetTemporaryFileName("xcp");
  } catch (const std::exception& e) {
    SendMessage(std::string("Could not create temporary file for exclude list. ") + e.what(), TStatusTag::Error);
    return false;
  }
  // Binary mode keeps the explicit "\r\n" below from being translated a second time.
  std::ofstream out(FExcludeFile, std::ios::binary | std::ios::trunc);
  for (auto line : lines) {
    // One "?" per character outside 7-bit ASCII (continuation bytes add none).
    std::string ascii;
    // The bytes C3 A9 74 become "?t": C3 starts a character, A9 masked with C0 gives 80 and is
    // skipped, and 74 is copied.
    for (unsigned char c : line)
      if (c < 128) ascii += static_cast<char>(c);
      else if ((c & 0xC0) != 0x80) ascii += '?';
    out << ascii << "\r\n";
  }
  // Closing flushes the entries to disk before xcopy is started with the file's name.
  out.close();
  // Without short names, a folder with a blank is kept in one argument by quoting the value.
  builder.AddArgument("/EXCLUDE:", FExcludeFile, FExcludeFile.find(' ') != std::string::npos ? qtDouble : qtNone);
  return true;
}

// Only exit code 0 counts as success, so xcopy's code 1 for no files found is a failure too. The
// exclude file is removed whatever the result.
bool TKWXCopyAction::InterpretResult(uint32_t exitCode) {
  const bool result = exitCode == 0;
  if (!FExcludeFile.empty()) ::unlink(FExcludeFile.c_str());
  FExcludeFile.clear();
  return result;
}

} // namespace Orvel
