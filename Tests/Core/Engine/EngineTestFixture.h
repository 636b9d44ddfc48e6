/*
 * Builds a project with one empty action list and connects a test runner, application and stepper
 * to it, so that an engine test only has to add actions and call Run. What happened can then be
 * read from the journal, the posted message IDs and the status lines.
 */
#pragma once
// A runner on one action list "Main" of a project, with the test application and stepper.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"

namespace KWEngineTest {

class EngineTest : public testing::Test {
protected:
  void SetUp() override {
    InitEngineTests();
    TJournal::Clear();
    App->Project = Project;
    List = Project->Lists()->AddNewActionList("Main");
    Runner = std::make_shared<TTestRunner>(std::shared_ptr<Orvel::IVariableNameSpace>());
    Runner->SetApplication(App);
    Runner->SetProject(Project);
    Runner->SetTarget(List);
    Runner->SetDebugger(Stepper);
  }
  // A new project, list and runner, for tables of cases.
  void Fresh() {
    // Replaces the application and project but keeps the stepper. SetUp is virtual, so a derived
    // fixture's own preparation is repeated as well.
    App = std::make_shared<TTestApplication>();
    Project = Orvel::MakeObject<TEngineProject>();
    SetUp();
  }
  std::shared_ptr<Orvel::IKWAction> Root() const { return List->GetRootAction(); }
  template <class T>
  std::shared_ptr<T> Add(const std::string& description, const std::shared_ptr<Orvel::IKWAction>& parent = nullptr) {
    // Without a parent the action goes to the top level of Main, which exists only after SetUp.
    return AddAction<T>(parent ? parent : Root(), description);
  }
  std::shared_ptr<TRecordAction> Fail(const std::string& description, const std::shared_ptr<Orvel::IKWAction>& parent = nullptr) {
    auto a = Add<TRecordAction>(description, parent);
    a->Result = false;
    return a;
  }
  void Run() { Runner->HandleCommandRun(Stepper); }
  std::vector<uint32_t> Ids() const { return App->Actions->Ids(); }
  std::string Trace() const { return App->Actions->Trace(); }
  std::vector<std::string> Journal() const { return TJournal::Entries(); }
  bool Posted(uint32_t id) const {
    for (auto i : Ids())
      if (i == id) return true;
    return false;
  }
  // Compares the entire line, including the leading word such as "Information" or "Error".
  bool HasLine(const std::string& line) const {
    for (const auto& l : App->Actions->StatusLines())
      if (l == line) return true;
    return false;
  }
  // The counters are variables of the current project, so they have to be defined again after
  // Fresh.
  void DefineCounters() {
    for (const char* name : {"KWERRORCOUNT", "KWBUILDERRORS", "KWIGNOREDERRORS", "KWIGNOREDBUILDERRORS"})
      Project->Variables->AddVariable(name, "", Orvel::btInteger, "", "0", false, false, false, "", "");
  }
  // Gives -1 when the variable's text is not a number, which keeps that case apart from a real
  // count of 0.
  int Counter(const char* name) const { return Orvel::StrToIntDef(Orvel::VarToStr(Project->Variables->GetVariableValue(name)), -1); }
  Orvel::TTargetState RunState() const { return Runner->RunnerState()->GetRunState(); }

  std::shared_ptr<TTestApplication> App = std::make_shared<TTestApplication>();
  std::shared_ptr<TEngineProject> Project = Orvel::MakeObject<TEngineProject>();
  std::shared_ptr<TTestStepper> Stepper = std::make_shared<TTestStepper>();
  std::shared_ptr<Orvel::ITarget> List;
  std::shared_ptr<TTestRunner> Runner;
};

} // namespace KWEngineTest
