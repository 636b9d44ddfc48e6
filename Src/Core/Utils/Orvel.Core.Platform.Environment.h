#pragma once
// The process environment behind one lock: the C library's getenv/setenv are not safe against
// each other across threads, and variables mirrored to the environment are written from
// parallel branches. Child processes take their environment block from here.
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

class TProcessEnvironment {
public:
  // Exact name first; when absent, a name that differs only in ASCII case (names are
  // case-sensitive here, but projects written elsewhere may spell them otherwise).
  static bool Get(std::string_view name, std::string& value);
  static std::string Get(std::string_view name);
  // False when the system refuses (an empty name or one holding '=').
  static bool Set(std::string_view name, std::string_view value);
  static bool Unset(std::string_view name);
  // "NAME=value" entries; a value holding '=' keeps everything after the first one.
  static std::vector<std::string> Block();
  static std::vector<std::pair<std::string, std::string>> Entries();
};

} // namespace Orvel
