#include "Core/Clr/Orvel.Core.CLRHost.Interfaces.h"

#include <csignal>
#include <cstdlib>
#include <mutex>

#include "Core/Clr/Orvel.Core.CLRHost.Managed.h"
#include "Core/Clr/Orvel.Core.CLRHost.Mono.h"

namespace Orvel {

IOVCLRHost::~IOVCLRHost() = default;

ECLRException::ECLRException(const TManagedExceptionInfo& info)
    : Exception(info.BaseText.empty() ? info.Text : info.Text + "\r\n" + info.BaseText), FInfo(info),
      FStackTrace(info.BaseStackTrace.empty() ? info.StackTrace : info.StackTrace + "\r\n" + info.BaseStackTrace),
      FSource(info.Source), FSummary(info.Summary.empty() ? Message() : info.Summary) {}

ECLRException::~ECLRException() = default;

ECLRException ECLRException::Clone(const std::string& text) const {
  ECLRException copy(*this);
  if (!text.empty()) {
    copy.SetMessage(Message() + " " + text);
    copy.FSummary += " " + text;
  }
  return copy;
}

namespace {

class TOVCLRHost : public virtual IOVCLRHost {
public:
  bool GetIsStarted() override {
    std::lock_guard guard(FLock);
    return FIsStarted;
  }
  bool GetCanStart() override {
    std::lock_guard guard(FLock);
    return !FUnloaded;
  }
  bool Start(const std::string& version, TCLRRuntimeType runtimeType, uint32_t startupFlags) override {
    std::lock_guard guard(FLock);
    if (FIsStarted || FUnloaded) return false;
    const TMonoApi* api = MonoApi();
    if (!api) return false;
    // The engine watches its own children through process descriptors; the run time's handler
    // for ended children must not reap them first, so the engine's disposition is put back.
    struct sigaction previous {};
    ::sigaction(SIGCHLD, nullptr, &previous);
    // Build threads attached to the run time spend most of their time in the engine's own code,
    // blocked on its locks; the run time suspends them by signal wherever they are, so an unload's
    // collection never waits for a thread to come back into managed code. A setting the user made
    // stays.
    ::setenv("MONO_THREADS_SUSPEND", "preemptive", 0);
    api->config_parse(nullptr);
    MonoDomain* root = api->jit_init_version("Kilnworth", version.c_str());
    ::sigaction(SIGCHLD, &previous, nullptr);
    if (!root) return false;
    RegisterManagedBridgeCalls();
    FVersion = version;
    FRuntimeType = runtimeType;
    FFlags = startupFlags;
    FIsStarted = true;
    return true;
  }
  void Stop() override {
    // The run time cannot be taken down and started again in one process: stopping only ends
    // its use.
    std::lock_guard guard(FLock);
    if (!FIsStarted) return;
    FIsStarted = false;
    FUnloaded = true;
  }
  std::string GetStartedVersion() override {
    std::lock_guard guard(FLock);
    return FVersion;
  }
  TCLRRuntimeType GetRuntimeType() override { return FRuntimeType; }
  uint32_t GetStartupFlags() override { return FFlags; }
  MonoDomain* GetDefaultDomain() override {
    Check();
    return MonoApi()->get_root_domain();
  }
  MonoDomain* CreateDomain(const std::string& name, const std::string& applicationBase) override {
    Check();
    const TMonoApi* api = MonoApi();
    TThreadAttach::Ensure();
    std::string n = name;
    MonoDomain* domain = api->domain_create_appdomain(n.data(), nullptr);
    if (domain) api->domain_set_config(domain, applicationBase.c_str(), (applicationBase + name + ".config").c_str());
    return domain;
  }
  void UnloadDomain(MonoDomain* domain) override {
    if (!domain || !GetIsStarted()) return;
    const TMonoApi* api = MonoApi();
    TThreadAttach::Ensure();
    // A domain is unloaded from outside it.
    api->domain_set(api->get_root_domain(), 0);
    api->domain_unload(domain);
  }

private:
  void Check() {
    if (!GetIsStarted()) throw Exception("CLR not loaded!");
  }
  std::mutex FLock;
  bool FIsStarted = false;
  bool FUnloaded = false;
  std::string FVersion;
  TCLRRuntimeType FRuntimeType = rtWorkstation;
  uint32_t FFlags = 0;
};

} // namespace

std::shared_ptr<IOVCLRHost> CLRHost() {
  // Kept to the end of the process, as the run time is.
  static const auto* host = new std::shared_ptr<IOVCLRHost>(std::make_shared<TOVCLRHost>());
  return *host;
}

} // namespace Orvel
