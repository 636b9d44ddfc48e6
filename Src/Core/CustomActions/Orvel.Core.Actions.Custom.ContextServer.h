#pragma once
// Our own server of the action-context classes: string lists, properties and stores, the
// execute, validate, design-time and mailbox contexts, arguments and command-line builders,
// variables lists, iterator items, mailboxes, environment blocks and file readers. Each class
// registers in the class-factory registry under its CLASS_ id, and answers scripts by member name.
#include <string>
#include <vector>

#include "Core/Contracts/KW80ActionCtx_TLB.h"
#include "Core/Scripting/Orvel.Core.Scripting.TableDispatch.h"

namespace Orvel {

// Told that a script reads the value of a property-store entry: the text of an entry marked
// Encrypted (a password of an action or of a package's options) joins the build's secrets before
// the script has it.
void HandOutEntry(IProperty& entry);

// Registers (again) the fourteen classes of the library; start-up calls it, and the creators
// once at first need.
void RegisterActionContextClasses();

} // namespace Orvel
