#pragma once
// Action lists and the action-list collection, and the branches of ASync groups.
// The list classes live in Src/Core/ActionLists; this start-up routine registers them and the
// engine's parallel-branch factory.

namespace Orvel::Stepping::Target {

void RegisterTypes();

} // namespace Orvel::Stepping::Target
