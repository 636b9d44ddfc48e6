// kwcmd: the command-line host. It starts the core and the known packages, opens one project
// through the application object, runs the named action lists (or the main one) through the project
// runner while the main thread serves synchronisation and prints each message as it arrives, and exits
// with the run's return code.
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <mutex>
#include <unordered_map>
#include <vector>
#include <thread>
#include <typeindex>
#include <typeinfo>

#include "Core/BuiltinActions/Orvel.Core.Actions.MetricsActions.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/Clr/Orvel.Core.CLR.AssemblyCache.h"
#include "Core/CustomActions/Orvel.Core.CLRHostReg.h"
#include "Core/Actions/Orvel.Core.Actions.Unregistered.h"
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/Application/Orvel.Core.Application.h"
#include "Core/Messaging/Orvel.Core.Messaging.Internal.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Messaging/Orvel.Core.Messaging.Secrets.h"
#include "Core/Messaging/Orvel.Core.Messaging.StandardStreams.h"
#include "Core/Options/Orvel.Core.Options.General.h"
#include "Core/Options/Orvel.Core.Options.Logging.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.ReturnCodes.h"
#include "Core/Scripting/Orvel.Core.TidewellContext.h"
#include "Core/Scripting/Orvel.Core.TriggerFiles.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Stepping/Orvel.Core.Stepping.Project.Runner.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.Runner.h"
#include "Core/Utils/Orvel.CommandLine.Utils.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Utils.Windows.h"
#include "Core/Utils/Orvel.Core.Utils.h"
#include "KWCmd.ActionNames.h"
#include "KWCmd.Console.h"
#include "KWCmd.ConsoleUI.h"
#include "KWCmd.Options.h"

#ifndef KW_VERSION_TEXT
#define KW_VERSION_TEXT "0.0.0"
#endif

using namespace Orvel;
namespace fs = std::filesystem;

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

// `text` as it may stand in one line on a terminal: control characters and the bytes of invalid
// UTF-8 become \xHH, so a quoted file name or file content can neither break the line nor send
// escape sequences. The C1 controls (U+0080 to U+009F) count as control characters.
std::string EscapeForLine(std::string_view text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  };
  for (size_t i = 0; i < text.size();) {
    size_t next = i;
    const char32_t cp = NextCodePoint(text, next);
    // A malformed byte decodes as U+FFFD and advances one byte; a real U+FFFD takes three.
    const bool malformed = cp == 0xFFFD && next == i + 1;
    if (malformed || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F))
      for (size_t k = i; k < next; ++k) escape(static_cast<unsigned char>(text[k]));
    else
      out.append(text.substr(i, next - i));
    i = next;
  }
  return out;
}

// A message of the core in one line: the white space around it dropped and each line break a
// separator (": ", or a blank after a full stop or a colon). Other control characters stay for
// the escaping.
std::string OneLine(std::string_view message) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::string out;
  for (size_t i = 0; i < message.size();) {
    if (message[i] != '\r' && message[i] != '\n') {
      out += message[i++];
      continue;
    }
    while (i < message.size() && isSpace(message[i])) ++i;
    while (!out.empty() && isSpace(out.back())) out.pop_back();
    if (out.empty() || i == message.size()) continue;
    out += out.back() == '.' || out.back() == ':' ? " " : ": ";
  }
  size_t first = 0;
  while (first < out.size() && isSpace(out[first])) ++first;
  while (out.size() > first && isSpace(out.back())) out.pop_back();
  return out.substr(first);
}

// `what`, followed by the reason when there is one: an exception without a text still gives a line
// that says something failed.
std::string WithReason(const std::string& what, std::string_view reason) {
  std::string text = OneLine(reason);
  return text.empty() ? what + " (no reason given)" : what + ": " + text;
}

// Every error and warning line goes through here: one line on standard error, escaped.
void ErrorLine(const std::string& text) {
  KWCmd::Out().flush();
  // An error of the build may quote a secret it revealed, as its messages may.
  KWCmd::Err() << "kwcmd: " << EscapeForLine(TBuildSecrets::Mask(text)) << std::endl;
}

// The core's report of a problem it dealt with (a corrupt archive moved aside and a fresh one made):
// one warning line of what happened, without the stack trace and the plea to mail the file.
void ReportRepairedProblem(const std::string& report) {
  std::string line;
  for (const auto& text : CommandLine::TStringUtils::Split(report, "\n")) {
    std::string part = OneLine(text);
    if (part.empty() || part.rfind("Stack trace", 0) == 0 || part.rfind("Please e-mail", 0) == 0) continue;
    if (!line.empty()) line += line.back() == '.' ? " " : "; ";
    line += part;
  }
  ErrorLine("warning: " + line);
}

// Ends the process with `code` without a word more: for OK, and for codes whose reason has already
// been printed. A code a Linux exit status cannot hold exits 255.
int ExitWith(int code) {
  KWCmd::Out().flush();
  return code >= 0 && code <= 255 ? code : 255;
}

// Ends the process with `code` and one line saying why; for a code above 255 the line names it.
int Fail(int code, const std::string& reason) {
  if (code >= 0 && code <= 255)
    ErrorLine(reason);
  else
    ErrorLine(reason + "; exit code " + std::to_string(code) + " (" + ReturnCodeToText(code) + ")");
  return ExitWith(code);
}

