/*
 * Builds svn command lines from published properties, validates them and reads the captured
 * output. Most commands have a TKWCustom class that holds the behaviour and a derived class that
 * publishes the properties. The constructor picks the command and may take defaults from the
 * package options; Validate reports missing values; GetCommandLine lets the base write its part
 * and then adds the positional arguments in the order svn expects. The bool given to AddPath,
 * AddSource and AddDestination is true for the values Validate demands. Switches live in the
 * base's option storage, which constructors and properties share.
 */
#include "KWSubversionActions.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWSubversionOptions.h"

namespace Orvel::KWSubversion {

using B = TKWSubversionBaseAction;

// Published switch properties: the indexed accessors of the base under the property's name.
#define KWSVN_FLAG(Name, O) b.Prop(Name, &B::GetFlagT<O>, &B::SetFlagT<O>)
// Leaves out the closing semicolon so that further calls can be chained to it, as the password
// macro does. It needs a builder named b where it is used, and the option must be a compile-time
// constant because it is a template argument.
#define KWSVN_ARG(Name, O) b.Prop(Name, &B::GetArgT<O>, &B::SetArgT<O>)
// The password is not stored as such; Cookie stores the same value encrypted.
#define KWSVN_PASSWORD()                                      \
  KWSVN_ARG("Password", svoPassword).Stored(false);           \
  KWSVN_ARG("Cookie", svoPassword).Attr<SerializeEncryptedAttribute>()
// Getter and setter are looked up in the base class, so a property over a derived class's own
// field, such as ServerSideCopy, has to call b.Prop directly.
#define KWSVN_STRING(Name, Getter, Setter) b.Prop(Name, &B::Getter, &B::Setter)

namespace {

// Constructors test the result before using it; without an options object the action simply keeps
// the values the base gave it.
std::shared_ptr<TSubversionOptions> Opts() { return SubversionOptions(); }

} // namespace

// ---- Add

ORVEL_DEFINE_CLASS(TKWCustomSubversionAdd, b) { (void)b; }
TKWCustomSubversionAdd::TKWCustomSubversionAdd() { FCommand = svcAdd; }
TKWCustomSubversionAdd::~TKWCustomSubversionAdd() = default;
bool TKWCustomSubversionAdd::GetCommandLine(ICommandLineBuilder& builder) {
  // The base part has to come first, since the path is positional. The chain stops at the first
  // failure and may leave a partly filled builder, so a false result means the line must not be
  // run.
  return B::GetCommandLine(builder) && AddPath(builder, true);
}
// svn prints a status letter followed by padding, so "A         src/a.c" counts as one file. With
// Quiet set svn prints no such lines and the count is 0.
int TKWCustomSubversionAdd::ProcessedFileCount() { return CountLinesStartingWith({"A  "}); }
bool TKWCustomSubversionAdd::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool ok = B::Validate(error);
  // Require stands before ok so that it runs even when the base check has failed. The user then
  // sees a missing path together with the other errors instead of one after the other.
  return Require(error, FPath.empty(), "Path", "Path has not been set") && ok;
}
ORVEL_DEFINE_CLASS(TKWSubversionAdd, b) {
  KWActionInfo(b, "Subversion Add");
  // This is the name the action is stored under; changing it would keep saved projects from
  // finding the class.
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionAdd");
  KWSVN_STRING("Path", GetPath, SetPath);
  KWSVN_FLAG("Quiet", svoQuiet);
  KWSVN_FLAG("NoRecurse", svoNonRecursive);
  KWSVN_FLAG("Force", svoForce);
  KWSVN_FLAG("AutoProperties", svoAutoprops);
  KWSVN_FLAG("NoAutoProperties", svoNoAutoprops);
  KWSVN_ARG("Targets", svoTargets);
}
TKWSubversionAdd::~TKWSubversionAdd() = default;

// ---- Checkout

