#pragma once
// The registration of the .NET tools package: everything it contributes is made known in
// KWRegister, in a fixed order. Rows whose action is not part of the package yet are skipped;
// their place in the order is kept.
#include <cstddef>

#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel::KWDotNetFrameWorkReg {

struct TActionRow {
  const char* Category;
  const char* ClassName;
  const char* Icon;
  const TClassInfo* (*Class)();
};

const TActionRow* ActionRows(size_t& count);

void Register(bool isIDE);

} // namespace Orvel::KWDotNetFrameWorkReg