// Prints the engine's messages as they arrive, on the main thread. The tests of which records to
// queue run on the posting threads: they also keep the action names from the start records there,
// so a quiet run queues only the lines it prints, and the records of actions that pass never
// reach the main thread.
class TConsolePrinter : public TMessageHandlerTable {
public:
  TConsolePrinter(bool colour, bool quiet) : FColour(colour), FQuiet(quiet) {
    OnlyWhen<TCoreActionStartMessage>([this](const TCoreActionStartMessage& m) {
      if (m.ActionHidden) return false;
      FNames.Start(m.ActionID, m.ActionDescription.empty() ? m.ActionName : m.ActionDescription, !FQuiet);
      return !FQuiet;
    });
    On<TCoreActionStartMessage>([this](const TCoreActionStartMessage& m) {
      Line("Running", TStatusTag::Information, FNames.Take(m.ActionID), "");
    });
    // Which status lines are printed; the others stay off the main thread.
    OnlyWhen<TCoreActionStatusMessage>([this](const TCoreActionStatusMessage& m) {
      if (m.ActionHidden || !Prints(FQuiet, m.Status)) return false;
      FNames.Queue(m.ActionID);
      return true;
    });
    On<TCoreActionStatusMessage>([this](const TCoreActionStatusMessage& m) {
      Line("Running", m.Status, FNames.Take(m.ActionID), m.MessageText);
    });
    OnlyWhen<TCoreActionEndMessage>([this](const TCoreActionEndMessage& m) {
      if (m.ActionHidden) return false;
      const bool prints = !StatusText(m.ActionStatus).empty() && (!FQuiet || LevelOf(m.ActionStatus) != TStatusTag::Success);
      if (prints) FNames.Queue(m.ActionID);
      // A finished action's name is needed no longer; one that runs again names itself again.
      if (m.ActionStatus != bsBreak && m.ActionStatus != bsRunning) FNames.End(m.ActionID);
      return prints;
    });
    On<TCoreActionEndMessage>([this](const TCoreActionEndMessage& m) {
      Line(StatusText(m.ActionStatus), LevelOf(m.ActionStatus), FNames.Take(m.ActionID), "");
    });
    On<TCoreBuildExportLogMessage>([this](const TCoreBuildExportLogMessage& m) { FLastMarker = m.CallingActionID; });
    auto printsList = [quiet](const TCoreTargetStatusMessage& m) { return Prints(quiet, m.Status); };
    On<TCoreTargetStatusMessage>([this](const TCoreTargetStatusMessage& m) {
      Line("", m.Status, m.TargetName, m.MessageText);
    });
    // The other records (variable changes, children done, ...) need not reach the main thread.
    DeliverOnlyHandled();
    OnlyWhen<TCoreTargetStatusMessage>(printsList);
  }

  // Whether the marker record posted after the build's end has been printed through.
  bool Reached(const std::string& marker) const { return FLastMarker == marker; }

private:
  // Whether a status line of this level is printed: a quiet run prints only warnings and errors.
  static bool Prints(bool quiet, TStatusTag status) {
    return !quiet || status == TStatusTag::Error || status == TStatusTag::Warning;
  }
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
  static TStatusTag LevelOf(TKWActionStatus status) {
    return status == bsError ? TStatusTag::Error : status == bsErrorIgnored ? TStatusTag::Warning : TStatusTag::Success;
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
    // A terminal's line ends are LF: the CR of a message's CR LF breaks would show in greps and diffs.
    for (size_t at = 0; (at = out.find("\r\n", at)) != std::string::npos;) out.erase(at, 1);
    const char* colour = FColour ? ColourOf(level) : "";
    // Flushed after each batch the main thread delivers (see RunStep), not per line.
    if (*colour)
      KWCmd::Out() << colour << out << "\033[0m\n";
    else
      KWCmd::Out() << out << '\n';
  }

  bool FColour;
  bool FQuiet;
  // The names of started actions, kept by the posting threads and read by the main thread.
  KWCmd::TActionNames FNames;
  std::string FLastMarker;
};

bool UseColour() {
  if (!KWCmd::OutIsTerminal()) return false;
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

// The line of a project that could not be loaded.
std::string CannotLoad(const std::string& path, std::string_view reason) {
  return WithReason("unable to load project " + path, reason);
}

// Why `path` cannot be read as a project, with the code to exit with, or nothing. Only a regular
// file is opened: opening a FIFO would wait for a writer.
std::string ProjectFileProblem(const std::string& path, int& code) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    code = rcFileNotFound;
    if (errno == ENOENT) return "File : " + path + " - does not exist!";
    return "project file " + path + " cannot be found: " + std::strerror(errno);
  }
  code = rcProjectLoadError;
  if (const std::string kind = TFileInfo::NonRegularKind(st.st_mode); !kind.empty())
    return CannotLoad(path, "not a regular file (it is " + kind + ")");
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return CannotLoad(path, std::string("cannot open it: ") + std::strerror(errno));
  ::close(fd);
  code = rcOK;
  return {};
}

// Why `path` cannot take the log archive, judged by its folder, where the archive also keeps its
// lock and journal files; nothing when it can.
std::string LogFolderProblem(const std::string& path) {
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  struct stat st {};
  int err = ::stat(folder.c_str(), &st) != 0              ? errno
            : !S_ISDIR(st.st_mode)                        ? ENOTDIR
            : ::access(folder.c_str(), W_OK | X_OK) != 0 ? errno
                                                          : 0;
  if (err == 0) return {};
  return "unable to open log file " + path + ": " + folder + ": " + std::strerror(err);
}

// Writes one --export-log of the build just ended; why it failed, or nothing.
std::string ExportLog(TKWApplication& app, const KWCmd::TLogExport& logExport) {
  const std::string what = "unable to export the log to " + logExport.File;
  try {
    // What the Export Log action writes by default: one rooted document with its heading and summary,
    // however many lists ran.
    TKWLogExportOptions exportOptions{eoIncludeXMLRoot, eoIncludeActionOutput, eoIncludeSummary, eoIncludeHeading,
                                      eoIncludeActionRunTime};
    if (app.ExportCurrentLog(nullptr, logExport.File, logExport.Format, TLogExportHTMLStyle::Flat,
                             TLogExportHtmlTheme::Unset, exportOptions, "", "", "", false))
      return {};
    return WithReason(what, "");
  } catch (const std::exception& e) {
    return WithReason(what, e.what());
  }
}