ORVEL_DEFINE_CLASS(TKWCustomSubversionCheckout, b) { (void)b; }
TKWCustomSubversionCheckout::TKWCustomSubversionCheckout() {
  FCommand = svcCheckout;
  // The defaults are taken once, at construction. Property values assigned or loaded afterwards
  // replace them, and a later change of the package options does not reach an action that already
  // exists.
  if (auto o = Opts()) {
    SetFlagOption(svoQuiet, o->GetQuiet());
    SetArgumentOption(svoDiff3Cmd, o->GetDiff3Command());
  }
}
TKWCustomSubversionCheckout::~TKWCustomSubversionCheckout() = default;
bool TKWCustomSubversionCheckout::GetCommandLine(ICommandLineBuilder& builder) {
  // The destination may stay empty. svn then names the working copy after the last part of the
  // source, so a source ending in /trunk is checked out into a folder called trunk.
  return B::GetCommandLine(builder) && AddSource(builder, true) && AddDestination(builder, false);
}
// Added and updated files count; the closing line "Checked out revision 7." starts with neither
// prefix and is left out.
int TKWCustomSubversionCheckout::ProcessedFileCount() { return CountLinesStartingWith({"A  ", "U  "}); }
bool TKWCustomSubversionCheckout::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool ok = B::Validate(error);
  return Require(error, FSource.empty(), "Source", "Source has not been set") && ok;
}
ORVEL_DEFINE_CLASS(TKWSubversionCheckout, b) {
  KWActionInfo(b, "Subversion Checkout");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionCheckout");
  KWSVN_STRING("Source", GetSource, SetSource);
  KWSVN_STRING("Destination", GetDestination, SetDestination);
  KWSVN_ARG("Revision", svoRevision);
  KWSVN_FLAG("NoRecurse", svoNonRecursive);
  KWSVN_FLAG("Quiet", svoQuiet);
  KWSVN_FLAG("IgnoreExternals", svoIgnoreExternals);
  KWSVN_ARG("UserName", svoUsername);
  KWSVN_PASSWORD();
  KWSVN_FLAG("NoAuthCache", svoNoAuthCache);
  KWSVN_FLAG("NonInteractive", svoNonInteractive);
}
TKWSubversionCheckout::~TKWSubversionCheckout() = default;

// ---- Cleanup

ORVEL_DEFINE_CLASS(TKWCustomSubversionCleanup, b) { (void)b; }
TKWCustomSubversionCleanup::TKWCustomSubversionCleanup() { FCommand = svcCleanup; }
TKWCustomSubversionCleanup::~TKWCustomSubversionCleanup() = default;
bool TKWCustomSubversionCleanup::GetCommandLine(ICommandLineBuilder& builder) {
  // Without a path svn cleans up the folder it is started in.
  return B::GetCommandLine(builder) && AddPath(builder, false);
}
// The cleanup command lists no files, so there is nothing to count.
int TKWCustomSubversionCleanup::ProcessedFileCount() { return 0; }
bool TKWCustomSubversionCleanup::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return B::Validate(error);
}
ORVEL_DEFINE_CLASS(TKWSubversionCleanup, b) {
  KWActionInfo(b, "Subversion Cleanup");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionCleanup");
  KWSVN_STRING("Path", GetPath, SetPath);
  b.Prop("OverrideRepository", &TKWCustomSubversionCleanup::FOverrideRepository);
  KWSVN_ARG("Diff3Command", svoDiff3Cmd);
}
TKWSubversionCleanup::~TKWSubversionCleanup() = default;

// ---- Commit

