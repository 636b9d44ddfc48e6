// Burning actions in the branches of a parallel group: they share one lock ID, so the engine
// runs them one after another on the recorders.
#include <thread>

#include "Core/BuiltinActions/Orvel.Core.Actions.ParallelActionGroupAction.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "KWCDBurnerFixture.h"
#include "Support/ProjectBuild.h"

namespace {

// The project runner's set-up of TProjectBuildTest, which keeps it protected.
struct TBuildSetUp : KWTest::TProjectBuildTest {
  using TProjectBuildTest::SetUpTestSuite;
};

class KWCDParallelTest : public KWCDBurnerTest {
protected:
  static void SetUpTestSuite() {
    KWCDBurnerTest::SetUpTestSuite();
    TBuildSetUp::SetUpTestSuite();
    static bool registered = [] {
      RegisterAction<TKWCDBurnISOAction>("CD/DVD Burning", "BURNISO");
      return true;
    }();
    (void)registered;
  }
};

TEST_F(KWCDParallelTest, BurnsInParallelBranchesNeverOverlap) {
  auto script = Scripted();
  script->WriteUpdates = 20;
  // Each update stands for a moment of the drive's work, long enough for another branch to
  // start writing if nothing held it back.
  script->OnUpdate = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
  WriteFile(Dir / "image.iso", std::string(20 * 2048, 'i'));
  auto project = MakeObject<TKWProject>();
  auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
  auto group = MakeObject<TKWParallelGroupAction>();
  group->SetDescription("Parallel");
  group->SetParent(root);
  group->SetRootObject(root->GetRootObject());
  for (int i = 1; i <= 3; ++i) {
    auto burn = MakeObject<TKWCDBurnISOAction>();
    burn->SetDescription("Burn " + std::to_string(i));
    burn->FCDBurner = "Scripted";
    burn->FISOFile = P("image.iso");
    burn->SetParent(group);
    burn->SetRootObject(root->GetRootObject());
  }
  KWTest::WriteProjectFile(project, P("parallel.kwp8"));
  auto build = KWTest::RunProjectFile(P("parallel.kwp8"));
  EXPECT_TRUE(build.Result) << build.Texts();
  EXPECT_EQ(script->Writes, 3) << build.Texts();
  EXPECT_EQ(script->MostAtOnce, 1);
  EXPECT_EQ(build.Count("Burn 1: Burn successful.") + build.Count("Burn 2: Burn successful.") +
                build.Count("Burn 3: Burn successful."),
            3)
      << build.Texts();
}

} // namespace
