#pragma once
// Dispatch objects whose members are the rows of a table: the action-context classes and the
// .NET bridges answer scripts this way.
#include <string>
#include <vector>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

namespace Orvel {

// A member of a hand-written dispatch table.
struct TKWDispatchMember {
  const char* Name;
  TDispMemberKind Kind;
};

// Answers names by their position in a table: the identifier is the base plus the position.
// Custom-action objects number from 200 and compare names with case; the server's classes,
// which scripts of every language reach, compare without.
class TKWTableDispatch : public TKWInterfacedDispatchWrapper {
public:
  TKWTableDispatch(const std::vector<TKWDispatchMember>& members, bool caseSensitive, TDispID base = 200)
      : FMembers(members), FCaseSensitive(caseSensitive), FBase(base) {}
  ~TKWTableDispatch() override;

protected:
  TDispID GetIDOfName(const std::string& name) override;
  TDispMemberKind MemberKind(TDispID id) override;
  // The position of the identifier in the table, or -1.
  int IndexOfID(TDispID id) const;

private:
  const std::vector<TKWDispatchMember>& FMembers;
  bool FCaseSensitive;
  TDispID FBase;
};

} // namespace Orvel
