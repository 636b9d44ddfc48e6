// kwcmd: the command-line host. It starts the core and the known packages, opens one project
// through the application object, runs the named action lists (or the main one) through the project
// runner while the main thread serves synchronisation and prints each message as it arrives, and exits
// with the run's return code.
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <thread>

#include "Core/Actions/Core/Orvel.Core.Actions.MetricsActions.h"
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/Application/Orvel.Core.Application.h"
#include "Core/Messaging/Orvel.Core.Messaging.Internal.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Orvel.Core.ReturnCodes.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Stepping/Orvel.Core.Stepping.Project.Runner.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Utils.Windows.h"
#include "Core/Utils/Orvel.Core.Utils.h"
#include "KWCmd.Options.h"

#ifndef KW_VERSION_TEXT
#define KW_VERSION_TEXT "0.0.0"
#endif

using namespace Orvel;

namespace {

std::atomic<int> gSignals{0};
int gSignalFd = -1; // written by the handler, read by the thread that wakes the main thread

void OnSignal(int) {
  gSignals.fetch_add(1);
  uint64_t one = 1;
  if (gSignalFd >= 0) (void)!::write(gSignalFd, &one, sizeof one);
}

// A signal wakes the main thread's wait through this thread: the handler may only write a
// descriptor, and the main thread sleeps on its work queue rather than on descriptors.
void WatchSignals() {
  gSignalFd = ::eventfd(0, EFD_CLOEXEC);
  if (gSignalFd < 0) return;
  std::thread([] {
    uint64_t count;
    while (::read(gSignalFd, &count, sizeof count) > 0 || errno == EINTR) WakeMainThread();
  }).detach();
}

// Ends the process with `code`: a code a Linux exit status cannot hold exits 255, and the last
// line printed names it.
int ExitWith(int code) {
  std::cout.flush();
  if (code >= 0 && code <= 255) return code;
  std::cerr << "kwcmd: exit code " << code << " (" << ReturnCodeToText(code) << ")" << std::endl;
  return 255;
}

int Fail(int code, const std::string& message) {
  std::cout.flush();
  std::cerr << "kwcmd: " << message << std::endl;
  return ExitWith(code);
}

// Prints the engine's messages as they arrive, on the main thread.
class TConsolePrinter : public TMessageHandlerTable {
public:
  TConsolePrinter(bool colour, bool quiet) : FColour(colour), FQuiet(quiet) {
    On<TCoreActionStartMessage>([this](const TCoreActionStartMessage& m) {
      if (m.ActionHidden) return;
      FNames[m.ActionID] = m.ActionDescription.empty() ? m.ActionName : m.ActionDescription;
      if (!FQuiet) Line("Running", TStatusTag::Information, FNames[m.ActionID], "");
    });
    On<TCoreActionStatusMessage>([this](const TCoreActionStatusMessage& m) {
      if (m.ActionHidden) return;
      if (FQuiet && m.Status != TStatusTag::Error && m.Status != TStatusTag::Warning) return;
      Line("Running", m.Status, NameOf(m.ActionID), m.MessageText);
    });
    On<TCoreActionEndMessage>([this](const TCoreActionEndMessage& m) {
      if (m.ActionHidden) return;
      std::string status = StatusText(m.ActionStatus);
      if (status.empty()) return;
      TStatusTag level = m.ActionStatus == bsError         ? TStatusTag::Error
                         : m.ActionStatus == bsErrorIgnored ? TStatusTag::Warning
                                                            : TStatusTag::Success;
      if (FQuiet && level == TStatusTag::Success) return;
      Line(status, level, NameOf(m.ActionID), "");
    });
    On<TCoreBuildExportLogMessage>([this](const TCoreBuildExportLogMessage& m) { FLastMarker = m.CallingActionID; });
    On<TCoreTargetStatusMessage>([this](const TCoreTargetStatusMessage& m) {
      if (FQuiet && m.Status != TStatusTag::Error && m.Status != TStatusTag::Warning) return;
      Line("", m.Status, m.TargetName, m.MessageText);
    });
  }

  // Whether the marker record posted after the build's end has been printed through.
  bool Reached(const std::string& marker) const { return FLastMarker == marker; }

private:
  static std::string StatusText(TKWActionStatus status) {
    switch (status) {
    case bsBreak: return "Paused";
    case bsRunning: return "Running";
    case bsSkipped:
    case bsCompletedSkipped: return "Skipped";
    case bsCompleted: return "Completed";
    case bsError: return "Error";
    case bsErrorIgnored: return "Error Ignored";
    default: return {};
    }
  }
  std::string NameOf(const std::string& id) const {
    auto it = FNames.find(id);
    return it == FNames.end() ? std::string() : it->second;
  }
  const char* ColourOf(TStatusTag level) const {
    switch (level) {
    case TStatusTag::Error: return "\033[31m";
    case TStatusTag::Warning: return "\033[33m";
    case TStatusTag::Success: return "\033[32m";
    case TStatusTag::Debug: return "\033[90m";
    default: return "";
    }
  }
  void Line(const std::string& status, TStatusTag level, const std::string& action, const std::string& text) {
    std::string out;
    if (!status.empty()) out += "[" + status + "] ";
    out += EnumName(level);
    if (!action.empty()) out += " " + action;
    if (!text.empty()) out += ": " + text;
    const char* colour = FColour ? ColourOf(level) : "";
    // Flushed after each batch the main thread delivers (see Run), not per line.
    if (*colour)
      std::cout << colour << out << "\033[0m\n";
    else
      std::cout << out << '\n';
  }

