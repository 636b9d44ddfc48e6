#pragma once
// What the error-dialog monitor reads of a program: its processor times and I/O counts (from
// /proc), whether a thread waits for I/O, and the search for a blocking dialog, which finds
// none here since programs show no dialogs to this engine.
#include <sys/types.h>

#include <cstdint>

namespace Orvel {

// Kernel and user time of a process in clock ticks; false when they cannot be read.
bool ReadProcessTimes(pid_t pid, uint64_t& kernelTime, uint64_t& userTime);
// Read, write and other I/O operation counts of a process; false when they cannot be read
// (another user's process, or a kernel without I/O accounting).
bool ReadProcessIoCounters(pid_t pid, uint64_t& reads, uint64_t& writes, uint64_t& others);
// The system has no such query: the answer is always false (no flag read).
bool GetThreadIOPendingFlag(pid_t threadId, bool& pending);
// Whether the program shows a blocking dialog: never, on this system.
bool FindBlockingDialog(pid_t pid);

} // namespace Orvel
