/*
 * Turns a compile action into a javac-style command line, runs the compiler of the action's JDK,
 * and keeps the register that maps compiler names to adapters, settings and pages. Execute builds
 * the arguments, checks that the program exists, writes an argument file when the class path is
 * long, runs the process and removes the file. The JDK is looked up by name on each run, so the
 * action holds no reference to it. The register is shared by the whole process under one lock, and
 * its order matters because searches take the first match.
 */
#include "Packages/KWJava/KWJavaCompilerSupport.h"

#include <filesystem>
#include <fstream>

#include "Core/Process/Orvel.Core.CommandLine.Builder.h"
#include "Core/Process/Orvel.Core.Utils.RunProcess.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Packages/KWJava/KWJDKOptions.h"
#include "Packages/KWJava/KWJavaCompiler.h"

namespace Orvel::KWJava {

std::string JavaTargetVersion(TJavaTarget target) {
  // The enumerator's number is the minor version, so jt14 (4) gives "1.4". A new target must keep
  // that numbering and raise the upper bound, or it yields an empty text.
  if (target <= jtDefault || target > jt18) return {};
  return "1." + std::to_string(static_cast<int>(target));
}

IKWJavaCompilerSettings::~IKWJavaCompilerSettings() = default;
IKWJavaCompilerAdapter::~IKWJavaCompilerAdapter() = default;
IKWJavaCompilerSettingsPage::~IKWJavaCompilerSettingsPage() = default;

ORVEL_DEFINE_CLASS(TKWJavaCompilerSettings, b) { b.ClassAttr<SerializeAsAttribute>("java.compilersettings.default"); }

TKWJavaCompilerSettings::~TKWJavaCompilerSettings() = default;

// Copies through the text form of each writable property. The class must be exactly the same: a
// derived settings class does not match its base.
void TKWJavaCompilerSettings::Assign(const IKWJavaCompilerSettings& source) {
  auto* from = const_cast<IKWJavaCompilerSettings&>(source).GetImpl();
  if (!from || &from->ClassType() != &ClassType()) return;
  for (const auto* prop : GetPropInfoList(*from, false))
    if (prop->IsWritable()) SetPropAsString(*this, prop, GetPropAsString(*from, prop));
}

std::vector<std::string> SplitClassPath(const std::string& text) {
  std::vector<std::string> entries;
  std::string entry;
  // Drops empty entries, which also makes a CR LF pair count as one break: "a;;b\r\nc" gives a, b
  // and c.
  auto flush = [&] {
    if (!entry.empty()) entries.push_back(entry);
    entry.clear();
  };
  for (char c : text) {
    if (c == ';' || c == '\r' || c == '\n') flush();
    else entry += c;
  }
  // The last entry has no separator behind it and would be lost without this call.
  flush();
  return entries;
}

TKWDefaultCompilerAdapter::~TKWDefaultCompilerAdapter() = default;

// Starts from the whole enumeration and takes two options out, so an option inserted between
// coAssertions and coExtDirs is valid by default. Without coDebugNone an empty debug set adds no
// switch at all; an adapter that wants -g:none has to override this.
TKWJavaCompilerOptions TKWDefaultCompilerAdapter::GetValidOptions() const {
  TKWJavaCompilerOptions all;
  for (int i = coAssertions; i <= coExtDirs; ++i) all.Include(static_cast<TKWJavaCompilerOption>(i));
  return all.Exclude(coDebug).Exclude(coDebugNone);
}

namespace {

// The action's expansion; a failure is raised again with the property's prefix.
std::string Expand(TKWAction& action, const std::string& value, const char* prefix) {
  try {
    return action.ExpandExpression(value, true);
  } catch (const std::exception& e) {
    throw Exception(std::string(prefix) + e.what());
  }
}

bool IsBlankText(const std::string& text) { return Trim(text).empty(); }

std::string AutoQuoted(const std::string& value) { return QuoteText(value, qtAutoDouble); }

// A name without a JDK definition throws. Execute calls this outside its try block, so the caller
// sees an exception there and not a false result.
TJDKInfoRef ActionJDK(const TCustomJavaCompilerAction& action) {
  auto options = JDKOptions();
  auto jdk = options ? options->getJDKInfoByName(action.GetJDK()) : nullptr;
  if (!jdk) throw Exception("JDK : " + action.GetJDK() + " : not found - check JDK Settings");
  return jdk;
}

} // namespace

void TKWDefaultCompilerAdapter::GetCommandLine(const std::shared_ptr<IKWJavaCompilerSettings>& settings,
                                               TStringList& argumentFileLines, std::string& arguments) {
  auto& action = *FAction;
  auto jdk = ActionJDK(action);
  const auto valid = GetValidOptions();

  // A class path search takes the first match, so the order counts: current folder, then the JDK's
  // entries, then the action's. The destination folder follows at the end.
  std::string classPath = Expand(action, ".;" + jdk->getClassPath() + ";" + action.GetClassPath(), "Error expanding ClassPath : ");
  const std::string dest = Trim(Expand(action, action.GetDestDirectory(), "Error Expanding Destination Directory : "));
  if (!dest.empty()) classPath += ";" + dest;
  // Counts UTF-16 units of the text before it is split: 255 still goes on the command line, 256
  // goes to the argument file.
  const bool isLong = Utf16Length(classPath) > 255;
  std::string joined;
  for (auto entry : SplitClassPath(classPath)) {
    // Inside quotes in an argument file javac reads a backslash as an escape, so C:\lib becomes
    // C:\\lib there. An entry that already contains a doubled backslash is taken as escaped and
    // left alone.
    if (isLong && entry.find("\\\\") == std::string::npos) entry = FastReplace(entry, "\\", "\\\\", true);
    // The entries reach javac joined as the platform joins paths.
    joined += (joined.empty() ? "" : ":") + entry;
  }
  const std::string quoted = "\"" + joined + "\"";
  if (isLong) argumentFileLines.Add(" -classpath " + quoted);
  else arguments += " -classpath " + quoted;

  if (!dest.empty()) arguments += " -d " + AutoQuoted(dest);
  if (action.GetDeprecation()) arguments += " -deprecation";
  if (valid.Contains(coEncoding) && !Trim(action.GetEncoding()).empty())
    arguments += " -encoding " + Trim(action.GetEncoding());

  const auto debug = action.GetDebugOptions();
  // All three keys together become a plain -g, even for an adapter without coDebugOptions.
  // Otherwise the chosen keys are listed, if the adapter supports that.
  if (debug.Contains(doSource) && debug.Contains(doLines) && debug.Contains(doVars)) {
    arguments += " -g ";
  } else if (valid.Contains(coDebugOptions) && !debug.IsEmpty()) {
    std::string keys;
    for (auto [option, key] : {std::pair{doSource, "source"}, {doLines, "lines"}, {doVars, "vars"}})
      if (debug.Contains(option)) keys += (keys.empty() ? "" : ",") + std::string(key);
    arguments += " -g:" + keys;
  } else if (valid.Contains(coDebugNone)) {
    arguments += " -g:none";
  }
  if (action.GetDisableWarnings()) arguments += " -nowarn";

  // -source is added for assertions, or when the target is older than the adapter's default
  // version. With assertions off and a default of jt15, target jt13 gives -source 1.3 and jt15
  // gives none. While DefaultSDKVersion is jtDefault, the second case cannot occur.
  const auto target = action.GetTarget();
  if ((action.GetAssertions() && target >= jt14) || (target != jtDefault && target < DefaultSDKVersion()))
    arguments += " -source " + JavaTargetVersion(target);
  if (valid.Contains(coTarget) && target != jtDefault) arguments += " -target " + JavaTargetVersion(target);

  const std::string sourcePath = Trim(Expand(action, action.GetSourcePath(), "Error Expanding Source Path : "));
  if (!sourcePath.empty()) arguments += " -sourcepath " + AutoQuoted(sourcePath);
  if (action.GetVerbose()) arguments += " -verbose";
  const std::string boot = Trim(Expand(action, action.GetBootClassPath(), "Error expanding BootClassPath : "));
  if (!boot.empty()) arguments += " -bootclasspath " + AutoQuoted(boot);
  const std::string extDirs = Trim(Expand(action, action.GetExtDirs(), "Error Expanding Extension Dirs : "));
  if (!extDirs.empty()) arguments += " -extdirs " + AutoQuoted(extDirs);
  const std::string jvm = Expand(action, action.GetJVMOptions(), "Error expanding JVM Options : ");
  if (!IsBlankText(action.GetJVMOptions())) arguments += " -J" + Trim(jvm);
  if (settings) arguments += " " + Trim(settings->GetCommandLine());
  const std::string additional = Trim(Expand(action, action.GetAdditionalArgs(), "Error expanding Additional Args : "));
  if (!additional.empty()) arguments += " " + additional;
  // Source files go last and unquoted, so several names stay separate arguments.
  arguments += "  " + Expand(action, action.GetSourceFiles(), "Error expanding Source Files : ");
  arguments = Trim(arguments);
}

std::string TKWDefaultCompilerAdapter::GetStartingDir() {
  return Expand(*FAction, FAction->GetBaseDirectory(), "Error Expanding BaseDirectory : ");
}

// Failures while the arguments are built or the JDK is looked up leave as exceptions, because both
// happen before the try block. Later ones become text in the output and a false result.
bool TKWDefaultCompilerAdapter::Execute(const std::shared_ptr<IKWJavaCompilerSettings>& settings, TStringList& output,
                                        TEvent* terminateEvent) {
  TStringList fileLines;
  std::string arguments;
  GetCommandLine(settings, fileLines, arguments);
  const std::string exe = Expand(*FAction, ActionJDK(*FAction)->getJDKDir() + "/" + CompilerExe(), "Error expanding JDKDir : ");
  if (ProgramFileMissing(exe)) {
    FAction->SendMessage(MissingProgramText(exe), TStatusTag::Error);
    return false;
  }
  std::string argumentFile;
  bool result = false;
  try {
    if (!IsBlankText(fileLines.Text())) {
      argumentFile = TFileInfo::GetTemporaryFileName("kwt");
      std::string text;
      for (int i = 0; i < fileLines.Count(); ++i) text += fileLines[i] + "\n";
      std::ofstream out(argumentFile, std::ios::binary | std::ios::trunc);
      out << Utf8ToAnsi(text);
      // The flush brings out a failed open or write before the compiler starts on an incomplete
      // file. The stream closes at the end of this block, ahead of the run.
      if (!out.flush()) throw Exception("Cannot write " + argumentFile);
      arguments += " @" + argumentFile;
    }
    output.Add("Using compiler : " + exe);
    output.Add("  with command line  : " + arguments);
    TStringList runOutput;
    // GetStartingDir may throw; inside the try block that is reported in the output and the
    // argument file is still removed.
    const int32_t code = RunProcess(exe, arguments, true, true, Trim(GetStartingDir()), &runOutput, terminateEvent);
    output.AddStrings(runOutput);
    result = code == 0;
  } catch (const std::exception& e) {
    output.Add("An error occurred while running the compiler");
    output.Add(e.what());
    result = false;
  }
  if (!argumentFile.empty()) {
    // With the error code a failed removal does not throw, so it cannot hide the result of the
    // run.
    std::error_code ec;
    std::filesystem::remove(argumentFile, ec);
  }
  return result;
}

void TKWJavaCompilerFactory::RegisterCompiler(const std::string& name, TKWJavaCompilerAdapterClass adapterClass,
                                              TKWJavaCompilerSettingsClass settingsClass,
                                              TKWJavaCompilerSettingsPageClass settingsPageClass) {
  std::lock_guard guard(FLock);
  for (auto& def : FCompilerDefs)
    if (SameText(def.Name, name)) {
      // Replacing in place keeps the compiler's position, and with it the list order and the
      // outcome of prefix searches.
      def.AdapterClass = std::move(adapterClass);
      def.SettingsClass = settingsClass;
      def.SettingsPageClass = std::move(settingsPageClass);
      return;
    }
  FCompilerDefs.push_back({name, std::move(adapterClass), settingsClass, std::move(settingsPageClass)});
}

void TKWJavaCompilerFactory::GetCompilerList(TStringList& list) const {
  std::lock_guard guard(FLock);
  list.Clear();
  for (const auto& def : FCompilerDefs) list.Add(def.Name);
}

std::shared_ptr<IKWJavaCompilerAdapter> TKWJavaCompilerFactory::GetCompilerAdapter(const std::string& name,
                                                                                 TCustomJavaCompilerAction* action) const {
  std::lock_guard guard(FLock);
  const TKWJavaCompilerDef* found = nullptr;
  for (const auto& def : FCompilerDefs)
    if (SameText(def.Name, name)) {
      found = &def;
      break;
    }
  // Only reached without an exact match. The first registered prefix wins, not the longest, so a
  // short name registered early hides a longer one behind it.
  if (!found)
    for (const auto& def : FCompilerDefs)
      if (name.compare(0, def.Name.size(), def.Name) == 0) {
        found = &def;
        break;
      }
  if (!found || !found->AdapterClass) return nullptr;
  // The adapter is built while FLock is held. The mutex is not recursive, so an adapter's
  // constructor must not call the factory.
  return found->AdapterClass(action);
}

std::shared_ptr<IKWJavaCompilerSettings> TKWJavaCompilerFactory::CreateSettings(const std::string& name) const {
  std::lock_guard guard(FLock);
  for (const auto& def : FCompilerDefs)
    if (SameText(def.Name, name)) {
      if (!def.SettingsClass) return nullptr;
      // The instance is also created under the lock. A class that does not implement the settings
      // interface yields null.
      return std::dynamic_pointer_cast<IKWJavaCompilerSettings>(def.SettingsClass->CreateInstance());
    }
  return nullptr;
}

TKWJavaCompilerSettingsPageClass TKWJavaCompilerFactory::GetSettingsPageClass(const std::string& settingsClassName) const {
  std::lock_guard guard(FLock);
  // Hands out a copy of the function, so the caller builds the page after the lock is released.
  // The copy is empty for a compiler registered without a page.
  for (const auto& def : FCompilerDefs)
    if (def.SettingsClass && def.SettingsClass->Name() == settingsClassName) return def.SettingsPageClass;
  return nullptr;
}

TKWJavaCompilerFactory& KWJavaCompilerFactory() {
  // Built on the first call, and once even with several threads, so registrations made during
  // static initialisation already find it.
  static TKWJavaCompilerFactory factory;
  return factory;
}

} // namespace Orvel::KWJava
