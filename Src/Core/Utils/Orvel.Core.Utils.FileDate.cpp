#include "Core/Utils/Orvel.Core.Utils.FileDate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <string>

namespace Orvel {

namespace {

TDateTime ToLocal(const statx_timestamp& t) {
  std::timespec ts{static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec / 1000000 * 1000000)};
  return UTCToLocal(TimePointToDateTime(ts));
}

std::timespec ToTimespec(TDateTime local) {
  // Whole milliseconds, so that a time read back compares equal.
  double ms = std::round((LocalToUTC(local) - UnixDateDelta) * MSecsPerDay);
  double secs = std::floor(ms / 1000.0);
  return std::timespec{static_cast<time_t>(secs), static_cast<long>((ms - secs * 1000.0) * 1000000.0)};
}

int OpenForReading(std::string_view fileName) { return ::open(std::string(fileName).c_str(), O_RDONLY | O_CLOEXEC); }

bool SetTimes(std::string_view fileName, const std::timespec times[2]) {
  int fd = ::open(std::string(fileName).c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::futimens(fd, times) == 0;
  ::close(fd);
  return ok;
}

} // namespace

bool GetFileTimes(std::string_view fileName, TDateTime& created, TDateTime& modified, TDateTime& accessed) {
  created = modified = accessed = 0;
  int fd = OpenForReading(fileName);
  if (fd < 0) return false;
  struct statx sx{};
  bool ok = ::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0;
  ::close(fd);
  if (!ok) return false;
  created = ToLocal((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime);
  modified = ToLocal(sx.stx_mtime);
  accessed = ToLocal(sx.stx_atime);
  return true;
}

TDateTime FileClockNow() {
  std::timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  statx_timestamp t{};
  t.tv_sec = now.tv_sec;
  t.tv_nsec = static_cast<uint32_t>(now.tv_nsec);
  return ToLocal(t);
}

bool GetFileTimes(std::string_view fileName, TDateTime& time, TFileTimes which) {
  TDateTime c, m, a;
  bool ok = GetFileTimes(fileName, c, m, a);
  time = which == TFileTimes::ftCreated ? c : which == TFileTimes::ftModified ? m : a;
  return ok;
}

bool SetFileTimes(std::string_view fileName, TDateTime /*created*/, TDateTime modified, TDateTime accessed) {
  const std::timespec times[2] = {ToTimespec(accessed), ToTimespec(modified)};
  return SetTimes(fileName, times);
}

bool SetFileTimes(std::string_view fileName, TDateTime time, TFileTimes which) {
  if (which == TFileTimes::ftCreated) return false;
  std::timespec omit{0, UTIME_OMIT};
  std::timespec t = ToTimespec(time);
  const std::timespec times[2] = {which == TFileTimes::ftAccessed ? t : omit, which == TFileTimes::ftModified ? t : omit};
  return SetTimes(fileName, times);
}

} // namespace Orvel
