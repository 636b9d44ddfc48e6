/*
 * Lists the SMB network one level at a time through libsmbclient: domains at the top, servers
 * below a domain, shares below a server. OpenEnum reads a whole level under FLock, filters it and
 * wraps it in a list, so the caller's later Enumerate calls need neither the lock nor the client
 * context. Levels that must be asked for go through ListUrl, which has EnsureContext load the
 * library and make the one shared context first. ListUrl also keeps the comments of the servers it
 * meets, and NetServerGetInfo answers from them.
 */
#include "Core/Network/Orvel.Core.Platform.SmbNetwork.h"

// For its types only: the library is opened on the first use of a context.
#include <libsmbclient.h>

#include <algorithm>
#include <cerrno>

#include "Core/Platform/Orvel.Core.Platform.LazyLibrary.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

// The entry points the backend calls, looked up by name in the client library.
struct TSmbClientApi {
  // decltype takes only the signature from the header and does not evaluate the name, so these
  // pointers make no link-time reference to the library.
  decltype(&smbc_new_context) NewContext = nullptr;
  decltype(&smbc_free_context) FreeContext = nullptr;
  decltype(&smbc_init_context) InitContext = nullptr;
  decltype(&smbc_setDebug) SetDebug = nullptr;
  decltype(&smbc_setFunctionAuthDataWithContext) SetAuth = nullptr;
  decltype(&smbc_setTimeout) SetTimeout = nullptr;
  decltype(&smbc_setPort) SetPort = nullptr;
  // These three return the function a context uses, hence the double call in ListUrl: the first
  // fetches it, the second runs it.
  decltype(&smbc_getFunctionOpendir) Opendir = nullptr;
  decltype(&smbc_getFunctionReaddir) Readdir = nullptr;
  decltype(&smbc_getFunctionClosedir) Closedir = nullptr;
};

bool LoadSmbClient(const char* soname, TSmbClientApi& a, std::string& why) {
  void* lib = OpenLazyLibrary(soname, "SMB client library", why);
  if (!lib) return false;
  auto bind = [&](const char* name, auto& slot) { return BindLazySymbol(lib, soname, name, slot, why); };
  // The chain stops at the first name that does not bind, and a partly filled table counts as a
  // failed load.
  return bind("smbc_new_context", a.NewContext) && bind("smbc_free_context", a.FreeContext) &&
         bind("smbc_init_context", a.InitContext) && bind("smbc_setDebug", a.SetDebug) &&
         bind("smbc_setFunctionAuthDataWithContext", a.SetAuth) && bind("smbc_setTimeout", a.SetTimeout) &&
         bind("smbc_setPort", a.SetPort) && bind("smbc_getFunctionOpendir", a.Opendir) &&
         bind("smbc_getFunctionReaddir", a.Readdir) && bind("smbc_getFunctionClosedir", a.Closedir);
}

// Guest access: no user name, no password.
void AnonymousAuth(SMBCCTX*, const char*, const char*, char* workgroup, int workgroupLen, char* user, int userLen,
                   char* password, int passwordLen) {
  (void)workgroup;
  (void)workgroupLen;
  // A length of zero leaves no room even for the terminator, so nothing is written then. The
  // workgroup stays as the library passed it.
  if (userLen > 0) user[0] = '\0';
  if (passwordLen > 0) password[0] = '\0';
}

// Turns the errno of a failed directory open into the Windows code the browser knows. Anything not
// listed, an errno left at 0 included, becomes ERROR_NO_NETWORK.
uint32_t ResultOfErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOTDIR: return ERROR_NOT_CONTAINER;
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ETIMEDOUT:
    case ENOENT:
    case ENODEV:
    case EINVAL: return ERROR_BAD_NETPATH;
    default: return ERROR_NO_NETWORK;
  }
}

// "\\SRV" becomes "SRV"; a name of backslashes only becomes empty, which NetServerGetInfo refuses.
std::string StripBackslashes(const std::string& name) {
  const size_t first = name.find_first_not_of('\\');
  return first == std::string::npos ? std::string() : name.substr(first);
}

// One shared usage bit is enough, and usage 0 asks for no check. With type RESOURCETYPE_DISK a
// printer share is dropped while a server stays, so that a walk can still go down into it.
bool Wanted(const TNetResource& entry, uint32_t type, uint32_t usage) {
  if (usage != 0 && (entry.Usage & usage) == 0) return false;
  // A type picks among the shares; containers are always listed.
  return type == RESOURCETYPE_ANY || (entry.Usage & RESOURCEUSAGE_CONTAINER) || entry.Type == type;
}

} // namespace