ORVEL_DEFINE_CLASS(TKWCustomSubversionCommit, b) { (void)b; }
TKWCustomSubversionCommit::TKWCustomSubversionCommit() {
  FCommand = svcCommit;
  if (auto o = Opts()) {
    SetFlagOption(svoQuiet, o->GetQuiet());
    SetArgumentOption(svoFile, o->GetArgsFile());
    SetArgumentOption(svoEncoding, o->GetEncoding());
  }
}
TKWCustomSubversionCommit::~TKWCustomSubversionCommit() = default;
bool TKWCustomSubversionCommit::GetCommandLine(ICommandLineBuilder& builder) {
  // An empty path is allowed; svn then commits the folder it is started in.
  return B::GetCommandLine(builder) && AddPath(builder, false);
}
int TKWCustomSubversionCommit::ProcessedFileCount() {
  return CountLinesStartingWith({"Replacing ", "Sending ", "Deleting "});
}
bool TKWCustomSubversionCommit::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return B::Validate(error);
}
ORVEL_DEFINE_CLASS(TKWSubversionCommit, b) {
  KWActionInfo(b, "Subversion Commit");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionCommit");
  KWSVN_STRING("Path", GetPath, SetPath);
  KWSVN_FLAG("Quiet", svoQuiet);
  KWSVN_FLAG("NoRecurse", svoNonRecursive);
  // The published names differ from the option names here: Comment fills the message option, and
  // ArgsFile below fills the file option.
  KWSVN_ARG("Comment", svoMessage);
  KWSVN_ARG("ArgsFile", svoFile);
  KWSVN_ARG("Targets", svoTargets);
  KWSVN_FLAG("NoUnlock", svoNoUnlock);
  KWSVN_FLAG("ForceLog", svoForceLog);
  KWSVN_ARG("UserName", svoUsername);
  KWSVN_PASSWORD();
  KWSVN_FLAG("NoAuthCache", svoNoAuthCache);
  KWSVN_FLAG("NonInteractive", svoNonInteractive);
  KWSVN_ARG("EditorCommand", svoEditorCmd);
  KWSVN_ARG("Encoding", svoEncoding);
}
TKWSubversionCommit::~TKWSubversionCommit() = default;

// ---- Copy

ORVEL_DEFINE_CLASS(TKWCustomSubversionCopy, b) { (void)b; }
TKWCustomSubversionCopy::TKWCustomSubversionCopy() {
  FCommand = svcCopy;
  if (auto o = Opts()) {
    SetFlagOption(svoQuiet, o->GetQuiet());
    SetArgumentOption(svoFile, o->GetArgsFile());
    SetArgumentOption(svoEncoding, o->GetEncoding());
    SetArgumentOption(svoEditorCmd, o->GetEditorCommand());
  }
}
TKWCustomSubversionCopy::~TKWCustomSubversionCopy() = default;
bool TKWCustomSubversionCopy::GetCommandLine(ICommandLineBuilder& builder) {
  // Both values are positional and svn reads the first as the origin, so their order must not
  // change.
  return B::GetCommandLine(builder) && AddSource(builder, true) && AddDestination(builder, true);
}
int TKWCustomSubversionCopy::ProcessedFileCount() { return CountLinesStartingWith({"A  "}); }
bool TKWCustomSubversionCopy::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // The error list may already hold entries from elsewhere, so success means that this call added
  // none. With 2 errors before and an empty destination the count becomes 3 and the result is
  // false.
  const int before = error->GetErrors().Count();
  CheckLocation(error);
  if (FSource.empty()) error->AddError("Source", "Source has not been set");
  if (FDestination.empty()) error->AddError("Destination", "Destination has not been set");
  // The checks are called one by one here, rather than through the base's Validate, so that this
  // one can be left out. A copy made inside the repository needs no working folder.
  if (!FServerSideCopy) CheckWorkFolder(error);
  return error->GetErrors().Count() == before;
}
ORVEL_DEFINE_CLASS(TKWSubversionCopy, b) {
  KWActionInfo(b, "Subversion Copy");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionCopy");
  KWSVN_STRING("Path", GetPath, SetPath);
  KWSVN_STRING("Source", GetSource, SetSource);
  KWSVN_STRING("Destination", GetDestination, SetDestination);
  KWSVN_ARG("Comment", svoMessage);
  KWSVN_ARG("ArgsFile", svoFile);
  KWSVN_ARG("Revision", svoRevision);
  KWSVN_FLAG("Quiet", svoQuiet);
  KWSVN_ARG("UserName", svoUsername);
  KWSVN_PASSWORD();
  KWSVN_FLAG("NoAuthCache", svoNoAuthCache);
  KWSVN_FLAG("NonInteractive", svoNonInteractive);
  KWSVN_FLAG("ForceLog", svoForceLog);
  KWSVN_ARG("EditorCommand", svoEditorCmd);
  KWSVN_ARG("Encoding", svoEncoding);
  // Within this class the flag affects validation only; the command line is built the same way
  // with or without it.
  b.Prop("ServerSideCopy", &TKWCustomSubversionCopy::FServerSideCopy);
}
TKWSubversionCopy::~TKWSubversionCopy() = default;

