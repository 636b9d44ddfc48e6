/*
 * Compares two files by the chosen criteria and hands the verdict to the action's result or to the
 * choice of what runs next. Execute expands both names, requires both files to exist, then checks
 * date, size and MD5, leaving the hashing out once a difference is known. With FFail the verdict
 * is the return value. Without it Execute returns true and leaves the verdict in FRunChildren,
 * which GetNextActionSource reads, so that answer is current only after Execute has run.
 */
#include "KWFileCompare.h"

#include <sys/stat.h>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "HashAlgMD5_U.h"
#include "KWFileUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWFileCompareAction, b) {
  KWActionInfo(b, "File Compare");
  b.ClassAttr<SerializeAsAttribute>("action.file.compare");
  b.Prop("FileA", &TKWFileCompareAction::FFileA);
  b.Prop("FileB", &TKWFileCompareAction::FFileB);
  b.Prop("CompareDate", &TKWFileCompareAction::FCompareDate);
  b.Prop("CompareSize", &TKWFileCompareAction::FCompareSize);
  b.Prop("CompareMD5", &TKWFileCompareAction::FCompareMD5).Default(true);
  b.Prop("Fail", &TKWFileCompareAction::FFail);
  b.Prop("Inverted", &TKWFileCompareAction::FInverted);
}

TKWFileCompareAction::~TKWFileCompareAction() = default;

std::string TKWFileCompareAction::GetFormattedDescription() const {
  std::string d = GetActionName() + " [" + FFileA + " and " + FFileB + "]";
  // Folders are cut only while the text exceeds 100 characters, first that of FFileA, then that of
  // FFileB. As all occurrences are replaced, a folder shared by both files disappears from both in
  // the first pass.
  for (const std::string& file : {FFileA, FFileB}) {
    if (d.size() <= 100) break;
    const std::string dir = KWFileUtils::DirectoryPart(file);
    if (!dir.empty()) d = StringReplace(d, dir, "", {rfReplaceAll});
  }
  return d;
}

bool TKWFileCompareAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return Require(error, FFileA.empty() || FFileB.empty(), "File Name", "Missing file name.");
}

void TKWFileCompareAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) {
  TKWAction::GetNextActionSource(state, source);
  // The base class chooses first. Its choice is replaced only when children depend on the verdict
  // and the verdict was against them; with FFail set it stands.
  if (!FFail && !FRunChildren) source = naDelegateToParent;
}

namespace {

bool SameModification(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  // A failed stat counts as a difference, so a file that cannot be read here is not reported as
  // having the same date.
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  // Nanoseconds count too: two files written within the same second still differ if their
  // fractions do.
  return sa.st_mtim.tv_sec == sb.st_mtim.tv_sec && sa.st_mtim.tv_nsec == sb.st_mtim.tv_nsec;
}

long long SizeOf(const std::string& path) {
  struct stat s {};
  // A failed stat gives -1, a value that no real file size takes.
  return ::stat(path.c_str(), &s) == 0 ? static_cast<long long>(s.st_size) : -1;
}

} // namespace

