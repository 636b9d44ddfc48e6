/*
 * Stores the path of FxCopCmd.exe, finds it in the registry when none is set, and expands the
 * folder token in texts. GetFxCopExe is the hub: the option page and ReplaceFxCopDir both read
 * through it, so either can start the search in Detect. Loading, saving and the setter touch the
 * stored value only.
 */
#include "Packages/KWDotNetFrameWork/KWFxCopOptions.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolDetect.h"
#include "Packages/KWDotNetFrameWork/KWFxCopFrames.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"

namespace Orvel {

IKWFxCopOptions::~IKWFxCopOptions() = default;

namespace {

std::string InFolder(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // A registry entry can outlive the program, so the path counts only if the file exists;
  // otherwise the result is empty and the caller goes on searching.
  const std::string exe = folder + "FxCopCmd.exe";
  return KWDotNetUtils::FileExists(exe) ? exe : std::string();
}

std::string FromInstallRoot() {
  const std::string key = "Software\\Microsoft\\FxCop";
  // The presence of the key alone picks the hive. If the per-user key exists but leads to no
  // program, the machine key is not consulted.
  const HKEY root = RegKeyExists(HKEY::HKEY_CURRENT_USER, key) ? HKEY::HKEY_CURRENT_USER : HKEY::HKEY_LOCAL_MACHINE;
  std::string folder;
  return RegGetString(root, key + "\\InstallRoot", folder) ? InFolder(folder) : std::string();
}

std::string FromVisualStudio() {
  // The keys are tried in this order, and one without a value or without the program in its folder
  // passes the search on to the next.
  for (const char* key : {"Software\\Microsoft\\VisualStudio\\9.0\\Setup\\EDev", "Software\\Microsoft\\VisualStudio\\8.0\\Setup\\EDev",
                          "Software\\Microsoft\\VisualStudio\\8.0Exp\\Setup\\EDev"}) {
    std::string folder;
    if (!RegGetString(HKEY::HKEY_LOCAL_MACHINE, std::string(key) + "\\FxCopDir", folder)) continue;
    if (std::string exe = InFolder(folder); !exe.empty()) return exe;
  }
  return {};
}

} // namespace

void TKWFxCopOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer->WriteString("FxCopExe", Get(FFxCopExe));
}

void TKWFxCopOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  TKWOptionsObject::LoadOptions(reader);
  // The value is read before the lock is taken, so the lock covers just the assignment.
  const std::string value = reader->ReadString("FxCopExe", "");
  std::lock_guard guard(Lock());
  FFxCopExe = value;
}

std::string TKWFxCopOptions::Detect() {
  if (std::string found = KWDotNetToolDetect::FromInstallerAssemblies(
          HKEY::HKEY_CURRENT_USER, "Software\\Microsoft\\Installer\\Assemblies", "FxCopCmd.exe");
      !found.empty())
    return found;
  if (std::string found = FromInstallRoot(); !found.empty()) return found;
  return FromVisualStudio();
}

std::string TKWFxCopOptions::GetFxCopExe() {
  std::string value = Get(FFxCopExe);
  if (!value.empty()) return value;
  // A found program is kept, and written with the next save.
  value = Detect();
  // A failed search stores nothing, so it is repeated on the next call.
  if (!value.empty()) Set(FFxCopExe, value);
  return value;
}

void TKWFxCopOptions::SetFxCopExe(const std::string& value) {
  if (Get(FFxCopExe) != value) Set(FFxCopExe, value);
}

std::string TKWFxCopOptions::ReplaceFxCopDir(const std::string& text) {
  const std::string folder = KWDotNetUtils::FolderOf(GetFxCopExe());
  // Matches are found in the lowered copy and cut from the original, which needs both to have the
  // same length. With folder C:/FxCop/, "$(FxCopDir)\Rules" matches at 0, continues at 11, skips
  // the backslash and yields C:/FxCop/Rules.
  const std::string lower = LowerCase(text);
  const std::string token = "$(fxcopdir)";
  std::string out;
  size_t from = 0;
  for (size_t at = lower.find(token); at != std::string::npos; at = lower.find(token, from)) {
    out += text.substr(from, at - from) + folder;
    from = at + token.size();
    // The folder ends in its own separator, which stands for the one written after the name.
    if (!folder.empty() && from < text.size() && (text[from] == '\\' || text[from] == '/')) ++from;
  }
  return out + text.substr(from);
}

std::shared_ptr<IKWFxCopOptions> FxCopOptions() {
  // The result is null when the service has no such object or it lacks the interface, so callers
  // must check it.
  return std::dynamic_pointer_cast<IKWFxCopOptions>(
      OptionsService()->GetOptionsObject(TKWFxCopOptions::GetCategory(), TKWFxCopOptions::GetName()));
}

void KWFxCopOptions::RegisterOptions(bool isIDE) {
  Orvel::RegisterOptions<TKWFxCopOptions>("FXCOPICON");
  if (isIDE) OptionsService()->RegisterOptionPages(OptionsClassOf<TKWFxCopOptions>(), {&TFxCopOptionsFrame::StaticClassInfo()});
}

} // namespace Orvel