// ---- Delete

ORVEL_DEFINE_CLASS(TKWSubversionDelete, b) {
  KWActionInfo(b, "Subversion Delete");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionDelete");
  KWSVN_STRING("Path", GetPath, SetPath);
  KWSVN_ARG("Comment", svoMessage);
  KWSVN_ARG("ArgsFile", svoFile);
  KWSVN_FLAG("Quiet", svoQuiet);
  KWSVN_ARG("UserName", svoUsername);
  KWSVN_PASSWORD();
  KWSVN_FLAG("NonInteractive", svoNonInteractive);
  KWSVN_FLAG("ForceLog", svoForceLog);
}
TKWSubversionDelete::TKWSubversionDelete() { FCommand = svcDelete; }
TKWSubversionDelete::~TKWSubversionDelete() = default;
bool TKWSubversionDelete::GetCommandLine(ICommandLineBuilder& builder) {
  // The message below is sent only when the whole line could be built. Each successful call sends
  // it, so building the line twice also logs it twice.
  if (!B::GetCommandLine(builder) || !AddPath(builder, true)) return false;
  // The arguments can include the password, so the text has to pass through MaskPassword before it
  // reaches the log.
  SendMessage(MaskPassword(builder.GetAsLogString()), TStatusTag::Information);
  return true;
}
bool TKWSubversionDelete::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return Require(error, FPath.empty(), "Path", "A path to the file to delete must be specified");
}

// ---- Export

ORVEL_DEFINE_CLASS(TKWCustomSubversionExport, b) { (void)b; }
TKWCustomSubversionExport::TKWCustomSubversionExport() {
  FCommand = svcExport;
  if (auto o = Opts()) {
    SetFlagOption(svoQuiet, o->GetQuiet());
    // Among the constructors here, this is the only one that takes a user name from the options.
    // The UserName property can still replace it.
    SetArgumentOption(svoUsername, o->GetDefUser());
  }
}
TKWCustomSubversionExport::~TKWCustomSubversionExport() = default;
bool TKWCustomSubversionExport::GetCommandLine(ICommandLineBuilder& builder) {
  // As with a checkout, an empty destination lets svn name the target folder after the last part
  // of the source.
  return B::GetCommandLine(builder) && AddSource(builder, true) && AddDestination(builder, false);
}
// A fresh export lists its files with the letter A. The closing "Exported revision" line matches
// neither prefix.
int TKWCustomSubversionExport::ProcessedFileCount() { return CountLinesStartingWith({"A  ", "U  "}); }
bool TKWCustomSubversionExport::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool ok = B::Validate(error);
  return Require(error, FSource.empty(), "Source", "Source has not been set") && ok;
}
ORVEL_DEFINE_CLASS(TKWSubversionExport, b) {
  KWActionInfo(b, "Subversion Export");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionExport");
  KWSVN_STRING("Source", GetSource, SetSource);
  KWSVN_STRING("Destination", GetDestination, SetDestination);
  KWSVN_ARG("Revision", svoRevision);
  KWSVN_FLAG("Quiet", svoQuiet);
  KWSVN_FLAG("NoRecurse", svoNonRecursive);
  KWSVN_FLAG("Force", svoForce);
  KWSVN_ARG("UserName", svoUsername);
  KWSVN_PASSWORD();
  KWSVN_FLAG("NoAuthCache", svoNoAuthCache);
  KWSVN_FLAG("NonInteractive", svoNonInteractive);
  KWSVN_ARG("NativeEOL", svoNativeEol);
  KWSVN_FLAG("IgnoreExternals", svoIgnoreExternals);
}
TKWSubversionExport::~TKWSubversionExport() = default;

// ---- Import