bool TKWFileCompareAction::Execute() {
  // Cleared before anything can return, so an early failure cannot leave the permission to run
  // children from a previous run.
  FRunChildren = false;
  std::string a, b;
  if (!TryExpandExpression("First File", FFileA, a, true)) return false;
  if (!TryExpandExpression("Second File", FFileB, b, true)) return false;
  for (const std::string& path : {a, b}) {
    if (!KWFileUtils::FileExists(path)) {
      SendMessage("File doesn't Exist : " + path, TStatusTag::Error);
      return false;
    }
  }
  SendMessage("Comparing file " + a, TStatusTag::Information);
  SendMessage("with file " + b, TStatusTag::Information);
  // Without a criterion different would stay false and the files would pass as identical, so this
  // is an error whatever FFail and FInverted say.
  if (!FCompareDate && !FCompareSize && !FCompareMD5) {
    SendMessage("Nothing to compare files by! Choose one or more of date, size or checksum.", TStatusTag::Error);
    return false;
  }
  bool different = false;
  if (FCompareDate) {
    // These texts serve the messages only. The verdict comes from SameModification, so the two
    // dates shown may look alike while the files count as different.
    const std::string da = DateToStr(TFileInfo::GetFileDateTime(a)), db = DateToStr(TFileInfo::GetFileDateTime(b));
    if (!SameModification(a, b)) {
      different = true;
      SendMessage("Files have different dates (" + da + " vs " + db + ")", TStatusTag::Error);
    } else {
      SendMessage("Files have the same date (" + da + ")", TStatusTag::Information);
    }
  }
  // Sizes are compared even after the dates differed, so the log lists both differences.
  if (FCompareSize) {
    const long long sa = SizeOf(a), sb = SizeOf(b);
    if (sa == sb) {
      SendMessage("Files are of identical size (" + std::to_string(sa) + " bytes)", TStatusTag::Information);
    } else {
      different = true;
      SendMessage("Files are different sizes (" + std::to_string(sa) + " vs " + std::to_string(sb) + ")", TStatusTag::Error);
    }
  }
  // Hashing reads both files, so it is left out when date or size has settled the matter. In that
  // case no MD5 message appears.
  if (FCompareMD5 && !different) {
    std::string ma, mb;
    // The pairs hold references, so assigning to sum fills ma and mb themselves, although the loop
    // variable is const.
    for (const auto& [path, sum] : {std::pair<const std::string&, std::string&>{a, ma}, {b, mb}}) {
      try {
        sum = FileMD5Text(path);
      } catch (const std::exception& e) {
        SendMessage("Could not compute MD5 for " + path + ":", TStatusTag::Error);
        SendMessage(e.what(), TStatusTag::Error);
        // An MD5 that cannot be computed fails the action in both modes, since there is no verdict
        // to invert or to pass on.
        return false;
      }
    }
    // SameText ignores letter case, so hex digits in upper and lower case compare equal.
    if (SameText(ma, mb)) {
      SendMessage("Files have identical MD5 checksums (MD5: " + ma + ")", TStatusTag::Information);
    } else {
      different = true;
      SendMessage("Files have different MD5 checksums.", TStatusTag::Error);
      SendMessage("File 1 MD5: " + ma, TStatusTag::Error);
      SendMessage("File 2 MD5: " + mb, TStatusTag::Error);
    }
  }
  // From here on only condition matters. Different files give true normally and false when
  // inverted; identical files give the opposite.
  const bool condition = FInverted ? !different : different;
  // What each outcome logs: the condition holds is said first.
  const char* said = FInverted ? "No differences found" : "Files are different";
  const char* other = FInverted ? "Files are different" : "No differences found";
  // In this mode the action succeeds when the condition holds. With FInverted off, identical files
  // log "No differences found." as an error and return false; with it on, the same files succeed.
  if (FFail) {
    if (condition) SendMessage(std::string(said) + ".", TStatusTag::Success);
    else SendMessage(std::string(other) + ".", TStatusTag::Error);
    return condition;
  }
  if (condition) SendMessage(std::string(said) + " - running child actions", TStatusTag::Success);
  else SendMessage(std::string(other) + (FInverted ? " - not running child action" : " - not running child actions"),
                   TStatusTag::Success);
  // Both outcomes return true, since not running the children is no failure. The verdict reaches
  // GetNextActionSource through this field alone.
  FRunChildren = condition;
  return true;
}

void TKWFileCompareAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  KWFileUtils::AddLines(list, {"[File Compare]", "FileA=File A", "FileB=File B", "CompareDate=Compare File Dates",
                               "CompareSize=Compare File Sizes", "CompareMD5=Compare MD5 Hashes", "Fail=Fail Action",
                               "Inverted=Inverted Behaviour"});
}

void TKWFileCompareAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  KWFileUtils::AddLines(
      list, {"FileA=The path/name to File A", "FileB=The path/name to File B",
             "CompareDate=The files will be compared by last modified date/time",
             "CompareSize=The files will be compared by file size",
             "CompareMD5=MD5 Hashes will be calculated for both files and then compared",
             "Fail=If this is set, then the action will fail depending on if the files are the same or not.  If this is "
             "not set, then child actions will be run depending on if the files are the same or not.",
             "Inverted=This determines what action is taken if the files are the same or not"});
}

} // namespace Orvel