struct TSmbNetworkEnumerator::TContext {
  TSmbClientApi Api;
  SMBCCTX* Ctx = nullptr;
  // Also runs when EnsureContext gives up after NewContext, so a context that failed to initialise
  // is freed too. The 1 tells the library to shut the context down even if it is still in use.
  ~TContext() {
    if (Ctx) Api.FreeContext(Ctx, 1);
  }
};

TSmbNetworkEnumerator::TSmbNetworkEnumerator(TSmbNetworkOptions options) : FOptions(std::move(options)) {}
TSmbNetworkEnumerator::~TSmbNetworkEnumerator() = default;

// The caller holds FLock. The outcome is remembered both ways: a context is made once, and after a
// failure each later call returns false at once, with FFailure still giving the first reason.
bool TSmbNetworkEnumerator::EnsureContext() {
  if (FContext) return true;
  if (FContextFailed) return false;
  auto context = std::make_unique<TContext>();
  const TSmbClientApi& api = context->Api;
  const std::string library = FOptions.Library.empty() ? KW_SMBCLIENT_SONAME : FOptions.Library;
  if (!LoadSmbClient(library.c_str(), context->Api, FFailure)) {
    FContextFailed = true;
    return false;
  }
  context->Ctx = api.NewContext();
  if (!context->Ctx) {
    FFailure = "The SMB client could not make a context.";
    FContextFailed = true;
    return false;
  }
  // The options are set between making the context and initialising it; port 0 leaves the
  // library's own choice.
  api.SetDebug(context->Ctx, 0);
  api.SetAuth(context->Ctx, &AnonymousAuth);
  api.SetTimeout(context->Ctx, FOptions.TimeoutMs);
  if (FOptions.Port != 0) api.SetPort(context->Ctx, FOptions.Port);
  if (!api.InitContext(context->Ctx)) {
    FFailure = "The SMB client could not set up its context.";
    FContextFailed = true;
    return false;
  }
  // Stored only when fully set up, so a non-null FContext can be used without further checks.
  FContext = std::move(context);
  return true;
}

std::string TSmbNetworkEnumerator::Failure() {
  std::lock_guard guard(FLock);
  return FFailure;
}

bool TSmbNetworkEnumerator::HasServerQuery() {
  std::lock_guard guard(FLock);
  return EnsureContext();
}

// Appends what the directory at `url` holds to `entries`. The caller holds FLock, which guards the
// context and FServerComments; `server` is needed only for a level of shares, to build their full
// names.
uint32_t TSmbNetworkEnumerator::ListUrl(const std::string& url, std::vector<TNetResource>& entries,
                                        const std::string& server) {
  if (!EnsureContext()) return ERROR_NO_NETWORK;
  SMBCCTX* ctx = FContext->Ctx;
  const TSmbClientApi& api = FContext->Api;
  // Cleared so that an open that fails without setting errno is not reported with the code of some
  // earlier call.
  errno = 0;
  SMBCFILE* dir = api.Opendir(ctx)(ctx, url.c_str());
  if (!dir) return ResultOfErrno(errno);
  while (const smbc_dirent* d = api.Readdir(ctx)(ctx, dir)) {
    TNetResource e;
    e.Scope = RESOURCE_GLOBALNET;
    e.Provider = kProvider;
    e.Comment = d->comment ? d->comment : "";
    // Name and comment are copied here because the record belongs to the library and may not
    // outlast the next read.
    const std::string name = d->name;
    switch (d->smbc_type) {
      case SMBC_WORKGROUP:
        e.DisplayType = RESOURCEDISPLAYTYPE_DOMAIN;
        e.Usage = RESOURCEUSAGE_CONTAINER;
        e.RemoteName = name;
        break;
      case SMBC_SERVER:
        e.DisplayType = RESOURCEDISPLAYTYPE_SERVER;
        e.Usage = RESOURCEUSAGE_CONTAINER;
        e.RemoteName = "\\\\" + name;
        // The upper-case key lets NetServerGetInfo find the comment however its caller spells the
        // name.
        FServerComments[UpperCase(name)] = e.Comment;
        break;
      case SMBC_FILE_SHARE:
      case SMBC_PRINTER_SHARE:
      case SMBC_IPC_SHARE:
      case SMBC_COMMS_SHARE:
        // Names ending in "$" are the administrative shares.
        e.DisplayType = !name.empty() && name.back() == '$' ? RESOURCEDISPLAYTYPE_SHAREADMIN : RESOURCEDISPLAYTYPE_SHARE;
        e.Type = d->smbc_type == SMBC_FILE_SHARE ? RESOURCETYPE_DISK
                 : d->smbc_type == SMBC_PRINTER_SHARE ? RESOURCETYPE_PRINT
                                                      : RESOURCETYPE_ANY;
        e.Usage = RESOURCEUSAGE_CONNECTABLE;
        e.RemoteName = "\\\\" + server + "\\" + name;
        break;
      // Continues the while loop, not the switch, so a record of another kind is never added.
      default: continue;
    }
    entries.push_back(std::move(e));
  }
  api.Closedir(ctx)(ctx, dir);
  return NO_ERROR;
}

