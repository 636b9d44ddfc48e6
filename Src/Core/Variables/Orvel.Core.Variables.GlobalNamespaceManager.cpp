/*
 * Builds the process-wide environment and system namespaces and refills other namespaces with
 * clones of them. The constructor first takes a snapshot of the process environment, fills the
 * environment namespace from it, and only then adds the built-in system variables, because some of
 * these read environment values. Later reloads start from that snapshot, so changes made to the
 * process environment afterwards do not appear. The fills run between Lock and Unlock of the
 * target, with Unlock repeated on the exception path. UnitInitialization has to register the
 * manager before Service can resolve it.
 */
#include "Core/Variables/Orvel.Core.Variables.GlobalNamespaceManager.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

#ifndef KW_VERSION_TEXT
#define KW_VERSION_TEXT "8.0.0.0"
#endif

namespace Orvel {

IGlobalVariableNameSpaceManager::~IGlobalVariableNameSpaceManager() = default;

namespace {

bool Is64BitOS() {
  utsname u{};
  // When uname fails, the pointer size of this process is the only hint left.
  if (uname(&u) != 0) return sizeof(void*) == 8;
  std::string m = u.machine;
  // Machine names such as "x86_64" and "aarch64" contain "64"; "s390x" is 64-bit without saying so
  // and needs its own test.
  return m.find("64") != std::string::npos || m == "s390x";
}

std::string ProgramDirectory() {
  std::error_code ec;
  // The link leads to the running executable, so "/opt/app/bin/tool" gives "/opt/app/bin/". The
  // result ends in a slash, except that a failed read gives an empty string.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string() + "/";
}

std::string EnvValue(const std::shared_ptr<IVariableNameSpace>& env, const std::string& name) {
  auto v = env->GetVariable(name);
  return v ? v->GetAsString() : std::string();
}

// The four-part version: the build's version padded to four numbers.
std::string EngineVersion() {
  std::string v = KW_VERSION_TEXT;
  int dots = static_cast<int>(std::count(v.begin(), v.end(), '.'));
  for (; dots < 3; ++dots) v += ".0";
  return v;
}

} // namespace

TGlobalVariablesNamespaceManager::TGlobalVariablesNamespaceManager() {
  FEnvironmentVariables = NewVariableNamespace();
  FEnvironmentVariables->SetName("Environment");
  // Name and scope are set before the namespace is filled, because AddVariable copies both into
  // each variable it takes in.
  FEnvironmentVariables->SetNameSpaceScope(vtEnvironment);
  LoadEnvironmentStartValues();
  FillEnvironmentNamespace();
  FSystemVariables = NewVariableNamespace();
  FSystemVariables->SetName("Application");
  FSystemVariables->SetNameSpaceScope(vtSystem);
  AddBuiltInSystemVariables();
}

TGlobalVariablesNamespaceManager::~TGlobalVariablesNamespaceManager() = default;

void TGlobalVariablesNamespaceManager::LoadEnvironmentStartValues() {
  FEnvironmentStartValues.Clear();
  for (const auto& entry : TProcessEnvironment::Block()) {
    std::string t = Trim(entry);
    // Trimming serves only this test; the entry itself is stored untrimmed, so spaces at the end
    // of a value survive.
    if (t.empty() || t == "=::=::\\") continue;
    FEnvironmentStartValues.Add(entry);
  }
}

void TGlobalVariablesNamespaceManager::FillEnvironmentNamespace() {
  auto& env = FEnvironmentVariables;
  // ReloadEnvironmentVariables may already hold this lock when it passes the environment namespace
  // itself, so the lock has to be re-entrant.
  env->Lock();
  try {
    env->Clear();
    for (int i = 0; i < FEnvironmentStartValues.Count(); ++i) {
      const std::string& line = FEnvironmentStartValues[i];
      auto eq = line.find('=');
      // Splits at the first '=' only: "A=b=c" gives the name "A" and the value "b=c". Without any
      // '=' the whole line is the name and the value is empty; a line that starts with '=' has no
      // name and is skipped.
      std::string name = line.substr(0, eq);
      if (name.empty()) continue;
      std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
      env->AddVariable(name, "Environment", btString, "", value, false, false, false, "", "");
    }
  } catch (...) {
    env->Unlock();
    throw;
  }
  env->Unlock();
}

void TGlobalVariablesNamespaceManager::ReloadEnvironmentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) {
  nameSpace->Lock();
  try {
    nameSpace->Clear();
    FillEnvironmentNamespace();
    // FillEnvironmentNamespace has already refilled the manager's own namespace, so copying is
    // needed just for a different target. Clones are added because AddVariable would otherwise
    // rebind the shared variables to that target.
    if (nameSpace != FEnvironmentVariables)
      for (auto& v : FEnvironmentVariables->Variables()) nameSpace->AddVariable(v->Clone());
  } catch (...) {
    nameSpace->Unlock();
    throw;
  }
  nameSpace->Unlock();
}

void TGlobalVariablesNamespaceManager::ReloadSystemVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) {
  nameSpace->Lock();
  try {
    nameSpace->Clear();
    for (auto& v : FSystemVariables->Variables()) nameSpace->AddVariable(v->Clone());
  } catch (...) {
    nameSpace->Unlock();
    throw;
  }
  nameSpace->Unlock();
}

