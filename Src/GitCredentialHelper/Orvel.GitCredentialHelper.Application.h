#pragma once
// One run of the helper: parse the command line, answer "get", refuse the rest.
#include <string>
#include <vector>

namespace Orvel::GitCredentialHelper {

// Exit codes. Git takes standard output as the answer whatever the code, so every diagnostic
// goes to standard error and only a written answer exits 0.
enum TExitCode { ecAnswered = 0, ecCommandLine = 1, ecNotGet = 2, ecFailed = 3 };

class TApplication {
public:
  TApplication() = delete;
  // `args` without the program path (`program`), as the parser takes them.
  static int Run(const std::string& program, const std::vector<std::string>& args);
};

} // namespace Orvel::GitCredentialHelper
