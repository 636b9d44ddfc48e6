#pragma once
// A whole build as a host runs it: a project written to a file, loaded through a new application
// object and its main list run by the project runner on this (the main) thread, with the build's
// status messages collected as "description: text".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Application/Orvel.Core.Application.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Stepping/Orvel.Core.Stepping.Project.Runner.h"
#include "Core/Stepping/Orvel.Core.Stepping.Stepper.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace KWTest {

using Lines = std::vector<std::string>;

// The build's status messages as "description: text", and the texts by level. A test that wants
// more of the build's records derives and adds its own handlers.
class TBuildMessageLog : public Orvel::TMessageHandlerTable {
public:
  TBuildMessageLog() {
    using namespace Orvel;
    On<TCoreActionStartMessage>([this](const TCoreActionStartMessage& m) { FNames[m.ActionID] = m.ActionDescription; });
    On<TCoreActionStatusMessage>([this](const TCoreActionStatusMessage& m) {
      Texts.push_back(FNames[m.ActionID] + ": " + m.MessageText);
      if (m.Status == TStatusTag::Error) Errors.push_back(m.MessageText);
      if (m.Status == TStatusTag::Warning) Warnings.push_back(m.MessageText);
      if (m.Status == TStatusTag::Success) Successes.push_back(m.MessageText);
    });
    On<TCoreBuildExportLogMessage>([this](const TCoreBuildExportLogMessage& m) { Marker = m.CallingActionID; });
  }
  Lines Texts, Errors, Warnings, Successes;
  std::string Marker;

private:
  std::map<std::string, std::string> FNames;
};

struct TProjectBuild {
  bool Result = false;
  std::string File;
  std::shared_ptr<Orvel::TKWApplication> App;
  std::shared_ptr<TBuildMessageLog> Log;

  std::string Var(const std::string& name) const { return App->GetVariableNameSpace()->GetVariable(name)->GetAsString(); }
  bool Logged(const std::string& line) const { return std::find(Log->Texts.begin(), Log->Texts.end(), line) != Log->Texts.end(); }
  bool LoggedText(const std::string& part) const {
    return std::any_of(Log->Texts.begin(), Log->Texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
  }
  int Count(const std::string& line) const { return static_cast<int>(std::count(Log->Texts.begin(), Log->Texts.end(), line)); }
  // The messages of the action with that description, in order.
  Lines Of(const std::string& description) const {
    Lines found;
    const std::string prefix = description + ": ";
    for (const auto& t : Log->Texts)
      if (t.rfind(prefix, 0) == 0) found.push_back(t.substr(prefix.size()));
    return found;
  }
  std::string Texts() const { return ::testing::PrintToString(Log->Texts); }
};

// Writes `project` to `file` in the format of its extension.
inline void WriteProjectFile(const std::shared_ptr<Orvel::IKWProject>& project, const std::string& file) {
  using namespace Orvel;
  EXPECT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8())) << file;
}

// Loads `file` into a new application object and runs its main list with the project runner, as
// a host does; `prepare` sees the loaded project before the variables are reset. The messages go
// to `log` (a new TBuildMessageLog when none is given); every one of them has arrived when this
// returns.
inline TProjectBuild RunProjectFile(const std::string& file, std::shared_ptr<TBuildMessageLog> log = nullptr,
                                    const std::function<void(const std::shared_ptr<Orvel::IKWProject>&)>& prepare = {}) {
  using namespace Orvel;
  TProjectBuild build;
  build.File = file;
  build.App = std::make_shared<TKWApplication>(false);
  build.App->LoadProject(file, TProjectLogMode::DontLoad);
  if (prepare) prepare(build.App->GetProject());
  build.App->ResetVariables();
  build.Log = log ? log : std::make_shared<TBuildMessageLog>();
  auto dispatcher = TMessageDispatcherFactory::CreateUIDispatcher();
  dispatcher->SetTarget(std::static_pointer_cast<IMessageTarget>(build.Log));
  dispatcher->SetEnabled(true);
  dispatcher->SetChannel(build.App->GetActionMessageChannel());

  TProjectRunner runner;
  bool completed = false;
  runner.Init(std::make_shared<TStepper>());
  runner.SetProject(build.App, build.App->GetProject());
  runner.OnCompleted = [&](TProjectRunner&) { completed = true; };
  runner.Run();
  for (int i = 0; i < 4000 && !completed; ++i) {
    runner.Pump(1);
    CheckSynchronize(1);
  }
  EXPECT_TRUE(completed);
  build.Result = runner.GetRunResult();
  runner.Shutdown();
  // Every message of the build has arrived once a marker posted after it has.
  const std::string marker = NewGUIDString();
  build.App->GetActionMessageChannel()->GetQueue().PostMessage(TCoreBuildExportLogMessage(marker));
  for (int i = 0; i < 2000 && build.Log->Marker != marker; ++i) CheckSynchronize(1);
  dispatcher->SetEnabled(false);
  dispatcher->SetChannel(nullptr);
  return build;
}

// The base of fixtures that build projects in code and run them: the core is started once, the
// project runner pumps every 5 ms.
class TProjectBuildTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Orvel::SetMainThreadID(std::this_thread::get_id());
    Orvel::InitCore();
    Orvel::TStepper::SetPumpIntervalMs(5);
  }
  static std::shared_ptr<Orvel::IKWAction> Root(const std::shared_ptr<Orvel::IKWProject>& project) {
    return project->GetActionLists()->GetStartActionList()->GetRootAction();
  }
  // A new action of type T, the last child of `parent`.
  template <class T>
  static std::shared_ptr<T> Add(const std::shared_ptr<Orvel::IKWAction>& parent, const std::string& description) {
    auto action = Orvel::MakeObject<T>();
    action->SetDescription(description);
    action->SetParent(parent);
    action->SetRootObject(parent->GetRootObject());
    return action;
  }
};

} // namespace KWTest
