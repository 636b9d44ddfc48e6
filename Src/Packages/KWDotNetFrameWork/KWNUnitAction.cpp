/*
 * Runs the NUnit 2.6 or 3.0 console and turns its result file into an outcome and metrics.
 * GetExecutable picks the program for the chosen version, and GetCommandLine writes that version's
 * switches. Along the way ChooseResultPath sets FResultPath and FResultIsTemporary.
 * InterpretResult depends on both, so it must follow GetCommandLine in the same run. It loads the
 * file, deletes it if temporary, announces it to the CI server when asked, and sends the totals.
 */
#include "Packages/KWDotNetFrameWork/KWNUnitAction.h"

#include <filesystem>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Scripting/Orvel.Core.TidewellContext.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"
#include "Packages/KWDotNetFrameWork/KWNUnitOptions.h"

namespace Orvel {

namespace fs = std::filesystem;

namespace {

// Gives the lower-case words that CIServiceLine puts in its attributes.
const char* Bool(bool value) { return value ? "true" : "false"; }

// A missing context counts as not running under the server.
bool UnderCI() {
  auto context = TidewellContext::TidewellContext();
  return context && context->GetIsRunningUnderTidewell();
}

} // namespace

ORVEL_DEFINE_CLASS(TKWNUnitAction, b) {
  using C = TKWNUnitAction;
  KWActionInfo(b, "NUnit");
  b.ClassAttr<SerializeAsAttribute>("action.nunit.execute");
  b.Prop("UseProjectFile", &C::FUseProjectFile).Default(true);
  b.Prop("ProjectFile", &C::FProjectFile);
  b.Strings("Assemblies", &C::FAssemblies);
  b.Prop("Fixture", &C::FFixture);
  b.Prop("XMLOutputFile", &C::FXMLOutputFile);
  b.Prop("TransformFile", &C::FTransformFile);
  b.Prop("NoLogo", &C::FNoLogo);
  b.Prop("XMLToConsole", &C::FXMLToConsole);
  b.Prop("ProjectConfig", &C::FProjectConfig);
  b.Prop("FailIfNoTests", &C::FFailIfNoTests);
  b.Prop("NoThread", &C::FNoThread);
  b.Prop("SetFrameworkVer", &C::FSetFrameworkVer);
  b.Prop("FrameworkVer", &C::FFrameworkVer);
  b.Prop("NoShadow", &C::FNoShadow);
  b.Prop("NUnitVersion", &C::FNUnitVersion).Default(Version26);
  b.Prop("WhereExpression", &C::FWhereExpression);
  b.Prop("CategoryMask", &C::FCategoryMask);
  b.Prop("CategoryMaskType", &C::FCategoryMaskType).Default(TNUnitCategoryMaskType::None);
  b.Prop("TidewellRegisterResults", &C::FTidewellRegisterResults);
  b.Prop("TidewellFailIfTestsFail", &C::FTidewellFailIfTestsFail).Default(true);
  b.Prop("TidewellFailIfTestsError", &C::FTidewellFailIfTestsError).Default(true);
  b.Prop("TidewellQuiet", &C::FTidewellQuiet);
  b.Prop("TidewellVerbose", &C::FTidewellVerbose);
}

TKWNUnitAction::TKWNUnitAction() {
  FUseOutputCallback = true;
  FRedirectStdErr = true;
}

TKWNUnitAction::~TKWNUnitAction() = default;

// Lists assemblies by file name only: "C:\a\x.dll" and "C:\b\y.dll" show as "[ x.dll, y.dll ]".
// The text is unexpanded; InterpretResult expands it for the run name.
std::string TKWNUnitAction::GetFormattedDescription() const {
  if (FUseProjectFile) return GetActionName() + " [ " + FProjectFile + " ]";
  std::string names;
  for (int i = 0; i < FAssemblies.Count(); ++i) {
    const std::string line = FAssemblies[i];
    const auto slash = line.find_last_of("/\\");
    names += (i ? ", " : "") + (slash == std::string::npos ? line : line.substr(slash + 1));
  }
  return GetActionName() + " [ " + names + " ]";
}

// Carries on after a failed check so that the user sees the problems together.
bool TKWNUnitAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWExecuteAbstractAction::Validate(error);
  if (GetExecutable().empty()) {
    auto options = NUnitOptions();
    error->AddError("NUnit Options",
                    std::string("Path to nunit-console.exe not defined for [") +
                        (FNUnitVersion == Version30 ? "NUnit 3.0" : "NUnit 2.6") + "]",
                    options ? std::dynamic_pointer_cast<IInterface>(options) : nullptr);
    ok = false;
  }
  // Require stands before "&& ok" on purpose. The other way round, an earlier failure would
  // short-circuit the call and its message would be lost.
  if (FUseProjectFile) ok = Require(error, FProjectFile.empty(), "Project File", "Project file has not been set") && ok;
  else ok = Require(error, FAssemblies.Count() == 0, "Assemblies", "No assemblies have been specified") && ok;
  return ok;
}

