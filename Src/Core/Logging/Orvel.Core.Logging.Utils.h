#pragma once
// File-name and text helpers of the build log.
#include <string>

namespace Orvel {

// Folder plus the base name (no extension) with every character other than an ASCII letter,
// digit, "_", space or "-" turned into "_".
std::string SanitiseText(const std::string& fileName);
// The older rule: only ASCII letters, digits and "_" are kept.
std::string SanitiseTextOld(const std::string& fileName);
// SanitiseText with the name's own extension put back.
std::string SanitiseLogFileName(const std::string& fileName);
// Quotes, double quotes and CR LF pairs become spaces.
std::string SafeSQLString(const std::string& text);
// The extension is ".kwl8" or ".kwl7", in any case.
bool IsKWLogArchiveDB(const std::string& fileName);
// The archive's lock file: the name with the extension ".kw8lck".
std::string LogLockFileName(const std::string& fileName);
// Escapes the LIKE wildcards "%" and "_" (and the escape character itself) with kLikeEscape, so a
// search text matches literally.
inline constexpr char kLikeEscape = '\x7f';
std::string EscapeLikeText(const std::string& text);

} // namespace Orvel
