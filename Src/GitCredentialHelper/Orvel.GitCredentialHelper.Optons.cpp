#include "GitCredentialHelper/Orvel.GitCredentialHelper.Optons.h"

#include "Core/Utils/Orvel.CommandLine.Options.h"

namespace Orvel::GitCredentialHelper {

std::string TGitHelperOptions::Command;
std::string TGitHelperOptions::Key;

void RegisterCommandLineOptions() {
  TOptionsRegistry::SetNameValueSeparator(" ");
  TOptionsRegistry::RegisterUnamed<std::string>("get", [](const std::string& value) { TGitHelperOptions::Command = value; })
      ->SetRequired(true);
  TOptionsRegistry::RegisterOption<std::string>("key", "", [](const std::string& value) { TGitHelperOptions::Key = value; })
      ->SetRequired(true);
}

} // namespace Orvel::GitCredentialHelper
