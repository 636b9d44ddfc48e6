// The line a failing script reports in a build is the line of the user's own text, in every
// language and for action events and custom actions' scripts alike: the routine the engine wraps
// around the text is not counted.
#include <gtest/gtest.h>

#include "CustomActionTestSupport.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.SetVariableAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Support/ProjectBuild.h"

using namespace Orvel;
using KWCustomTest::CustomActionRunTest;

namespace {

struct TLineCase {
  const char* Kind; // "event" (a BeforeAction script) or "custom" (a custom action's OnExecute)
  const char* Language;
  const char* Script;
  const char* Line;
};

const TLineCase kLineCases[] = {
    {"event", "VBScript", "Err.Raise 5", "Line: 1"},
    {"event", "VBScript", "a = 1\r\nb = 2\r\nErr.Raise 5", "Line: 3"},
    {"event", "JavaScript", "nosuch();", "Line: 1"},
    {"event", "JavaScript", "var a = 1;\nvar b = 2;\nnosuch();", "Line: 3"},
    {"custom", "JavaScript", "nosuch();", "Line: 1"},
    {"custom", "JavaScript", "var a = 1;\r\nvar b = 2;\r\nnosuch();", "Line: 3"},
    {"custom", "VBScript", "Err.Raise 5", "Line: 1"},
    {"custom", "VBScript", "a = 1\r\nb = 2\r\nErr.Raise 5", "Line: 3"},
    {"event", "Python", "raise ValueError('x')", "Line: 1"},
    {"event", "Python", "a = 1\r\nb = 2\r\nraise ValueError('x')", "Line: 3"},
    {"custom", "Python", "raise ValueError('x')", "Line: 1"},
    {"custom", "Python", "a = 1\r\nb = 2\r\nraise ValueError('x')", "Line: 3"},
    {"event", "Python", "a = 1\r\nif a\r\n  b = 2", "Line: 2"}, // a syntax error
};

class ScriptErrorLineTest : public CustomActionRunTest {
protected:
  // One custom action per case, named by its index (the event cases leave theirs unused).
  void SetUp() override {
    CustomActionRunTest::SetUp();
    std::vector<std::string> names;
    for (size_t i = 0; i < std::size(kLineCases); ++i) names.push_back("Case" + std::to_string(i));
    auto package = Package("Lines", names);
    for (size_t i = 0; i < std::size(kLineCases); ++i) {
      auto def = package->GetAction(static_cast<int>(i));
      def->SetScriptLanguage(kLineCases[i].Language);
      def->RecreateScriptEvents();
      Script(def, "OnExecute", kLineCases[i].Script);
      TypeIDs.push_back(def->GetActionID());
    }
    Services()->LoadActionPackages(Folder.Path(), false, true, Save(package, "lines.kwap"));
  }
  // What the action's error says after "Line: " up to the end of that line.
  static std::string ReportedLine(const KWTest::TProjectBuild& build, const std::string& description) {
    for (const auto& text : build.Of(description))
      if (text.rfind("Line: ", 0) == 0) return text.substr(0, text.find('\r'));
    return "(no line)";
  }
  template <class T>
  static std::shared_ptr<T> AddAction(const std::shared_ptr<IKWAction>& parent, const std::string& description) {
    auto action = MakeObject<T>();
    action->SetDescription(description);
    action->SetParent(parent);
    action->SetRootObject(parent->GetRootObject());
    action->SetIgnoreFailure(true);
    return action;
  }
  std::vector<std::string> TypeIDs;
};

} // namespace

TEST_F(ScriptErrorLineTest, AnErrorNamesTheLineOfTheUsersOwnText) {
  auto project = MakeObject<TKWProject>();
  project->GetVariables()->AddVariable("MARK", "", btString, "", "", false, false, false, "", "");
  auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
  for (size_t i = 0; i < std::size(kLineCases); ++i) {
    const TLineCase& c = kLineCases[i];
    const std::string description = "Case" + std::to_string(i);
    if (std::string(c.Kind) == "event") {
      auto action = AddAction<TSetVariableAction>(root, description);
      action->ClassType().FindProperty("VariableName")->SetStr(*action, "MARK");
      auto script = action->GetScriptByName("BeforeAction");
      script->SetScriptLanguage(c.Language);
      script->SetScript(c.Script);
    } else {
      AddAction<TKWScriptBasedAction>(root, description)->SetActionTypeID(TypeIDs[i]);
    }
  }
  const std::string file = Folder / "lines.kwp8";
  KWTest::WriteProjectFile(project, file);
  auto build = KWTest::RunProjectFile(file);
  for (size_t i = 0; i < std::size(kLineCases); ++i) {
    const TLineCase& c = kLineCases[i];
    EXPECT_EQ(ReportedLine(build, "Case" + std::to_string(i)), c.Line)
        << c.Kind << " in " << c.Language << ": " << c.Script << "\n" << build.Texts();
  }
}
