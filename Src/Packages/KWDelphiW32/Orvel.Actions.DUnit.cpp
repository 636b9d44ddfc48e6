/*
 * Runs a test program and turns its XML report into counts, metrics and variables. GetCommandLine
 * expands the report path into FReportPath, and the later steps rely on it: BeforeExecute deletes
 * the old file, InterpretResult announces the new one and has it read. InterpretReportFile yields
 * one result per test case, which InterpretResult then counts to decide success. IsVantrel selects
 * the differences between the two actions: argument form, accepted exit codes, test clock and
 * metrics.
 */
#include "Packages/KWDelphiW32/Orvel.Actions.DUnit.h"

#include <cmath>
#include <filesystem>

#include "Core/BuiltinActions/Orvel.Core.Actions.Registration.h"
#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Scripting/Orvel.Core.TidewellContext.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Packages/KWDelphiW32/KWDelphiXMLUtils.h"

namespace Orvel {

namespace {

namespace fs = std::filesystem;

// A node that is not an element, a missing attribute and an empty one all give an empty string, so
// callers cannot tell them apart.
std::string Attribute(const std::shared_ptr<IXMLDOMNode>& node, const char* name) {
  auto element = std::dynamic_pointer_cast<IXMLDOMElement>(node);
  if (!element) return {};
  Variant v = element->getAttribute(name);
  return v.IsEmptyOrNull() ? std::string() : VarToStr(v);
}

// "True"/"False" in any case, or a number; anything else (a missing attribute too) raises.
bool BooleanAttribute(const std::shared_ptr<IXMLDOMNode>& node, const char* name) {
  const std::string text = Attribute(node, name);
  if (SameText(text, "true")) return true;
  if (SameText(text, "false")) return false;
  long long number = 0;
  if (TryStrToInt64(text, number)) return number != 0;
  throw EConvertError("'" + text + "' is not a valid boolean value");
}

// Seconds as the test framework writes them, with "." first; the user's format reads the rest.
int64_t Milliseconds(const std::string& text) {
  double seconds = 0;
  // Unreadable or missing text counts as 0 ms instead of failing the run.
  if (!TryStrToFloat(text, seconds, TFormatSettings::Invariant()) && !TryStrToFloat(text, seconds)) return 0;
  // Rounds to the nearest millisecond: "0.015" gives 15, even if the product falls just below it
  // in floating point.
  return static_cast<int64_t>(std::llround(seconds * 1000));
}

std::string ChildText(const std::shared_ptr<IXMLDOMNode>& node, const char* path) {
  auto child = node->selectSingleNode(path);
  return child ? Trim(child->text()) : std::string();
}

// A value of a CI service message: "|", "'" and "]" are written "||", "|'" and "|]".
std::string ServiceEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The values stand between single quotes inside square brackets, so an unescaped quote or
    // bracket would end them early: a]b is written a|]b.
    if (c == '|' || c == '\'' || c == ']') out += '|';
    out += c;
  }
  return out;
}

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

} // namespace

std::string TKWTestRunnerAction::GetFormattedDescription() const {
  return GetActionName() + " [ " + fs::path(FTestExecutable).filename().string() + " ]";
}

// Both fields are checked before returning, so the user sees both messages at once. Only blank
// text is rejected; whether the executable exists is tested in GetExecutable, after its expression
// is expanded.
bool TKWTestRunnerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = true;
  if (Trim(FTestExecutable).empty()) {
    error->AddError("TestExecutable", IsVantrel() ? "Please specify a Vantrel test executable"
                                                  : "Please specify a DUnit test executable");
    ok = false;
  }
  if (Trim(FXMLReportFile).empty()) {
    error->AddError("XMLReportFile", "Please specify the XML Report File");
    ok = false;
  }
  return ok;
}

bool TKWTestRunnerAction::GetCommandLine(ICommandLineBuilder& builder) {
  // Writes the expanded path to the FReportPath field, not to a local, because the steps after the
  // run need the same path.
  if (!TryExpandExpression("XMLReportFile", FXMLReportFile, FReportPath, true)) return false;
  if (IsVantrel()) {
    // The Vantrel program takes the path as the value of --xml, with a colon as separator; the
    // DUnit one takes it as a bare argument.
    builder.SetDefValueSep(":");
    builder.AddArgument("--xml", FReportPath, qtAutoDouble);
  } else {
    builder.AddArgument("", FReportPath, qtAutoDouble);
  }
  return true;
}

