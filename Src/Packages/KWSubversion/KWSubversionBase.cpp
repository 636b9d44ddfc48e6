#include "KWSubversionBase.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.RegularExpression.h"
#include "KWSubversionOptions.h"
#include "XPTokens.h"

namespace Orvel::KWSubversion {

namespace {

constexpr const char* kStdinSwitch = "--password-from-stdin";
constexpr const char* kSuppressed = "--password [suppressed]";

std::string WithTrailingSlash(const std::string& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + "/";
}

} // namespace

std::string MaskPassword(const std::string& commandLine) {
  std::string text = commandLine;
  for (size_t p = 0; (p = text.find(kStdinSwitch, p)) != std::string::npos;) {
    text.replace(p, std::string_view(kStdinSwitch).size(), kSuppressed);
    p += std::string_view(kSuppressed).size();
  }
  // A quoted value runs to the last quote of the text; "=" joins a value as a blank does.
  return RegEx::Replace(text, "(\\-\\-password[ =]\"(?!\\[suppressed\\]).+\")|(\\-\\-password[ =](?!\\[suppressed\\])[^ ]+)",
                        kSuppressed);
}

std::string TSecretInput::Open(const std::string& secret) {
  Close();
  FFd = ::memfd_create("kwsvn-secret", MFD_CLOEXEC);
  if (FFd < 0) RaiseLastOSError(errno);
  const std::string line = secret + "\n";
  if (::write(FFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    int e = errno;
    Close();
    RaiseLastOSError(e);
  }
  return "/proc/self/fd/" + std::to_string(FFd);
}

void TSecretInput::Close() {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
}

ORVEL_DEFINE_CLASS(TKWSubversionBaseAction, b) {
  using C = TKWSubversionBaseAction;
  b.Prop("ConfigDir", &C::GetArgT<svoConfigDir>, &C::SetArgT<svoConfigDir>);
  b.Prop("WorkFolder", &C::GetWorkFolder, &C::SetWorkFolder);
  b.Prop("ExtraCommandLineArgs", &C::GetExtraCommandLineArgs, &C::SetExtraCommandLineArgs);
  b.Prop("UseAbsolutePaths", &C::GetUseAbsolutePaths, &C::SetUseAbsolutePaths);
}

TKWSubversionBaseAction::TKWSubversionBaseAction() : FOptions(CreateSVNOptions()) {
  FOptions->SetFlag(svoQuiet, false);
  FOptions->SetFlag(svoNonRecursive, false);
  FOptions->SetFlag(svoNonInteractive, true);
  FOptions->SetFlag(svoForceLog, true);
  if (auto o = SubversionOptions()) {
    FOptions->SetArgument(svoConfigDir, o->GetConfigDir());
    FWorkFolder = o->GetDefaultWorkFolder();
    FSource = o->GetDefaultRepository();
    FOptions->SetArgument(svoFile, o->GetArgsFile());
  }
  FWaitForCompletion = true;
  FHideWindow = true;
  FRedirectOutput = true;
  FUseOutputCallback = true;
  FRedirectStdErr = true;
}

TKWSubversionBaseAction::~TKWSubversionBaseAction() = default;

bool TKWSubversionBaseAction::Execute() {
  FRunPassword.clear();
  bool result = TKWExecuteAbstractAction::Execute();
  FSecret.Close();
  FInputFile.clear();
  FRunPassword.clear();
  return result;
}

bool TKWSubversionBaseAction::BeforeGetCommandLine() {
  if (!TKWExecuteAbstractAction::BeforeGetCommandLine()) return false;
  auto o = SubversionOptions();
  FDebugLogging = o && o->GetSubversionDebugLogging();
  FRunPassword.clear();
  return TryExpandExpression("WorkFolder", FWorkFolder, FRunWorkFolder, false);
}

bool TKWSubversionBaseAction::AddCredentials(ICommandLineBuilder& builder, const std::string& user,
                                             const std::string& password) {
  if (!password.empty()) {
    FRunPassword = password;
    builder.AddArgument(kStdinSwitch, "", qtNone);
  }
  if (!user.empty()) builder.AddArgument("--username", user, qtAutoDouble);
  return true;
}

bool TKWSubversionBaseAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWExecuteAbstractAction::GetCommandLine(builder)) return false;
  const auto& row = CommandRow(FCommand);
  builder.AddArgument(row.Text, "", qtNone);
  auto o = SubversionOptions();
  bool result = true;
  for (int i = 0; i < kSVNOptionCount && result; ++i) {
    const auto option = static_cast<TSVNOption>(i);
    if (!(row.Options & OptionBit(option))) continue;
    const auto& opt = svnOptions[i];
    if (opt.Kind == svkFlag) {
      if (FOptions->GetFlag(option)) builder.AddArgument(opt.Text, "", qtNone);
      continue;
    }
    std::string value;
    const bool expanded = TryExpandExpression(opt.KWProperty, FOptions->GetArgument(option), value, false);
    if (option == svoPassword || option == svoUsername) {
      if (!expanded || value.empty()) value = !o ? "" : option == svoPassword ? o->GetDefPassword() : o->GetDefUser();
      if (value.empty()) continue;
      if (option == svoPassword) AddCredentials(builder, "", value);
      else AddCredentials(builder, value, "");
      continue;
    }
    if (!expanded || value.empty()) continue;
    if (opt.Flags & svfIsFileName) {
      std::error_code ec;
      if (!std::filesystem::exists(value, ec)) {
        SendMessage(Format("Error: %s file (%s) does not exist", {opt.KWProperty, value}), TStatusTag::Error);
        result = false;
        break;
      }
    }
    builder.AddArgument(opt.Text, value, qtAutoDouble);
  }
  std::string extra;
  if (!TryExpandExpression("ExtraCommandLineArgs", FExtraCommandLineArgs, extra, false)) return false;
  builder.AddArgument("", extra, qtNone);
  return result;
}

