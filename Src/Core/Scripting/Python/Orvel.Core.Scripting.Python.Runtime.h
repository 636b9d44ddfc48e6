#pragma once
// The embedded CPython interpreter behind the "Python" script language: one interpreter per
// process, started when the first Python script runs, and the runs of scripts on it. The
// interpreter is isolated from the process (no PYTHON* variables, no user site folder, no signal
// handlers, standard input at end of file), so a script can neither take the host's Ctrl-C nor
// wait for input, and its output, and that of the programs it starts, reaches the run of its own
// thread, never the host's streams.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Core/Process/Orvel.Core.Process.Pipe.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

// The interpreter could not start: "Python is not installed or is not accessible." + CR LF + the
// interpreter's own status.
ORVEL_DECLARE_EXCEPTION(EPythonNotAvailable, Exception);

class TPythonRuntime {
public:
  // Starts the interpreter on first call (under a lock; later calls return at once). The thread
  // that starts it keeps it until Shutdown, so its start and its end happen on one thread.
  static void EnsureStarted();
  static bool IsStarted();
  // Ends the interpreter (no run may be active); a later EnsureStarted starts a new one.
  static void Shutdown();
  // Puts a folder on sys.path once (nothing for an empty text).
  static void AddLibraryPath(const std::string& folder);
};

// Where the lines of one run go: sys.stdout, sys.stderr and the warnings module. A line is
// delivered without its line break; a last line without one at the end of the run. ProgramLine
// gets the output of the programs the script starts, of the children it forks and of the programs
// the threads it starts start, from a thread of its own, also after the run while any of them
// writes.
struct TPythonOutput {
  std::function<void(const std::string&)> WriteLine;
  std::function<void(const std::string&)> WriteErrorLine;
  std::function<void(const std::string&)> WriteWarningLine;
  std::function<void(const std::string& line, bool stdErr)> ProgramLine;
};

// The pipes that the programs a run's script starts write into, and where their lines go. A
// thread the script starts keeps them, so that what its programs write goes there too, also after
// the run.
class TPythonPrograms {
public:
  using TLineProc = std::function<void(const std::string& line, bool stdErr)>;
  explicit TPythonPrograms(TLineProc lineProc) : FLineProc(std::move(lineProc)) {}
  TPythonPrograms(const TPythonPrograms&) = delete;
  TPythonPrograms& operator=(const TPythonPrograms&) = delete;

  // The write ends for the programs' standard output and error, the pipes made on first use
  // (raises EOSError when they cannot be).
  void Handles(int& out, int& err);
  // Hands what the programs wrote so far to the line procedure before it returns.
  void Sync();

private:
  std::mutex FLock; // over making the pipes
  TLineProc FLineProc;
  std::unique_ptr<TKWOutputPipes> FPipes; // never replaced once made
};

// One script run on the calling thread, in a globals dictionary of its own. The run holds the
// interpreter lock only while Python code runs: calls from the script into automation objects
// release it, so parallel runs on other threads go on.
class TPythonRun {
public:
  // Looks up a name the script uses that is neither a global nor a builtin (the registered
  // script constants); false when there is none.
  using TConstantLookup = std::function<bool(const std::string& name, Variant& value)>;

  explicit TPythonRun(TPythonOutput output);
  ~TPythonRun();
  TPythonRun(const TPythonRun&) = delete;
  TPythonRun& operator=(const TPythonRun&) = delete;

  // A global the script sees (set before Execute; a second set of the name replaces it).
  void SetGlobal(const std::string& name, const Variant& value);
  void SetConstantLookup(TConstantLookup lookup) { FConstantLookup = std::move(lookup); }
  // Told by Interrupt after the exception is posted (to wake a wait of the engine's own).
  void SetOnInterrupt(std::function<void()> callback) { FOnInterrupt = std::move(callback); }

  // Runs the script once (a run object runs one script). True when it ended normally or by
  // SystemExit with 0 or None; otherwise `error` has the traceback (without the final line
  // break), "Script execution interrupted." or, for os._exit, that it is not allowed. An uncaught
  // error is not written to the output. A child the script forked that comes back out of it ends
  // here, with the status the script's end gives.
  bool Execute(const std::string& script, const std::string& scriptName, std::string& error);
  // After an Execute that failed with an error of the script: the line of the script (from 1)
  // where it was raised, its innermost frame in the script's own text or a syntax error's line;
  // 0 when the error has none there.
  int ErrorLine() const { return FErrorLine; }
  // After Execute: the value the script left in a global (Empty when it has none); raises
  // EVariantError when the value has no automation form.
  Variant GetGlobal(const std::string& name);
  // After Execute: the globals set before it that the script bound anew or deleted, by their
  // place in the order they were set, with their values as GetGlobal has them (or the text of
  // the EVariantError it would raise). A global the script left alone keeps the value it was set to.
  struct TChangedGlobal {
    size_t Index;
    Variant Value;
    std::string Error;
  };
  std::vector<TChangedGlobal> ChangedGlobals();
  // Drops the globals (and with them every object the script still holds).
  void Finish();

  // From any thread: raises in the script's thread, where Python code next runs; a script in a
  // blocking call stops when the call returns. Execute then fails as interrupted. An interrupt
  // before Execute makes it fail at once.
  void Interrupt();
  bool IsRunning() const { return FRunning.load(); }
  bool Interrupted() const { return FInterrupted.load(); }

  // The run of the calling thread (the innermost when runs nest), or none.
  static TPythonRun* Current();
  // Output of the script on the calling thread: 0 stdout, 1 stderr, 2 warning.
  void Write(int stream, const std::string& text);
  bool LookupConstant(const std::string& name, Variant& value) const;
  // Where the programs the script starts write (made on first use).
  std::shared_ptr<TPythonPrograms> Programs();

private:
  void FlushLines();

  TPythonOutput FOutput;
  TConstantLookup FConstantLookup;
  std::function<void()> FOnInterrupt;
  std::vector<std::pair<std::string, Variant>> FInitialGlobals;
  void* FGlobals = nullptr; // the run's dict (a PyObject), kept until Finish
  std::vector<void*> FGivenValues; // what the initial globals were set to in it (PyObjects), until Finish
  int FWarningLines = 0;          // warning lines written, to tell a compile that warned
  int FErrorLine = 0;
  std::string FPending[2];  // stdout / stderr text after the last line break
  unsigned long FThreadId = 0;
  std::atomic<bool> FRunning{false};
  std::atomic<bool> FInterrupted{false};
  TPythonRun* FOuter = nullptr;
  std::shared_ptr<TPythonPrograms> FPrograms;
};

// Compiles without running: true when the text has no syntax error, else the error's line and
// column (from 1) and message.
bool CheckPythonSyntax(const std::string& script, int& errLine, int& errColumn, std::string& errMessage);

} // namespace Orvel
