/*
 * Turns an Ant project's settings into an argument vector for Ant's launcher and judges the run by
 * exit code and standard error. GetCommandLine drives the preparation: BuildArguments checks the
 * two home variables and the build file, then fills two builders side by side, one for the process
 * and one for the log line. GetCommandLine also stores the expanded launcher path in FLocation,
 * which GetExecutable returns, so it must have succeeded before that path is used. During the run
 * OnStdErrData raises FStdErrSeen, which BeforeExecute has cleared and InterpretResult reads at
 * the end.
 */
#include "Packages/KWJava/KWAnt.h"

#include <filesystem>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "Packages/KWJava/KWJDKOptions.h"

namespace Orvel::KWJava {

// The defaults given for LogLevel and FailOnWarnings repeat the member initialisers in the class,
// so change both places together.
ORVEL_DEFINE_CLASS(TAntAction, b) {
  using C = TAntAction;
  KWActionInfo(b, "Ant Project ", "apache ant build");
  b.ClassAttr<SerializeAsAttribute>("action.ant.execute");
  b.Prop("BuildFile", &C::FBuildFile);
  b.Strings("Properties", &C::FProperties);
  b.Prop("PropFile", &C::FPropFile);
  b.Prop("LogLevel", &C::FLogLevel).Default(llNormal);
  b.Prop("EmacsFlag", &C::FEmacsFlag);
  b.Prop("OutputToLog", &C::FOutputToLog);
  b.Prop("LogFile", &C::FLogFile);
  b.Prop("Targets", &C::FTargets);
  b.Prop("CustomLogger", &C::FCustomLogger);
  b.Prop("LoggerClass", &C::FLoggerClass);
  b.Prop("FailOnWarnings", &C::FFailOnWarnings).Default(true);
}

namespace {

// The home a launcher finds by itself: the folder above its real program's bin/ when that holds
// Ant's lib/ant.jar (Debian's /usr/bin/ant links into /usr/share/ant/bin).
std::string LauncherAntHome(const std::string& launcher) {
  std::error_code ec;
  // Resolving links matters because the launcher on the PATH is often a link, and the folder above
  // the link itself holds no Ant. A path that can't be resolved gives an empty result, which the
  // caller reads as "not found".
  const std::filesystem::path real = std::filesystem::canonical(launcher, ec);
  if (ec) return {};
  const std::filesystem::path home = real.parent_path().parent_path();
  return std::filesystem::is_regular_file(home / "lib" / "ant.jar", ec) ? home.string() : std::string();
}

// The JDK that a launcher started with this process's PATH finds: the folder above the bin/ of
// the first java on the PATH, links followed.
std::string JdkOnPath() {
  std::string java;
  if (!TPathUtils::SearchPath("", "java", java)) return {};
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(java, ec);
  return ec ? std::string() : real.parent_path().parent_path().string();
}

} // namespace

// FailOnWarnings depends on OnStdErrData receiving the process's error text, so the redirection
// has to stay on.
TAntAction::TAntAction() {
  FRedirectStdErr = true;
  FUseOutputCallback = true;
}

TAntAction::~TAntAction() = default;

bool TAntAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool base = TKWExecuteAbstractAction::Validate(error);
  auto options = AntOptions();
  // The checks run into locals or stand first in the final expression, so no && can skip one and a
  // single validation reports a missing location and a missing build file together.
  const bool location = Require(error, !options || options->GetAntLocation().empty(), "Ant location",
                                "The Ant Location has not been set, please check Tools->Options (the machine-wide option "
                                "file, [ant] AntLocation)");
  return Require(error, FBuildFile.empty(), "Build File", "The Build File has not been set") && location && base;
}

