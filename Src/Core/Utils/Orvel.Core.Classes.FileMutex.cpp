/*
 * Turns a path into a mutex name and holds that mutex between Acquire and Release. FMustRelease
 * records that the wait succeeded: after success Release unlocks the mutex and then drops the
 * handle, while after a timeout or an error it just drops the handle.
 */
#include "Core/Utils/Orvel.Core.Classes.FileMutex.h"

#include <cerrno>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

std::string TFileMutex::MutexName(std::string_view fileName) {
  std::string tail(fileName);
  const size_t len = Utf16Length(fileName);
  // A path of 300 UTF-16 units is copied from unit 48, counting from 1, which leaves 253.
  if (len > 253) tail = Utf16Copy(fileName, static_cast<long long>(len - 253 + 1), 253);
  std::erase(tail, '\\');
  return "Global\\" + tail;
}

TFileMutex::~TFileMutex() {
  try {
    Release();
  } catch (const Exception&) {
    // Destroyed by a thread that does not hold the lock: the holder keeps it until it ends.
    FMutexHandle.reset();
  }
}

bool TFileMutex::Acquire(std::string_view fileName) {
  if (FMutexHandle) Release();
  const std::string name = MutexName(fileName);
  try {
    FMutexHandle = std::make_unique<TNamedMutex>(name);
  } catch (const Exception& e) {
    throw Exception("Cannot Create Mutex : " + e.Message());
  }
  FFileName = fileName;
  switch (FMutexHandle->WaitFor(FTimeout)) {
    case TWaitResult::wrSignaled:
    case TWaitResult::wrAbandoned:
      FMustRelease = true;
      return true;
    case TWaitResult::wrTimeout:
      Release();
      throw Exception("Timed out waiting " + IntToStr(FTimeout) + "ms for lock on file " + std::string(fileName));
    default: {
      // Saved first, because Release may change errno.
      int err = errno;
      Release();
      throw Exception(SysErrorMessage(err));
    }
  }
}

void TFileMutex::Release() {
  if (!FMutexHandle) return;
  if (FMustRelease) {
    // Raising before any field changes keeps the object's state as it was.
    if (!FMutexHandle->Release()) throw Exception("Lock on file " + FFileName + " is not held by this thread");
    FMustRelease = false;
  }
  FMutexHandle.reset();
}

} // namespace Orvel
