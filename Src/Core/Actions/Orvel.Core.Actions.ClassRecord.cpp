#include "Core/Actions/Orvel.Core.Actions.ClassRecord.h"

namespace Orvel {

const TKWActionClassRecord& ActionClassRecordOf(const TClassInfo& cls) {
  for (const TClassInfo* c = &cls; c; c = c->Parent())
    if (auto* rec = c->GetAttribute<TKWActionClassRecord>()) return *rec;
  static const TKWActionClassRecord fallback("KilnworthAction");
  return fallback;
}

} // namespace Orvel