bool TKWSubversionBaseAction::AfterGetCommandLine() {
  if (!TKWExecuteAbstractAction::AfterGetCommandLine()) return false;
  if (!FRunPassword.empty()) FInputFile = FSecret.Open(FRunPassword);
  return true;
}

bool TKWSubversionBaseAction::AddPaths(ICommandLineBuilder& builder, const char* name, const std::string& value,
                                       bool errorIfEmpty) {
  std::string expanded;
  if (!TryExpandExpression(name, value, expanded, errorIfEmpty)) return false;
  if (expanded.empty()) return true;
  TXPDelimTokenList tokens(' ', '"');
  tokens.SetTokenString(expanded);
  for (const auto& t : tokens.Tokens())
    if (!t.empty()) builder.AddArgument("", t, qtAutoDouble);
  return true;
}

std::string TKWSubversionBaseAction::GetExecutable() {
  auto o = SubversionOptions();
  std::string folder = o ? o->GetSubversionLocation() : std::string();
  return WithTrailingSlash(folder) + GetCommand();
}

std::string TKWSubversionBaseAction::GetStartingDir(const std::string& programFile) {
  if (FRunWorkFolder.empty()) FRunWorkFolder = TKWExecuteAbstractAction::GetStartingDir(programFile);
  return FRunWorkFolder;
}

void TKWSubversionBaseAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWExecuteAbstractAction::BeforeExecute(builder);
  OutputLines().Clear();
  if (FDebugLogging) {
    SendMessage("SVN Work Folder = " + FRunWorkFolder, TStatusTag::Information);
    SendMessage("SVN Command = " + GetExecutable() + " " + MaskPassword(builder.GetAsLogString()),
                TStatusTag::Information);
  }
  if (FOptions->GetFlag(svoDryRun))
    SendMessage("SVN --dry-run enabled. Command will have no effect on disk files or repository",
                TStatusTag::Information);
  if (FUseAbsolutePaths) {
    SendMessage("SVN Using Absolute Paths to work around path length limitation", TStatusTag::Information);
    builder.AddArgument("", FRunWorkFolder, qtAutoDouble);
  }
}

std::string TKWSubversionBaseAction::GetParametersStrToLog(ICommandLineBuilder& builder) {
  return MaskPassword(builder.GetAsLogString());
}

