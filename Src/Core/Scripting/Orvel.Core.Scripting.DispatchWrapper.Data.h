#pragma once
// Stores of the script dispatch bridge: the member lists collected per class and the registries.
// Cleanup records that it ran until the bridge is built.

namespace Orvel {

class TDispatchWrapperData {
public:
  // Frees the cached member lists and empties the registries; safe when nothing is cached.
  static void Cleanup();
};

} // namespace Orvel
