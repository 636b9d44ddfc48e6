#pragma once
// Whole builds through the project runner on a real stepper worker: a project with a start list
// "Default", the build pumped on the test's thread until its command processing has completed.
#include <gtest/gtest.h>

#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Stepping/Orvel.Core.Stepping.Project.Runner.h"
#include "EngineTestSupport.h"

namespace KWEngineTest {

class ProjectRunTest : public testing::Test {
public:
  void SetUp() override {
    InitEngineTests();
    TJournal::Clear();
    Orvel::TStepper::SetPumpIntervalMs(5);
    App->Project = Project;
    Start = Project->Lists()->AddNewActionList("Default");
  }
  void TearDown() override { Runner.reset(); }
  // A new application and project with an empty start list, for tables of cases.
  void Fresh() {
    Runner.reset();
    TJournal::Clear();
    App = std::make_shared<TTestApplication>();
    Project = Orvel::MakeObject<TEngineProject>();
    App->Project = Project;
    Start = Project->Lists()->AddNewActionList("Default");
  }

  std::shared_ptr<Orvel::IKWAction> StartRoot() const { return Start->GetRootAction(); }
  std::shared_ptr<Orvel::ITarget> AddList(const std::string& name) { return Project->Lists()->AddNewActionList(name); }

  // Starts a build (of the named lists, else of the start list) without waiting for it.
  void Begin(const std::vector<std::shared_ptr<Orvel::ITarget>>& lists = {}) {
    Completed = 0;
    Raised.clear();
    Runner = std::make_unique<Orvel::TProjectRunner>();
    Runner->Init(std::make_shared<Orvel::TStepper>());
    Runner->SetProject(App, Project);
    Runner->SetTargetsToRun(lists);
    Runner->OnCompleted = [this](Orvel::TProjectRunner&) { ++Completed; };
    Runner->Run();
  }
  // Pumps until command processing has completed (a bounded number of short pumps).
  void PumpUntilCompleted() {
    for (int i = 0; i < 2000 && Completed == 0; ++i) {
      try {
        Runner->Pump(5);
      } catch (const std::exception& e) {
        Raised.push_back(e.what());
      }
    }
  }
  // A whole build; true when it ended successfully.
  bool Build(const std::vector<std::shared_ptr<Orvel::ITarget>>& lists = {}) {
    Begin(lists);
    PumpUntilCompleted();
    EXPECT_EQ(Completed, 1) << Trace();
    EXPECT_TRUE(Raised.empty()) << (Raised.empty() ? "" : Raised.front());
    return Runner->GetRunResult();
  }
  // The line of the build-end record (5122): "5122 true", "5122 false stopped", …; empty without one.
  std::string BuildEnd() const {
    std::string line;
    for (const auto& p : App->Actions->Posted())
      if (p.Id == Orvel::TCoreBuildEndMessage::kMsgID) line = p.Line;
    return line;
  }
  std::string Trace() const { return App->Actions->Trace(); }
  static std::vector<std::string> Journal() { return TJournal::Entries(); }

  std::shared_ptr<TTestApplication> App = std::make_shared<TTestApplication>();
  std::shared_ptr<TEngineProject> Project = Orvel::MakeObject<TEngineProject>();
  std::shared_ptr<Orvel::ITarget> Start;
  std::unique_ptr<Orvel::TProjectRunner> Runner;
  int Completed = 0;
  std::vector<std::string> Raised;
};

} // namespace KWEngineTest
