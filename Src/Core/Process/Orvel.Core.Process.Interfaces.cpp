#include "Core/Process/Orvel.Core.Process.Interfaces.h"

#include "Core/Orvel.Core.IoC.h"

namespace Orvel {

IStdIOCallback::~IStdIOCallback() = default;
IProcess::~IProcess() = default;

std::shared_ptr<IProcess> TProcess::NewProcess() { return TCoreIoC::Resolve<IProcess>(); }

} // namespace Orvel
