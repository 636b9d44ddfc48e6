/*
 * Turns the action's properties into a command line, runs the chosen resource compiler from the
 * IDE's folder and reports its output as messages. Execute finds the IDE root through a variable
 * named after the compiler version, picks the tool, and calls the matching Get...CommandLine
 * method, all of which end in CommandLine. Most failures become an error message and a false
 * result, but a version out of range is raised as an exception. The registration at the end binds
 * the fields to property names and puts the action on its page.
 */
#include "Packages/KWDelphiW32/KWBorlandResourceCompiler.h"

#include <filesystem>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Process/Orvel.Core.Utils.RunProcess.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"
#include "Packages/KWDelphiW32/KWDelphiUtils.h"

namespace Orvel {

namespace {

// Both quotes must be there; the length test keeps a single quote character from counting as a
// pair.
std::string Unquoted(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

} // namespace

// The flags say which options the tool may receive: mbcs allows -m, cgrc allows the resinator
// option. With verbose output, include path inc and script my app.rc the result is -v -i"inc" "my
// app.rc".
std::string TCustomBorlandResourceCompilerAction::CommandLine(bool mbcs, bool cgrc) {
  std::string line;
  if (FVerboseOutput) line = "-v";
  if (mbcs && FEnableMBCS) line += " -m ";
  if (!Trim(FIncludePath).empty()) line += " -i\"" + Trim(ExpandExpression(FIncludePath, true)) + "\"";
  if (!FOutputFileName.empty()) line += " -fo\"" + Trim(ExpandExpression(FOutputFileName, true)) + "\"";
  std::string extra = ExpandExpression(FExtraParams, true);
  if (!extra.empty()) line += " " + extra;
  if (cgrc && FCompilerVersion >= Delphi13) line += " -= ..\\bin64\\resinator.exe";
  // Quotes the user typed are removed first and put back only for a name with a space, so they are
  // never doubled.
  std::string script = Unquoted(ExpandExpression(FScriptFile, true));
  return line + " " + (script.find(' ') != std::string::npos ? "\"" + script + "\"" : script);
}

bool TCustomBorlandResourceCompilerAction::Execute() {
  // Checked before the cast and outside the try block, so this exception reaches the caller.
  if (FCompilerVersion < 0 || FCompilerVersion >= kCompilerVersionCount)
    throw EArgumentOutOfRangeException("Invalid compiler version : " + IntToStr(FCompilerVersion));
  const auto version = static_cast<TCompilerVersion>(FCompilerVersion);
  // An IDE that is not installed defines no variables: its root is as unknown as an empty one.
  const std::string rootVariable = CompilerVersionToVariablePrefix(version) + "DIR";
  const std::string root = IsVariableDefined(rootVariable) ? ExpandExpression("%" + rootVariable + "%", true) : std::string();
  if (root.empty()) {
    SendMessage("Unable to locate resource compiler", TStatusTag::Error);
    return false;
  }
  // Declared outside the try block so that the handler can name the tool.
  std::string tool;
  try {
    struct TTool {
      const char* Tail;
      const char* Name;
    };
    // Indexed by TResCompiler, so the rows must keep the order of that enum.
    static const TTool kTools[] = {{"\\bin\\brcc32.exe", "brcc32.exe"},
                                   {"\\bin\\cgrc.exe", "cgrc.exe"},
                                   {"\\bin\\rc.exe", "rc.exe"},
                                   {"\\bin64\\resinator.exe", "resinator"}};
    // Below Delphi 2010 the ResCompiler property is ignored.
    const TResCompiler choice = version < Delphi2010 ? brcc32 : FResCompiler;
    tool = AppendWindowsTail(root, kTools[choice].Tail);
    std::error_code ec;
    // With an error code, a failed query counts as "not found" instead of throwing.
    if (!std::filesystem::exists(tool, ec)) {
      SendMessage(std::string(kTools[choice].Name) + " not found at : " + tool, TStatusTag::Error);
      return false;
    }
    std::string params = choice == brcc32 ? GetBRCCCommandLine()
                         : choice == cgrc ? GetCGRCCommandLine()
                         : choice == rc   ? GetRCCommandLine()
                                          : GetResinatorCommandLine();
    SendMessage(params, TStatusTag::Information);
    // The tool runs in the script's folder. The quotes have to go first, or they would become part
    // of the path.
    std::string folder = std::filesystem::path(Unquoted(ExpandExpression(FScriptFile, true))).parent_path().string();
    TStringList output;
    // Passing the terminate event goes with SetCanTerminate(true) in the constructor. Only exit
    // code 0 counts as success.
    int32_t code = RunProcess(tool, params, true, true, folder, &output, TerminateEvent());
    SendMessage(output.Text(), TStatusTag::Information);
    return code == 0;
  } catch (const Exception& e) {
    SendMessage("Unable to Execute Resource Compiler (" + tool + ") : " + tool, TStatusTag::Error);
    SendMessage(std::string("--> ") + e.what(), TStatusTag::Error);
    return false;
  }
}

// Tests the script name alone; the version range and the presence of the tool are checked in
// Execute.
bool TCustomBorlandResourceCompilerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!FScriptFile.empty()) return true;
  error->AddError("Script File", "Script file has not been set");
  return false;
}

void TCustomBorlandResourceCompilerAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  for (const char* line : {"ScriptFile=Resource Script File (.rc) to compile", "EnableMBCS=Enable Multi-Byte character Support",
                           "VerboseOutput=Enable Verbose Compiler Output",
                           "CompilerVersion=Resource Compiler Version (ie brcc32 from which version of Delphi)",
                           "ResCompiler=When using Delphi 2010 or above allows you to select which resource compiler to use",
                           "OutputFileName=Output File Name", "IncludePath=Include Path",
                           "ExtraParams=Use to pass other parameters to brcc32"})
    list.Add(line);
}

void TCustomBorlandResourceCompilerAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Compiler]", "ScriptFile=Script File", "EnableMBCS=Enable MBCS", "VerboseOutput=Verbose Output",
                           "CompilerVersion=Compiler Version", "ResCompiler=Resource Compiler",
                           "OutputFileName=Output File Name", "IncludePath=Include Path", "ExtraParams=Extra Parameters"})
    list.Add(line);
}

// Registers no properties; the derived class binds the inherited fields.
ORVEL_DEFINE_CLASS(TCustomBorlandResourceCompilerAction, b) { (void)b; }

// The defaults repeat the field initialisers in the header (false, 26, rc), so a change to one
// needs the same change to the other.
ORVEL_DEFINE_CLASS(TBorlandResourceCompilerAction, b) {
  using A = TBorlandResourceCompilerAction;
  KWActionInfo(b, "Embarcadero Resource Compiler");
  b.ClassAttr<SerializeAsAttribute>("TBorlandResourceCompilerAction");
  b.Prop("ScriptFile", &A::FScriptFile);
  b.Prop("OutputFileName", &A::FOutputFileName);
  b.Prop("VerboseOutput", &A::FVerboseOutput).Default(false);
  b.Prop("CompilerVersion", &A::FCompilerVersion).Default(26);
  b.Prop("IncludePath", &A::FIncludePath);
  b.Prop("EnableMBCS", &A::FEnableMBCS).Default(false);
  b.Prop("ExtraParams", &A::FExtraParams);
  b.Prop("ResCompiler", &A::FResCompiler).Default(rc);
}

} // namespace Orvel

namespace Orvel::KWBorlandResourceCompiler {

void RegisterActions(bool /*isIDE*/) {
  // The two property editors of the editor have no counterpart here; the page is the editor.
  RegisterAction<TBorlandResourceCompilerAction>("Compilers", "BRCC");
}

} // namespace Orvel::KWBorlandResourceCompiler
