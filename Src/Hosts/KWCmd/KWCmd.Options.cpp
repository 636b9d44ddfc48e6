#include "KWCmd.Options.h"

#include "Core/Logging/Orvel.Core.Logging.Utils.h"
#include "Core/Orvel.Core.ReturnCodes.h"

namespace KWCmd {

namespace {

std::string Lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool ParseExport(const std::string& value, TOptions& options, std::string& error) {
  auto colon = value.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == value.size()) {
    error = "--export-log expects FORMAT:FILE, got \"" + value + "\"";
    return false;
  }
  std::string format = Lower(value.substr(0, colon));
  TLogExport logExport;
  if (format == "xml")
    logExport.Format = Orvel::efXML;
  else if (format == "html")
    logExport.Format = Orvel::efHTML;
  else if (format == "text" || format == "txt")
    logExport.Format = Orvel::efText;
  else {
    error = "unknown log export format \"" + value.substr(0, colon) + "\" (use xml, html or text)";
    return false;
  }
  logExport.File = value.substr(colon + 1);
  options.Exports.push_back(logExport);
  return true;
}

} // namespace

bool ParseCommandLine(int argc, const char* const* argv, TOptions& options, std::string& error) {
  std::vector<std::string> projects;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      projects.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg;
    std::string value;
    bool hasValue = false;
    if (arg.compare(0, 2, "--") == 0) {
      if (auto eq = arg.find('='); eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        hasValue = true;
      }
    }
    auto takeValue = [&]() {
      if (hasValue) return true;
      if (i + 1 >= argc) {
        error = "option " + name + " needs a value";
        return false;
      }
      value = argv[++i];
      return true;
    };
    if (name == "-h" || name == "--help") {
      options.Help = true;
    } else if (name == "--version") {
      options.Version = true;
    } else if (name == "-q" || name == "--quiet") {
      options.Quiet = true;
    } else if (name == "-l" || name == "--list") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "option --list needs an action list name";
        return false;
      }
      options.Lists.push_back(value);
    } else if (name == "--var") {
      if (!takeValue()) return false;
      auto eq = value.find('=');
      if (eq == std::string::npos || eq == 0) {
        error = "--var expects NAME=VALUE, got \"" + value + "\"";
        return false;
      }
      options.Vars.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else if (name == "--log") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "option --log needs a file name";
        return false;
      }
      // Written as given: a name the archive cannot have is refused here rather than changed.
      if (!Orvel::IsKWLogArchiveDB(value)) {
        error = "--log expects a log archive file ending in .kwl8, got \"" + value + "\"";
        return false;
      }
      options.LogFile = value;
    } else if (name == "--ci-context") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "option --ci-context needs a file name";
        return false;
      }
      options.CIContext = value;
    } else if (name == "--action-defs") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "option --action-defs needs a folder";
        return false;
      }
      options.ActionDefs = value;
    } else if (name == "--export-log") {
      if (!takeValue() || !ParseExport(value, options, error)) return false;
    } else {
      error = "unknown option " + name + " (see --help)";
      return false;
    }
  }
  if (options.Help || options.Version) return true;
  if (projects.empty()) {
    error = "no project file given (see --help)";
    return false;
  }
  if (projects.size() > 1) {
    error = "one project file expected, got " + std::to_string(projects.size());
    return false;
  }
  options.Project = projects.front();
  return true;
}

std::string UsageText(const std::string& machineOptions, const std::string& userOptions) {
  std::string text =
      "usage: kwcmd [options] PROJECT\n"
      "\n"
      "Runs the main action list (\"Default\") of PROJECT, or the lists named with --list, and\n"
      "exits with the run's return code. PROJECT is a .kwp8 (text), .kwx8 (XML) or .kwz8 (zipped)\n"
      "project, or one of the older formats.\n"
      "\n"
      "options:\n"
      "  -l, --list NAME          run action list NAME (repeatable, in the order given)\n"
      "  --var NAME=VALUE         set the project's variable NAME before the run (repeatable)\n"
      "  --log FILE               write the build log into archive FILE (ending in .kwl8) instead\n"
      "                           of PROJECT's name with .kwl8 beside it\n"
      "  --export-log FORMAT:FILE export the build's log after the run (xml, html or text;\n"
      "                           repeatable, in the order given)\n"
      "  --ci-context FILE        load the CI server's context FILE before the run: its changed\n"
      "                           files become the trigger files and, when it asks for it, its\n"
      "                           variables become project variables\n"
      "  --action-defs DIR        load the action-definition packages (.kwap, .kwapx) of DIR\n"
      "                           (default: the ActionDefs folder beside kwcmd) for this run\n"
      "  -q, --quiet              print only warnings, errors and the result\n"
      "  -h, --help               print this help and exit\n"
      "  --version                print the version and exit\n"
      "\n"
      "exit codes:\n";
  struct TCode {
    int Code;
    const char* Meaning;
  };
  static const TCode codes[] = {
      {Orvel::rcOK, "the build succeeded"},
      {Orvel::rcRunFailed, "the build failed (the last line names the action and why)"},
      {Orvel::rcInvalidArgs, "bad command line, unknown list, or nothing to run"},
      {Orvel::rcFileNotFound, "the project, the CI context or the --action-defs folder is missing"},
      {Orvel::rcLogFileProblem, "the log archive or a log export could not be written"},
      {Orvel::rcProjectLoadError, "the project could not be read"},
      {Orvel::rcInitError, "the CI context cannot be used"},
      {Orvel::rcValidationError, "the project did not pass validation; nothing ran"},
      {Orvel::rcRequiredPackageNotLoaded, "the project holds actions of a type no loaded package has"},
      {Orvel::rcErrorSettingVariable, "a --var or CI variable could not be set"},
  };
  auto line = [&](const std::string& number, const std::string& name, const std::string& meaning) {
    std::string head = "  " + number + " " + name;
    if (head.size() < 32) head.resize(32, ' ');
    text += head + meaning + "\n";
  };
  for (const auto& c : codes) line(std::to_string(c.Code), Orvel::ReturnCodeToText(c.Code), c.Meaning);
  line("255", Orvel::ReturnCodeToText(Orvel::rcTerminated),
       "interrupted (Ctrl-C, SIGTERM, hang-up); recorded as stopped");
  text +=
      "\n"
      "option files:\n"
      "  machine-wide  $KW_COMMON_APPDATA/Orvel/Kilnworth8/Kilnworth8.ini, else\n"
      "                <first of $XDG_CONFIG_DIRS, default /etc/xdg>/Orvel/Kilnworth8/Kilnworth8.ini,\n"
      "                else the build's own file, etc/xdg/Orvel/Kilnworth8/Kilnworth8.ini beside\n"
      "                kwcmd's bin folder, which lists the packages built with it\n"
      "                (packages, tool locations, logging, pass phrases)\n"
      "                read here: " + machineOptions + "\n"
      "  per-user      $XDG_CONFIG_HOME/Kilnworth8/Kilnworth8.ini (default ~/.config)\n"
      "                (validation, scripting, disabled packages)\n"
      "                read here: " + userOptions + "\n"
      "\n"
      "The actions, their stored names and properties, and the option keys are listed in\n"
      "docs/actions.md.\n";
  return text;
}

} // namespace KWCmd
