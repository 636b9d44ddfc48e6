#include "Core/Actions/Orvel.Core.Actions.OutputMonitor.h"

#include <exception>
#include <mutex>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel {

namespace {

// Messages the monitor logs through its action must not be monitored themselves.
class TSuspendScope {
public:
  explicit TSuspendScope(const std::shared_ptr<IKWAction>& action) : FAction(action) {
    if (FAction) FAction->SuspendMonitoring();
  }
  ~TSuspendScope() {
    if (FAction) FAction->ResumeMonitoring();
  }
  TSuspendScope(const TSuspendScope&) = delete;
  TSuspendScope& operator=(const TSuspendScope&) = delete;

private:
  std::shared_ptr<IKWAction> FAction;
};

// Lines at CR, LF or CR LF; a trailing break gives a last, empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  lines.push_back(current);
  return lines;
}

} // namespace

ORVEL_DEFINE_CLASS(TKWActionOutputMonitor, b) {
  b.ClassAttr<SerializeAsAttribute>("action.outputmonitor");
  b.Prop("MatchMode", &TKWActionOutputMonitor::GetMatchMode, &TKWActionOutputMonitor::SetMatchMode).Default(mmString);
  b.Prop("Behaviour", &TKWActionOutputMonitor::GetBehaviour, &TKWActionOutputMonitor::SetBehaviour)
      .Default(mbFailIfFound);
  b.Prop("MatchString", &TKWActionOutputMonitor::GetMatchString, &TKWActionOutputMonitor::SetMatchString);
  b.Prop("CaseSensitive", &TKWActionOutputMonitor::GetCaseSensitive, &TKWActionOutputMonitor::SetCaseSensitive)
      .Default(false);
  b.Prop("WholeWords", &TKWActionOutputMonitor::GetWholeWords, &TKWActionOutputMonitor::SetWholeWords).Default(false);
  AsVariableName(
      b.Prop("VariableName", &TKWActionOutputMonitor::GetVariableName, &TKWActionOutputMonitor::SetVariableName));
}

TKWActionOutputMonitor::~TKWActionOutputMonitor() = default;

void TKWActionOutputMonitor::Reset() {
  FMatchCount = 0;
  FMatchedOutput.clear();
  FError.clear();
  FExpandedMatchString.clear();
  FActualMatchString.clear();
}

void TKWActionOutputMonitor::BuildExpression(const std::string& expanded) {
  FExpandedMatchString = expanded;
  std::string pattern;
  switch (FMatchMode) {
  case mmString: pattern = RegEx::Escape(expanded, false); break;
  case mmWildcard: pattern = RegEx::Escape(expanded, true); break;
  case mmRegex: pattern = expanded; break;
  }
  if (FWholeWords && FMatchMode != mmRegex) pattern = "\\b" + pattern + "\\b";
  FActualMatchString = pattern;
  RegExOptions options;
  if (!FCaseSensitive) options.Include(RegExOption::IgnoreCase);
  FRegExpr.reset();
  FRegExpr = RegEx::NewRegularExpression(pattern, options);
}

void TKWActionOutputMonitor::MonitorOutput(const std::shared_ptr<IKWAction>& action,
                                           const TMonitorExpandExpressionProc& expand, std::string& text,
                                           TStatusTag& tag, bool& suppress) {
  tag = TStatusTag::Information;
  suppress = false;
  if (!FError.empty()) return;
  try {
    std::string expanded = expand ? expand(FMatchString, true) : FMatchString;
    if (!FRegExpr || expanded != FExpandedMatchString) BuildExpression(expanded);
    if (text.find("\r\n") != std::string::npos) {
      std::string kept;
      bool anyKept = false;
      TStatusTag shared = tag;
      for (const auto& line : SplitLines(text)) {
        bool lineSuppress = false;
        if (!line.empty()) MonitorLine(action, line, shared, lineSuppress);
        if (lineSuppress) continue;
        kept += line + "\r\n";
        anyKept = true;
      }
      text = kept;
      suppress = !anyKept;
      tag = shared;
    } else if (!text.empty()) {
      MonitorLine(action, text, tag, suppress);
    }
  } catch (const std::exception& e) {
    FError = e.what();
    if (FError.empty()) FError = "unknown error";
  }
}

