#pragma once
// How much of the running thread's stack is left: the parser and the interpreter stop a text or a
// script before their recursion reaches the end of it, whatever the thread's stack size.
#include <cstddef>

namespace Orvel::VBScript {

class TVBStackLimit {
public:
  // The limit for the calling thread, keeping `reserve` bytes (or a quarter of a small stack) free.
  explicit TVBStackLimit(size_t reserve = 256 * 1024);
  // True when the caller's frame is below the limit.
  bool Exhausted() const { return static_cast<const char*>(__builtin_frame_address(0)) < FLow; }

private:
  const char* FLow = nullptr;
};

} // namespace Orvel::VBScript
