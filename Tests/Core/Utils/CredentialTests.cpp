#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Core/Platform/Orvel.Core.Platform.CredentialStore.h"
#include "Core/Platform/Orvel.Windows.CredApi.h"
#include "Core/Utils/Orvel.CancellationToken.Impl.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Platform/Orvel.Windows.CredentialManager.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

class CredentialManagerTest : public testing::Test {
protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kwcred.XXXXXX").string();
    FRoot = mkdtemp(tmpl.data());
    FFolder = FRoot / "store";
    SetCredentialStoreFolder(FFolder.string());
  }
  void TearDown() override {
    SetCredentialStoreFolder("");
    fs::remove_all(FRoot);
  }
  std::string StoreBytes() const {
    std::ifstream in(FFolder / "credentials.kwcred", std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static mode_t Mode(const fs::path& p) {
    struct stat st{};
    stat(p.c_str(), &st);
    return st.st_mode & 07777;
  }
  template <class E>
  static std::string Raised(const std::function<void()>& f) {
    try {
      f();
    } catch (const E& e) {
      return e.Message();
    }
    return "(nothing raised)";
  }

  fs::path FRoot;
  fs::path FFolder;
};

std::string Utf16LE(std::string_view s) {
  std::string out;
  for (char16_t u : Utf8ToUtf16(s)) out += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  return out;
}

} // namespace

TEST_F(CredentialManagerTest, LongestSecretRoundTripsAndNothingIsInClear) {
  // 1280 UTF-16 units, outside the basic plane too: 2560 bytes as stored.
  std::string secret;
  for (int i = 0; i < 320; ++i) secret += "p\xC3\xA4\xF0\x9F\x98\x80";
  ASSERT_EQ(Utf16Length(secret), 1280u);
  TCredentialManager::WriteCredential("build/server", "deploy-user", secret, "nightly", TCredentialPersistence::LocalMachine);

  auto credential = TCredentialManager::ReadCredential("build/server");
  ASSERT_NE(credential, nullptr);
  EXPECT_EQ(credential->Secret(), secret);
  EXPECT_EQ(credential->UserName(), "deploy-user");
  EXPECT_EQ(credential->Comment(), "nightly");
  EXPECT_EQ(credential->ApplicationName(), "build/server");
  EXPECT_EQ(credential->CredentialType(), TCredentialType::Generic);
  EXPECT_EQ(credential->ToString(),
            "CredentialType: 1, ApplicationName: build/server, UserName: deploy-user, Secret: *****, Comment: nightly");

  EXPECT_EQ(Mode(FFolder), 0700u);
  EXPECT_EQ(Mode(FFolder / "credentials.kwcred"), 0600u);
  EXPECT_EQ(Mode(FFolder / "credentials.key"), 0600u);
  const std::string bytes = StoreBytes();
  for (const std::string& clear : {secret.substr(0, 40), Utf16LE(secret.substr(0, 40)), std::string("deploy-user"),
                                   std::string("build/server"), std::string("nightly")})
    EXPECT_EQ(bytes.find(clear), std::string::npos);
}

TEST_F(CredentialManagerTest, LimitsAndMissingArgumentsRaiseBeforeTheStore) {
  using P = TCredentialPersistence;
  EXPECT_EQ(Raised<EArgumentOutOfRangeException>(
                [] { TCredentialManager::WriteCredential("a", "u", std::string(1281, 's'), P::Session); }),
            "The secret message has exceeded 2560 bytes.");
  EXPECT_EQ(Raised<EArgumentOutOfRangeException>(
                [] { TCredentialManager::WriteCredential("a", "u", "s", std::string(256, 'c'), P::Session); }),
            "The comment message has exceeded 256 characters.");
  EXPECT_EQ(Raised<EArgumentNilException>([] { TCredentialManager::WriteCredential("", "u", "s", P::Session); }),
            "applicationName is required");
  EXPECT_EQ(Raised<EArgumentNilException>([] { TCredentialManager::WriteCredential("a", "", "s", P::Session); }),
            "userName is required");
  EXPECT_EQ(Raised<EArgumentNilException>([] { TCredentialManager::WriteCredential("a", "u", "", P::Session); }),
            "secret is required");
  EXPECT_EQ(Raised<EArgumentNilException>([] { TCredentialManager::DeleteCredential(""); }), "applicationName is required");
  EXPECT_FALSE(fs::exists(FFolder));

  TCredentialManager::WriteCredential("a", "u", "s", std::string(255, 'c'), P::Session);
  TCredentialManager::WriteCredential("b", "u", "s", "", P::Session);
  EXPECT_EQ(TCredentialManager::ReadCredential("a")->Comment(), std::string(255, 'c'));
  EXPECT_EQ(TCredentialManager::ReadCredential("b")->Comment(), "");
}

TEST_F(CredentialManagerTest, ReplaceReadAndDelete) {
  EXPECT_EQ(TCredentialManager::ReadCredential("absent"), nullptr);
  TCredentialManager::WriteCredential("Target", "u1", "first", TCredentialType::Generic, TCredentialPersistence::LocalMachine);
  TCredentialManager::WriteCredential("Target", "u2", "second", TCredentialPersistence::Enterprise);
  TCredentialManager::WriteCredential("Target", "dom", "other type", TCredentialPersistence::Session,
                                      TCredentialType::DomainPassword);
  // Target names compare without regard to case, as the platform store does.
  auto generic = TCredentialManager::ReadCredential("target");
  ASSERT_NE(generic, nullptr);
  EXPECT_EQ(generic->UserName(), "u2");
  EXPECT_EQ(generic->Secret(), "second");
  EXPECT_EQ(TCredentialManager::ReadCredential("Target", TCredentialType::DomainPassword)->Secret(), "other type");

  TCredentialManager::DeleteCredential("Target");
  EXPECT_EQ(TCredentialManager::ReadCredential("Target"), nullptr);
  EXPECT_NE(TCredentialManager::ReadCredential("Target", TCredentialType::DomainPassword), nullptr);
  EXPECT_EQ(Raised<EOSError>([] { TCredentialManager::DeleteCredential("Target"); }),
            "System Error.  Code: 2.\nNo such file or directory");
}

