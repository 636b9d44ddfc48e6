#pragma once
// The per-action store of switch values: a flag or a value for every svn switch.
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "KWSubversionConst.h"

namespace Orvel::KWSubversion {

struct ISVNOptions {
  virtual ~ISVNOptions() = default;
  virtual TSVNOptionKind GetKind(TSVNOption option) const = 0;
  // Each accessor asserts that the option exists and has the accessor's kind.
  virtual bool GetFlag(TSVNOption option) const = 0;
  virtual std::string GetArgument(TSVNOption option) const = 0;
  virtual void SetFlag(TSVNOption option, bool value) = 0;
  virtual void SetArgument(TSVNOption option, const std::string& value) = 0;
};

std::shared_ptr<ISVNOptions> CreateSVNOptions();

} // namespace Orvel::KWSubversion
