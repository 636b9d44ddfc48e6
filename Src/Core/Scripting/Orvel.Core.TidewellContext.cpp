#include "Core/Scripting/Orvel.Core.TidewellContext.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel {

ITidewellContextUser::~ITidewellContextUser() = default;
ITidewellContextFile::~ITidewellContextFile() = default;
ITidewellContextFiles::~ITidewellContextFiles() = default;
ITidewellContextChangeSet::~ITidewellContextChangeSet() = default;
ITidewellContextChangeSets::~ITidewellContextChangeSets() = default;
ITidewellContextBuild::~ITidewellContextBuild() = default;
ITidewellContext::~ITidewellContext() = default;

} // namespace Orvel

namespace Orvel::TidewellContext {

void Register() { TStartupTrace::Record("Orvel.Core.TidewellContext.Register"); }

} // namespace Orvel::TidewellContext
