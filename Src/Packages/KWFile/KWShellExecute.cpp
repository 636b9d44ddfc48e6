/*
 * Starts the program that the package settings give for a verb, with one file and optional
 * parameters. Execute expands the settings, looks up the verb's command, turns it into an argument
 * vector and spawns it, then either lets the program run on or waits for it up to a limit. Each
 * failure on the way is logged and returns false.
 */
#include "KWShellExecute.h"

#include <cstdio>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Platform/Orvel.Core.Platform.Process.h"
#include "KWFileOptions.h"
#include "KWFileUtils.h"

namespace Orvel {

using namespace KWFileUtils;

namespace {

// The verb's command as an argument vector: a word "%1" is the file, a word "%*" the
// parameters split by the Windows rules; "%1" inside a word is replaced in place.
std::vector<std::string> CommandFor(const std::string& command, const std::string& file, const std::string& params) {
  std::vector<std::string> argv;
  // The command is split before the file name goes in, so a name with spaces stays one argument:
  // "viewer -p %1 %*" with file "a b.txt" and parameters "x y" gives viewer, -p, a b.txt, x, y.
  for (const auto& word : SplitCommandLineArgs(command)) {
    if (word == "%*") {
      for (const auto& p : SplitCommandLineArgs(params)) argv.push_back(p);
      continue;
    }
    std::string w = word;
    for (size_t pos; (pos = w.find("%1")) != std::string::npos;) w.replace(pos, 2, file);
    argv.push_back(w);
  }
  return argv;
}

} // namespace

ORVEL_DEFINE_CLASS(TKWShellExecute, b) {
  using C = TKWShellExecute;
  KWActionInfo(b, "Shell Execute");
  b.ClassAttr<SerializeAsAttribute>("action.shell.execute");
  b.Prop("FileSpec", &C::GetFileSpec, &C::SetFileSpec);
  b.Prop("Action", &C::FAction);
  b.Prop("Parameters", &C::FParameters);
  b.Prop("WorkingDir", &C::FWorkingDir);
  b.Prop("WaitForCompletion", &C::FWaitForCompletion);
}

TKWShellExecute::~TKWShellExecute() = default;

void TKWShellExecute::SetFileSpec(const std::string& value) {
  if (value == FFileSpec) return;
  if (HasWildcard(value)) {
    // Nobody may be there to see a message box (a console host): then it goes to standard error.
    int answer = mrOK;
    if (!ShowMessageBox(kShellExecuteWildcardMessage, "Shell Execute", mbOK | mbICONEXCLAMATION, answer))
      std::fprintf(stderr, "%s\n", kShellExecuteWildcardMessage);
    return;
  }
  FFileSpec = value;
}

bool TKWShellExecute::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return Require(error, FFileSpec.empty(), "Filename", "A filename has not been specified");
}

bool TKWShellExecute::Execute() {
  const std::string file = ExpandExpression(FFileSpec, true);
  const std::string params = ExpandExpression(FParameters, true);
  const std::string dir = ExpandExpression(FWorkingDir, true);
  // Tested on the expanded name, while the message shows the name as it was entered.
  if (!FileExists(file)) {
    SendMessage("File does not exist: " + FFileSpec, TStatusTag::Error);
    return false;
  }
  const std::string command = KWFileOptions()->ShellVerb(FAction);
  // An empty command means the settings offer nothing for this verb.
  if (command.empty()) {
    SendMessage("ShellExecute Failed with error: No application is associated with the verb \"" + FAction + "\"",
                TStatusTag::Error);
    return false;
  }
  TSpawnRequest request;
  request.Argv = CommandFor(command, file, params);
  request.Directory = dir;
  request.StdIn = request.StdOut = request.StdErr = TStdioSetup::Null();
  TChildProcess child;
  // A command that splits into no words leaves no program to start, so this is caught before the
  // spawn.
  if (request.Argv.empty()) {
    SendMessage("ShellExecute Failed with error: " + ErrorText(ENOEXEC), TStatusTag::Error);
    return false;
  }
  if (int error = SpawnProgram(request, child); error != 0) {
    SendMessage("ShellExecute Failed with error: " + ErrorText(error), TStatusTag::Error);
    return false;
  }
  // Without waiting, success means that the program was started, not that it finished its work.
  if (!FWaitForCompletion) {
    child.Release();
    return true;
  }
  // A program still running at the limit is let go and the action fails. One that ends in time
  // counts as success; its exit code is not consulted.
  if (!child.WaitFor(KWFileOptions()->ShellWaitMs())) {
    child.Release();
    SendMessage("Timed Out waiting to " + FAction + " " + file, TStatusTag::Error);
    return false;
  }
  return true;
}

} // namespace Orvel
