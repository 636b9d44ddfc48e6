// The native image actions: command lines through the fake program, where each runs, and the
// errors that stop the building of a command line.
#include "DotNetSDKToolSupport.h"

#include "Packages/KWDotNetFrameWork/KWNGen20Actions.h"

namespace {

using NGenTest = SDKToolTest;

TEST_F(NGenTest, CommandLines) {
  const std::string assembly = Dir.string() + "/my app.dll";
  TProps everything = {{"AssemblyPath", assembly}, {"Debug", "True"}, {"Profile", "True"}, {"NoDep", "True"},
                       {"UseExecConfig", "True"}, {"ExeConfigPath", "/c/a b.exe"}, {"UseAppBase", "True"}, {"AppBasePath", "/base"},
                       {"Queued", "True"}, {"Verbose", "True"}};
  CheckLines("ngen.exe", {
      {"install queued at the default priority", With<TKWNGen20InstallAction>({{"AssemblyPath", assembly}, {"Queued", "True"}}),
       {"install", assembly, "/queue:3"}},
      {"install with every switch", With<TKWNGen20InstallAction>(everything),
       {"install", assembly, "/Debug", "/Profile", "/NoDependencies", "/ExeConfig:/c/a b.exe", "/AppBase:/base", "/queue:3", "/verbose"}},
      {"uninstall queues without a priority", With<TKWNGen20UninstallAction>(everything),
       {"uninstall", assembly, "/Debug", "/Profile", "/NoDependencies", "/ExeConfig:/c/a b.exe", "/AppBase:/base", "/queue", "/verbose"}},
      {"update ignores the assembly and its settings", With<TKWNGen20UpdateAction>(everything), {"update", "/queue", "/verbose"}},
      {"a display name with blanks is quoted",
       With<TKWNGen20InstallAction>({{"UseAssemblyName", "True"}, {"AssemblyName", "Lib, Version=1.0.0.0"}}),
       {"install", "Lib, Version=1.0.0.0"}},
      {"a display name that holds a quote is passed as it stands",
       With<TKWNGen20InstallAction>({{"UseAssemblyName", "True"}, {"AssemblyName", "Lib,\"x y\""}}), {"install", "Lib,x y"}},
  });
  auto a = With<TKWNGen20InstallAction>({{"AssemblyPath", assembly}, {"Queued", "True"}})();
  ASSERT_TRUE(Run(a));
  EXPECT_TRUE(Logged("Command line : ngen install \"" + assembly + "\" /queue:3", TStatusTag::Information)) << Dump();
}

TEST_F(NGenTest, ByPathItRunsInTheAssemblysFolderByNameInNone) {
  auto& ngen = Tool("ngen.exe");
  const std::string lib = Folder("lib");
  ASSERT_TRUE(Run(Make<TKWNGen20InstallAction>({{"AssemblyPath", lib + "x.dll"}}))) << Dump();
  EXPECT_EQ(ngen.Calls().back().Cwd + "/", lib);
  ASSERT_TRUE(Run(Make<TKWNGen20InstallAction>({{"UseAssemblyName", "True"}, {"AssemblyName", "x"}, {"AssemblyPath", lib + "x.dll"}})));
  EXPECT_NE(ngen.Calls().back().Cwd + "/", lib);
}

TEST_F(NGenTest, AFailedExpansionStopsWithItsReason) {
  const struct {
    const char* Name;
    TProps Props;
    std::string Expansion, Reason;
  } cases[] = {
      {"no assembly", {}, "Assembly Path is empty", "Assembly Path could not be expanded."},
      {"no configuration file", {{"AssemblyPath", "x.dll"}, {"UseExecConfig", "True"}}, "Exe Config Path is empty",
       "Exe Config Path is invalid."},
      {"no application base", {{"AssemblyPath", "x.dll"}, {"UseAppBase", "True"}}, "App base path is empty", "App base path is invalid."},
  };
  auto& ngen = Tool("ngen.exe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(Run(With<TKWNGen20InstallAction>(c.Props)()));
    EXPECT_TRUE(Logged(c.Expansion, TStatusTag::Error)) << Dump();
    EXPECT_TRUE(LoggedContaining(c.Reason)) << Dump();
  }
  EXPECT_TRUE(ngen.Calls().empty());
}

TEST_F(NGenTest, AFrameworkBelowTwoIsRefused) {
  auto a = Make<TKWNGen20UpdateAction>({{"OverrideSDKDefault", "True"}, {"SDKVersion", "v1.1"}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("The current SDK version (v1.1) is less than the minimum version required (v2.0)", TStatusTag::Error)) << Dump();
}

} // namespace
