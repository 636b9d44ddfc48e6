/*
 * Changes permission bits on the files of a pattern or a file set and reports the outcome as
 * messages. Execute picks the source: the files of a set go straight to ProcessFile, while a
 * pattern is expanded, stripped of quotes and walked by DoRecursiveAction, which calls ProcessFile
 * per match. ProcessFile throws EFileAttributeException and Execute turns it into an error message
 * and a false result, so the first failing file ends the run and files changed before it stay
 * changed. FFound carries back to Execute whether the pattern hit a file.
 */
#include "KWFileAttrib.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "KWFileUtils.h"
#include "KWFileWalk.h"

namespace Orvel {

using namespace KWFileUtils;

ORVEL_DEFINE_EXCEPTION(EFileAttributeException);

ORVEL_DEFINE_CLASS(TCustomSetFileAttributesAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TSetFileAttributesAction, b) {
  using C = TCustomSetFileAttributesAction;
  KWActionInfo(b, "Set File Attributes");
  b.ClassAttr<SerializeAsAttribute>("action.file.setattributes");
  b.Prop("FileSpec", &C::FFileSpec);
  b.Prop("FileSetName", &C::FFileSetName);
  b.Prop("Recurse", &C::FRecurse);
  b.Prop("LogAllFiles", &C::FLogAllFiles);
  b.Prop("FailIfFileNotFound", &C::FFailIfFileNotFound);
  b.Prop("UseFileSet", &C::FUseFileSet);
  b.Prop("Archive", &C::FArchive).Default(asNone);
  b.Prop("Hidden", &C::FHidden).Default(asNone);
  b.Prop("ReadOnly", &C::FReadOnly).Default(asNone);
  b.Prop("SystemFile", &C::FSystemFile).Default(asNone);
}

TCustomSetFileAttributesAction::~TCustomSetFileAttributesAction() = default;
TSetFileAttributesAction::~TSetFileAttributesAction() = default;

std::string TCustomSetFileAttributesAction::GetFormattedDescription() const {
  // An attribute left at asNone adds nothing. With FFileSpec "*.txt", FReadOnly set and FHidden
  // cleared, the bracket reads "[*.txt - ReadOnly:Set Hidden:Clear]".
  auto part = [](TAttributeSetting s, const char* name) {
    return s == asNone ? std::string() : std::string(" ") + name + (s == asSet ? ":Set" : ":Clear");
  };
  return GetActionName() + " [" + (FUseFileSet ? FFileSetName : FFileSpec) + " -" + part(FReadOnly, "ReadOnly") +
         part(FArchive, "Archive") + part(FSystemFile, "System") + part(FHidden, "Hidden") + "]";
}

bool TCustomSetFileAttributesAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // Require is given the condition that marks the problem. Its result is kept in a variable so
  // that the second check runs whatever the first one found.
  const bool patternOk = Require(error, FFileSpec.empty() && !FUseFileSet, "File Pattern", "The file pattern has not been set");
  return Require(error, FUseFileSet && FFileSetName.empty(), "File Set", "The file set has not been set") && patternOk;
}