ORVEL_DEFINE_CLASS(TKWCustomSubversionImport, b) { (void)b; }
TKWCustomSubversionImport::TKWCustomSubversionImport() {
  FCommand = svcImport;
  if (auto o = Opts()) {
    SetFlagOption(svoQuiet, o->GetQuiet());
    SetArgumentOption(svoFile, o->GetArgsFile());
    SetArgumentOption(svoEditorCmd, o->GetEditorCommand());
    SetArgumentOption(svoEncoding, o->GetEncoding());
  }
}
TKWCustomSubversionImport::~TKWCustomSubversionImport() = default;
bool TKWCustomSubversionImport::GetCommandLine(ICommandLineBuilder& builder) {
  // The local source comes first and the repository destination second. Only the source may be
  // left out: svn takes a single argument as the destination and imports the folder it is started
  // in.
  return B::GetCommandLine(builder) && AddSource(builder, false) && AddDestination(builder, true);
}
// Import prints "Adding" and the file name for each item, while the final "Committed revision 8."
// is not counted.
int TKWCustomSubversionImport::ProcessedFileCount() { return CountLinesStartingWith({"Adding "}); }
bool TKWCustomSubversionImport::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool ok = B::Validate(error);
  return Require(error, FDestination.empty(), "Destination", "Destination has not been set") && ok;
}
ORVEL_DEFINE_CLASS(TKWSubversionImport, b) {
  KWActionInfo(b, "Subversion Import");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionImport");
  KWSVN_STRING("Path", GetPath, SetPath);
  KWSVN_STRING("Source", GetSource, SetSource);
  KWSVN_STRING("Destination", GetDestination, SetDestination);
  KWSVN_ARG("Comment", svoMessage);
  KWSVN_ARG("ArgsFile", svoFile);
  KWSVN_FLAG("Quiet", svoQuiet);
  KWSVN_FLAG("NoRecurse", svoNonRecursive);
  KWSVN_ARG("UserName", svoUsername);
  KWSVN_PASSWORD();
  KWSVN_FLAG("NoAuthCache", svoNoAuthCache);
  KWSVN_FLAG("NonInteractive", svoNonInteractive);
  KWSVN_FLAG("ForceLog", svoForceLog);
  KWSVN_ARG("EditorCommand", svoEditorCmd);
  KWSVN_ARG("Encoding", svoEncoding);
  KWSVN_FLAG("AutoProperties", svoAutoprops);
  KWSVN_FLAG("NoAutoProperties", svoNoAutoprops);
}
TKWSubversionImport::~TKWSubversionImport() = default;

// ---- MkDir

ORVEL_DEFINE_CLASS(TKWCustomSubversionMkDir, b) { (void)b; }
TKWCustomSubversionMkDir::TKWCustomSubversionMkDir() {
  FCommand = svcMkdir;
  if (auto o = Opts()) {
    SetFlagOption(svoQuiet, o->GetQuiet());
    SetArgumentOption(svoFile, o->GetArgsFile());
    SetArgumentOption(svoEditorCmd, o->GetEditorCommand());
    SetArgumentOption(svoEncoding, o->GetEncoding());
  }
}
TKWCustomSubversionMkDir::~TKWCustomSubversionMkDir() = default;
bool TKWCustomSubversionMkDir::GetCommandLine(ICommandLineBuilder& builder) {
  // Unlike commit or update, this command has no folder to fall back on, so the path is required.
  return B::GetCommandLine(builder) && AddPath(builder, true);
}
// Folders made in a working copy are listed as "A" lines. For a folder made directly in the
// repository svn reports only the new revision, which gives 0.
int TKWCustomSubversionMkDir::ProcessedFileCount() { return CountLinesStartingWith({"A "}); }
bool TKWCustomSubversionMkDir::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // Compared with the count at the end, so errors that were already in the list do not make this
  // action fail.
  const int before = error->GetErrors().Count();
  CheckLocation(error);
  // A folder created directly in the repository involves no working copy, so the working folder is
  // checked only in the other case.
  if (!FServerSideDir) CheckWorkFolder(error);
  if (FPath.empty()) error->AddError("Path", "Path has not been set");
  return error->GetErrors().Count() == before;
}
ORVEL_DEFINE_CLASS(TKWSubversionMkDir, b) {
  KWActionInfo(b, "Subversion MkDir");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionMkDir");
  KWSVN_STRING("Path", GetPath, SetPath);
  KWSVN_ARG("Comment", svoMessage);
  KWSVN_ARG("ArgsFile", svoFile);
  KWSVN_FLAG("Quiet", svoQuiet);
  KWSVN_ARG("UserName", svoUsername);
  KWSVN_PASSWORD();
  KWSVN_FLAG("NoAuthCache", svoNoAuthCache);
  KWSVN_FLAG("NonInteractive", svoNonInteractive);
  KWSVN_ARG("EditorCommand", svoEditorCmd);
  KWSVN_ARG("Encoding", svoEncoding);
  KWSVN_FLAG("ForceLog", svoForceLog);
  b.Prop("ServerSideDir", &TKWCustomSubversionMkDir::FServerSideDir);
}
TKWSubversionMkDir::~TKWSubversionMkDir() = default;