void TGlobalVariablesNamespaceManager::AddBuiltInSystemVariables() {
  ReloadEnvironmentVariables(FEnvironmentVariables);
  auto& sys = FSystemVariables;
  // The short form of AddSystemVariable leaves the group empty and the type btVariant; SYSDIR is
  // added by the long form because it carries the group "System".
  auto add = [&](const char* name, const std::string& value, const char* comment) { sys->AddSystemVariable(name, value, comment); };
  // The system folder of programs and the shell that runs command texts.
  sys->AddVariable("SYSDIR", "System", btVariant, "", "/usr/bin", false, false, false, "",
                   "The Windows System Directory, eg. \"D:\\WINNT\\System32\"");
  add("DOSCMD", "/bin/sh",
      "The full path to the Windows Command Shell (DOS command interpreter). This is used internally by Kilnworth");
  add("IS64BITOS", Is64BitOS() ? "True" : "False", "Boolean - True if Kilnworth is running on a 64bit OS");
  // Without a ProgramFiles entry in the environment, both program folder variables fall back to
  // "/usr/local"; they hold the same value in either case.
  std::string programFiles = EnvValue(FEnvironmentVariables, "ProgramFiles");
  if (programFiles.empty()) programFiles = "/usr/local";
  add("PROGRAMFILESX64", programFiles,
      "String - the value of the 64bit Program files on 64bit OS, same as PROGRAMFILESX86 on 32bit OS");
  add("PROGRAMFILESX86", programFiles,
      "String - the value of the 32bit Program files on 64bit OS, same as PROGRAMFILESX64 on 32bit OS");
  add("ISINCLUDEDPROJECT", "False",
      "Boolean - True if the current project is being run as a child project via the \"Include Kilnworth Project\" action");
  add("KWCALLINGPROJECT", "", "String - The name of the project which called this one. Blank if this is not an included project.");
  add("KWCALLINGTARGETID", "", "String - The id of the calling target. Blank if this is not an included project.");
  add("ISAUTOBUILD", "False",
      "Boolean - True if the build is being run automatically from the /r IDE command line parameter, or if the project is "
      "being run under KWCMD.EXE");
  add("ISCONSOLEBUILD", "False", "Boolean - True if the build is being run from the console under KWCMD.EXE");
  add("ISINTERACTIVEBUILD", "True", "Boolean - True if the build is being run under the Kilnworth IDE");
  add("KWBUILDTYPE", "0",
      "When running in the IDE, specifies the type of run. Possible values are script constants btFull [full run], "
      "btFromCurrent [run from current action], btSelected [only selected actions] or btSelectedAndChilren [selected "
      "actions and child actions]");
  add("KWDIR", ProgramDirectory(), "The directory in which Kilnworth is installed");
  add("KWPROJECTDIR", "", "The directory where the currently running Kilnworth project is located");
  add("KWPROJECTEXT", "", "The extension of the currently running Kilnworth project.");
  add("KWPROJECT", "", "The full path to the currently running Kilnworth project file");
  add("KWIGNOREDERRORS", "0", "Integer - The number of ignored actions in error for projects that share variable namespaces");
  add("KWERRORCOUNT", "0", "Integer - The number of actions in error for projects that share variable namespaces");
  add("KWIGNOREDBUILDERRORS", "0", "Integer - The number of ignored actions in error during the build");
  add("KWBUILDERRORS", "0", "Integer - The number of actions in error during the build");
  add("KWPROJECTFILE", "", "The file name, without extension, of the currently running Kilnworth project file");
  add("KWPROJECTFILENAME", "", "The full file name of the currently running Kilnworth project file");
  // Elevated means an effective user id of 0. The value is "-1" or "0", not the "True" and "False"
  // used by the flags above.
  add("KWISELEVATED", geteuid() == 0 ? "-1" : "0", "Is Kilnworth running elevated.");
  std::error_code ec;
  // The error_code form returns an empty path on failure instead of throwing, so an unreadable
  // working directory leaves the variable blank and does not abort construction.
  add("KWSTARTINGDIR", std::filesystem::current_path(ec).string(), "The current directory when Kilnworth was launched.");
  add("KWVERSION", EngineVersion(), "The version of Kilnworth this project is running under");
}

std::shared_ptr<IGlobalVariableNameSpaceManager> TCoreGlobalVariableNamespaceManager::Service() {
  return TCoreIoC::Resolve<IGlobalVariableNameSpaceManager>();
}

bool IsProtectedVariable(const std::string& name) {
  static const char* const names[] = {"KWBUILDTYPE",     "KWDIR",        "KWPROJECTDIR", "KWPROJECT",
                                      "KWPROJECTFILE",   "KWPROJECTFILENAME", "KWIGNOREDERRORS", "KWERRORCOUNT",
                                      "KWPROJECTEXT",    "KWBUILDERRORS", "KWIGNOREDBUILDERRORS"};
  // The list covers just these names: others such as KWVERSION or KWSTARTINGDIR give false.
  for (const char* n : names)
    if (SameText(n, name)) return true;
  return false;
}

bool IsReservedWord(const std::string& name) {
  return SameText(name, "Environment") || SameText(name, "Application") || SameText(name, "Project") || SameText(name, "Local");
}

} // namespace Orvel

namespace Orvel::Variables::GlobalNamespaceManager {

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.Variables.GlobalNamespaceManager.UnitInitialization");
  // Registered as a singleton because the environment snapshot and the system variables must be
  // the same for everyone who calls Service.
  TCoreIoCRegister::RegisterSingleton<IGlobalVariableNameSpaceManager, TGlobalVariablesNamespaceManager>();
}

} // namespace Orvel::Variables::GlobalNamespaceManager
