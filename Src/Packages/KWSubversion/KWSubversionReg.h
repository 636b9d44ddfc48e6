#pragma once
// The registration of the KWSubversion package: the sixteen actions under "Subversion", the one
// options object, and in the interactive editor the pages.
#include <cstddef>

#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel::KWSubversion {

struct TActionRow {
  const TClassInfo* (*Class)();
  const char* Icon;
};

// The action rows in registration order.
const TActionRow* ActionRows(size_t& count);

void RegisterActionClasses();

} // namespace Orvel::KWSubversion
