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

// Registers (again) the fourteen classes of the library; start-up calls it, and the creators
// once at first need.
void RegisterActionContextClasses();

} // namespace Orvel