// Why a build that ran to its end failed, as far as the engine keeps it: the action that failed
// the build and its errors. Parallel branches that failed each name their action and reason,
// joined by "; ", in the one line.
std::string BuildFailure(const TProjectRunner& runner) {
  auto task = runner.GetProjectTask();
  auto lists = task ? task->GetTargetRunner() : nullptr;
  const std::string action = lists ? lists->GetErrorActionDescription() : std::string();
  const std::string errors = lists ? lists->GetErrors() : std::string();
  if (action.empty()) return WithReason("the build failed", errors);
  // The parallel group's separators between its branches' actions and between their errors.
  const auto actions = CommandLine::TStringUtils::Split(action, "\r\n\n\n");
  if (actions.size() > 1) {
    const auto reasons = CommandLine::TStringUtils::Split(errors, "\r\n\r\n");
    std::string line = "the build failed: ";
    for (size_t i = 0; i < actions.size(); ++i) {
      if (i) line += "; ";
      const std::string what = "action \"" + actions[i] + "\" failed";
      line += reasons.size() == actions.size() ? WithReason(what, reasons[i]) : what;
    }
    return reasons.size() == actions.size() ? line : WithReason(line, errors);
  }
  return WithReason("the build failed: action \"" + action + "\" failed", errors);
}

// Loads the CI server's context into the process-wide root and builds the trigger files from its
// change sets. Why it cannot be used, with the code to exit with, or nothing. A file of the wrong
// context version counts as unusable: the build would run without what the server meant to give it.
std::string LoadCIContext(const std::string& path, int& code) {
  const std::string what = "unable to load the CI context " + path;
  std::error_code ec;
  code = rcFileNotFound;
  if (!fs::exists(path, ec)) return "CI context " + path + " does not exist";
  code = rcInitError;
  // Only a regular file is opened: opening a FIFO would wait for a writer.
  if (!fs::is_regular_file(path, ec)) return WithReason(what, "not a regular file");
  auto context = TidewellContext::TidewellContext();
  try {
    if (!context->LoadFromFile(path)) return WithReason(what, "it cannot be read as XML");
  } catch (const std::exception& e) {
    return WithReason(what, e.what());
  }
  if (!context->GetIsRunningUnderTidewell()) return WithReason(what, context->GetErrors());
  TriggerFiles()->LoadFromTidewellContext(context);
  code = rcOK;
  return {};
}

// The context's variables when it asks for them to become project variables, else none.
std::vector<std::shared_ptr<ITidewellContextVariable>> CIVariables(const KWCmd::TOptions& options) {
  std::vector<std::shared_ptr<ITidewellContextVariable>> found;
  if (options.CIContext.empty()) return found;
  auto context = TidewellContext::TidewellContext();
  if (!context->GetAutoLoadVariables()) return found;
  auto variables = context->GetVariables();
  for (int i = 0; i < variables->GetCount(); ++i) found.push_back(variables->GetVariable(i));
  return found;
}

// Loads the project. When it holds actions of .NET definitions, which no class reads before .NET
// hosting is on, hosting is switched on and the project read again; a build without .NET never
// starts the run time. When hosting cannot start, one warning says why and those actions count as
// of types not registered.
void LoadProjectWithDotNet(TKWApplication& app, const std::string& path) {
  auto services = std::dynamic_pointer_cast<TKWCustomActionServices>(TCoreCustomActions::Services());
  const auto dotNetNames = services && !CustomActionClasses[atDotNet] ? services->SerializeNamesOfImplType(atDotNet)
                                                                      : std::vector<std::string>();
  if (dotNetNames.empty()) {
    app.LoadProject(path, TProjectLogMode::DontLoad);
    return;
  }
  auto reportLeftOut = ClassNotFoundProc();
  std::vector<std::string> leftOut;
  ClassNotFoundProc() = [&](const std::string& typeName, bool&) { leftOut.push_back(typeName); };
  struct TRestore {
    decltype(reportLeftOut)& Proc;
    ~TRestore() { ClassNotFoundProc() = Proc; }
  } restore{reportLeftOut};
  app.LoadProject(path, TProjectLogMode::DontLoad);
  ClassNotFoundProc() = reportLeftOut;
  const bool needsDotNet = std::any_of(leftOut.begin(), leftOut.end(), [&](const std::string& t) {
    return std::find(dotNetNames.begin(), dotNetNames.end(), LowerCase(t)) != dotNetNames.end();
  });
  if (needsDotNet) {
    try {
      CLRHostReg::KWRegister(false);
      app.CloseProject();
      app.LoadProject(path, TProjectLogMode::DontLoad);
      return;
    } catch (const EKWProjectLoadException&) {
      throw;
    } catch (const std::exception& e) {
      ErrorLine(WithReason("warning: .NET hosting could not be started", e.what()));
    }
  }
  for (const auto& typeName : leftOut) {
    bool handled = false;
    if (reportLeftOut) reportLeftOut(typeName, handled);
  }
}

// The stored type names the readers met and no loaded package registers, in the order met.
std::vector<std::string> gNotRegistered;

// Walks the actions below `action`, the action itself first.
template <class TVisit>
void ForEachAction(const std::shared_ptr<IKWAction>& action, const TVisit& visit) {
  if (!action) return;
  visit(action);
  for (int i = 0, count = action->GetChildActionCount(); i < count; ++i) ForEachAction(action->GetChildAction(i), visit);
}

