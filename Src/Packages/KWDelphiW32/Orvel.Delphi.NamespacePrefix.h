#pragma once
// The default unit-scope prefixes of a version, platform and framework.
#include <string>

#include "Packages/KWDelphiW32/KWDelphiTypes.h"

namespace Orvel {

class TNamespacePrefix {
public:
  // Empty before DelphiXE2; otherwise the common scopes, the platform's and the framework's.
  static std::string GetNamespacePrefixes(TCompilerVersion version, TPlatform platform, TFrameWorkType framework);
};

} // namespace Orvel
