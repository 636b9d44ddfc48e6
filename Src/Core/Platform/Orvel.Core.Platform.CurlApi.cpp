#include "Core/Platform/Orvel.Core.Platform.CurlApi.h"

#include "Core/Platform/Orvel.Core.Platform.LazyLibrary.h"

namespace Orvel {

namespace {

struct TLoadedCurl {
  TCurlApi Api;
  bool Ok = false;
  std::string Why;
};

TLoadedCurl Load() {
  TLoadedCurl r;
  const char* soname = KW_CURL_SONAME;
  void* lib = OpenLazyLibrary(soname, "HTTP client library", r.Why);
  if (!lib) return r;
  TCurlApi& a = r.Api;
  auto bind = [&](const char* name, auto& slot) { return BindLazySymbol(lib, soname, name, slot, r.Why); };
  decltype(&curl_global_init) globalInit = nullptr;
  r.Ok = bind("curl_global_init", globalInit) && bind("curl_easy_init", a.EasyInit) &&
         bind("curl_easy_cleanup", a.EasyCleanup) && bind("curl_easy_reset", a.EasyReset) &&
         bind("curl_easy_setopt", a.EasySetopt) && bind("curl_easy_strerror", a.EasyStrerror) &&
         bind("curl_multi_init", a.MultiInit) && bind("curl_multi_cleanup", a.MultiCleanup) &&
         bind("curl_multi_add_handle", a.MultiAddHandle) && bind("curl_multi_remove_handle", a.MultiRemoveHandle) &&
         bind("curl_multi_perform", a.MultiPerform) && bind("curl_multi_info_read", a.MultiInfoRead) &&
         bind("curl_multi_poll", a.MultiPoll) && bind("curl_slist_append", a.SlistAppend) &&
         bind("curl_slist_free_all", a.SlistFreeAll);
  if (r.Ok && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    r.Ok = false;
    r.Why = "The HTTP client library (" + std::string(soname) + ") could not be initialised.";
  }
  return r;
}

} // namespace

const TCurlApi* CurlApi(std::string& why) {
  static const TLoadedCurl loaded = Load();
  why = loaded.Why;
  return loaded.Ok ? &loaded.Api : nullptr;
}

} // namespace Orvel
