#pragma once
// The help-authoring package's registration: the two actions, the options and, in the editor
// only, the pages.
namespace Orvel {
struct IPackageLoadContext;
}

namespace Orvel::KWHelpAndManual3 {

// Everything KWRegister does; a second call does nothing.
void RegisterPackage(IPackageLoadContext* context);

} // namespace Orvel::KWHelpAndManual3
