#pragma once
// Action lists and the action-list collection.
// The classes live in Src/Core/ActionLists; this start-up routine registers them.

namespace Orvel::Stepping::Target {

void RegisterTypes();

} // namespace Orvel::Stepping::Target
