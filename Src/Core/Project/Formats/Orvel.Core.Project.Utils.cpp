/*
 * Works out version, zip flag and format from the characters of an extension, and sets both out
 * parameters on every path, even for pfInvalid.
 */
#include "Core/Project/Formats/Orvel.Core.Project.Utils.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

TProjectFileVersion GetProjectVersion(std::string_view extension, bool& zipped, TProjectFileType& fileType) {
  zipped = false;
  fileType = TProjectFileType::dsl;
  if (extension == ".kwz") {
    zipped = true;
    fileType = TProjectFileType::ovxml;
    return kw1;
  }
  if (extension == ".kwp") {
    fileType = TProjectFileType::ovxml;
    return kw1;
  }
  // Only the fourth and fifth characters count: ".kwx3" reads as an unzipped old file of version 3.
  fileType = TProjectFileType::ovxml;
  zipped = extension.size() > 3 && (extension[3] == 'z' || extension[3] == 'Z');
  // The size is tested first, so index 4 is read only if it exists; ".xml" stops here.
  if (extension.size() < 5 || extension[4] < '0' || extension[4] > '9') return pfInvalid;
  char digit = extension[4];
  // For ".kwz5" the result is kw1 + 4.
  if (digit >= '2' && digit <= '7') return static_cast<TProjectFileVersion>(kw1 + (digit - '1'));
  if (SameText(extension, ".kwp8")) fileType = TProjectFileType::dsl;
  else if (SameText(extension, ".kwx8")) fileType = TProjectFileType::xml;
  return kw8;
}

} // namespace Orvel