// The number of single-character edits (insert, delete, replace, swap of neighbours) that make
// `a` into `b`, ignoring case.
size_t EditDistance(const std::string& a, const std::string& b) {
  const std::string x = LowerCase(a), y = LowerCase(b);
  std::vector<std::vector<size_t>> d(x.size() + 1, std::vector<size_t>(y.size() + 1));
  for (size_t i = 0; i <= x.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= y.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= x.size(); ++i)
    for (size_t j = 1; j <= y.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[x.size()][y.size()];
}

// The registered action type whose name is nearest to `type` (a typing slip away: at most two
// edits, and fewer than a quarter of the name), or nothing.
std::string NearActionType(const std::string& type) {
  const size_t most = std::min<size_t>(2, std::max<size_t>(1, type.size() / 4));
  std::string best;
  size_t bestDistance = most + 1;
  for (const auto& [name, cls] : TSerializationRegistry::RegisteredTypeNames()) {
    if (!cls || !cls->InheritsFrom(TKWAction::StaticClassInfo())) continue;
    const size_t distance = EditDistance(type, name);
    if (distance < bestDistance) {
      // As the class is written, not as the reader looks it up.
      const std::string written = TSerializationRegistry::FindSerializeName(cls);
      best = SameText(written, name) ? written : name;
      bestDistance = distance;
    }
  }
  return best;
}

// Why an action cannot run as stored because its type is not there, or nothing.
std::string UnregisteredTypeProblem(const IKWAction& action) {
  if (auto* kept = dynamic_cast<const TKWUnregisteredAction*>(&action)) {
    const std::string id = kept->GetDefinitionID();
    if (id.empty()) {
      const std::string type = kept->GetSerializeAs();
      if (std::string near = NearActionType(type); !near.empty())
        return "unknown action type \"" + type + "\" (did you mean \"" + near + "\"?)";
      return "action type \"" + type + "\" is not registered (is its package loaded?)";
    }
    const std::string name = kept->StoredBlock()->Value("customactionname");
    auto services = TCoreCustomActions::Services();
    const bool defined = services && services->FindActionDef(id);
    return "action type \"" + kept->GetSerializeAs() + "\" is not registered: its action definition " + id +
           (name.empty() ? std::string() : " (\"" + name + "\")") +
           (defined ? " is loaded, but its kind of implementation is not available" : " is not loaded");
  }
  auto* custom = dynamic_cast<const TKWBaseUserAction*>(&action);
  if (!custom || custom->GetIsValid()) return {};
  const std::string type = GetSerializeName(*custom);
  if (custom->GetActionTypeID().empty())
    return "action type \"" + type + "\" is stored without its actiontypeid: Action Definition Missing for this Action!";
  return "action type \"" + type + "\": its action definition " + custom->GetActionTypeID() + " is not loaded";
}

// A project that holds actions whose type is not registered does not run: one line for each such
// type, and true. The other stored objects of unregistered types are not used, with a warning.
bool ReportUnregisteredTypes(IKWProject& project) {
  std::vector<std::string> types, problems;
  // Whether a class can have a problem is the class's alone: the casts are made once per class
  // met, not once per action of a large project.
  std::unordered_map<std::type_index, bool> mayFail;
  // Neighbours are mostly of one class: the last answer spares hashing the class's name.
  const std::type_info* lastClass = nullptr;
  bool lastMayFail = false;
  auto lists = project.GetActionLists();
  for (int i = 0; lists && i < lists->GetCount(); ++i)
    ForEachAction(lists->GetListByIndex(i)->GetRootAction(), [&](const std::shared_ptr<IKWAction>& action) {
      const IKWAction& object = *action;
      if (&typeid(object) != lastClass) {
        auto [known, added] = mayFail.try_emplace(std::type_index(typeid(object)), false);
        if (added)
          known->second = dynamic_cast<const TKWUnregisteredAction*>(&object) || dynamic_cast<const TKWBaseUserAction*>(&object);
        lastClass = &typeid(object);
        lastMayFail = known->second;
      }
      if (!lastMayFail) return;
      std::string problem = UnregisteredTypeProblem(object);
      if (problem.empty()) return;
      const std::string type = LowerCase(GetSerializeName(*action->GetImplementation()));
      if (std::find(types.begin(), types.end(), type) != types.end()) return;
      types.push_back(type);
      problems.push_back(std::move(problem));
    });
  std::vector<std::string> warned;
  for (const auto& type : gNotRegistered) {
    if (std::find(types.begin(), types.end(), type) != types.end() ||
        std::find(warned.begin(), warned.end(), type) != warned.end())
      continue;
    warned.push_back(type);
    ErrorLine("warning: \"" + type + "\" is not registered (is its package loaded?); it is not used, and a save keeps it");
  }
  for (const auto& problem : problems) ErrorLine(problem);
  return !problems.empty();
}

// The lists a run of `toRun` runs: those and, before each, the enabled lists it depends on.
std::vector<std::shared_ptr<ITarget>> ListsOfTheRun(const ITargetCollection& lists, const std::vector<std::shared_ptr<ITarget>>& toRun) {
  std::vector<std::shared_ptr<ITarget>> found;
  std::function<void(const std::shared_ptr<ITarget>&)> add = [&](const std::shared_ptr<ITarget>& list) {
    if (!list || std::any_of(found.begin(), found.end(), [&](const auto& f) { return SameText(f->GetTargetID(), list->GetTargetID()); }))
      return;
    found.push_back(list);
    auto dependencies = list->GetDependencies();
    for (int i = 0; dependencies && i < dependencies->GetCount(); ++i)
      if (auto dependency = dependencies->GetItem(i); dependency && dependency->GetEnabled())
        add(lists.GetListByTargetID(dependency->GetTargetID()));
  };
  for (const auto& list : toRun) add(list);
  return found;
}

// Why a run of `toRun` (with the lists they depend on) would run nothing, or nothing: none of them
// holds an enabled action.
std::string NothingToRunProblem(const ITargetCollection& lists, const std::vector<std::shared_ptr<ITarget>>& toRun,
                                const KWCmd::TOptions& options) {
  for (const auto& list : ListsOfTheRun(lists, toRun)) {
    auto root = list->GetRootAction();
    for (int i = 0; root && i < root->GetChildActionCount(); ++i)
      if (auto action = root->GetChildAction(i); action && action->GetEnabled()) return {};
  }
  std::string names;
  for (const auto& list : toRun) names += (names.empty() ? "\"" : ", \"") + list->GetListName() + "\"";
  bool othersHoldActions = false;
  for (int i = 0; i < lists.GetCount() && !othersHoldActions; ++i) {
    auto list = lists.GetListByIndex(i);
    auto root = list->GetRootAction();
    othersHoldActions = std::find(toRun.begin(), toRun.end(), list) == toRun.end() && root && root->GetChildActionCount() > 0;
  }
  const bool main = options.Lists.empty();
  return "project " + options.Project + " has nothing to run: " + (main ? "its main action list " : "action list ") + names +
         (toRun.size() > 1 ? " hold" : " holds") + " no enabled action" +
         (othersHoldActions ? (main ? "; name the lists to run with --list" : "") : " and neither does any other list");
}

// Validates the lists of the run when the validation settings ask for it: each error in one line
// (list, action, property, message); true when none was reported.
bool ValidateBeforeRun(const std::shared_ptr<TKWApplication>& app, const ITargetCollection& lists, const std::vector<std::shared_ptr<ITarget>>& toRun) {
  auto settings = ValidateOptions();
  if (settings && !settings->GetValidateOnRun()) return true;
  auto errors = TCoreIoC::Resolve<IKWActionValidateErrorList>();
  std::shared_ptr<IInterface> appInstance = std::static_pointer_cast<IKWApplicationInstance>(app);
  for (const auto& list : ListsOfTheRun(lists, toRun)) {
    errors->SetActionList(list->GetTargetID(), list->GetListName());
    list->ValidateActionList(appInstance, errors);
  }
  int lines = 0;
  for (int i = 0; i < errors->GetErrorCount(); ++i) {
    auto error = errors->GetValidationErrors(i);
    const std::string where = "validation error: action list \"" + error->GetActionListName() + "\", action \"" +
                              error->GetActionDescription() + "\"";
    TStringList& texts = error->GetErrors();
    for (int k = 0; k < texts.Count(); ++k, ++lines) {
      const std::string& text = texts[k];
      const size_t eq = text.find('=');
      const std::string property = eq == std::string::npos ? std::string() : text.substr(0, eq);
      const std::string message = eq == std::string::npos ? text : text.substr(eq + 1);
      ErrorLine(where + (property.empty() ? "" : ", property \"" + property + "\"") + ": " + OneLine(message));
    }
  }
  // An action that answers false without saying why is not held against the run: a script
  // definition's empty validation event answers nothing.
  return lines == 0;
}

// Prints each warning of the project's load on a line of its own. A value an action cannot take
// leaves it with one nobody wrote: with validation on, such a project does not run.
int CheckLoadWarnings(const TKWApplication& app, const std::string& path) {
  const auto& warnings = app.GetLoadWarnings();
  for (const auto& warning : warnings) ErrorLine("warning: " + warning.Text);
  if (!HasValueWarnings(warnings)) return rcOK;
  auto options = ValidateOptions();
  if (options && !options->GetValidateOnRun()) return rcOK;
  return Fail(rcValidationError, "project " + path +
                                     " holds values its actions cannot take (see the warnings); it does not run while "
                                     "validation is on (ValidateOnRun)");
}

// What the steps of one run share: the request, the project and the lists it runs, and what the
// run step leaves to the steps after it.
struct TRunState {
  explicit TRunState(const KWCmd::TOptions& options) : Options(options) {}
  const KWCmd::TOptions& Options;
  std::shared_ptr<TKWApplication> App;
  std::shared_ptr<IKWProject> Project;
  std::vector<std::shared_ptr<ITarget>> ToRun;
  std::vector<std::shared_ptr<ITidewellContextVariable>> CIVariables;
  // From the run step on: the console's printer and its dispatcher on the build's channel, and the
  // project runner, which lives to the end of the run (it goes first).
  std::shared_ptr<TConsolePrinter> Printer;
  std::shared_ptr<IMessageDispatcher> Dispatcher;
  bool Completed = false;
  std::unique_ptr<TProjectRunner> Runner;
};

// How the build ended: the code to exit with and why, as the run step found it.
struct TRunOutcome {
  int Code = rcOK;
  std::string Reason;
};

// Loads the CI context and the project, and refuses a project that cannot run as loaded.
int LoadStep(TRunState& run) {
  const KWCmd::TOptions& options = run.Options;
  if (!options.CIContext.empty()) {
    int code = rcOK;
    std::string problem = LoadCIContext(options.CIContext, code);
    if (!problem.empty()) return Fail(code, problem);
  }
  run.App = std::make_shared<TKWApplication>(true);
  try {
    LoadProjectWithDotNet(*run.App, options.Project);
  } catch (const EKWProjectLoadException& e) {
    return Fail(rcProjectLoadError, CannotLoad(options.Project, e.Message()));
  } catch (const std::exception& e) {
    return Fail(rcProjectLoadError, CannotLoad(options.Project, e.what()));
  } catch (...) {
    return Fail(rcProjectLoadError, CannotLoad(options.Project, ""));
  }
  if (int code = CheckLoadWarnings(*run.App, options.Project); code != rcOK) return code;
  run.Project = run.App->GetProject();
  if (ReportUnregisteredTypes(*run.Project))
    return Fail(rcRequiredPackageNotLoaded, "project " + options.Project +
                                                " holds actions whose type is not registered; nothing was run");
  return rcOK;
}

// Checks what the command line asks of the project: the lists to run (each one is checked before
// the archive is opened, so a mistyped name writes nothing), that they run something, and the
// variables the CI context and --var set.
int ValidateStep(TRunState& run) {
  const KWCmd::TOptions& options = run.Options;
  auto& app = run.App;
  auto lists = run.Project->GetActionLists();
  if (options.Lists.empty()) {
    auto main = lists ? lists->GetStartActionList() : nullptr;
    // As for an unknown --list: the project is fine, the request cannot be met.
    if (!main)
      return Fail(rcInvalidArgs, "project " + options.Project +
                                     " has no main action list (\"Default\"); name the lists to run with --list");
    run.ToRun.push_back(main);
  }
  for (const auto& name : options.Lists) {
    auto list = lists ? lists->GetListByName(name) : nullptr;
    if (!list) return Fail(rcInvalidArgs, "unknown action list \"" + name + "\" in " + options.Project);
    run.ToRun.push_back(list);
  }
  // A run that holds no action would pass having built nothing.
  if (std::string problem = NothingToRunProblem(*lists, run.ToRun, options); !problem.empty())
    return Fail(rcInvalidArgs, problem);
  // The server's variables are the project's from here on, so --var may set them too. A name the
  // project defines keeps its definition and takes the server's value after the defaults.
  run.CIVariables = CIVariables(options);
  for (const auto& ci : run.CIVariables) {
    try {
      auto ns = app->GetVariableNameSpace();
      auto variable = ProjectVariable(ns, ci->GetName());
      if (!variable)
        ns->AddVariable(ci->GetName(), "", btString, "", "", false, false, false, "", "");
      else if (variable->GetIsMacro())
        return Fail(rcErrorSettingVariable, "variable \"" + ci->GetName() + "\" of the CI context is a macro in " +
                                                options.Project + " and cannot be set");
    } catch (const std::exception& e) {
      return Fail(rcErrorSettingVariable, WithReason("unable to define variable " + ci->GetName() + " of the CI context", e.what()));
    }
  }
  // So is every --var name: a name the project does not define is refused, not added.
  for (const auto& [name, value] : options.Vars) {
    std::string problem = VariableProblem(app->GetVariableNameSpace(), name, options.Project);
    if (!problem.empty()) return Fail(rcErrorSettingVariable, problem);
  }
  return rcOK;
}

// Opens the archive the build is recorded in (the one beside the project, or --log), keeping as
// many builds as the logging options say.
int OpenArchiveStep(TRunState& run) {
  const KWCmd::TOptions& options = run.Options;
  auto& app = run.App;
  try {
    if (!options.LogFile.empty()) {
      std::string error;
      if (!app->PreCheckProjectLogfile(options.LogFile, error)) throw Exception(error);
      error = LogFolderProblem(options.LogFile);
      if (!error.empty()) return Fail(rcLogFileProblem, error);
      app->OpenLogFile(options.LogFile, {});
    } else {
      app->OpenProjectLog(TProjectLogMode::Load);
    }
  } catch (const std::exception& e) {
    std::string message = OneLine(e.what());
    return Fail(rcLogFileProblem, message.empty() ? "unable to open the log file (no reason given)" : message);
  }
  auto archive = app->GetLogFile();
  // How many builds the archive keeps is the logging options' choice.
  if (auto logOptions = LogOptions()) {
    auto receiver = app->GetLogReceiver();
    for (const auto& kept : {archive, receiver ? receiver->GetArchive() : nullptr})
      if (kept) kept->SetMaxEntries(logOptions->GetLogHistoryCount());
  }
  if (!options.Quiet && archive && archive->GetIsOpen()) KWCmd::Out() << "Log: " << archive->GetFileName() << std::endl;
  if (!options.Quiet && !options.CIContext.empty())
    KWCmd::Out() << "CI context: " << options.CIContext << " (" << TriggerFiles()->GetCount() << " changed files)" << std::endl;
  return rcOK;
}

// Variables: defaults first (this also zeroes the error counters of the run), then the CI
// context's, then the command line.
int SetVariablesStep(TRunState& run) {
  auto& app = run.App;
  try {
    app->ResetVariables();
  } catch (const std::exception& e) {
    return Fail(rcErrorSettingVariable, WithReason("unable to reset the project variables", e.what()));
  }
  for (const auto& ci : run.CIVariables) {
    try {
      ProjectVariable(app->GetVariableNameSpace(), ci->GetName())->SetAsString(ci->GetValue());
    } catch (const std::exception& e) {
      return Fail(rcErrorSettingVariable, WithReason("unable to set variable " + ci->GetName() + " of the CI context", e.what()));
    }
  }
  for (const auto& [name, value] : run.Options.Vars) {
    try {
      auto variable = ProjectVariable(app->GetVariableNameSpace(), name);
      if (!variable) return Fail(rcErrorSettingVariable, "unknown variable \"" + name + "\" in " + run.Options.Project);
      variable->SetAsString(value);
    } catch (const std::exception& e) {
      return Fail(rcErrorSettingVariable, WithReason("unable to set variable " + name, e.what()));
    }
  }
  return rcOK;
}

// Points descriptors 1 and 2 at the build's log for the run; when that cannot be done, one warning
// says so and the build runs with them as they are.
std::unique_ptr<TStandardStreamCapture> CaptureStandardStreams(TKWApplication& app) {
  try {
    return std::make_unique<TStandardStreamCapture>(app.GetActionMessageChannel());
  } catch (const std::exception& e) {
    ErrorLine(WithReason("warning: standard output and error could not be taken into the build's log; what the "
                         "build writes there reaches the console",
                         e.what()));
    return nullptr;
  }
}

// Runs the build: the project runner runs it on its own threads while the main thread prints its
// messages, pumps the runner's replies and serves the build's synchronisation. A first interrupt
// terminates the running action and stops the build.
TRunOutcome RunStep(TRunState& run) {
  // A console has no window to keep painting: batches go to the main thread without a pause.
  TMessagingControl::SetMainThreadYield(0);
  // Nor a progress bar: actions send no progress.
  TKWAction::SetConsoleHost(true);
  // Nor a window to repaint between script events.
  TTargetRunner::SetScriptSettleMs(0, 0);
  run.Printer = std::make_shared<TConsolePrinter>(UseColour(), run.Options.Quiet);
  run.Dispatcher = TMessageDispatcherFactory::CreateUIDispatcher();
  run.Dispatcher->SetTarget(std::static_pointer_cast<IMessageTarget>(run.Printer));
  run.Dispatcher->SetEnabled(true);
  run.Dispatcher->SetChannel(run.App->GetActionMessageChannel());

  if (!run.Options.Quiet) KWCmd::Out() << "Build started: " << run.Options.Project << std::endl;

  run.Runner = std::make_unique<TProjectRunner>();
  TProjectRunner& runner = *run.Runner;
  bool& completed = run.Completed;
  std::string failure;
  runner.Init(std::make_shared<TStepper>());
  runner.SetProject(run.App, run.Project);
  runner.SetTargetsToRun(run.ToRun);
  runner.OnCompleted = [&completed](TProjectRunner&) { completed = true; };
  // The main thread sleeps on its work queue: the dispatcher's batches, the runner's replies
  // (which wake it) and signals (through WatchSignals) end the wait, so nothing is polled.
  runner.SetOnReplyPosted(WakeMainThread);
  // While the build runs, what the process itself writes to 1 and 2 (scripts run in it) goes into
  // the build's log, masked, never straight to the console.
  auto capture = CaptureStandardStreams(*run.App);
  runner.Run();
  bool interrupted = false;
  auto pump = [&] {
    try {
      runner.Pump(0);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  };
  while (!completed) {
    pump();
    if (completed) break;
    CheckSynchronize(INFINITE);
    KWCmd::Out().flush();
    if (gSignals.load() != 0 && !interrupted) {
      interrupted = true;
      // States do not wake the loop: the runner learns the latest before it is told to stop.
      pump();
      for (auto command : {&TProjectRunner::TerminateAction, &TProjectRunner::Stop}) {
        try {
          (runner.*command)();
        } catch (const std::exception&) {
        }
      }
    }
  }
  interrupted = interrupted || gSignals.load() != 0;
  const bool result = runner.GetRunResult();
  runner.Shutdown();
  if (CLRHost()->GetIsStarted()) CoreAssemblyCache()->BuildFinished();
  // Every line written during the build is posted before the drain's marker.
  if (capture) capture->Finish();

  TRunOutcome outcome;
  if (!failure.empty()) {
    outcome.Code = rcRunFailed;
    outcome.Reason = WithReason("the build raised", failure);
  } else if (interrupted) {
    outcome.Code = rcTerminated;
    outcome.Reason = "the build was interrupted";
  } else if (!result) {
    outcome.Code = rcRunFailed;
    outcome.Reason = BuildFailure(runner);
  }
  return outcome;
}

// Waits until the console and the archive hold every message of the build: the receiver and the
// printer reach a marker record posted after the build's end only after all of them, so the
// output and the log are complete before an export or the end of the program.
void DrainStep(TRunState& run) {
  const std::string drainID = NewGUIDString();
  run.App->GetActionMessageChannel()->GetQueue().PostMessage(TCoreBuildExportLogMessage(drainID));
  // The printer's turn that reaches it ends the wait: it is queued on the main thread.
  while (!run.Printer->Reached(drainID)) CheckSynchronize(INFINITE);
  KWCmd::Out().flush();
  if (auto receiver = run.App->GetLogReceiver()) receiver->WaitForExportReady(drainID);
}

// Why the archive could not be written (a full disk), or nothing: it has lost part of the build's
// record, the build went on, and the run says so.
std::string ArchiveFailure(TKWApplication& app) {
  if (auto receiver = app.GetLogReceiver())
    if (auto written = receiver->GetArchive()) {
      const std::string why = written->GetWriteFailure();
      if (!why.empty()) return WithReason("unable to write the log archive " + written->GetFileName(), why);
    }
  return {};
}

// What the build leaves besides the archive: the project's side file and every --export-log, in
// the order given, each failure on a line of its own. True when an export failed.
bool ExportStep(TRunState& run, const std::string& archiveFailure) {
  // What actions keep from run to run (a file dependency's last run, the last build's times)
  // lives in the project's side file; a side file that cannot be written does not fail the build.
  try {
    run.App->SaveProjectInfo();
  } catch (const std::exception& e) {
    ErrorLine(e.what());
  }
  if (!archiveFailure.empty()) ErrorLine(archiveFailure);
  bool exportFailed = false;
  for (const auto& logExport : run.Options.Exports) {
    std::string error = ExportLog(*run.App, logExport);
    if (error.empty()) continue;
    ErrorLine(error);
    exportFailed = true;
  }
  return exportFailed;
}

// The last line and the exit code: the build's own outcome, else a log that could not be written.
int ReportStep(TRunState& run, const TRunOutcome& outcome, const std::string& archiveFailure, bool exportFailed) {
  run.Dispatcher->SetEnabled(false);
  run.Dispatcher->SetChannel(nullptr);
  const bool logFailed = !archiveFailure.empty() || exportFailed;
  if (outcome.Code == rcOK && logFailed)
    KWCmd::Out() << "Build succeeded, " << (archiveFailure.empty() ? "log export" : "log archive") << " failed ("
              << ReturnCodeToText(rcLogFileProblem) << ")" << std::endl;
  else
    KWCmd::Out() << (outcome.Code == rcOK ? "Build succeeded" : "Build failed") << " (" << ReturnCodeToText(outcome.Code)
              << ")" << std::endl;
  // The process ends right after: the project's objects are left to it instead of being taken
  // apart one by one (a large project spends tens of milliseconds on that).
  static std::shared_ptr<IKWProject> leftToTheProcessEnd;
  leftToTheProcessEnd = run.Project;
  run.App->CloseProject();
  if (outcome.Code != rcOK) return Fail(outcome.Code, outcome.Reason);
  // The lines of a failed archive or export above say why.
  return ExitWith(logFailed ? rcLogFileProblem : rcOK);
}

int Run(const KWCmd::TOptions& options) {
  TRunState run(options);
  for (int (*step)(TRunState&) : {LoadStep, ValidateStep, OpenArchiveStep, SetVariablesStep})
    if (int code = step(run); code != rcOK) return code;
  if (!ValidateBeforeRun(run.App, *run.Project->GetActionLists(), run.ToRun))
    return Fail(rcValidationError, "project " + options.Project + " did not pass validation; nothing was run");
  const TRunOutcome outcome = RunStep(run);
  DrainStep(run);
  const std::string archiveFailure = ArchiveFailure(*run.App);
  const bool exportFailed = ExportStep(run, archiveFailure);
  return ReportStep(run, outcome, archiveFailure, exportFailed);
}

// Why the folder named by --action-defs cannot be read, or nothing: a folder that is not there
// would leave out the actions of its packages without a word.
std::string ActionDefsFolderProblem(const KWCmd::TOptions& options) {
  if (options.ActionDefs.empty()) return {};
  std::error_code ec;
  if (fs::is_directory(options.ActionDefs, ec)) return {};
  if (fs::exists(options.ActionDefs, ec)) return "action-definition folder " + options.ActionDefs + " is not a folder";
  return "action-definition folder " + options.ActionDefs + " does not exist";
}

// The action-definition packages, before the project is read: progress as information lines,
// each problem as a warning; none stops the run.
void LoadActionDefinitions(const KWCmd::TOptions& options) {
  const std::string folder = options.ActionDefs.empty() ? TPathUtils::GetAppPath() + "ActionDefs" : options.ActionDefs;
  try {
    auto services = TCoreCustomActions::Services();
    // The packages are this run's: what the folder holds is recorded only where the user installs
    // packages, never by a build.
    services->SetRecordsPackageChanges(false);
    if (!options.Quiet) services->SetPackageFeedbackCallback([](const std::string& text) { KWCmd::Out() << text << std::endl; });
    services->SetPackageErrorCallback([](TPackageErrorReason, const std::string& package, const std::string& text) {
      ErrorLine(text.rfind("WARNING", 0) == 0 ? text : "warning: " + package + ": " + text);
      return true;
    });
    services->LoadActionPackages(folder, false, false, "");
  } catch (const std::exception& e) {
    ErrorLine(WithReason("loading the action-definition packages failed", e.what()));
  }
}

} // namespace

int main(int argc, char** argv) {
  // kwcmd's own printing goes to the console it was started with, whatever 1 and 2 are later.
  KWCmd::KeepConsole();
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN); // a write past the file-size limit fails with EFBIG instead
  KWCmd::TOptions options;
  std::string error;
  if (!KWCmd::ParseCommandLine(argc, argv, options, error)) return Fail(rcInvalidArgs, error);
  // The build writes its own machine-wide option file, listing the packages built beside kwcmd;
  // it counts only where no other one is set up.
  SetHostProductIniFile(TPathUtils::GetAppPath() + "../etc/xdg/Orvel/Kilnworth8/Kilnworth8.ini");
  if (options.Help) {
    auto fileOr = [](std::string (*name)()) {
      try {
        return name();
      } catch (const std::exception& e) {
        return std::string("(none: ") + e.what() + ")";
      }
    };
    KWCmd::Out() << KWCmd::UsageText(fileOr(GetProductIniFileName), fileOr(GetProductUserIniFileName));
    return 0;
  }
  if (options.Version) {
    KWCmd::Out() << "kwcmd " << KW_VERSION_TEXT << std::endl;
    return 0;
  }
  int fileCode = rcOK;
  std::string fileProblem = ProjectFileProblem(options.Project, fileCode);
  if (!fileProblem.empty()) return Fail(fileCode, fileProblem);
  if (std::string problem = ActionDefsFolderProblem(options); !problem.empty()) return Fail(rcFileNotFound, problem);

  SetMainThreadID(std::this_thread::get_id());
  try {
    InitCore();
    // Set Metrics is left to the host to register, so projects that record metrics load.
    Actions::MetricsActions::RegisterActions();
  } catch (const std::exception& e) {
    // Nothing ran: the run failed.
    return Fail(rcRunFailed, WithReason("unable to start the core", e.what()));
  }
  try {
    CorePackageLoaderService()->SetErrorCallback([](TPackageErrorReason reason, const std::string& package,
                                                    const std::string& text) {
      ErrorLine("warning: " + std::string(reason == erAlreadyLoaded ? "package already loaded: " : "package not loaded: ") +
                package + (text.empty() ? "" : ": " + text));
      return true;
    });
    CorePackageLoaderService()->LoadPackages(false, false, {}, "");
  } catch (const std::exception& e) {
    ErrorLine(WithReason("loading the packages failed", e.what()));
  }
  LoadActionDefinitions(options);
  // A stored object of a type no loaded package registers (an action whose package is missing)
  // is left out of the project as the readers do; kwcmd says so, so a build that passes without
  // it does not pass unnoticed.
  ClassNotFoundProc() = [](const std::string& typeName, bool&) { gNotRegistered.push_back(LowerCase(typeName)); };
  Orvel::SetUIServices(std::make_shared<KWCmd::TConsoleUIServices>(ErrorLine));
  AssignGlobalErrorReportingProcedure(ReportRepairedProblem);
  WatchSignals();
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // A closed terminal or session ends the build as a terminate does: stopped, and recorded so.
  // Started with hang-ups ignored (nohup), the build goes on as asked.
  struct sigaction hangUp {};
  if (::sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN) std::signal(SIGHUP, OnSignal);
  int code;
  try {
    code = Run(options);
  } catch (const std::exception& e) {
    code = Fail(rcRunFailed, WithReason("the run ended on an unexpected error", e.what()));
  } catch (...) {
    code = Fail(rcRunFailed, WithReason("the run ended on an unexpected error", ""));
  }
  KWCmd::Out().flush();
  // Packages stay loaded to the end (their classes may still be referenced), so the process ends
  // without unwinding the core's singletons.
  std::_Exit(code);
}
