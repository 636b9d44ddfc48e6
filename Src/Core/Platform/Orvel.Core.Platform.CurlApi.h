#pragma once
// The libcurl entry points the HTTP client calls, looked up by name when the first request is
// sent: the core does not link libcurl, whose own libraries (TLS, Kerberos, LDAP, SSH and more)
// would otherwise all load and bind at every start.
#include <curl/curl.h>

#include <string>

namespace Orvel {

struct TCurlApi {
  decltype(&curl_easy_init) EasyInit = nullptr;
  decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
  decltype(&curl_easy_reset) EasyReset = nullptr;
  decltype(&curl_easy_setopt) EasySetopt = nullptr;
  decltype(&curl_easy_strerror) EasyStrerror = nullptr;
  decltype(&curl_multi_init) MultiInit = nullptr;
  decltype(&curl_multi_cleanup) MultiCleanup = nullptr;
  decltype(&curl_multi_add_handle) MultiAddHandle = nullptr;
  decltype(&curl_multi_remove_handle) MultiRemoveHandle = nullptr;
  decltype(&curl_multi_perform) MultiPerform = nullptr;
  decltype(&curl_multi_info_read) MultiInfoRead = nullptr;
  decltype(&curl_multi_poll) MultiPoll = nullptr;
  decltype(&curl_slist_append) SlistAppend = nullptr;
  decltype(&curl_slist_free_all) SlistFreeAll = nullptr;
};

// The table, loaded and globally initialised once for the process; null, with `why`, when the
// library cannot be loaded.
const TCurlApi* CurlApi(std::string& why);

} // namespace Orvel
