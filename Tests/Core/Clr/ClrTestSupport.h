#pragma once
// What the CLR tests share. The run time starts once per process, so the whole program shares
// one setting: the application base is a temporary folder holding ActionDefs/Assemblies/4.0 (our
// compiled fixture) and 2.0, the registry store is a temporary folder, and the option files are
// temporary. Without our compiled assemblies (mcs missing) every test skips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.DotNetAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Types.h"
#include "Core/Clr/Orvel.Core.CLR.AssemblyCache.h"
#include "Core/CustomActions/Orvel.Core.CLRHostReg.h"
#include "Core/Options/Orvel.Core.Options.Store.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/TempFolder.h"

namespace KWClrTest {

namespace fs = std::filesystem;

struct TClrSetting {
  KWTest::TTempFolder Base;
  KWTest::TTempFolder Registry;
  std::string Assemblies40, Assemblies20;
  bool Compiled = false;
  bool Started = false;
};

inline bool HaveManagedAssemblies() {
  return fs::exists(std::string(KW_TEST_BIN_DIR) + "/OVManagedScriptHost.dll") &&
         fs::exists(std::string(KW_TEST_BIN_DIR) + "/KW80CustomActionInterfaces.dll");
}

// Compiles a fixture source into a library; false when mcs fails.
inline bool CompileFixture(const std::string& source, const std::string& output) {
  const std::string command = "mcs -nologo -target:library -r:" + std::string(KW_TEST_BIN_DIR) +
                              "/KW80CustomActionInterfaces.dll -out:" + output + " " + source + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

inline std::string DotNetFixture(const std::string& name) { return std::string(KW_TEST_FIXTURES_DIR) + "/DotNet/" + name; }

// Set up once for the process, before anything of .NET hosting is made.
inline TClrSetting& Setting() {
  static TClrSetting* setting = [] {
    auto* s = new TClrSetting;
    // The setting is never destroyed (the run time may read its folders while the process ends);
    // its folders go once everything made after them is gone.
    static const pid_t owner = ::getpid();
    std::atexit([] {
      KWTest::TProcessFolder::RemoveIfOwned(Setting().Base.Path(), owner);
      KWTest::TProcessFolder::RemoveIfOwned(Setting().Registry.Path(), owner);
    });
    Orvel::InitCore();
    setenv("KW_CLR_APPLICATION_BASE", s->Base.Path().c_str(), 1);
    setenv("KW_REGISTRY_HOME", s->Registry.Path().c_str(), 1);
    s->Assemblies40 = s->Base / "ActionDefs/Assemblies/4.0";
    s->Assemblies20 = s->Base / "ActionDefs/Assemblies/2.0";
    fs::create_directories(s->Assemblies40);
    fs::create_directories(s->Assemblies20);
    if (HaveManagedAssemblies()) {
      s->Compiled = CompileFixture(DotNetFixture("SampleActions.cs"), s->Assemblies40 + "/SampleActions.dll") &&
                    CompileFixture(DotNetFixture("SampleActions.cs"), s->Assemblies20 + "/OldOnly.dll") &&
                    CompileFixture(DotNetFixture("SampleActions.cs"), s->Base / "Tools.dll");
    }
    return s;
  }();
  return *setting;
}

// Skips unless the run time is there; starts it once ("v4.0.30319").
#define KW_REQUIRE_CLR()                                                                                   \
  do {                                                                                                     \
    auto& s_ = ::KWClrTest::Setting();                                                                     \
    if (!s_.Compiled) GTEST_SKIP() << "no mcs or no compiled managed assemblies";                          \
    if (!s_.Started) {                                                                                     \
      ASSERT_TRUE(::Orvel::CLRHost()->Start("v4.0.30319", ::Orvel::rtServer, 1));                          \
      s_.Started = true;                                                                                   \
    }                                                                                                      \
  } while (0)

inline void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

} // namespace KWClrTest
