#pragma once
// A small synchronous program run: starts a program, optionally waits for it (cancellable
// through an event) and optionally captures its standard output and error together through a
// temporary file. Used by the script function that runs a program and by a few packages.
#include <cstdint>
#include <functional>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

namespace Orvel {

class TEvent;

// The program's exit code; 0 when not waiting; 999 when cancelled; the system error code when
// the program could not be started (the list, when given, then gets the failure line). Output is
// captured only when a list is given and `wait` is set; it replaces the list's content. Output
// that is not captured goes line by line to `uncaptured` (standard error flagged), nowhere
// without one, never into this process's own streams. The command line is the program (in double
// quotes when it holds a blank and no quote), a blank and the parameters, split into the
// program's arguments by the Windows rules.
int32_t RunProcess(const std::string& program, const std::string& parameters, bool hide, bool wait,
                   const std::string& directory, TStringList* output, TEvent* cancel,
                   std::function<void(const std::string& line, bool stdErr)> uncaptured = nullptr);

// The command line RunProcess starts.
std::string RunProcessCommandLine(const std::string& program, const std::string& parameters);

// Whether a program that an action is about to start is missing: a path with a folder part that
// names no file (a bare name is left to the search path). Actions check before they start it, and
// report MissingProgramText as their error, naming the file.
bool ProgramFileMissing(const std::string& programFile);
std::string MissingProgramText(const std::string& programFile);

} // namespace Orvel
