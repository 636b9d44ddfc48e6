#pragma once
// A lock on a file shared by every process of the user, through a named mutex derived from the
// file's path: "Global\" followed by the last 253 characters of the path with every "\" removed.
// The option store and the side files take it around reading and writing their files.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Platform.NamedMutex.h"

namespace Orvel {

class TFileMutex {
public:
  static constexpr uint32_t DefaultTimeOut = 40000;

  TFileMutex() = default;
  ~TFileMutex();
  TFileMutex(const TFileMutex&) = delete;
  TFileMutex& operator=(const TFileMutex&) = delete;

  // True once the lock is held (a thread may take a path it holds again). Raises Exception
  // "Cannot Create Mutex : …", "Timed out waiting <n>ms for lock on file <path>" or the system's
  // message; the object is then without a handle and can be used again. A lock whose holder
  // ended without releasing it is taken over. Acquiring again first gives up what the object
  // holds.
  bool Acquire(std::string_view fileName);
  // Gives the lock up; nothing without a handle. Only the thread that acquired may release:
  // another thread's call raises Exception and changes nothing.
  void Release();

  uint32_t TimeOut() const { return FTimeout; }
  void SetTimeOut(uint32_t ms) { FTimeout = ms; }
  bool MustRelease() const { return FMustRelease; }

  static std::string MutexName(std::string_view fileName);

private:
  std::unique_ptr<TNamedMutex> FMutexHandle;
  uint32_t FTimeout = DefaultTimeOut;
  bool FMustRelease = false;
  std::string FFileName;
};

} // namespace Orvel
