#pragma once
// The helper's command line: the action word Git appends ("get", "store", "erase") and the key
// that decrypts the details. Filled once by the parser; read for the rest of the run.
#include <string>

namespace Orvel::GitCredentialHelper {

struct TGitHelperOptions {
  static std::string Command;
  static std::string Key;
};

// A positional "get" (required) and "key" with its value as the next argument (required).
void RegisterCommandLineOptions();

} // namespace Orvel::GitCredentialHelper
