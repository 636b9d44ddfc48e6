#pragma once
// What the custom-action tests share: the core set up once, a script language "CheckLang" whose
// syntax check fails on the first line holding "oops", option files in a temporary folder, a
// recording error callback and small package builders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Types.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Utils.h"
#include "Core/Options/Orvel.Core.Options.Store.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Stepping/Orvel.Core.Stepping.Stepper.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"
#include "Core/Utils/Orvel.Core.Utils.XML.h"
#include "Core/Utils/TempFolder.h"
#include "Support/TestScriptEngine.h"

namespace KWCustomTest {

// Fails the syntax check at the first line that holds "oops" (lines counted from 1).
class TCheckEngine : public KWTest::TTestScriptEngine {
public:
  static const Orvel::TClassInfo& StaticClassInfo() {
    return KWTest::HeaderEngineClassInfo<TCheckEngine, KWTest::TTestScriptEngine>("TCheckEngine");
  }
  const Orvel::TClassInfo& ClassType() const override { return StaticClassInfo(); }
  static std::string EngineLanguage() { return "CheckLang"; }
  bool CheckScriptSyntax(const std::string& text, int& line, int& column, std::string& message, bool) override {
    std::istringstream in(text);
    int n = 0;
    for (std::string l; std::getline(in, l);) {
      ++n;
      if (l.find("oops") != std::string::npos) {
        line = n;
        column = static_cast<int>(l.find("oops")) + 1;
        message = "unexpected oops";
        return false;
      }
    }
    return true;
  }
};

struct TReported {
  Orvel::TPackageErrorReason Reason;
  std::string Package;
  std::string Text;
};

class CustomActionTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Orvel::InitCore();
    static bool registered = false;
    if (!registered) Orvel::TCoreScripting::Provider()->RegisterScriptEngine(Orvel::ScriptEngineClass<TCheckEngine>());
    registered = true;
  }
  void SetUp() override {
    using namespace Orvel;
    TKWOptionsStore::SetFileName(ktUser, Folder / "user.ini");
    TKWOptionsStore::SetFileName(ktMachine, Folder / "machine.ini");
    TKWOptionsStore::ResetImages();
    TCoreIoC::ReleaseSingleton<IKWCustomActionServices>();
    Services()->SetPackageErrorCallback([this](TPackageErrorReason reason, const std::string& package, const std::string& text) {
      Reported.push_back({reason, package, text});
      return true;
    });
    Services()->SetPackageFeedbackCallback([this](const std::string& text) { Feedback.push_back(text); });
  }
  void TearDown() override {
    using namespace Orvel;
    TCoreIoC::ReleaseSingleton<IKWCustomActionServices>();
    TKWOptionsStore::ResetImages();
    TKWOptionsStore::SetFileName(Orvel::ktUser, "");
    TKWOptionsStore::SetFileName(Orvel::ktMachine, "");
  }

  static std::shared_ptr<Orvel::IKWCustomActionServices> Services() { return Orvel::TCoreCustomActions::Services(); }

  // A package with one script action per name (serialize-as "action.test." + lower-cased name).
  static std::shared_ptr<Orvel::TKWUserActionPackageDef> Package(const std::string& name,
                                                                  const std::vector<std::string>& actions = {}) {
    auto package = Orvel::MakeObject<Orvel::TKWUserActionPackageDef>();
    package->SetName(name);
    for (const auto& a : actions) {
      auto action = package->NewAction(a);
      action->SetActionImplType(Orvel::atScript);
      action->SetBaseType(Orvel::StandardAction);
      action->RecreateScriptEvents();
      action->SetSerializeAs("action.test." + Orvel::LowerCase(a) + Orvel::LowerCase(name));
      action->SetCategory("Tests");
    }
    return package;
  }

  // Saved as ".kwap" or exported as ".kwapx" by the file name.
  std::string Save(const std::shared_ptr<Orvel::IKWUserActionPackageDef>& package, const std::string& name) const {
    const std::string path = Folder / name;
    if (Orvel::EndsText(".kwapx", name))
      Orvel::ExportActionPackage(package, "", path, false);
    else
      EXPECT_TRUE(package->SaveToFile(path, false));
    return path;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  // The first element of an XML text.
  static std::shared_ptr<Orvel::IXMLDOMElement> Element(const std::string& xml) {
    auto doc = Orvel::NewXMLDocument();
    EXPECT_TRUE(doc->loadXML(xml)) << xml;
    return doc->documentElement();
  }

  static std::vector<std::string> Lines(const Orvel::TStringList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
  }

  KWTest::TTempFolder Folder;
  std::vector<TReported> Reported;
  std::vector<std::string> Feedback;
};

// The base of tests that run builds with custom actions on this (the main) thread, the runner
// pumping every 5 ms.
class CustomActionRunTest : public CustomActionTest {
protected:
  static void SetUpTestSuite() {
    Orvel::SetMainThreadID(std::this_thread::get_id());
    CustomActionTest::SetUpTestSuite();
    Orvel::TStepper::SetPumpIntervalMs(5);
  }
  // Sets the text of a definition's script event.
  static void Script(const std::shared_ptr<Orvel::IKWUserActionDef>& def, const std::string& name, const std::string& text) {
    std::shared_ptr<Orvel::IKWUserScriptDef> script;
    def->FindScript(name, false, script);
    ASSERT_TRUE(script) << name;
    script->SetScript(text);
  }
};

} // namespace KWCustomTest
