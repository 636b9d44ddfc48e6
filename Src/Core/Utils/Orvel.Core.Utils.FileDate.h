#pragma once
// The three time stamps of a file as local date-times with milliseconds. Failures answer false
// (and zero times) instead of raising. A file's creation time is its birth time where the file
// system records one (its last-write time otherwise) and cannot be set on this platform.
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace Orvel {

enum class TFileTimes { ftCreated, ftModified, ftAccessed };

bool GetFileTimes(std::string_view fileName, TDateTime& created, TDateTime& modified, TDateTime& accessed);
bool GetFileTimes(std::string_view fileName, TDateTime& time, TFileTimes which);
// Sets the last-write and last-access times; Created is ignored.
bool SetFileTimes(std::string_view fileName, TDateTime created, TDateTime modified, TDateTime accessed);
// The time a file written at this moment gets, in the form GetFileTimes gives: the file system
// stamps files from the kernel's coarse clock, which can lag Now() by a few milliseconds, so a
// file written right after Now() may read as older than it. A reference compared with file times
// is taken here; a file written after this call is never older than it (at most equal).
TDateTime FileClockNow();
// Sets only the named time; ftCreated answers false.
bool SetFileTimes(std::string_view fileName, TDateTime time, TFileTimes which);

} // namespace Orvel