  bool FColour;
  bool FQuiet;
  std::map<std::string, std::string> FNames;
  std::string FLastMarker;
};

bool UseColour() {
  if (!::isatty(STDOUT_FILENO)) return false;
  const char* term = std::getenv("TERM");
  if (std::getenv("NO_COLOR") || !term || std::string(term) == "dumb") return false;
  return true;
}

// The variable of that name the project itself defines (names compared without regard to case),
// or nothing: --var sets only the project's own variables and never adds one.
std::shared_ptr<IVariable> ProjectVariable(const std::shared_ptr<IVariableNameSpace>& ns, const std::string& name) {
  return ns ? ns->GetVariable(name) : nullptr;
}

// Why `name` cannot be set from the command line, or nothing when it can.
std::string VariableProblem(const std::shared_ptr<IVariableNameSpace>& ns, const std::string& name,
                            const std::string& project) {
  auto variable = ProjectVariable(ns, name);
  if (!variable) return "unknown variable \"" + name + "\" in " + project;
  // A macro's value is its expression; a value given for it would be dropped without a word.
  if (variable->GetIsMacro()) return "variable \"" + name + "\" in " + project + " is a macro and cannot be set";
  return {};
}

struct TRunOutcome {
  bool Result = true;
  std::string Failure;
};

int Run(const KWCmd::TOptions& options) {
  auto app = std::make_shared<TKWApplication>(true);
  try {
    app->LoadProject(options.Project, TProjectLogMode::DontLoad);
  } catch (const EKWProjectLoadException& e) {
    return Fail(rcProjectLoadError, "unable to load project " + options.Project + ": " + e.Message());
  } catch (const std::exception& e) {
    return Fail(rcProjectLoadError, "unable to load project " + options.Project + ": " + e.what());
  }
  auto project = app->GetProject();
  auto lists = project->GetActionLists();

  // Every list is checked before the archive is opened, so a mistyped name writes nothing.
  std::vector<std::shared_ptr<ITarget>> toRun;
  if (options.Lists.empty()) {
    auto main = lists ? lists->GetStartActionList() : nullptr;
    if (!main) return Fail(rcEmptyMainActionList, "project " + options.Project + " has no main action list");
    toRun.push_back(main);
  }
  for (const auto& name : options.Lists) {
    auto list = lists ? lists->GetListByName(name) : nullptr;
    if (!list) return Fail(rcInvalidArgs, "unknown action list \"" + name + "\" in " + options.Project);
    toRun.push_back(list);
  }
  // So is every --var name: a name the project does not define is refused, not added.
  for (const auto& [name, value] : options.Vars) {
    std::string problem = VariableProblem(app->GetVariableNameSpace(), name, options.Project);
    if (!problem.empty()) return Fail(rcErrorSettingVariable, problem);
  }

  try {
    if (!options.LogFile.empty()) {
      std::string error;
      if (!app->PreCheckProjectLogfile(options.LogFile, error)) throw Exception(error);
      app->OpenLogFile(options.LogFile, {});
    } else {
      app->OpenProjectLog(TProjectLogMode::Load);
    }
  } catch (const std::exception& e) {
    return Fail(rcLogFileProblem, e.what());
  }
  auto archive = app->GetLogFile();
  if (!options.Quiet && archive && archive->GetIsOpen()) std::cout << "Log: " << archive->GetFileName() << std::endl;

  // Variables: defaults first (this also zeroes the error counters of the run), then the command line.
  try {
    app->ResetVariables();
  } catch (const std::exception& e) {
    return Fail(rcErrorSettingVariable, std::string("unable to reset the project variables: ") + e.what());
  }
  for (const auto& [name, value] : options.Vars) {
    try {
      auto variable = ProjectVariable(app->GetVariableNameSpace(), name);
      if (!variable) return Fail(rcErrorSettingVariable, "unknown variable \"" + name + "\" in " + options.Project);
      variable->SetAsString(value);
    } catch (const std::exception& e) {
      return Fail(rcErrorSettingVariable, "unable to set variable " + name + ": " + e.what());
    }
  }

  // A console has no window to keep painting: batches go to the main thread without a pause.
  TMessagingControl::SetMainThreadYield(0);
  auto printer = std::make_shared<TConsolePrinter>(UseColour(), options.Quiet);
  auto dispatcher = TMessageDispatcherFactory::CreateUIDispatcher();
  dispatcher->SetTarget(std::static_pointer_cast<IMessageTarget>(printer));
  dispatcher->SetEnabled(true);
  dispatcher->SetChannel(app->GetActionMessageChannel());

  auto queue = app->GetActionMessageChannel()->GetQueue();
  if (!options.Quiet) std::cout << "Build started: " << options.Project << std::endl;

  // The project runner runs the build on its own threads; the main thread pumps its replies and
  // serves the build's synchronisation. A first interrupt terminates the running action and stops
  // the build.
  TProjectRunner runner;
  bool completed = false;
  std::string failure;
  runner.Init(std::make_shared<TStepper>());
  runner.SetProject(app, project);
  runner.SetTargetsToRun(toRun);
  runner.OnCompleted = [&](TProjectRunner&) { completed = true; };
  // The main thread sleeps on its work queue: the dispatcher's batches, the runner's replies
  // (which wake it) and signals (through WatchSignals) end the wait, so nothing is polled.
  runner.SetOnReplyPosted(WakeMainThread);
  runner.Run();
  bool interrupted = false;
  while (!completed) {
    try {
      runner.Pump(0);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    if (completed) break;
    CheckSynchronize(INFINITE);
    std::cout.flush();
    if (gSignals.load() != 0 && !interrupted) {
      interrupted = true;
      for (auto command : {&TProjectRunner::TerminateAction, &TProjectRunner::Stop}) {
        try {
          (runner.*command)();
        } catch (const std::exception&) {
        }
      }
    }
  }
  interrupted = interrupted || gSignals.load() != 0;
  bool result = runner.GetRunResult();
  runner.Shutdown();

  // The receiver and the printer reach this record only after the build's end: waiting for it
  // means the output and the log are complete before an export or the end of the program.
  const std::string drainID = NewGUIDString();
  queue.PostMessage(TCoreBuildExportLogMessage(drainID));
  while (!printer->Reached(drainID)) CheckSynchronize(10);
  std::cout.flush();
  if (auto receiver = app->GetLogReceiver()) receiver->WaitForExportReady(drainID);

  TRunOutcome outcome;
  outcome.Result = result;
  outcome.Failure = failure;
  int code = interrupted ? rcTerminated : (outcome.Result ? rcOK : rcRunFailed);
  if (!outcome.Failure.empty()) {
    std::cerr << "kwcmd: the build raised: " << outcome.Failure << std::endl;
    code = rcUnhandledException;
  }
  if (options.HasExport) {
    bool exported = false;
    std::string error;
    try {
      TKWLogExportOptions exportOptions{eoIncludeActionOutput, eoIncludeSummary, eoIncludeHeading,
                                        eoIncludeActionRunTime};
      exported = app->ExportCurrentLog(nullptr, options.ExportFile, options.ExportFormat, TLogExportHTMLStyle::Flat,
                                       TLogExportHtmlTheme::Unset, exportOptions, "", "", "", false);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!exported) {
      std::cerr << "kwcmd: unable to export the log to " << options.ExportFile << (error.empty() ? "" : ": ")
                << error << std::endl;
      if (code == rcOK) code = rcLogFileProblem;
    }
  }
  dispatcher->SetEnabled(false);
  dispatcher->SetChannel(nullptr);
  std::cout << (code == rcOK ? "Build succeeded" : "Build failed") << " (" << ReturnCodeToText(code) << ")"
            << std::endl;
  app->CloseProject();
  return ExitWith(code);
}

} // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  KWCmd::TOptions options;
  std::string error;
  if (!KWCmd::ParseCommandLine(argc, argv, options, error)) return Fail(rcInvalidArgs, error);
  if (options.Help) {
    std::cout << KWCmd::UsageText();
    return 0;
  }
  if (options.Version) {
    std::cout << "kwcmd " << KW_VERSION_TEXT << std::endl;
    return 0;
  }
  if (::access(options.Project.c_str(), F_OK) != 0)
    return Fail(rcFileNotFound, "File : " + options.Project + " - does not exist!");

  SetMainThreadID(std::this_thread::get_id());
  try {
    InitCore();
    // Set Metrics is left to the host to register, so projects that record metrics load.
    Actions::MetricsActions::RegisterActions();
  } catch (const std::exception& e) {
    return Fail(rcInitError, std::string("unable to start the core: ") + e.what());
  }
  try {
    CorePackageLoaderService()->LoadPackages(false, false, {}, "");
  } catch (const std::exception& e) {
    std::cerr << "kwcmd: loading the packages failed: " << e.what() << std::endl;
  }
  // A stored object of a type no loaded package registers (an action whose package is missing)
  // is left out of the project as the readers do; kwcmd says so, so a build that passes without
  // it does not pass unnoticed.
  ClassNotFoundProc() = [](const std::string& typeName, bool&) {
    std::cerr << "kwcmd: warning: \"" << typeName << "\" is not registered (is its package loaded?); it is left out"
              << std::endl;
  };
  WatchSignals();
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  int code;
  try {
    code = Run(options);
  } catch (const std::exception& e) {
    code = Fail(rcUnhandledException, e.what());
  }
  std::cout.flush();
  // Packages stay loaded to the end (their classes may still be referenced), so the process ends
  // without unwinding the core's singletons.
  std::_Exit(code);
}
