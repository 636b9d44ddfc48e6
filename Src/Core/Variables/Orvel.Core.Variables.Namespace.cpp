#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Variables::Namespace {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.Variables.Namespace.RegisterTypes"); }

} // namespace Orvel::Variables::Namespace