// ---- Revert

ORVEL_DEFINE_CLASS(TKWCustomSubversionRevert, b) { (void)b; }
TKWCustomSubversionRevert::TKWCustomSubversionRevert() {
  FCommand = svcRevert;
  // Revert writes no log message and merges nothing, so Quiet is the only default it needs.
  if (auto o = Opts()) SetFlagOption(svoQuiet, o->GetQuiet());
}
TKWCustomSubversionRevert::~TKWCustomSubversionRevert() = default;
bool TKWCustomSubversionRevert::GetCommandLine(ICommandLineBuilder& builder) {
  // The path may be empty because the Targets property can name a file that lists what to revert.
  return B::GetCommandLine(builder) && AddPath(builder, false);
}
// svn reports each restored item as "Reverted" followed by the quoted name, so one matching line
// stands for one item.
int TKWCustomSubversionRevert::ProcessedFileCount() { return CountLinesStartingWith({"Reverted "}); }
bool TKWCustomSubversionRevert::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return B::Validate(error);
}
ORVEL_DEFINE_CLASS(TKWSubversionRevert, b) {
  KWActionInfo(b, "Subversion Revert");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionRevert");
  KWSVN_STRING("Path", GetPath, SetPath);
  KWSVN_FLAG("Quiet", svoQuiet);
  KWSVN_ARG("Targets", svoTargets);
  // svn revert does not descend into folders unless told to, so this flag switches recursion on,
  // where NoRecurse of the other commands switches it off.
  KWSVN_FLAG("Recursive", svoRecursive);
}
TKWSubversionRevert::~TKWSubversionRevert() = default;

// ---- Switch