// NUnit 2.6 switches take one dash and those of 3.0 two: "xml=" becomes "-xml=" or "--xml=".
std::string TKWNUnitAction::Switch(const std::string& name) const {
  return (FNUnitVersion == Version30 ? "--" : "-") + name;
}

// A project file takes the place of the assembly list; otherwise each assembly becomes an argument
// of its own. The first failed expansion ends the command line.
bool TKWNUnitAction::AddTests(ICommandLineBuilder& builder) {
  std::string value;
  if (FUseProjectFile) {
    if (!TryExpandExpression("Project File", FProjectFile, value, true)) return false;
    builder.AddArgument("", value, qtDouble);
    return true;
  }
  for (int i = 0; i < FAssemblies.Count(); ++i) {
    if (!TryExpandExpression("Assembly", FAssemblies[i], value, false)) return false;
    builder.AddArgument("", value, qtDouble);
  }
  return true;
}

// Returns true without adding anything when the option is off or the version expands to nothing;
// false means only a failed expansion. "v4.0" with the prefix "-" gives "-framework:net-4.0".
bool TKWNUnitAction::AddFramework(ICommandLineBuilder& builder, const char* prefix) {
  if (!FSetFrameworkVer) return true;
  std::string version;
  for (char c : FFrameworkVer)
    if (c != 'v' && c != 'V') version += c;
  std::string expanded;
  if (!TryExpandExpression("FrameworkVer", version, expanded, false)) return false;
  if (!expanded.empty()) builder.AddArgument(std::string(prefix) + "framework:net-" + expanded, "", qtNone);
  return true;
}

// Fixes where this run writes its results. Without a configured file a temporary one is used, and
// the flag tells InterpretResult to delete it afterwards.
bool TKWNUnitAction::ChooseResultPath() {
  if (!TryExpandExpression("XMLOutputFile", FXMLOutputFile, FResultPath, false)) return false;
  FResultIsTemporary = FResultPath.empty();
  if (FResultIsTemporary) {
    FResultPath = TFileInfo::GetTemporaryFileName("KWN");
    return true;
  }
  // What the reader finds afterwards must be this run's.
  std::error_code ec;
  // The error-code overloads do not throw, and a file that was not there is no error. The exists
  // test below decides whether an old file is really still in the way.
  fs::remove(FResultPath, ec);
  if (fs::exists(FResultPath, ec)) {
    SendMessage("Could not remove the previous NUnit results file: " + FResultPath, TStatusTag::Error);
    return false;
  }
  return true;
}

bool TKWNUnitAction::GetCommandLine(ICommandLineBuilder& builder) {
  // Checked up front, because the branch below treats whatever is not 2.6 as 3.0.
  if (FNUnitVersion != Version26 && FNUnitVersion != Version30)
    throw Exception("Unknown NUnit version selected in action. Unable to generate command line.");
  // The switch names below already end in "=" or ":", so nothing may be put between name and
  // value.
  builder.SetDefValueSep("");
  if (!AddTests(builder)) return false;
  std::string value;
  if (FNUnitVersion == Version26) {
    if (!AddFramework(builder, "-")) return false;
    if (!TryExpandExpression("Fixture", FFixture, value, false)) return false;
    if (!value.empty()) builder.AddArgument(Switch("fixture="), value, qtDouble);
    if (!ChooseResultPath()) return false;
    // The result path is always passed, even if the user set none, since InterpretResult has to
    // find the file.
    builder.AddArgument(Switch("xml="), FResultPath, qtDouble);
    if (!TryExpandExpression("TransformFile", FTransformFile, value, false)) return false;
    if (!value.empty()) builder.AddArgument(Switch("transform="), value, qtDouble);
    if (!TryExpandExpression("ProjectConfig", FProjectConfig, value, false)) return false;
    if (!value.empty()) builder.AddArgument(Switch("config="), value, qtDouble);
    if (FNoLogo) builder.AddArgument(Switch("nologo"), "", qtDouble);
    if (FXMLToConsole) builder.AddArgument(Switch("xmlConsole"), "", qtDouble);
    if (FNoThread) builder.AddArgument(Switch("nothread"), "", qtDouble);
    if (FNoShadow) builder.AddArgument(Switch("noshadow"), "", qtDouble);
    // Category masks apply to 2.6 only; the 3.0 branch filters with the where expression instead.
    if (FCategoryMaskType != TNUnitCategoryMaskType::None) {
      if (!TryExpandExpression("CategoryMask", FCategoryMask, value, false)) return false;
      builder.AddArgument(Switch(FCategoryMaskType == TNUnitCategoryMaskType::Include ? "Include:" : "Exclude:"), value,
                          qtDouble);
    }
  } else {
    if (!AddFramework(builder, "--")) return false;
    if (!TryExpandExpression("Fixture", FFixture, value, false)) return false;
    if (!value.empty()) builder.AddArgument("--test=", value, qtDouble);
    std::string transform;
    // Expanded before the result argument because 3.0 takes the transform as part of it:
    // "out.xml;transform=t.xslt". Version 2.6 has a separate switch for it.
    if (!TryExpandExpression("TransformFile", FTransformFile, transform, false)) return false;
    if (!ChooseResultPath()) return false;
    builder.AddArgument("--result=", transform.empty() ? FResultPath : FResultPath + ";transform=" + transform, qtDouble);
    if (!TryExpandExpression("ProjectConfig", FProjectConfig, value, false)) return false;
    if (!value.empty()) builder.AddArgument("--config=", value, qtDouble);
    if (FNoLogo) builder.AddArgument("--noheader", "", qtDouble);
    // The test is inverted compared with 2.6. That console shadow-copies unless told not to, while
    // 3.0 does so only on request.
    if (!FNoShadow) builder.AddArgument("--shadowcopy", "", qtDouble);
    if (!TryExpandExpression("WhereExpression", FWhereExpression, value, false)) return false;
    if (!value.empty()) builder.AddArgument("--where=", value, qtDouble);
    builder.AddArgument("--trace=Verbose", "", qtDouble);
  }
  SendMessage("Command Line: " + builder.GetAsLogString(), TStatusTag::Information);
  return true;
}

