// The whole package's pages: a console host's registration adds none, and every page the package
// registers opens on its action, is read and written back without losing a value.
#include <dlfcn.h>

#include <map>

#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "KWFilePagesFixture.h"

namespace {

class KWFilePackagePagesTest : public KWFilePagesTest {
protected:
  // Every page list (by the action's class name) and the Robocopy option's pages.
  static std::map<std::string, std::vector<std::string>> Registered(std::map<std::string, TKWActionClass>* classes = nullptr) {
    std::map<std::string, std::vector<std::string>> pages;
    auto service = std::dynamic_pointer_cast<ICoreActionServiceEx>(ActionService());
    for (const auto& category : service->GetCategories())
      for (const auto& action : category->GetActions()) {
        if (action->GetPackage().find("KWFile") == std::string::npos) continue;
        std::vector<TPropertyPageClass> list;
        ActionServiceInternal()->GetActionPages(action->GetActionClass(), list);
        for (auto* page : list) pages[action->GetActionClassName()].push_back(page->Name());
        if (classes) (*classes)[action->GetActionClassName()] = action->GetActionClass();
      }
    auto def = std::dynamic_pointer_cast<IKWOptionsDef>(OptionsService());
    if (auto info = def->GetOptionInfoFor(OptionsService()->GetOptionsObject("Archivers", "Robocopy")))
      for (auto* page : info->PageClasses()) pages["Robocopy option"].push_back(page->Name());
    return pages;
  }
  static void Register(bool isIDE) {
    auto reg = reinterpret_cast<TPackageRegisterProc>(dlsym(dlopen(kPackage.c_str(), RTLD_NOW | RTLD_NOLOAD), "KWRegister"));
    ASSERT_NE(reg, nullptr);
    TPackageLoadContext context(isIDE);
    reg(&context);
  }
};

TEST_F(KWFilePackagePagesTest, AConsoleRegistrationAddsNoPage) {
  const auto before = Registered();
  ASSERT_FALSE(before.empty()) << "the fixture registered as an editor";
  ASSERT_EQ(before.at("Robocopy option"), std::vector<std::string>{"TRobocopyOptionsFrame"});
  Register(false);
  EXPECT_EQ(Registered(), before);
}

// A page that drops or changes a value it does not show would change the stored form.
TEST_F(KWFilePackagePagesTest, EveryPageWritesBackWhatItRead) {
  std::map<std::string, TKWActionClass> classes;
  for (const auto& [stored, pages] : Registered(&classes)) {
    if (stored == "Robocopy option") continue;
    auto action = std::dynamic_pointer_cast<TKWAction>(classes.at(stored)->CreateInstance());
    // Outside a project no variable is offered, so no page has a first variable to pick.
    ASSERT_TRUE(action) << stored;
    std::map<std::string, std::string> before;
    for (const auto* prop : action->ClassType().Properties())
      if (prop->IsStored(*action)) before[prop->Name] = GetPropAsString(*action, prop->Name);
    for (size_t i = 0; i < pages.size(); ++i) {
      auto page = Open(action, i);
      ASSERT_TRUE(page) << stored << " " << pages[i];
      Page(page).WriteActionData(action);
    }
    for (const auto& [name, value] : before) {
      // Get DateTime writes the moment its pickers show in every mode; they show the current
      // time of a new action to the second.
      if (action->ClassName() == "TDateTimeAction" && name == "TheDate") continue;
      EXPECT_EQ(GetPropAsString(*action, name), value) << stored << "." << name;
    }
  }
}

} // namespace
