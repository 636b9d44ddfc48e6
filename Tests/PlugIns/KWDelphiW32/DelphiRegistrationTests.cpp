/*
 * Loads the built KWDelphiW32.so and checks what it leaves in the core services: script constants
 * and an options object. Both tests call LoadDelphiPackage first, which does the real load once
 * per process and keeps the outcome in a static. They then ask the services by name, so they can
 * run alone or in either order.
 */
#include <gtest/gtest.h>

#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Support/DelphiIDEFixture.h"

using namespace Orvel;

namespace {

// Loads the built package once, in a console host, over an empty registry store.
void LoadDelphiPackage() {
  static bool loaded = [] {
    KWTest::TDelphiIDEFixture fixture;
    InitCore();
    TCorePackageLoaderService loader;
    return loader.LoadPackage(std::string(KW_TEST_BIN_DIR) + "/KWDelphiW32.so",
                              std::make_shared<TPackageLoadContext>(false)) != nullptr;
  }();
  // A failed load is remembered, not retried, and is reported in each test that calls this.
  ASSERT_TRUE(loaded);
}

} // namespace

TEST(DelphiRegistration, ConstantsReachTheScriptingService) {
  LoadDelphiPackage();
  struct TCase {
    const char* Name;
    int Value;
  } cases[] = {{"cvDelphi13", 37}, {"cvDelphi12", 29}, {"cvDelphi3", 0}, {"Delphi13", 30}, {"Win64x", 2},
               {"BCB7", 9},        {"usPackages", 1},  {"usVersionInfo", 16}, {"fa8", 3}, {"loGenerateCPlusObj", 2}};
  for (const auto& c : cases) {
    Variant value;
    ASSERT_TRUE(CoreScriptingService()->FindConstant(c.Name, value)) << c.Name;
    EXPECT_EQ(value.AsInteger(), c.Value) << c.Name;
  }
  Variant none;
  // An unknown name gives false, so the constants found above are not just answers to any name.
  EXPECT_FALSE(CoreScriptingService()->FindConstant("fa16", none));
}

TEST(DelphiRegistration, TheOptionsAreRegisteredWithoutPages) {
  LoadDelphiPackage();
  auto options = OptionsService()->GetOptionsObject("Compilers", "Embarcadero Delphi");
  ASSERT_TRUE(options);
  EXPECT_EQ(options->GetOptionKey(), "BorlandDelphi");
  EXPECT_EQ(options->GetOptionType(), ktUser);
  // The second name must lead to the very same object, not to a copy.
  EXPECT_EQ(OptionsService()->FindOptionsObject("Borland Delphi"), options);
}