ORVEL_DEFINE_CLASS(TKWCustomSubversionSwitch, b) { (void)b; }
TKWCustomSubversionSwitch::TKWCustomSubversionSwitch() {
  FCommand = svcSwitch;
  if (auto o = Opts()) {
    SetFlagOption(svoQuiet, o->GetQuiet());
    SetArgumentOption(svoDiff3Cmd, o->GetDiff3Command());
  }
}
TKWCustomSubversionSwitch::~TKWCustomSubversionSwitch() = default;
bool TKWCustomSubversionSwitch::GetCommandLine(ICommandLineBuilder& builder) {
  if (!B::GetCommandLine(builder)) return false;
  // Relocating takes the old address and then the new one, so Source must come directly after the
  // switch and before Destination. Source A, Destination B and Path wc give "--relocate A B wc";
  // without relocation Source is ignored and the arguments are "B wc".
  if (FRelocate) {
    builder.AddArgument("--relocate", "", qtNone);
    if (!AddSource(builder, true)) return false;
  }
  return AddDestination(builder, true) && AddPath(builder, false);
}
int TKWCustomSubversionSwitch::ProcessedFileCount() { return 0; }
bool TKWCustomSubversionSwitch::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool ok = B::Validate(error);
  // Kept in a variable so that the source check below still runs when this one fails, and all
  // errors are reported in one pass.
  const bool destination = Require(error, FDestination.empty(), "Destination", "Destination has not been set");
  // Source is demanded only when relocating, matching the one case in which GetCommandLine uses
  // it.
  return Require(error, FRelocate && FSource.empty(), "Source", "Source has not been set") && destination && ok;
}
// Relocate is kept in a field of this class and not in the base's option storage, so its alias and
// help entries are added here after the inherited ones. Both entries must use the same key before
// the equals sign.
void TKWCustomSubversionSwitch::GetPropertyAlias(TStringList& list) const {
  B::GetPropertyAlias(list);
  list.Add("Relocate=Relocate");
}
void TKWCustomSubversionSwitch::GetPropertyHelp(TStringList& list) const {
  B::GetPropertyHelp(list);
  list.Add("Relocate=[--relocate] relocate repository for working copy via URL-rewriting");
}
ORVEL_DEFINE_CLASS(TKWSubversionSwitch, b) {
  KWActionInfo(b, "Subversion Switch");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionSwitch");
  KWSVN_ARG("Revision", svoRevision);
  KWSVN_FLAG("NoRecurse", svoNonRecursive);
  KWSVN_FLAG("Quiet", svoQuiet);
  KWSVN_ARG("Diff3Command", svoDiff3Cmd);
  KWSVN_ARG("UserName", svoUsername);
  KWSVN_PASSWORD();
  KWSVN_FLAG("NoAuthCache", svoNoAuthCache);
  KWSVN_FLAG("NonInteractive", svoNonInteractive);
  b.Prop("Relocate", &TKWCustomSubversionSwitch::GetRelocate, &TKWCustomSubversionSwitch::SetRelocate);
  KWSVN_STRING("Source", GetSource, SetSource);
  KWSVN_STRING("Destination", GetDestination, SetDestination);
  KWSVN_STRING("Path", GetPath, SetPath);
}
TKWSubversionSwitch::~TKWSubversionSwitch() = default;

// ---- Update

ORVEL_DEFINE_CLASS(TKWCustomSubversionUpdate, b) { (void)b; }
TKWCustomSubversionUpdate::TKWCustomSubversionUpdate() {
  FCommand = svcUpdate;
  if (auto o = Opts()) {
    SetFlagOption(svoQuiet, o->GetQuiet());
    SetArgumentOption(svoDiff3Cmd, o->GetDiff3Command());
  }
}
TKWCustomSubversionUpdate::~TKWCustomSubversionUpdate() = default;
bool TKWCustomSubversionUpdate::GetCommandLine(ICommandLineBuilder& builder) {
  return B::GetCommandLine(builder) && AddPath(builder, false);
}
int TKWCustomSubversionUpdate::ProcessedFileCount() {
  // The space after each letter matters: "U    src/a.c" counts, while the closing "Updated to
  // revision 7." does not. Conflicted and merged files count as processed too.
  return CountLinesStartingWith({"Restored ", "A ", "D ", "U ", "C ", "G "});
}
bool TKWCustomSubversionUpdate::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return B::Validate(error);
}
// svn can leave conflicts in the working copy and still exit with success, so the exit code alone
// is not enough when FailOnConflicts is set. The output is then searched for conflict lines, and
// one is enough to turn success into failure.
bool TKWCustomSubversionUpdate::InterpretResult(uint32_t exitCode) {
  bool result = B::InterpretResult(exitCode);
  // A run that has already failed is not searched, and a success stays a success when conflicts
  // are tolerated.
  if (!result || !FFailOnConflicts) return result;
  auto& lines = FOutputLines->GetIterator();
  // The iterator is obtained by reference from the list, so it is put back to the start in case it
  // has been moved before.
  lines.Start();
  for (std::string line; lines.Next(line);) {
    if (!line.starts_with("C  ")) continue;
    // The three-character prefix is cut off and the remaining padding trimmed, so "C    src/a.c"
    // reports src/a.c. The loop goes on after a hit so that each conflicting file gets its own
    // message.
    SendMessage(Format("Conflicting updates in \"%s\"", {Trim(line.substr(3))}), TStatusTag::Error);
    result = false;
  }
  return result;
}
ORVEL_DEFINE_CLASS(TKWSubversionUpdate, b) {
  KWActionInfo(b, "Subversion Update");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionUpdate");
  KWSVN_STRING("Path", GetPath, SetPath);
  b.Prop("FailOnConflicts", &TKWCustomSubversionUpdate::GetFailOnConflicts,
         &TKWCustomSubversionUpdate::SetFailOnConflicts);
  KWSVN_ARG("Revision", svoRevision);
  KWSVN_FLAG("NoRecurse", svoNonRecursive);
  KWSVN_FLAG("Quiet", svoQuiet);
  KWSVN_ARG("Diff3Command", svoDiff3Cmd);
  KWSVN_ARG("UserName", svoUsername);
  KWSVN_PASSWORD();
  KWSVN_FLAG("NoAuthCache", svoNoAuthCache);
  KWSVN_FLAG("NonInteractive", svoNonInteractive);
  KWSVN_FLAG("IgnoreExternals", svoIgnoreExternals);
  KWSVN_FLAG("Force", svoForce);
}
TKWSubversionUpdate::~TKWSubversionUpdate() = default;