// A damaged or foreign store is neither read nor silently replaced.
TEST_F(CredentialManagerTest, TamperedStoreReadsNothingAndRefusesWrites) {
  TCredentialManager::WriteCredential("t", "u", "s", TCredentialPersistence::Session);
  std::string bytes = StoreBytes();
  bytes[bytes.size() - 1] ^= 0x01;
  std::ofstream(FFolder / "credentials.kwcred", std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(TCredentialManager::ReadCredential("t"), nullptr);
  EXPECT_THROW(TCredentialManager::WriteCredential("t2", "u", "s", TCredentialPersistence::Session), EOSError);
  EXPECT_EQ(StoreBytes(), bytes);
}

TEST(CredentialStoreTest, FolderFromTheSettingElseTheEnvironment) {
  const char* saved = std::getenv("KW_CREDENTIAL_STORE_DIR");
  std::string before = saved ? saved : "";
  setenv("KW_CREDENTIAL_STORE_DIR", "/tmp/kw-env-store", 1);
  SetCredentialStoreFolder("");
  EXPECT_EQ(CredentialStoreFolder(), "/tmp/kw-env-store");
  SetCredentialStoreFolder("/tmp/kw-setting-store");
  EXPECT_EQ(CredentialStoreFolder(), "/tmp/kw-setting-store");
  SetCredentialStoreFolder("");
  if (saved) setenv("KW_CREDENTIAL_STORE_DIR", before.c_str(), 1);
  else unsetenv("KW_CREDENTIAL_STORE_DIR");
}

TEST(CredApiTest, AuthenticationErrorClassification) {
  EXPECT_TRUE(CREDUIP_IS_USER_PASSWORD_ERROR(1326));             // logon failure
  EXPECT_TRUE(CREDUIP_IS_USER_PASSWORD_ERROR(0x8007052E));       // its HRESULT
  EXPECT_TRUE(CREDUIP_IS_USER_PASSWORD_ERROR(0xC000006D));       // its NTSTATUS
  EXPECT_TRUE(CREDUIP_IS_USER_PASSWORD_ERROR(0xD000006D));       // NTSTATUS as HRESULT
  EXPECT_TRUE(CREDUIP_IS_USER_PASSWORD_ERROR(0x8009030E));       // no credentials
  EXPECT_FALSE(CREDUIP_IS_USER_PASSWORD_ERROR(0));
  EXPECT_TRUE(CREDUIP_IS_EXPIRED_ERROR(1330));
  EXPECT_TRUE(CREDUIP_IS_DOWNGRADE_ERROR(0x800704F1));
  EXPECT_TRUE(CREDUI_IS_AUTHENTICATION_ERROR(1907));
  EXPECT_FALSE(CREDUI_IS_AUTHENTICATION_ERROR(1909));
  EXPECT_TRUE(CREDUI_NO_PROMPT_AUTHENTICATION_ERROR(1909));
}

namespace {
// A token class that can be observed but offers no way to cancel it.
class TObserveOnlyToken : public TCancellationTokenBase, public virtual ICancellationToken {
public:
  int GetHandle() const override { return -1; }
  bool IsCancelled() const override { return false; }
  TWaitResult WaitFor(uint32_t) override { return TWaitResult::wrTimeout; }
  void Cancel() override {}
  void Reset() override {}
};
} // namespace

TEST(CancellationTokenTest, CancelSignalsUntilReset) {
  auto source = TCancellationTokenSourceFactory::Create();
  auto token = source->Token();
  EXPECT_EQ(std::dynamic_pointer_cast<ICancellationTokenSource>(token), nullptr);
  EXPECT_FALSE(token->IsCancelled());
  EXPECT_EQ(token->WaitFor(0), TWaitResult::wrTimeout);
  source->Cancel();
  EXPECT_TRUE(token->IsCancelled());
  EXPECT_EQ(token->WaitFor(0), TWaitResult::wrSignaled);
  EXPECT_EQ(token->WaitFor(0), TWaitResult::wrSignaled);
  pollfd p{token->GetHandle(), POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 1);
  source->Reset();
  EXPECT_FALSE(token->IsCancelled());
  EXPECT_EQ(token->WaitFor(0), TWaitResult::wrTimeout);
}

TEST(CancellationTokenTest, WaiterWakesAndSeesTheFlag) {
  auto source = TCancellationTokenSourceFactory::Create();
  auto token = source->Token();
  bool seen = false;
  std::thread waiter([&] {
    if (token->WaitFor(5000) == TWaitResult::wrSignaled) seen = token->IsCancelled();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  source->Cancel();
  waiter.join();
  EXPECT_TRUE(seen);
}

TEST(CancellationTokenTest, FactoryChecksTheRegisteredClass) {
  TCancellationTokenSourceFactory::RegisterTokenClass<TObserveOnlyToken>();
  try {
    TCancellationTokenSourceFactory::Create();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Registered Token class does not implement required interface ICancellationTokenManage");
  }
  TCancellationTokenSourceFactory::RegisterTokenClass<TCancellationToken>();
  EXPECT_NE(TCancellationTokenSourceFactory::Create(), nullptr);
}
