#pragma once
// What the help-authoring tests share: the package registered once in this process with its
// option files and registry store in a temporary folder, the shared fake program installed as
// "HelpMan.exe" in the test's folder, and a run of an action against a recording context.
#include "Core/Utils/TempFolder.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Packages/KWHelpAndManual3/KWHM3Action.h"
#include "Packages/KWHelpAndManual3/KWHM3Options.h"
#include "Packages/KWHelpAndManual3/KWHM3Reg.h"
#include "Packages/KWHelpAndManual3/KWHM4Action.h"
#include "Support/FakeTool.h"
#include "Support/ToolActionTest.h"

namespace KWHMTest {

namespace fs = std::filesystem;
using namespace Orvel;
using namespace Orvel::KWHelpAndManual3;

inline fs::path ProcessFolder() {
  static const KWTest::TProcessFolder folder("kwhm-");
  return folder.Path();
}

using Orvel::Testing::ReadFile;
using Orvel::Testing::WriteFile;

inline void RegisterOnce() {
  static bool done = [] {
    ::setenv("KW_REGISTRY_HOME", (ProcessFolder() / "registry").c_str(), 1);
    Orvel::Testing::StartCoreWithOptionsIn(ProcessFolder());
    auto context = std::make_shared<TPackageLoadContext>(false);
    RegisterPackage(context.get());
    return true;
  }();
  ASSERT_TRUE(done);
}

class THMTest : public Orvel::Testing::TPackageActionTest {
protected:
  void SetUp() override {
    RegisterOnce();
    MakeTestFolder(ProcessFolder());
    Tool = std::make_unique<Orvel::Testing::TFakeTool>(Dir / "tool", "HelpMan.exe");
    for (int v = 3; v <= 10; ++v) HMOptions()->SetLocation(v, Tool->Path());
    Project = Dir / "docs" / "Guide.hmxz";
    WriteFile(Project, "project");
  }
  void TearDown() override {
    for (int v = 3; v <= 10; ++v) HMOptions()->SetLocation(v, "");
    RemoveTestFolder();
  }
  template <class T>
  std::shared_ptr<T> Make(THelpAndManualVersion version) {
    auto a = MakeAction<T>();
    a->FHMVersion = version;
    a->FProjectFile = Project.string();
    return a;
  }
  // The parameters file of the last run, one line an entry.
  std::vector<std::string> ParameterLines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(Dir / "docs" / "GuideKW.ini"));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  fs::path Project;
  std::unique_ptr<Orvel::Testing::TFakeTool> Tool;
};

} // namespace KWHMTest
