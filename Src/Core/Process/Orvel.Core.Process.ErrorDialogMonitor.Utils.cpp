#include "Core/Process/Orvel.Core.Process.ErrorDialogMonitor.Utils.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace Orvel {

bool ReadProcessTimes(pid_t pid, uint64_t& kernelTime, uint64_t& userTime) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return false;
  auto close = text.rfind(')');
  if (close == std::string::npos) return false;
  // Fields after the command name: state is field 3; utime and stime are fields 14 and 15.
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 13; ++i)
    if (!(fields >> field)) return false;
  unsigned long long utime = 0, stime = 0;
  if (!(fields >> utime >> stime)) return false;
  userTime = utime;
  kernelTime = stime;
  return true;
}

bool ReadProcessIoCounters(pid_t pid, uint64_t& reads, uint64_t& writes, uint64_t& others) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  if (!in) return false;
  std::string key;
  unsigned long long value = 0;
  bool gotReads = false, gotWrites = false;
  while (in >> key >> value) {
    if (key == "syscr:") reads = value, gotReads = true;
    else if (key == "syscw:") writes = value, gotWrites = true;
  }
  others = 0;
  return gotReads && gotWrites;
}

bool GetThreadIOPendingFlag(pid_t, bool& pending) {
  pending = false;
  return false;
}

bool FindBlockingDialog(pid_t) { return false; }

} // namespace Orvel
