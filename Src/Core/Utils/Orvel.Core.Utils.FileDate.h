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
// Sets only the named time; ftCreated answers false.
bool SetFileTimes(std::string_view fileName, TDateTime time, TFileTimes which);

} // namespace Orvel
