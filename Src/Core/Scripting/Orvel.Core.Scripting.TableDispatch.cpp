/*
 * Numbers the rows of a table for scripts: with base 200 the row at position 3 answers to 203, and
 * 203 leads back to position 3. Reordering rows changes their identifiers. The table is held by
 * reference and must outlive the object.
 */
#include "Core/Scripting/Orvel.Core.Scripting.TableDispatch.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

using MK = TDispMemberKind;

TKWTableDispatch::~TKWTableDispatch() = default;

TDispID TKWTableDispatch::GetIDOfName(const std::string& name) {
  for (size_t i = 0; i < FMembers.size(); ++i)
    if (FCaseSensitive ? name == FMembers[i].Name : SameText(name, FMembers[i].Name))
      return FBase + static_cast<TDispID>(i);
  return DISPID_UNKNOWN;
}

int TKWTableDispatch::IndexOfID(TDispID id) const {
  if (id < FBase || id - FBase >= static_cast<TDispID>(FMembers.size())) return -1;
  return id - FBase;
}

TDispMemberKind TKWTableDispatch::MemberKind(TDispID id) {
  const int i = IndexOfID(id);
  return i < 0 ? MK::dmkUnknown : FMembers[static_cast<size_t>(i)].Kind;
}

} // namespace Orvel
