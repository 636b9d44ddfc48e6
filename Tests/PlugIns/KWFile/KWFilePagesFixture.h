#pragma once
// The page tests' fixture: the package's registration is run once more as an editor's, and a
// page is made from the classes registered for an action and read from it.
#include <dlfcn.h>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/DesignSupport/Orvel.Core.PluginAPI.h"
#include "KWFileFixture.h"
#include "Support/ScriptedUIRunner.h"

namespace KWFileTesting {

class KWFilePagesTest : public KWFileTest {
protected:
  void SetUp() override {
    KWFileTest::SetUp();
    // The package registers its pages only for an editor: its registration runs once more as one.
    static bool registered = [] {
      auto reg = reinterpret_cast<TPackageRegisterProc>(dlsym(dlopen(kPackage.c_str(), RTLD_NOW | RTLD_NOLOAD), "KWRegister"));
      if (!reg) return false;
      TPackageLoadContext editor(true);
      reg(&editor);
      return true;
    }();
    ASSERT_TRUE(registered);
  }
  // The action's page at that index, read from the action; the object keeps the page alive.
  std::shared_ptr<TObject> Open(const std::shared_ptr<TKWAction>& action, size_t index = 0) {
    std::vector<TPropertyPageClass> pages;
    ActionServiceInternal()->GetActionPages(&action->ClassType(), pages);
    EXPECT_LT(index, pages.size());
    if (index >= pages.size()) return nullptr;
    auto object = pages[index]->CreateInstance();
    Page(object).ReadActionData(action);
    return object;
  }
  // A page by its class name, for a page whose action's list is not registered yet.
  std::shared_ptr<TObject> OpenPage(const char* pageClass, const std::shared_ptr<TKWAction>& action) {
    const TClassInfo* cls = FindClassInfo(pageClass);
    EXPECT_NE(cls, nullptr) << pageClass;
    if (!cls) return nullptr;
    auto object = cls->CreateInstance();
    Page(object).ReadActionData(action);
    return object;
  }
  static IPropertyPage& Page(const std::shared_ptr<TObject>& o) { return dynamic_cast<IPropertyPage&>(*o); }
  static TKWControlModel& Model(const std::shared_ptr<TObject>& o) { return dynamic_cast<TKWControlModel&>(*o); }
};

} // namespace KWFileTesting

using KWFileTesting::KWFilePagesTest;
