/*
 * Runs a Java compile by choosing a compiler adapter for the configured JDK and passing it the
 * action and its compiler settings. The action stores the JDK by name; the JDK options resolve
 * that name, and the JDK's compiler type selects both settings and adapter from the factory.
 * Loaded brings the settings into line with the JDK after reading a project, and Execute resolves
 * the name again, so it works with the options as they are at run time.
 */
#include "Packages/KWJava/KWJavaCompiler.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWJava/KWJDKOptions.h"

namespace Orvel::KWJava {

// The base class publishes nothing itself; TKWJavaCompilerAction registers the properties through
// the base's accessors.
ORVEL_DEFINE_CLASS(TCustomJavaCompilerAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TKWJavaCompilerAction, b) {
  using C = TCustomJavaCompilerAction;
  KWActionInfo(b, "Java Compiler", "javac java compile");
  b.ClassAttr<SerializeAsAttribute>("action.java.compile");
  b.Prop("BaseDirectory", &C::GetBaseDirectory, &C::SetBaseDirectory);
  b.Prop("Assertions", &C::GetAssertions, &C::SetAssertions);
  b.Prop("ClassPath", &C::GetClassPath, &C::SetClassPath);
  b.Prop("DisableWarnings", &C::GetDisableWarnings, &C::SetDisableWarnings);
  b.Prop("DestDirectory", &C::GetDestDirectory, &C::SetDestDirectory);
  b.Prop("SourcePath", &C::GetSourcePath, &C::SetSourcePath);
  b.Prop("Encoding", &C::GetEncoding, &C::SetEncoding);
  b.Prop("JVMOptions", &C::GetJVMOptions, &C::SetJVMOptions);
  b.Prop("Verbose", &C::GetVerbose, &C::SetVerbose);
  b.Prop("Deprecation", &C::GetDeprecation, &C::SetDeprecation);
  b.Prop("BootClassPath", &C::GetBootClassPath, &C::SetBootClassPath);
  b.Prop("ExtDirs", &C::GetExtDirs, &C::SetExtDirs);
  b.Prop("DebugOptions", &C::GetDebugOptions, &C::SetDebugOptions);
  b.Prop("AdditionalArgs", &C::GetAdditionalArgs, &C::SetAdditionalArgs);
  b.Prop("SourceFiles", &C::GetSourceFiles, &C::SetSourceFiles);
  b.Prop("Target", &C::GetTarget, &C::SetTarget);
  b.Prop("JDK", &C::GetJDK, &C::SetJDK);
  b.Prop("CompilerType", &C::GetCompilerType, &C::SetCompilerType);
}

TCustomJavaCompilerAction::TCustomJavaCompilerAction() {
  SetCanTerminate(true);
  // A new action starts with the default JDK. Without registered options or any JDK, the name
  // stays empty and Validate reports it.
  if (auto options = JDKOptions())
    if (auto jdk = options->getDefaultJDK()) {
      FJDK = jdk->getName();
      FCompilerSettings = KWJavaCompilerFactory().CreateSettings(jdk->GetCompilerType());
    }
}

TCustomJavaCompilerAction::~TCustomJavaCompilerAction() = default;
TKWJavaCompilerAction::~TKWJavaCompilerAction() = default;

bool TCustomJavaCompilerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool base = TKWAction::Validate(error);
  // Require stands before base, so the JDK is checked even when the inherited validation has
  // failed.
  return Require(error, FJDK.empty(), "JDK", "A JDK has not been specified") && base;
}

void TCustomJavaCompilerAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  for (const char* name : {"CompilerSettings", "DebugOptions", "JDK", "CompilerType"}) list.Add(name);
}

void TCustomJavaCompilerAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  // Bracketed lines are group headings and the others pair a property with its caption. The left
  // side must match a name registered above.
  for (const char* line :
       {"[Compiler Options]", "DisableWarnings=Disable Warnings", "Deprecation=Deprication", "Assertions=Assertions",
        "Verbose=Verbose", "Encoding=Encoding", "[Paths]", "ClassPath=Class Path", "SourcePath=Source Path",
        "[Addtional Options]", "JVMOptions=JVM Options", "AdditionalArgs=Additional Arguments", "[Cross Compiling]",
        "BootClassPath=Boot Class Path", "ExtDirs=Extension Directories", "Target=Target JVM", "[Project]",
        "SourceFiles=Source Files", "DestDirectory=Destination Directory", "BaseDirectory=Base Directory"})
    list.Add(line);
}

// The counterpart of GetChildren: the settings object written there as a child comes back here and
// replaces the one the constructor made. Other children go to the base class.
void TCustomJavaCompilerAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto settings = std::dynamic_pointer_cast<IKWJavaCompilerSettings>(child)) {
    FCompilerSettings = settings;
    return;
  }
  TKWAction::AddChildObject(child);
}

void TCustomJavaCompilerAction::GetChildren(const TSerializeChildProc& proc) {
  TKWAction::GetChildren(proc);
  // The settings can be null, for instance after Loaded found no JDK.
  if (FCompilerSettings) proc(FCompilerSettings);
}

// Runs once the stored values are in place, because it compares the stored compiler type with that
// of the JDK.
void TCustomJavaCompilerAction::Loaded() {
  TKWAction::Loaded();
  auto options = JDKOptions();
  auto jdk = options ? options->getJDKInfoByName(FJDK) : nullptr;
  // A JDK that was deleted keeps its name (the run reports it) but gets the default's settings.
  if (!jdk && options) jdk = options->getDefaultJDK();
  // No JDK is defined at all, so the name is dropped too and Validate will ask for one.
  if (!jdk) {
    FJDK.clear();
    FCompilerSettings.reset();
    return;
  }
  // Settings just read are kept while the type still matches. If the project holds "Sun Javac 1.7"
  // and the JDK now says "Oracle Javac 1.8", they are replaced by fresh settings of the new type.
  if (FCompilerType != jdk->GetCompilerType()) {
    FCompilerSettings.reset();
    FCompilerType = jdk->GetCompilerType();
    FCompilerSettings = KWJavaCompilerFactory().CreateSettings(FCompilerType);
  }
}

bool TCustomJavaCompilerAction::Execute() {
  auto options = JDKOptions();
  // Unlike Loaded, the run doesn't fall back to the default JDK: an unknown name is an error, so a
  // project is never compiled with another JDK unnoticed.
  auto jdk = options ? options->getJDKInfoByName(FJDK) : nullptr;
  if (!jdk) {
    SendMessage("JDK Configuration : " + FJDK + " was not found. Check JDK settings", TStatusTag::Error);
    return false;
  }
  auto adapter = KWJavaCompilerFactory().GetCompilerAdapter(jdk->GetCompilerType(), this);
  if (!adapter) {
    SendMessage("Compiler Adapter for : " + jdk->GetCompilerType() + " was not found. Check JDK settings",
                TStatusTag::Error);
    return false;
  }
  SendMessage("Using Compiler : " + jdk->GetCompilerType(), TStatusTag::Information);
  TStringList output;
  // The adapter collects the compiler's lines in output, and its result alone decides success; the
  // text is just logged.
  const bool result = adapter->Execute(FCompilerSettings, output, TerminateEvent());
  std::string text;
  // The separator goes before each line but the first, so "a" and "b" become one message,
  // "a\r\nb", without a trailing line break.
  for (int i = 0; i < output.Count(); ++i) text += (i ? "\r\n" : "") + output[i];
  // A compiler that could not be started has said why already, and has no output.
  if (output.Count() > 0) SendMessage(text, TStatusTag::Information);
  return result;
}

} // namespace Orvel::KWJava