// ---- Generic

ORVEL_DEFINE_CLASS(TKWCustomSubversionGeneric, b) { (void)b; }
// No command is chosen here; the command word is the text in FSubVersionCommand, read when the
// line is built.
TKWCustomSubversionGeneric::TKWCustomSubversionGeneric() = default;
TKWCustomSubversionGeneric::~TKWCustomSubversionGeneric() = default;
bool TKWCustomSubversionGeneric::GetCommandLine(ICommandLineBuilder& builder) {
  // Goes past the direct base to TKWExecuteAbstractAction, because the base's part is built around
  // a fixed command. That is why the credentials have to be added by hand further down.
  if (!TKWExecuteAbstractAction::GetCommandLine(builder)) return false;
  std::string command;
  // The command word is required and nothing after it makes sense without it, so this failure ends
  // the method at once. Later failures only clear the result, and the remaining expressions are
  // still tried.
  if (!TryExpandExpression("Subversion Command", FSubVersionCommand, command, true)) return false;
  builder.AddArgument(command, "", qtNone);
  bool result = AddPath(builder, false);
  std::string params;
  if (TryExpandExpression("Command line parameters", FCommandLine, params, false)) {
    // Added without quotes so that the text can hold several arguments: "--depth empty" stays two
    // words instead of becoming one.
    if (!params.empty()) builder.AddArgument("", params, qtNone);
  } else {
    result = false;
  }
  std::string password, user;
  if (!TryExpandExpression("Password", GetArgumentOption(svoPassword), password, false)) result = false;
  if (!TryExpandExpression("User Name", GetArgumentOption(svoUsername), user, false)) result = false;
  // Also reached when an expansion above failed; the false result then tells the caller not to use
  // the line. The user goes before the password here, the reverse of the order in which they were
  // expanded.
  AddCredentials(builder, user, password);
  return result;
}
int TKWCustomSubversionGeneric::ProcessedFileCount() { return 0; }
bool TKWCustomSubversionGeneric::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return Require(error, FSubVersionCommand.empty(), "SubVersion Command", "SubVersion command has not been set");
}
void TKWCustomSubversionGeneric::OnSuccess(int64_t) {
  // Shows the command as it was entered, before any expansion, so "info" gives "Subversion info
  // successful."
  if (FReportSuccess) SendMessage("Subversion " + FSubVersionCommand + " successful.", TStatusTag::Success);
}
// Of the shared switches only the user name and password are published; others, such as --quiet,
// have to be typed into CommandLine.
ORVEL_DEFINE_CLASS(TKWSubversionGeneric, b) {
  using G = TKWCustomSubversionGeneric;
  KWActionInfo(b, "Subversion Generic");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionGeneric");
  KWSVN_STRING("Path", GetPath, SetPath);
  b.Prop("SubVersionCommand", &G::FSubVersionCommand);
  b.Prop("CommandLine", &G::FCommandLine);
  KWSVN_ARG("UserName", svoUsername);
  KWSVN_PASSWORD();
  b.Prop("ReportSuccess", &G::FReportSuccess).Default(true);
}
TKWSubversionGeneric::~TKWSubversionGeneric() = default;

} // namespace Orvel::KWSubversion