void TKWSubversionBaseAction::OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) {
  TKWExecuteAbstractAction::OnStdOutData(process, text);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line = Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!line.empty()) OutputLines().Add(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

int TKWSubversionBaseAction::CountLinesStartingWith(std::initializer_list<const char*> prefixes) const {
  int count = 0;
  auto& lines = FOutputLines->GetIterator();
  lines.Start();
  for (std::string line; lines.Next(line);)
    for (const char* p : prefixes)
      if (line.starts_with(p)) {
        ++count;
        break;
      }
  return count;
}

bool TKWSubversionBaseAction::InterpretResult(uint32_t exitCode) {
  bool result = TKWExecuteAbstractAction::InterpretResult(exitCode);
  int count = ProcessedFileCount();
  if (count == 1) SendMessage("1 file processed", TStatusTag::Success);
  else if (count > 1) SendMessage(std::to_string(count) + " files processed", TStatusTag::Success);
  return result;
}

void TKWSubversionBaseAction::OnSuccess(int64_t) {
  SendMessage("Subversion " + CommandText() + " successful", TStatusTag::Success);
}

void TKWSubversionBaseAction::OnFailure(int64_t exitCode) {
  if (FDebugLogging) {
    SendMessage("Svn.exe failed with return code " + std::to_string(exitCode), TStatusTag::Error);
    return;
  }
  SendMessage("Subversion " + CommandText() + " failed with return code " + std::to_string(exitCode),
              TStatusTag::Error);
  SendMessage("Command line was : " + GetCommand() + " " + MaskPassword(LastCommandLine()), TStatusTag::Information);
}

void TKWSubversionBaseAction::OnExeNotFound(const std::string& programFile) {
  SendMessage("Error executing " + programFile + " - file does not exist!", TStatusTag::Error);
  SendMessage("Please make sure you have Subversion installed, and that the Subversion binaries path is configured "
              "correctly under Tools | Options | Version Control Systems (the machine-wide option file, [Subversion] "
              "SubversionPath)",
              TStatusTag::Error);
}

void TKWSubversionBaseAction::CheckLocation(const std::shared_ptr<IKWActionValidationError>& error) {
  auto o = SubversionOptions();
  if (!o || o->GetSubversionLocation().empty())
    error->AddError("Subversion Location",
                    "Subversion location has not been set, please check location in Tools->Options (the machine-wide "
                    "option file, [Subversion] SubversionPath)");
}

void TKWSubversionBaseAction::CheckWorkFolder(const std::shared_ptr<IKWActionValidationError>& error) {
  if (FWorkFolder.empty()) error->AddError("Work Folder", "Work Folder has not been set");
}

bool TKWSubversionBaseAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const int before = error->GetErrors().Count();
  CheckLocation(error);
  CheckWorkFolder(error);
  return error->GetErrors().Count() == before;
}

void TKWSubversionBaseAction::GetHiddenProperties(TStringList& list) const {
  TKWExecuteAbstractAction::GetHiddenProperties(list);
  for (const char* name : {"RevisionType", "OverrideRepository", "PromptForComment", "Cookie"}) list.Add(name);
}

void TKWSubversionBaseAction::GetPropertyAlias(TStringList& list) const {
  TKWExecuteAbstractAction::GetPropertyAlias(list);
  list.Add("[Subversion]");
  for (const auto& row : svnOptions) list.Add(Format("%s=%s", {row.KWProperty, row.KWProperty}));
  for (const char* line : {"Path=Path", "Source=Source", "Destination=Destination", "WorkFolder=WorkFolder"})
    list.Add(line);
}

void TKWSubversionBaseAction::GetPropertyHelp(TStringList& list) const {
  TKWExecuteAbstractAction::GetPropertyHelp(list);
  for (const auto& row : svnOptions) list.Add(Format("%s=[%s] %s", {row.KWProperty, row.Text, row.KWPropertyHelp}));
  for (const char* line : {"Path=Starting folder for action (relative to WorkFolder)",
                           "Source=URL or path to be used as the source for the action",
                           "Destination=URL or path to be used as the destination for the action",
                           "WorkFolder=Current directory when action is executed"})
    list.Add(line);
}

} // namespace Orvel::KWSubversion
