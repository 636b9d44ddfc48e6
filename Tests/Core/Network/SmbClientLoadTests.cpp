// The SMB backend opens its client library on first use: the one the build found works, and a
// library that is missing or lacks the entry points fails the backend as a failed context does,
// saying which library and why.
#include <gtest/gtest.h>

#include "Core/Network/Orvel.Core.Platform.SmbNetwork.h"

using namespace Orvel;

namespace {

TEST(SmbClientLoad, TheLibraryOpensOrTheBackendFailsSayingWhy) {
  const struct {
    const char* Library;
    bool Works;
    const char* Says;
  } cases[] = {
      {"", true, ""},
      {"libkw-no-such-smbclient.so.0", false, "SMB client library (libkw-no-such-smbclient.so.0) could not be loaded"},
      // A library that loads but is not the client.
      {"libm.so.6", false, "libm.so.6 has no smbc_new_context"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Library);
    TSmbNetworkOptions options;
    options.Library = c.Library;
    options.Servers = {"127.0.0.1"};
    TSmbNetworkEnumerator enumerator(options);
    EXPECT_EQ(enumerator.HasServerQuery(), c.Works);
    if (c.Works) {
      EXPECT_EQ(enumerator.Failure(), "");
      continue;
    }
    EXPECT_NE(enumerator.Failure().find(c.Says), std::string::npos) << enumerator.Failure();
    TServerInfo101 info;
    EXPECT_EQ(enumerator.NetServerGetInfo("\\\\127.0.0.1", info), ERROR_NO_NETWORK);
    // The fixed workgroup needs no connection; its servers' shares do.
    std::shared_ptr<INetEnumeration> top;
    EXPECT_EQ(enumerator.OpenEnum(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, nullptr, top), NO_ERROR);
    TNetResource server;
    server.DisplayType = RESOURCEDISPLAYTYPE_SERVER;
    server.RemoteName = "\\\\127.0.0.1";
    std::shared_ptr<INetEnumeration> shares;
    EXPECT_EQ(enumerator.OpenEnum(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, &server, shares), ERROR_NO_NETWORK);
    EXPECT_FALSE(shares);
  }
}

} // namespace
