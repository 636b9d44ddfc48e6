/*
 * Starts a program with an empty standard input and returns its exit code or an error code. With a
 * list and `wait`, both output streams go to one temporary file, which is read into the list after
 * the program has ended and then deleted. Otherwise they go through TKWOutputPipes to the
 * `uncaptured` procedure. Failures before or at the start all leave through one helper, which
 * removes the temporary file and adds the error line to the list, if there is one.
 */
#include "Core/Process/Orvel.Core.Utils.RunProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>

#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Platform/Orvel.Core.Platform.Process.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"
#include "Core/Process/Orvel.Core.Process.Pipe.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h"

namespace Orvel {

namespace {

// Strips trailing slashes so a name can be appended with one slash: "/var/tmp/" gives "/var/tmp",
// while "/" alone stays.
std::string TemporaryFolder() {
  std::string dir;
  if (!TProcessEnvironment::Get("TMPDIR", dir) || dir.empty()) dir = "/tmp";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// A text file as text: a byte-order mark decides, else valid UTF-8 is taken as it is and
// anything else is read in the ANSI code page.
std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file shorter than the mark compares unequal, so empty and one-byte files fall through to the
  // UTF-8 check.
  auto starts = [&](std::string_view bom) { return bytes.compare(0, bom.size(), bom) == 0; };
  if (starts("\xEF\xBB\xBF")) return bytes.substr(3);
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    bool little = bytes[0] == '\xFF';
    std::u16string units;
    // Starts after the two-byte mark and drops an odd last byte. Little-endian 41 00 gives lo
    // 0x41, hi 0x00, the unit for "A"; big-endian swaps the two indexes.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
      auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
      units.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    return Utf16ToUtf8(units);
  }
  return IsValidUtf8(bytes) ? bytes : AnsiToUtf8(bytes);
}

} // namespace

bool ProgramFileMissing(const std::string& programFile) {
  if (programFile.find('/') == std::string::npos) return false;
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts as present and a folder as
  // missing.
  return stat(programFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode);
}

std::string MissingProgramText(const std::string& programFile) { return "Exe : " + programFile + " - does not exist!"; }

std::string RunProcessCommandLine(const std::string& program, const std::string& parameters) {
  bool plain = program.find(' ') == std::string::npos || program.find_first_of("\"'") != std::string::npos;
  return (plain ? program : "\"" + program + "\"") + " " + parameters;
}

int32_t RunProcess(const std::string& program, const std::string& parameters, bool /*hide*/, bool wait,
                   const std::string& directory, TStringList* output, TEvent* cancel,
                   std::function<void(const std::string& line, bool stdErr)> uncaptured) {
  const bool capture = output && wait;
  std::string captureFile;
  int fd = -1;
  auto dropCapture = [&] {
    if (fd >= 0) close(fd);
    fd = -1;
    if (!captureFile.empty()) unlink(captureFile.c_str());
  };
  // Takes the code by value, so the close and unlink in dropCapture cannot change the errno being
  // reported.
  auto failed = [&](int code) -> int32_t {
    if (output) {
      dropCapture();
      output->Add("Failed to execute program. Error : " + SysErrorMessage(code));
    }
    return code;
  };

  if (capture) {
    std::string pattern = TemporaryFolder() + "/kwoXXXXXX";
    // mkostemp replaces the X's in place, so the name is kept only after it succeeds; until then
    // captureFile is empty and nothing is unlinked.
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return failed(errno);
    captureFile = pattern;
  }

  TSpawnRequest req;
  req.Argv = SplitCommandLine(RunProcessCommandLine(program, parameters));
  req.Directory = directory;
  req.StdIn = TStdioSetup::Null();
  std::optional<TKWOutputPipes> pipes;
  if (capture) {
    req.StdOut = req.StdErr = TStdioSetup::Of(fd);
  } else {
    try {
      pipes.emplace(TTextEncoding::OEM(), std::move(uncaptured));
    } catch (const Exception&) {
      // Falls back to EMFILE because a returned 0 would read as success.
      return failed(errno ? errno : EMFILE);
    }
    req.StdOut = TStdioSetup::Of(pipes->StdOutHandle());
    req.StdErr = TStdioSetup::Of(pipes->StdErrHandle());
  }
  TChildProcess child;
  if (int rc = SpawnProgram(req, child)) return failed(rc);

  int32_t result = 0;
  if (wait) {
    // Index 0 is the cancel event, 1 the program's end; with no event it goes straight to the
    // plain wait.
    int index = cancel ? WaitForAny({cancel}, {child.PidFd()}, INFINITE) : 1;
    if (index == 0) {
      child.Signal(SIGKILL);
      child.WaitFor(INFINITE);
      result = static_cast<int32_t>(CANCELLED_EXIT_CODE);
    } else {
      child.WaitFor(INFINITE);
      result = child.ExitCode();
    }
  }
  child.Release();
  // Comes after the program's end, so its last lines reach the procedure before this returns.
  // Without `wait`, the reader carries on after `pipes` is destroyed.
  if (pipes && wait) pipes->Sync();

  if (capture) {
    close(fd);
    fd = -1;
    struct stat st {};
    if (stat(captureFile.c_str(), &st) == 0) {
      // A cancelled run adds this one line and leaves out whatever was captured; a finished run
      // replaces the list's text.
      if (result == static_cast<int32_t>(CANCELLED_EXIT_CODE)) {
        output->Add("Process Terminated!");
      } else {
        try {
          output->SetText(ReadTextFile(captureFile));
        } catch (...) {
          // Reading the capture never fails the run.
        }
      }
    }
    unlink(captureFile.c_str());
  }
  return result;
}

} // namespace Orvel
