/*
 * Builds the command lines for gacutil, the global assembly cache tool, to install, uninstall and
 * list. TKWGACAction holds the shared properties and adds the force and reference arguments;
 * install and uninstall call it first and then append the assembly or list file. The list action
 * bypasses that shared part and sends a single switch, after checking that the tool has a download
 * cache at all. A GetCommandLine that returns false means the command line is not usable.
 */
#include "Packages/KWDotNetFrameWork/KWDotNetGACAction.h"

#include <fstream>
#include <iterator>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolArgs.h"

namespace Orvel {

using KWDotNetToolArgs::AddQuoted;

ORVEL_DEFINE_CLASS(TKWGACAction, b) {
  using C = TKWGACAction;
  KWActionInfo(b, "GAC Util");
  b.Prop("AssemblyName", &C::FAssemblyName);
  b.Prop("AssemblyPath", &C::FAssemblyPath);
  b.Prop("AssemblyListFile", &C::FAssemblyListFile);
  b.Prop("UseListFile", &C::FUseListFile);
  b.Prop("Force", &C::FForce);
  b.Prop("ReferenceCount", &C::FReferenceCount);
  b.Prop("RefScheme", &C::FRefScheme);
  b.Prop("RefID", &C::FRefID);
  b.Prop("RefDescription", &C::FRefDescription);
}

ORVEL_DEFINE_CLASS(TGACInstallAction, b) {
  KWActionInfo(b, "GAC Install");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.gac.install");
}

ORVEL_DEFINE_CLASS(TGACUninstallAction, b) {
  KWActionInfo(b, "GAC Uninstall");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.gac.uninstall");
  // Only uninstall has this choice: it can name an assembly or give a path, while install knows
  // just a path or a list file.
  b.Prop("UseAssemblyPath", &TGACUninstallAction::FUseAssemblyPath);
}

ORVEL_DEFINE_CLASS(TGACListAction, b) {
  KWActionInfo(b, "GAC Download Cache");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.gac.list");
  b.Prop("DeleteDownloadCache", &TGACListAction::FDeleteDownloadCache);
}

// A new action follows the default SDK even when none is installed.
TKWGACAction::TKWGACAction() { FOverrideSDKDefault = false; }

// The arguments shared by install and uninstall. On false the builder may already hold "/f", so
// callers must give up instead of adding more.
bool TKWGACAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (FForce) builder.AddArgument("/f", "", qtNone);
  // Without a reference the three texts are never expanded, so a bad expression left in them
  // cannot fail the action.
  if (!FReferenceCount) return true;
  // With scheme FILEPATH, ID C:\app\a.exe and description My App the tool gets /r "FILEPATH"
  // "C:\app\a.exe" "My App". The first text that fails to expand ends the method before "/r" is
  // added.
  std::string scheme, id, description;
  if (!TryExpandExpression("Scheme", FRefScheme, scheme, true) || !TryExpandExpression("ID", FRefID, id, true) ||
      !TryExpandExpression("Description", FRefDescription, description, true))
    return false;
  // Three arguments to the tool: the texts keep their own quotes.
  builder.AddArgument("/r", "\"" + scheme + "\" \"" + id + "\" \"" + description + "\"", qtNone);
  return true;
}

// Passes the condition that counts as missing, an empty file name; whether the file exists is not
// looked at.
bool TKWGACAction::RequireList(const std::shared_ptr<IKWActionValidationError>& error) const {
  return Require(error, FAssemblyListFile.empty(), "List File", "Assembly list file has not been set");
}

std::string TGACInstallAction::GetFormattedDescription() const {
  if (FUseListFile) return GetActionName() + " [ Assembly List: " + FAssemblyListFile + " ]";
  return GetActionName() + " [ Assembly Path: " + FAssemblyPath + " ]";
}

bool TGACInstallAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  // The list check stands left of && so that it runs, and can report its own error, even when the
  // base validation has already failed.
  if (FUseListFile) return RequireList(error) && ok;
  return Require(error, FAssemblyPath.empty(), "Assembly Path", "Assembly path has not been set") && ok;
}

bool TGACInstallAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWGACAction::GetCommandLine(builder)) return false;
  if (FUseListFile) return AddQuoted(*this, builder, "/il", "Assembly Listfile", FAssemblyListFile);
  return AddQuoted(*this, builder, "/i", "Assembly Path", FAssemblyPath);
}

std::string TGACUninstallAction::GetFormattedDescription() const {
  // The list file wins over the path, and the path over the name. Validate and GetCommandLine test
  // the flags in the same order; keep all three alike, or the description and the check would
  // speak of another input than the one sent.
  if (FUseListFile) return GetActionName() + " [ Assembly List: " + FAssemblyListFile + " ]";
  if (FUseAssemblyPath) return GetActionName() + " [ Assembly Path: " + FAssemblyPath + " ]";
  return GetActionName() + " [ Assembly Name: " + FAssemblyName + " ]";
}

bool TGACUninstallAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWDotNetAction::Validate(error);
  if (FUseListFile) return RequireList(error) && ok;
  if (FUseAssemblyPath)
    return Require(error, FAssemblyPath.empty(), "Assembly Path", "Assembly path has not been set") && ok;
  return Require(error, FAssemblyName.empty(), "Assembly Name", "Assembly name has not been set") && ok;
}

bool TGACUninstallAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWGACAction::GetCommandLine(builder)) return false;
  if (FUseListFile) return AddQuoted(*this, builder, "/ul", "Assembly Listfile", FAssemblyListFile);
  if (FUseAssemblyPath) return AddQuoted(*this, builder, "/u", "Assembly Path", FAssemblyPath);
  return AddQuoted(*this, builder, "/u", "Assembly", FAssemblyName);
}

namespace {

// Mono's gacutil (the managed tool of Mono.Tools) keeps no download cache and reads /ldl and
// /cdl as switches that want an assembly name.
bool HasNoDownloadCache(const std::string& tool) {
  // A tool that cannot be opened counts as having a cache, so the action goes on and the failure
  // shows when the tool is run.
  std::ifstream in(tool, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // rfind from position 0 matches only at the very start, so a script wrapper without the "MZ"
  // header is not taken for the managed tool. The length 11 covers the ten letters and the closing
  // zero, which keeps longer names that merely begin with Mono.Tools from matching.
  return bytes.rfind("MZ", 0) == 0 && bytes.find(std::string("Mono.Tools\0", 11)) != std::string::npos;
}

} // namespace

// Leaves out the shared GetCommandLine, so Force and the reference properties have no effect on
// this action.
bool TGACListAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (const std::string tool = GetExecutable(); HasNoDownloadCache(tool)) {
    // Fails with a message before any argument is added, since Mono's tool would misread the
    // switch.
    SendMessage(tool + " has no download cache to " + (FDeleteDownloadCache ? "delete" : "list") +
                    ": it is Mono's gacutil, which keeps only the global assembly cache",
                TStatusTag::Error);
    return false;
  }
  builder.AddArgument(FDeleteDownloadCache ? "/cdl" : "/ldl", "", qtNone);
  return true;
}

} // namespace Orvel
