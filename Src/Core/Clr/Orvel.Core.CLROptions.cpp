#include "Core/Clr/Orvel.Core.CLROptions.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Utils/Orvel.Core.Classes.FileMutex.h"
#include "Core/Utils/Orvel.Core.Rtl.IniFiles.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

IKWCLROptions::~IKWCLROptions() = default;

void TKWCLROptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::SaveOptions(writer);
  writer->WriteString("HostedFrameworkVersion", FHostedFrameworkVersion);
  writer->WriteBool("UseCustomAppDomain", FCustomAppDomain);
  writer->WriteBool("UnloadOnBuildEnd", FUnloadOnBuildEnd);
}

void TKWCLROptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::LoadOptions(reader);
  FHostedFrameworkVersion = reader->ReadString("HostedFrameworkVersion", "v4.0");
  FCustomAppDomain = reader->ReadBool("UseCustomAppDomain", true);
  FUnloadOnBuildEnd = reader->ReadBool("UnloadOnBuildEnd", false);
}

void CLROptionsUnit::Register(bool) {
  // Registering twice would list the page twice.
  static std::once_flag once;
  std::call_once(once, [] { RegisterOptions<TKWCLROptions>("DOTNETOPT"); });
}

std::shared_ptr<IKWCLROptions> CLROptions() {
  return std::dynamic_pointer_cast<IKWCLROptions>(
      OptionsService()->GetOptionsObject(TKWCLROptions::GetCategory(), TKWCLROptions::GetName()));
}

std::string GetHostedVersion() { return "4.0"; }

bool GetUseCustomAppDomain() {
  const std::string file = GetProductIniFileName();
  TFileMutex mutex;
  try {
    mutex.Acquire(file);
  } catch (const std::exception&) {
    return true;
  }
  TIniFile ini(file);
  const bool value = ini.ReadBool("CLRHOST", "UseCustomAppDomain", true);
  mutex.Release();
  return value;
}

} // namespace Orvel