bool TAntAction::BuildArguments(ICommandLineBuilder& builder, ICommandLineBuilder& shown) {
  // Both builders receive the same argument and differ in quoting alone. Anything passed to one
  // builder directly, as the properties' neighbours the targets are, must be matched by hand in
  // the other.
  auto add = [&](const std::string& name, const std::string& value, TQuoted run, TQuoted show) {
    builder.AddArgument(name, value, run);
    shown.AddArgument(name, value, show);
  };
  builder.SetDefValueSep(" ");
  shown.SetDefValueSep(" ");
  // The launcher of Windows read both variables; a launcher that finds its homes by itself
  // (Debian's) runs without them.
  for (const char* name : {"ANT_HOME", "JAVA_HOME"}) {
    // A variable that is defined is accepted as it stands; the search below runs just for an
    // undefined one.
    if (IsVariableDefined(name)) continue;
    std::string found;
    if (std::string(name) == "ANT_HOME") {
      auto options = AntOptions();
      std::string launcher;
      if (options && TryExpandExpression("Ant Location", options->GetAntLocation(), launcher, false))
        found = LauncherAntHome(launcher);
    } else {
      found = JdkOnPath();
    }
    // Without the variable and without a home that can be found, the run ends here with an error,
    // before the build file is looked at.
    if (found.empty()) {
      SendMessage(std::string(name) + " environment variable not set.", TStatusTag::Error);
      return false;
    }
    // The home found serves this message and the test above; it is not put into the environment.
    SendMessage(std::string(name) + " is not set; the launcher finds " + found + " by itself.", TStatusTag::Information);
  }
  // llNormal adds no switch and leaves Ant at its own default level.
  if (FLogLevel == llQuiet) add("-quiet", "", qtNone, qtNone);
  else if (FLogLevel == llVerbose) add("-verbose", "", qtNone, qtNone);

  std::string buildFile;
  if (!TryExpandExpression("Build File", FBuildFile, buildFile, true)) return false;
  std::error_code ec;
  // The error_code overload makes an unreadable path count as missing instead of throwing out of
  // the action.
  if (!std::filesystem::is_regular_file(buildFile, ec)) {
    SendMessage("Build file does not exist : " + buildFile, TStatusTag::Error);
    return false;
  }
  add("-buildfile", buildFile, qtDouble, qtDouble);

  for (int i = 0; i < FProperties.Count(); ++i) {
    const std::string rawName = FProperties.Names(i);
    // A line with a blank name is skipped, since it would otherwise produce "-D=value".
    if (Trim(rawName).empty()) continue;
    std::string name, value;
    if (!TryExpandExpression("Property", rawName, name, true)) return false;
    // The value is looked up under the raw name, because the expanded name need not occur in the
    // list. Name and value are then expanded separately.
    if (!TryExpandExpression("Value", FProperties.Values(rawName), value, true)) return false;
    // The whole "-Dname=value" is one argument, however many blanks or quotes the value holds.
    add("", "-D" + name + "=" + value, qtDouble, qtNone);
  }

  std::string propFile;
  if (!TryExpandExpression("Property file", FPropFile, propFile, false)) return false;
  // The property file is optional: a result that is empty or blank after expansion adds no switch.
  if (!Trim(propFile).empty()) add("-propertyfile", Trim(propFile), qtDouble, qtDouble);
  if (FEmacsFlag) add("-emacs", "", qtNone, qtNone);
  // The log file and the logger class are expanded only when their flags are on, so leftover text
  // behind a cleared flag can't fail the run.
  if (FOutputToLog) {
    std::string logFile;
    if (!TryExpandExpression("Logfile", FLogFile, logFile, true)) return false;
    add("-logfile", logFile, qtDouble, qtDouble);
  }
  if (FCustomLogger) {
    std::string logger;
    if (!TryExpandExpression("Custom Logger Class", FLoggerClass, logger, true)) return false;
    add("-logger", logger, qtAutoDouble, qtAutoDouble);
  }
  std::string targets;
  if (!TryExpandExpression("Targets", FTargets, targets, false)) return false;
  if (!targets.empty()) {
    // The log line shows the targets as one unsplit text, while the process gets them one by one
    // from the loop below.
    shown.AddArgument("", targets, qtNone);
    // Targets are separated by blanks: each one is an argument of its own.
    size_t start = 0;
    // Runs of blanks yield no empty arguments. For "clean  build" (two blanks) the first pass adds
    // "clean" and moves start to 6, the second finds end equal to start and adds nothing, and the
    // third adds "build" from 7 to 12.
    while (start < targets.size()) {
      size_t end = targets.find(' ', start);
      if (end == std::string::npos) end = targets.size();
      if (end > start) builder.AddArgument("", targets.substr(start, end - start), qtDouble);
      start = end + 1;
    }
  }
  return true;
}

// The arguments come first, so errors about homes, build file or properties are logged before the
// launcher's path is expanded. FAntCommand changes only when both steps succeed.
bool TAntAction::GetCommandLine(ICommandLineBuilder& builder) {
  auto shown = NewCommandLineBuilder();
  if (!BuildArguments(builder, *shown)) return false;
  auto options = AntOptions();
  if (!TryExpandExpression("Ant Location", options ? options->GetAntLocation() : std::string(), FLocation, true)) {
    SendMessage("Ant.bat not found, check location in Options", TStatusTag::Error);
    return false;
  }
  FAntCommand = "\"" + FLocation + "\" " + shown->GetAsString();
  SendMessage("Ant Command : " + FAntCommand, TStatusTag::Information);
  return true;
}

// The result keeps its trailing slash: "/work/app/build.xml" gives "/work/app/", and a bare
// "build.xml" gives an empty string. A failing expansion also gives an empty string, as
// BuildArguments is the place that reports it.
std::string TAntAction::GetStartingDir(const std::string&) {
  std::string buildFile;
  try {
    buildFile = ExpandExpression(FBuildFile, true);
  } catch (const std::exception&) {
    return {};
  }
  auto slash = buildFile.find_last_of('/');
  return slash == std::string::npos ? std::string() : buildFile.substr(0, slash + 1);
}

void TAntAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWExecuteAbstractAction::BeforeExecute(builder);
  // Without this reset, error output from an earlier run of the same action would fail the next
  // one.
  FStdErrSeen = false;
}

void TAntAction::OnStdErrData(const std::shared_ptr<IProcess>& process, const std::string& text) {
  TKWExecuteAbstractAction::OnStdErrData(process, text);
  FStdErrSeen = true;
}

bool TAntAction::InterpretResult(uint32_t exitCode) {
  // A nonzero exit code fails at once, so the message about warnings appears just for runs that
  // Ant itself reported as successful.
  if (exitCode != 0) return false;
  if (FFailOnWarnings && FStdErrSeen) {
    SendMessage("\"Fail on Warnings\" property enabled. Failing because of Error/Warning log messages.",
                TStatusTag::Error);
    return false;
  }
  return true;
}

void TAntAction::OnFailure(int64_t) { SendMessage("Failed", TStatusTag::Error); }

} // namespace Orvel::KWJava
