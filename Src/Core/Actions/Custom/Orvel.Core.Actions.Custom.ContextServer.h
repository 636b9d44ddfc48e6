#pragma once
// Our own server of the action-context classes: string lists, properties and stores, the
// execute, validate, design-time and mailbox contexts, arguments and command-line builders,
// variables lists, iterator items, mailboxes, environment blocks and file readers. Each class
// registers in the class-factory registry under its CLASS_ id, and answers scripts by member name.
#include <string>
#include <vector>

#include "Core/Actions/Custom/KW80ActionCtx_TLB.h"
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

// Told that a script reads the value of a property-store entry: the text of an entry marked
// Encrypted (a password of an action or of a package's options) joins the build's secrets before
// the script has it.
void HandOutEntry(IProperty& entry);

// Registers (again) the fourteen classes of the library; start-up calls it, and the creators
// once at first need.
void RegisterActionContextClasses();

} // namespace Orvel
