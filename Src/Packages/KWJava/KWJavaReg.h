#pragma once
// The Java package's registration: JDK detection, the two actions, the compiler adapters, the
// option objects, the script methods of the JDK options and, in the editor only, the pages.
namespace Orvel {
struct IPackageLoadContext;
}

namespace Orvel::KWJava {

// Everything KWRegister does; a second call does nothing.
void RegisterPackage(IPackageLoadContext* context);

} // namespace Orvel::KWJava
