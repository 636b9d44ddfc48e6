/*
 * Computes a file's MD5 as text and supplies it to the checksum run inherited from
 * TKWFileChecksumAction. Execute enters through the inherited Run and turns exceptions into a
 * failed result, while Checksum and SameChecksum supply the hashing and the comparison.
 */
#include "KWFileMD5Action.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "HashAlgMD5_U.h"
#include "KWFileUtils.h"

namespace Orvel {

// Both properties map to inherited fields whose names carry no algorithm; the published strings
// must stay equal to the keys in the alias and help lists below.
ORVEL_DEFINE_CLASS(TKWFileMD5Action, b) {
  KWActionInfo(b, "Calculate File MD5");
  b.ClassAttr<SerializeAsAttribute>("action.file.hash.md5");
  b.Prop("FailIfDiffToMD5", &TKWFileMD5Action::FFailIfDiffToValue);
  b.Prop("CompareToMD5", &TKWFileMD5Action::FCompareToValue);
}

TKWFileMD5Action::~TKWFileMD5Action() = default;

bool TKWFileMD5Action::Execute() {
  try {
    return Run();
  } catch (const std::exception& e) {
    SendMessage("Couldn't compute MD5:", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
}

// A failed hash is logged here with its path and leaves `text` untouched. `second` is ignored
// because both files are hashed alike.
bool TKWFileMD5Action::Checksum(const std::string& path, bool /*second*/, std::string& text) {
  THashAlgMD5 md5;
  THashDigest digest{};
  if (!md5.HashFile(path, digest)) {
    SendMessage("Hash of file " + path + " failed", TStatusTag::Error);
    return false;
  }
  text = md5.HashToDisplay(digest);
  return true;
}

// Hex digits may come in either case, so "AB12" equals "ab12".
bool TKWFileMD5Action::SameChecksum(const std::string& a, const std::string& b) const { return SameText(a, b); }

void TKWFileMD5Action::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  KWFileUtils::AddLines(list, {"[File MD5]", "FileName=Filename", "KWVariable=Variable",
                               "FailIfDiffToFile=Fail if Different to File", "CompareToFile=Comparison filename",
                               "FailIfDiffToMD5=Fail if Different to MD5", "CompareToMD5=Comparison MD5"});
}

void TKWFileMD5Action::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  KWFileUtils::AddLines(
      list, {"FileName=Name of file to calculate the MD5", "KWVariable=Save the value of the file's MD5 to the variable",
             "FailIfDiffToFile=The action will fail if the MD5 of the main file is different from the MD5 of the "
             "comparison file",
             "CompareToFile=The name of the 2nd file to calculate the MD5 of",
             "FailIfDiffToMD5=The action will fail if the MD5 of the main file is different from this specified MD5",
             "CompareToMD5=The comparison MD5"});
}

} // namespace Orvel
