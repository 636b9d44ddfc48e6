#include "Core/Platform/Orvel.Core.Platform.SmbNetwork.h"

#include <libsmbclient.h>

#include <algorithm>
#include <cerrno>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

// Guest access: no user name, no password.
void AnonymousAuth(SMBCCTX*, const char*, const char*, char* workgroup, int workgroupLen, char* user, int userLen,
                   char* password, int passwordLen) {
  (void)workgroup;
  (void)workgroupLen;
  if (userLen > 0) user[0] = '\0';
  if (passwordLen > 0) password[0] = '\0';
}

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

std::string StripBackslashes(const std::string& name) {
  const size_t first = name.find_first_not_of('\\');
  return first == std::string::npos ? std::string() : name.substr(first);
}

bool Wanted(const TNetResource& entry, uint32_t type, uint32_t usage) {
  if (usage != 0 && (entry.Usage & usage) == 0) return false;
  // A type picks among the shares; containers are always listed.
  return type == RESOURCETYPE_ANY || (entry.Usage & RESOURCEUSAGE_CONTAINER) || entry.Type == type;
}

} // namespace

struct TSmbNetworkEnumerator::TContext {
  SMBCCTX* Ctx = nullptr;
  ~TContext() {
    if (Ctx) smbc_free_context(Ctx, 1);
  }
};

TSmbNetworkEnumerator::TSmbNetworkEnumerator(TSmbNetworkOptions options) : FOptions(std::move(options)) {}
TSmbNetworkEnumerator::~TSmbNetworkEnumerator() = default;

bool TSmbNetworkEnumerator::EnsureContext() {
  if (FContext) return true;
  if (FContextFailed) return false;
  auto context = std::make_unique<TContext>();
  context->Ctx = smbc_new_context();
  if (!context->Ctx) {
    FContextFailed = true;
    return false;
  }
  smbc_setDebug(context->Ctx, 0);
  smbc_setFunctionAuthDataWithContext(context->Ctx, &AnonymousAuth);
  smbc_setTimeout(context->Ctx, FOptions.TimeoutMs);
  if (FOptions.Port != 0) smbc_setPort(context->Ctx, FOptions.Port);
  if (!smbc_init_context(context->Ctx)) {
    FContextFailed = true;
    return false;
  }
  FContext = std::move(context);
  return true;
}

bool TSmbNetworkEnumerator::HasServerQuery() {
  std::lock_guard guard(FLock);
  return EnsureContext();
}

uint32_t TSmbNetworkEnumerator::ListUrl(const std::string& url, std::vector<TNetResource>& entries,
                                        const std::string& server) {
  if (!EnsureContext()) return ERROR_NO_NETWORK;
  SMBCCTX* ctx = FContext->Ctx;
  errno = 0;
  SMBCFILE* dir = smbc_getFunctionOpendir(ctx)(ctx, url.c_str());
  if (!dir) return ResultOfErrno(errno);
  while (const smbc_dirent* d = smbc_getFunctionReaddir(ctx)(ctx, dir)) {
    TNetResource e;
    e.Scope = RESOURCE_GLOBALNET;
    e.Provider = kProvider;
    e.Comment = d->comment ? d->comment : "";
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
      default: continue;
    }
    entries.push_back(std::move(e));
  }
  smbc_getFunctionClosedir(ctx)(ctx, dir);
  return NO_ERROR;
}

uint32_t TSmbNetworkEnumerator::OpenEnum(uint32_t scope, uint32_t type, uint32_t usage, const TNetResource* parent,
                                         std::shared_ptr<INetEnumeration>& enumeration) {
  enumeration.reset();
  std::lock_guard guard(FLock);
  std::vector<TNetResource> entries;
  // Nothing is connected or remembered here: those scopes list nothing.
  if (scope == RESOURCE_CONNECTED || scope == RESOURCE_REMEMBERED) {
    enumeration = std::make_shared<TListedNetEnumeration>(std::move(entries));
    return NO_ERROR;
  }
  uint32_t result = NO_ERROR;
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
  std::erase_if(entries, [&](const TNetResource& e) { return !Wanted(e, type, usage); });
  enumeration = std::make_shared<TListedNetEnumeration>(std::move(entries));
  return NO_ERROR;
}

uint32_t TSmbNetworkEnumerator::NetServerGetInfo(const std::string& serverName, TServerInfo101& info) {
  std::lock_guard guard(FLock);
  const std::string server = StripBackslashes(serverName);
  if (server.empty()) return ERROR_BAD_NETPATH;
  std::vector<TNetResource> shares;
  if (uint32_t result = ListUrl("smb://" + server + "/", shares, server); result != NO_ERROR) return result;
  info = TServerInfo101();
  info.Name = server;
  if (auto it = FServerComments.find(UpperCase(server)); it != FServerComments.end()) info.Comment = it->second;
  return NO_ERROR;
}

} // namespace Orvel
