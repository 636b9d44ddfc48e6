#include "GitCredentialHelper/Orvel.GitCredentialHelper.Log.h"

namespace Orvel::GitCredentialHelper {

void TDefaultLogger::WriteLine(const std::string&) {}

std::string Masked(const std::string& secret) { return std::string(secret.size(), '*'); }

} // namespace Orvel::GitCredentialHelper
