// The credential helper Git starts: "KWGitCredentialHelper --key <key> get". An exception that
// escapes the run is told on standard error and ends the program with a failure code, so that
// Git never reads it as an answer.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "GitCredentialHelper/Orvel.GitCredentialHelper.Application.h"

int main(int argc, char** argv) {
  using namespace Orvel::GitCredentialHelper;
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return TApplication::Run(argc > 0 ? argv[0] : "", args);
  } catch (const Orvel::Exception& e) {
    std::cerr << e.ClassName() << ": " << e.what() << "\r\n";
  } catch (const std::exception& e) {
    std::cerr << "Exception: " << e.what() << "\r\n";
  }
  return ecFailed;
}
