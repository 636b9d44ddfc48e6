/*
 * Builds file names and SQL text for the build log by plain byte-wise string work, without
 * touching the disk. The file-name functions share one split into folder, base name and extension,
 * then clean or replace a part and join the pieces again. The text functions copy their input
 * character by character.
 */
#include "Core/Logging/Orvel.Core.Logging.Utils.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

// Splits at the last "/" (the folder keeps its separator) and at the last "." of the file part.
void SplitName(const std::string& fileName, std::string& folder, std::string& base, std::string& ext) {
  // "/logs/My.Build.kwl8" gives "/logs/", "My.Build" and ".kwl8". Dots in the folder are ignored,
  // and a name without a dot gets an empty extension.
  size_t slash = fileName.find_last_of('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  folder = fileName.substr(0, start);
  std::string file = fileName.substr(start);
  size_t dot = file.find_last_of('.');
  if (dot == std::string::npos) {
    base = file;
    ext.clear();
  } else {
    base = file.substr(0, dot);
    ext = file.substr(dot);
  }
}

bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string Clean(const std::string& base, bool keepSpaceAndHyphen) {
  std::string out;
  out.reserve(base.size());
  for (size_t i = 0; i < base.size();) {
    // The byte must be unsigned here: as a signed char, a UTF-8 byte would be negative and pass
    // the ASCII test.
    unsigned char c = static_cast<unsigned char>(base[i]);
    if (c < 0x80) {
      bool keep = IsAsciiAlnum(static_cast<char>(c)) || c == '_' || (keepSpaceAndHyphen && (c == ' ' || c == '-'));
      out += keep ? static_cast<char>(c) : '_';
      ++i;
    } else {
      // One "_" per character, not per byte of its UTF-8 form.
      size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      out += '_';
      i += len;
    }
  }
  return out;
}

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

} // namespace

std::string SanitiseText(const std::string& fileName) {
  std::string folder, base, ext;
  SplitName(fileName, folder, base, ext);
  // The extension is dropped and inner dots are replaced: "/logs/a.b#1.kwl8" becomes
  // "/logs/a_b_1".
  return folder + Clean(base, true);
}

std::string SanitiseTextOld(const std::string& fileName) {
  std::string folder, base, ext;
  SplitName(fileName, folder, base, ext);
  return folder + Clean(base, false);
}

std::string SanitiseLogFileName(const std::string& fileName) {
  std::string folder, base, ext;
  SplitName(fileName, folder, base, ext);
  return folder + Clean(base, true) + ext;
}

std::string SafeSQLString(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Only the pair collapses into one space; a lone CR or LF is kept.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += ' ';
      ++i;
    } else if (c == '\'' || c == '"') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

bool IsKWLogArchiveDB(const std::string& fileName) {
  std::string folder, base, ext;
  SplitName(fileName, folder, base, ext);
  ext = LowerAscii(ext);
  return ext == ".kwl8" || ext == ".kwl7";
}

std::string LogLockFileName(const std::string& fileName) {
  std::string folder, base, ext;
  SplitName(fileName, folder, base, ext);
  // Only the last extension is replaced, so "a.kwl8" and "a.kwl7" in one folder share "a.kw8lck".
  return folder + base + ".kw8lck";
}

std::string EscapeLikeText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    // SQLite's LIKE has no default escape character, so the query must name kLikeEscape in its
    // ESCAPE clause.
    if (c == '%' || c == '_' || c == kLikeEscape) out += kLikeEscape;
    out += c;
  }
  return out;
}

} // namespace Orvel
