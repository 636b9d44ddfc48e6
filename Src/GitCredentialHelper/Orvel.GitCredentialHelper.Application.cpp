#include "GitCredentialHelper/Orvel.GitCredentialHelper.Application.h"

#include <iostream>
#include <memory>

#include "Core/Utils/Orvel.CommandLine.Options.h"
#include "GitCredentialHelper/Orvel.GitCredentialHelper.Log.h"
#include "GitCredentialHelper/Orvel.GitCredentialHelper.Optons.h"
#include "GitCredentialHelper/Orvel.GitCredentialHelper.RemoteDetails.h"

namespace Orvel::GitCredentialHelper {

int TApplication::Run(const std::string& program, const std::vector<std::string>& args) {
  auto log = std::make_shared<TDefaultLogger>();
  RegisterCommandLineOptions();
  auto result = TOptionsRegistry::Parse(args);
  if (result->HasErrors()) {
    std::cerr << "CommandLine : " << result->ErrorText() << "\r\n" << std::flush;
    log->WriteLine("Parameter 0 = " + program);
    for (size_t i = 0; i < args.size(); ++i)
      log->WriteLine("Parameter " + std::to_string(i + 1) + " = " + (args[i] == TGitHelperOptions::Key ? Masked(args[i]) : args[i]));
    return ecCommandLine;
  }
  if (TGitHelperOptions::Command != "get") return ecNotGet;
  TRemoteDetails details(log);
  details.ReadStdIn();
  details.SetCredentials(TGitHelperOptions::Key);
  details.WriteStdOut();
  return ecAnswered;
}

} // namespace Orvel::GitCredentialHelper