void TKWActionOutputMonitor::MonitorLine(const std::shared_ptr<IKWAction>& action, const std::string& line,
                                         TStatusTag& tag, bool& suppress) {
  auto matches = FRegExpr->Matches(line);
  const int count = matches ? matches->Count() : 0;
  if (count == 0) {
    switch (FBehaviour) {
    case mbFailIfNotFound: tag = TStatusTag::Error; break;
    case mbSucceedIfNotFound: tag = TStatusTag::Success; break;
    case mbSuppress: suppress = false; break;
    case mbSuppressNonMatching: suppress = true; break;
    default: break;
    }
    return;
  }
  FMatchCount += count;
  const bool regex = FMatchMode == mmRegex;
  switch (FBehaviour) {
  case mbFailIfFound: tag = TStatusTag::Error; break;
  case mbFailIfNotFound: tag = TStatusTag::Success; break;
  case mbSucceedIfFound: tag = TStatusTag::Success; break;
  case mbSucceedIfNotFound: tag = TStatusTag::Error; break;
  case mbSuppress: suppress = true; break;
  case mbSuppressNonMatching: suppress = false; break;
  case mbTerminateIfFound:
    if (FTerminateFailed) {
      tag = TStatusTag::Error;
    } else {
      TSuspendScope scope(action);
      suppress = true;
      if (action) {
        action->SendMessage(line, TStatusTag::Error);
        if (action->GetCanTerminate()) {
          action->TerminateAction();
        } else {
          action->SendMessage("Output Monitor Error : Cannot terminate this action.", TStatusTag::Error);
          FTerminateFailed = true;
        }
      }
    }
    break;
  case mbFirstMatchToVariable:
    tag = TStatusTag::Information;
    if (FMatchedOutput.empty()) FMatchedOutput = regex ? matches->At(0)->Value() : line;
    break;
  case mbLastMatchToVariable:
    tag = TStatusTag::Information;
    FMatchedOutput = regex ? matches->At(count - 1)->Value() : line;
    break;
  case mbAllMatchesToVariable:
    tag = TStatusTag::Information;
    if (regex) {
      for (int i = 0; i < count; ++i) {
        if (!FMatchedOutput.empty()) FMatchedOutput += "\r\n";
        FMatchedOutput += matches->At(i)->Value();
      }
    } else {
      if (!FMatchedOutput.empty()) FMatchedOutput += "\r\n";
      FMatchedOutput += line;
    }
    break;
  case mbMatchCountToVariable:
    tag = TStatusTag::Information;
    FMatchedOutput = std::to_string(FMatchCount);
    break;
  }
}

// A variable that cannot be set (unknown, read-only) fails the action with a message, rather than
// escaping from the run as an unhandled exception.
bool TKWActionOutputMonitor::Store(const std::shared_ptr<IKWAction>& action, const Variant& value, bool result) {
  if (!action) return result;
  try {
    action->SetVariable(FVariableName, value);
    return result;
  } catch (const std::exception& e) {
    action->SendMessage("Output Monitor : An error occurred while monitoring output : " + std::string(e.what()),
                        TStatusTag::Error);
    return false;
  }
}

bool TKWActionOutputMonitor::GetResult(bool result, const std::shared_ptr<IKWAction>& action) {
  TSuspendScope scope(action);
  auto log = [&](const std::string& text, TStatusTag tag) {
    if (action) action->SendMessage(text, tag);
  };
  if (!FError.empty()) {
    log("Output Monitor : An error occurred while monitoring output : " + FError, TStatusTag::Error);
    return false;
  }
  const bool found = FMatchCount > 0;
  const std::string count = std::to_string(FMatchCount);
  switch (FBehaviour) {
  case mbFailIfFound:
    if (found) {
      log("Output Monitor : Failing because " + Quoted() + " found.", TStatusTag::Error);
      return false;
    }
    break;
  case mbFailIfNotFound:
    if (!found) {
      log("Output Monitor : Failing because " + Quoted() + " not found.", TStatusTag::Error);
      return false;
    }
    break;
  case mbSucceedIfFound:
    if (found) {
      log("Output Monitor : Succeeding because " + Quoted() + " found", TStatusTag::Success);
      return true;
    }
    break;
  case mbSucceedIfNotFound:
    if (!found) {
      log("Output Monitor : Succeeding because " + Quoted() + " not found", TStatusTag::Success);
      return true;
    }
    break;
  case mbSuppress:
  case mbSuppressNonMatching: break;
  case mbTerminateIfFound:
    if (found) {
      if (FTerminateFailed)
        log("Output Monitor : Failing because " + Quoted() + " found. Unable to terminate action.", TStatusTag::Error);
      else
        log("Ouptut Monitor : Terminated because " + Quoted() + " found.", TStatusTag::Error);
      return false;
    }
    break;
  case mbFirstMatchToVariable:
  case mbLastMatchToVariable:
    if (found) {
      log("Output Monitor : Matching string for " + Quoted() + " written to variable " + FVariableName,
          TStatusTag::Information);
      return Store(action, Variant(FMatchedOutput), result);
    }
    break;
  case mbAllMatchesToVariable:
    if (found) {
      log("Output Monitor : " + count + " matches for " + Quoted() + " written to variable " + FVariableName,
          TStatusTag::Information);
      return Store(action, Variant(FMatchedOutput), result);
    }
    break;
  case mbMatchCountToVariable:
    log("Output Monitor : " + count + " matches for " + Quoted() + ". Count written to variable " + FVariableName,
        TStatusTag::Information);
    return Store(action, Variant(FMatchCount), result);
  }
  return result;
}

} // namespace Orvel

namespace Orvel::Actions::OutputMonitor {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Actions.OutputMonitor.RegisterTypes");
  static std::once_flag once;
  std::call_once(once, [] {
    TSerializationRegistry::RegisterClasses({&TKWActionOutputMonitor::StaticClassInfo()});
    TCoreIoCRegister::RegisterType<IKWActionOutputMonitor>(
        [] { return std::static_pointer_cast<IKWActionOutputMonitor>(MakeObject<TKWActionOutputMonitor>()); });
  });
}

} // namespace Orvel::Actions::OutputMonitor