uint32_t TSmbNetworkEnumerator::OpenEnum(uint32_t scope, uint32_t type, uint32_t usage, const TNetResource* parent,
                                         std::shared_ptr<INetEnumeration>& enumeration) {
  enumeration.reset();
  std::lock_guard guard(FLock);
  std::vector<TNetResource> entries;
  // Nothing is connected or remembered here: those scopes list nothing.
  if (scope == RESOURCE_CONNECTED || scope == RESOURCE_REMEMBERED) {
    // The open succeeds, and the first Enumerate then answers ERROR_NO_MORE_ITEMS.
    enumeration = std::make_shared<TListedNetEnumeration>(std::move(entries));
    return NO_ERROR;
  }
  uint32_t result = NO_ERROR;
  // With configured servers the top two levels come from the options without asking the network:
  // one domain named FOptions.Workgroup, and below it the servers as "\\name". The library is
  // first needed when a server is opened.
  const bool fixedServers = !FOptions.Servers.empty();
  if (!parent) {
    if (fixedServers) {
      TNetResource wg;
      wg.Scope = RESOURCE_GLOBALNET;
      wg.DisplayType = RESOURCEDISPLAYTYPE_DOMAIN;
      wg.Usage = RESOURCEUSAGE_CONTAINER;
      wg.RemoteName = FOptions.Workgroup;
      wg.Provider = kProvider;
      entries.push_back(std::move(wg));
    } else {
      result = ListUrl("smb://", entries, {});
    }
  } else if (parent->DisplayType == RESOURCEDISPLAYTYPE_DOMAIN) {
    if (fixedServers && parent->RemoteName == FOptions.Workgroup) {
      for (const auto& server : FOptions.Servers) {
        TNetResource s;
        s.Scope = RESOURCE_GLOBALNET;
        s.DisplayType = RESOURCEDISPLAYTYPE_SERVER;
        s.Usage = RESOURCEUSAGE_CONTAINER;
        s.RemoteName = "\\\\" + server;
        s.Provider = kProvider;
        entries.push_back(std::move(s));
      }
    } else {
      result = ListUrl("smb://" + parent->RemoteName + "/", entries, {});
    }
  } else if (parent->DisplayType == RESOURCEDISPLAYTYPE_SERVER) {
    const std::string server = StripBackslashes(parent->RemoteName);
    result = ListUrl("smb://" + server + "/", entries, server);
  } else {
    result = ERROR_NOT_CONTAINER;
  }
  if (result != NO_ERROR) return result;
  // Filtering comes after the listing, so a level where nothing matches still opens, as an empty
  // enumeration.
  std::erase_if(entries, [&](const TNetResource& e) { return !Wanted(e, type, usage); });
  enumeration = std::make_shared<TListedNetEnumeration>(std::move(entries));
  return NO_ERROR;
}

uint32_t TSmbNetworkEnumerator::NetServerGetInfo(const std::string& serverName, TServerInfo101& info) {
  std::lock_guard guard(FLock);
  const std::string server = StripBackslashes(serverName);
  if (server.empty()) return ERROR_BAD_NETPATH;
  std::vector<TNetResource> shares;
  // The listing serves as the test that the server answers; the shares themselves are not used. On
  // failure `info` keeps what it held.
  if (uint32_t result = ListUrl("smb://" + server + "/", shares, server); result != NO_ERROR) return result;
  info = TServerInfo101();
  info.Name = server;
  // A comment is known only if an earlier listing showed this server; otherwise it stays empty, as
  // the version and type fields stay 0.
  if (auto it = FServerComments.find(UpperCase(server)); it != FServerComments.end()) info.Comment = it->second;
  return NO_ERROR;
}

} // namespace Orvel