// An empty string means that the options object or the location is missing, which Validate
// reports. A version outside the two known ones raises instead.
std::string TKWNUnitAction::GetExecutable() {
  auto options = NUnitOptions();
  switch (FNUnitVersion) {
    case Version30: return options ? options->GetNUnit30Location() : std::string();
    case Version26: return options ? options->GetNUnitLocation() : std::string();
  }
  throw Exception("Unknown NUnit version selected in action. Unable to get NUnit console runners location.");
}

// Uses the folder of the project file or of the first assembly, and the folder of the console
// program if that comes out empty. A failed expansion is logged and handled like an empty path, so
// it does not stop the run here.
std::string TKWNUnitAction::GetStartingDir(const std::string& programFile) {
  std::string first;
  try {
    if (FUseProjectFile) first = ExpandExpression(FProjectFile, true);
    else if (FAssemblies.Count() > 0) first = ExpandExpression(FAssemblies[0], true);
  } catch (const std::exception& e) {
    SendMessage(e.what(), TStatusTag::Error);
    first.clear();
  }
  const std::string folder = KWDotNetUtils::FolderOf(first);
  return folder.empty() ? KWDotNetUtils::FolderOf(programFile) : folder;
}

std::string TKWNUnitAction::CIServiceLine() const {
  // The path goes in as it stands; the server reads the line so.
  return "@@tidewell[importUnitTestResults type='nunit' filePatterns='" + FResultPath + "' failIfTestFails='" +
         Bool(FTidewellFailIfTestsFail) + "' failIfTestErrors='" + Bool(FTidewellFailIfTestsError) + "' quiet='" +
         Bool(FTidewellQuiet) + "' verbose='" + Bool(FTidewellVerbose) + "']";
}

// Starts from the exit code, where only 0 is success, but reads the results in either case so that
// failed tests are reported too. Results that cannot be loaded fail the action even after exit
// code 0. The file is then left in place and its path logged.
bool TKWNUnitAction::InterpretResult(uint32_t exitCode) {
  bool result = exitCode == 0;
  TKWArrayOfNUnitTestResult results;
  try {
    results = TNUnitUtils::LoadNUnitResultsFile(FNUnitVersion, FResultPath, Now());
  } catch (const std::exception& e) {
    SendMessage(std::string("Could not interpret NUnit results: ") + e.what(), TStatusTag::Error);
    SendMessage("NUnit test results file: " + FResultPath, TStatusTag::Error);
    return false;
  }
  // The file has been loaded by now and can go. The CI server would have to read it later, so a
  // temporary file earns a warning instead of a registration.
  if (FResultIsTemporary) {
    if (FTidewellRegisterResults && UnderCI())
      SendMessage("Action using temporary file for results, cannot register with Tidewell CI", TStatusTag::Warning);
    std::error_code ec;
    // A failed delete is ignored and does not affect the outcome.
    fs::remove(FResultPath, ec);
  } else if (FTidewellRegisterResults && UnderCI()) {
    SendMessage(CIServiceLine(), TStatusTag::Information);
  }
  auto run = GetResultsTotal(results, ExpandExpression(GetFormattedDescription(), false));
  // Adds up the time of executed tests only, in 64 bits; the sum is narrowed to int when sent.
  int64_t total = 0;
  for (const auto& r : results)
    if (r.Executed) total += r.Time;
  SendMetricString("Unit_Tests", "Test_Results", run->AsXmlString(), false);
  SendMetricString("Unit_Tests", "Test_Run_Name", run->Name, false);
  SendMetricInt("Unit_Tests", "Tests_Successful", run->TotalPassed, false);
  SendMetricInt("Unit_Tests", "Tests_Failed", run->TotalFailed, false);
  SendMetricInt("Unit_Tests", "Tests_Not_Run", run->TotalNotRun, false);
  SendMetricInt("Unit_Tests", "Tests_Run_Time", static_cast<int>(total), false);
  // Tests that were not run do not count here. With 0 passed, 0 failed and 5 not run, the action
  // fails despite exit code 0 if this option is on.
  if (FFailIfNoTests && run->TotalPassed == 0 && run->TotalFailed == 0) result = false;
  return result;
}

} // namespace Orvel
