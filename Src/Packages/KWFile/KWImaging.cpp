#include "KWImaging.h"

#include <filesystem>

#include "Core/Platform/Orvel.Core.Platform.LazyLibrary.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel::KWImaging {

namespace {

struct TLoaded {
  const TApi* Table = nullptr;
  std::string Why;
};

TLoaded Load() {
  TLoaded r;
  // The module sits beside this package, wherever that was loaded from.
  Dl_info self{};
  if (!::dladdr(reinterpret_cast<void*>(&Load), &self) || !self.dli_fname) {
    r.Why = "The file package cannot tell where it was loaded from.";
    return r;
  }
  const std::string path = (std::filesystem::path(self.dli_fname).parent_path() / KW_IMAGING_MODULE).string();
  void* module = OpenLazyLibrary(path.c_str(), "image actions' module", r.Why);
  decltype(&KWImagingModuleApi) entry = nullptr;
  if (module && BindLazySymbol(module, path.c_str(), "KWImagingModuleApi", entry, r.Why)) r.Table = entry();
  return r;
}

} // namespace

const TApi& Api() {
  static const TLoaded loaded = Load();
  if (!loaded.Table) throw Exception(loaded.Why);
  return *loaded.Table;
}

} // namespace Orvel::KWImaging