void TCustomSetFileAttributesAction::ProcessFile(const std::string& path) {
  FFound = true;
  struct stat st {};
  int error = ::stat(path.c_str(), &st) == 0 ? 0 : errno;
  // rfind with position 0 can match only at the start, so ".profile" counts as a dot name and
  // "a.txt" does not. The trailing delimiter goes first, so that a path ending in one still yields
  // its last name.
  const bool dotName = NamePart(WithoutTrailingDelimiter(path)).rfind('.', 0) == 0;
  // What a Linux file cannot take: archive or system set, hidden against its name.
  if (!error && (FArchive == asSet || FSystemFile == asSet || (FHidden == asSet && !dotName) ||
                 (FHidden == asClear && dotName)))
    error = ENOTSUP;
  if (!error) {
    // Masking with 07777 drops the file type and keeps the permission, set-id and sticky bits.
    // Setting read-only turns 0664 into 0444; clearing it then gives 0644, because only the
    // owner's write bit comes back.
    mode_t mode = st.st_mode & 07777;
    if (FReadOnly == asSet) mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    if (FReadOnly == asClear) mode |= S_IWUSR;
    // chmod is skipped when nothing would change, so a file already in the wanted state passes
    // even where this process may not change its mode.
    if (mode != (st.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0) error = errno;
  }
  if (error) throw EFileAttributeException("Error Processing File " + path + ": " + ErrorText(error));
  if (FLogAllFiles) SendMessage("Processed File : " + path, TStatusTag::Information);
}

void TCustomSetFileAttributesAction::DoRecursiveAction(const std::string& pattern, bool recurse) {
  const std::string dir = DirectoryPart(pattern), mask = NamePart(pattern);
  bool first = true;
  for (const auto& entry : KWFileWalk::Matches(dir, mask)) {
    // Folders are skipped before first is cleared, so a matching folder does not use up the single
    // match of a plain name.
    if (entry.IsDirectory) continue;
    // A pattern without a wildcard stands for its first match only.
    if (!first && !HasWildcard(pattern)) break;
    first = false;
    ProcessFile(dir + entry.Name);
  }
  // The break above leaves only the file loop, and first is local to each call. A plain name with
  // recursion can therefore match once in every folder visited.
  if (recurse)
    for (const auto& sub : KWFileWalk::SubDirectories(dir))
      DoRecursiveAction(WithTrailingDelimiter(dir + sub) + mask, recurse);
}

bool TCustomSetFileAttributesAction::Execute() {
  if (FArchive == asNone && FHidden == asNone && FReadOnly == asNone && FSystemFile == asNone) {
    SendMessage("No attributes were specified to change.", TStatusTag::Error);
    return false;
  }
  if (FUseFileSet) {
    std::vector<std::string> files;
    // This throw lies outside the try block below, so an unknown set leaves Execute as an
    // exception and not as a logged false.
    if (!FileSetFiles(*this, FFileSetName, false, files))
      throw EFileAttributeException("FileSet \"" + FFileSetName + "\" not found.");
    SendMessage("Using FileSet: " + FFileSetName, TStatusTag::Information);
    if (FLogAllFiles) StartMessageGroup("Files changed", gtMessages, TStatusTag::Information);
    try {
      // Files of the set that do not exist are passed over silently; FFailIfFileNotFound is not
      // consulted on this branch.
      for (const auto& file : files)
        if (KWFileWalk::Exists(file)) ProcessFile(file);
    } catch (const EFileAttributeException& e) {
      // The group is closed under the same condition that opened it, and before the error is sent,
      // so the error stands outside the group.
      if (FLogAllFiles) EndMessageGroup(TStatusTag::Information);
      SendMessage(e.what(), TStatusTag::Error);
      return false;
    }
    if (FLogAllFiles) EndMessageGroup(TStatusTag::Information);
    SendMessage("Attributes for files successfully changed", TStatusTag::Success);
    return true;
  }
  std::string pattern;
  try {
    pattern = ExpandExpression(FFileSpec, true);
  } catch (const std::exception& e) {
    SendMessage(std::string("Error processing File Pattern: ") + e.what(), TStatusTag::Error);
    return false;
  }
  // Quotes are removed only as a pair. The size test keeps a lone quote from counting as both
  // ends, and a pattern of just two quotes becomes empty and is rejected next.
  if (pattern.size() >= 2 && pattern.front() == '"' && pattern.back() == '"') pattern = pattern.substr(1, pattern.size() - 2);
  if (pattern.empty()) {
    SendMessage("No file pattern was given.", TStatusTag::Error);
    return false;
  }
  SendMessage("File pattern: " + pattern, TStatusTag::Information);
  // Reset for each run, since a true left from an earlier run would hide that nothing matched this
  // time.
  FFound = false;
  if (FLogAllFiles) StartMessageGroup("Files changed", gtMessages, TStatusTag::Information);
  try {
    DoRecursiveAction(pattern, FRecurse);
  } catch (const EFileAttributeException& e) {
    if (FLogAllFiles) EndMessageGroup(TStatusTag::Information);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  if (FLogAllFiles) EndMessageGroup(TStatusTag::Information);
  bool result = true;
  // The message is logged as an error in either case. FFailIfFileNotFound decides only the result,
  // so with it off the success message follows.
  if (!FFound) {
    SendMessage("No files were found matching the file pattern.", TStatusTag::Error);
    result = !FFailIfFileNotFound;
  }
  if (result) SendMessage("Attributes for files successfully changed", TStatusTag::Success);
  return result;
}

void TCustomSetFileAttributesAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  AddLines(list, {"[Attributes]", "ReadOnly=Read Only", "SystemFile=System File", "Archive=Archive",
                           "Hidden=Hidden File", "Recurse=Recurse Directories", "FileSpec=File Pattern",
                           "FailIfFileNotFound=Fail if file not found", "[Logging]", "LogAllFiles=Log All Files"});
}

void TCustomSetFileAttributesAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  AddLines(list, {"ReadOnly=Determines what to do to the Read Only flag", "SystemFile=Determines what to do to the System File flag",
        "Archive=Determines what to do to the Archive flag", "Hidden=Determines what to do to the Hidden flag",
        "Recurse=Recurse Sub Directories", "LogAllFiles=Log All Files processed to the output panel.",
        "FileSpec=The file pattern of the files to process. Wildcards (*, ?) may be used",
        "FailIfFileNotFound=If no files are found matching the file pattern then the action will fail"});
}

} // namespace Orvel