std::string TKWTestRunnerAction::GetExecutable() {
  std::string path;
  // An empty result means there is no program to start, either because the expression failed or
  // because the file is missing.
  if (!TryExpandExpression("TestExecutable", FTestExecutable, path, true)) return {};
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  SendMessage("File : [" + path + "] - does not exist", TStatusTag::Error);
  return {};
}

void TKWTestRunnerAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWExecuteAbstractAction::BeforeExecute(builder);
  FReportRead = false;
  std::error_code ec;
  // Removes the report of an earlier run, so that a program that ends without writing one is not
  // judged by old results. A missing file is no error here.
  fs::remove(FReportPath, ec);
  // The start of the run, from which the test cases' times are laid out.
  if (!IsVantrel()) FClock = Now();
}

// Appends to the given list without clearing it. A report with no test cases still returns true
// and adds nothing.
bool TKWTestRunnerAction::InterpretReportFile(TKWArrayOfNUnitTestResult& results) {
  std::error_code ec;
  if (!fs::exists(FReportPath, ec)) {
    SendMessage("Report File : [" + FReportPath + "] not found.", TStatusTag::Error);
    return false;
  }
  std::shared_ptr<IXMLDOMDocument2> doc;
  try {
    doc = LoadXMLDocument(FReportPath, "", false);
  } catch (const std::exception& e) {
    SendMessage("Error loading report file : " + FReportPath, TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  // The double slash finds test cases at any depth, so nested suites come out as one flat list.
  auto nodes = doc->selectNodes("//test-case");
  for (int i = 0; nodes && i < nodes->length(); ++i) {
    auto node = nodes->item(i);
    TKWUnitTestResult r;
    r.Name = Attribute(node, "name");
    r.Executed = BooleanAttribute(node, "executed");
    // The success and time attributes are read only for executed cases; a skipped case without
    // them therefore does not raise.
    if (r.Executed) {
      r.Result = BooleanAttribute(node, "success");
      r.Time = Milliseconds(Attribute(node, "time"));
      if (!IsVantrel()) {
        r.StartTime = FClock;
        // The report gives durations only, so cases are placed one after another. A TDateTime
        // counts days, hence the division: cases of 250 ms and 1000 ms span 0 to 250 and 250 to
        // 1250 ms after the start.
        FClock += static_cast<double>(r.Time) / MSecsPerDay;
        r.EndTime = FClock;
      }
      if (!r.Result) {
        r.Message = ChildText(node, "failure/message");
        r.StackTrace = ChildText(node, "failure/stack-trace");
      }
    }
    results.push_back(std::move(r));
  }
  FReportRead = true;
  return true;
}

std::string TKWTestRunnerAction::TidewellServiceLine() const {
  return "@@tidewell[importUnitTestResults type='" + LowerCase(FXMLLoggerType) + "' filePatterns='" +
         ServiceEscaped(FReportPath) + "' failIfTestFails='" + TrueFalse(FTidewellFailIfTestsFail) +
         "' failIfTestErrors='" + TrueFalse(FTidewellFailIfTestsError) + "' quiet='" + TrueFalse(FTidewellQuiet) +
         "' verbose='" + TrueFalse(FTidewellVerbose) + "']";
}

bool TKWTestRunnerAction::InterpretResult(uint32_t exitCode) {
  // The Vantrel action also accepts exit code 1 and lets the report decide; the DUnit action
  // accepts only 0.
  const bool ok = exitCode == 0 || (IsVantrel() && exitCode == 1);
  std::error_code ec;
  // Sent before the exit code is judged, so the CI server learns of the report even when the run
  // fails.
  if (FTidewellRegisterResults && TidewellContext::TidewellContext()->GetIsRunningUnderTidewell() && fs::exists(FReportPath, ec))
    SendMessage(TidewellServiceLine(), TStatusTag::Information);
  if (!ok) {
    SendMessage((IsVantrel() ? "Test executable returned exit code [" : "Test executable returned non Zero [") +
                    std::to_string(exitCode) + "]",
                TStatusTag::Error);
    return false;
  }
  // The same action object can run again, so the counts start from zero instead of adding to the
  // last run's.
  FTestsRun = FTestsPassed = FTestTimeMS = FTestsNotRun = FFailed = 0;
  TKWArrayOfNUnitTestResult results;
  try {
    // A missing or unparsable file returns false with its message already logged; a test case with
    // an unreadable executed or success value raises and is logged below.
    if (!InterpretReportFile(results)) return false;
  } catch (const Exception& e) {
    SendMessage(std::string("Could not interpret DUnit results: ") + e.what(), TStatusTag::Error);
    SendMessage("DUnit test results file: " + FReportPath, TStatusTag::Error);
    return false;
  }
  for (const auto& r : results) {
    if (!r.Executed) {
      ++FTestsNotRun;
      continue;
    }
    FTestTimeMS += static_cast<int32_t>(r.Time);
    if (r.Result) ++FTestsPassed;
    else ++FFailed;
  }
  // Skipped cases are left out of the total: three passed, one failed and one skipped give 4 run
  // and 1 not run.
  FTestsRun = FTestsPassed + FFailed;
  // The Vantrel action keeps its results to itself.
  if (!IsVantrel()) {
    auto run = GetResultsTotal(results, ExpandExpression(GetDescription(), false));
    SendMetricString("Unit_Tests", "Test_Results", run->AsXmlString(), false);
    SendMetricString("Unit_Tests", "Test_Run_Name", run->Name, false);
    SendMetricInt("Unit_Tests", "Tests_Successful", run->TotalPassed, false);
    SendMetricInt("Unit_Tests", "Tests_Failed", run->TotalFailed, false);
    SendMetricInt("Unit_Tests", "Tests_Not_Run", run->TotalNotRun, false);
    SendMetricInt("Unit_Tests", "Tests_Run_Time", static_cast<int>(run->TotalDuration), false);
  }
  const std::pair<const std::string*, int> variables[] = {
      {&FPassedVariableName, FTestsPassed}, {&FFailedVariableName, FFailed}, {&FTestTimeVariable, FTestTimeMS}};
  // Variables are set before the failure check below, so a run that fails because of its tests
  // still delivers its counts. An empty name means the value is not wanted.
  for (const auto& [name, value] : variables)
    if (!name->empty()) SetVariable(*name, Variant(value));
  if (FFailIfTestFailures && FFailed > 0) {
    SendMessage(Format("Fail if Failures is set and %d tests failed", {FFailed}), TStatusTag::Error);
    return false;
  }
  return true;
}

ORVEL_DEFINE_CLASS(TKWTestRunnerAction, b) {
  using A = TKWTestRunnerAction;
  // The defaults given below repeat the field initialisers in the header; keep the two in step.
  b.Prop("TestExecutable", &A::FTestExecutable);
  b.Prop("XMLReportFile", &A::FXMLReportFile);
  b.Prop("FailIfTestFailures", &A::FFailIfTestFailures).Default(true);
  AsVariableName(b.Prop("PassedVariableName", &A::FPassedVariableName));
  AsVariableName(b.Prop("FailedVariableName", &A::FFailedVariableName));
  AsVariableName(b.Prop("TestTimeVariable", &A::FTestTimeVariable));
  // The four counts are bound to getters alone, with no setter, as they are results of a run.
  b.Prop("TestsRun", &A::GetTestsRun);
  b.Prop("TestsPassed", &A::GetTestsPassed);
  b.Prop("TestTimeMS", &A::GetTestTimeMS);
  b.Prop("TestsNotRun", &A::GetTestsNotRun);
  b.Prop("TidewellRegisterResults", &A::FTidewellRegisterResults).Default(false);
  b.Prop("TidewellFailIfTestsFail", &A::FTidewellFailIfTestsFail).Default(false);
  b.Prop("TidewellFailIfTestsError", &A::FTidewellFailIfTestsError).Default(false);
  b.Prop("TidewellQuiet", &A::FTidewellQuiet).Default(false);
  b.Prop("TidewellVerbose", &A::FTidewellVerbose).Default(false);
  b.Prop("XMLLoggerType", &A::FXMLLoggerType);
}

ORVEL_DEFINE_CLASS(TDUnitAction, b) {
  KWActionInfo(b, "DUnit");
  b.ClassAttr<SerializeAsAttribute>("TDUnitAction");
}

ORVEL_DEFINE_CLASS(TVantrelAction, b) {
  KWActionInfo(b, "Vantrel");
  b.ClassAttr<SerializeAsAttribute>("TVantrelAction");
}

} // namespace Orvel

namespace Orvel::DUnit {

// Both actions share one category and one tag.
void RegisterActions() {
  RegisterAction<TDUnitAction>("Unit Testing", "DUNIT");
  RegisterAction<TVantrelAction>("Unit Testing", "DUNIT");
}

} // namespace Orvel::DUnit
