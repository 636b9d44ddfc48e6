// The extras pages as page models: the date page's enabling rules and last-run buttons, the
// encryption page's password, and the dictionary page's accept button.
#include <gtest/gtest.h>

#include "Core/Orvel.Core.Init.h"
#include "KWExtrasPages.h"
#include "KWFileDependencyAction.h"
#include "KWKitbenchEncryptPkgAction.h"
#include "KWSpellCheckAction.h"
#include "Support/PackageActionTest.h"

using namespace Orvel;

namespace {

class KWExtrasPagesTest : public Orvel::Testing::TPackageActionTest {
protected:
  KWExtrasPagesTest() : TPackageActionTest("kwextras-pages") {}
  static void SetUpTestSuite() { InitCore(); }
};

TEST_F(KWExtrasPagesTest, TheDatePageEnablesTheControlsOfItsModeOnly) {
  auto action = Make<TFileDependencyAction>({{"MatchMode", "dmFileFolderNewest"}, {"ToleranceLength", "1"}});
  auto page = MakeObject<TDependencyDateFrame>();
  page->ReadActionData(action);
  struct {
    const char* Radio;
    std::vector<std::string> On, Off;
  } modes[] = {
      {"rbFileDate", {"txtDateFileFolderPath", "rbOldest", "rbNewest", "cbDateFolderRecurse"}, {"dtDate", "dtTime", "lblLastRun"}},
      {"rbStatic", {"dtDate", "dtTime"}, {"txtDateFileFolderPath", "rbOldest", "cbDateFolderRecurse", "lblLastRun"}},
      {"rbLastRun", {"lblLastRun"}, {"dtDate", "txtDateFileFolderPath", "rbNewest"}},
  };
  for (const auto& m : modes) {
    for (const char* r : {"rbStatic", "rbLastRun", "rbFileDate"}) page->SetChecked(r, std::string(r) == m.Radio);
    page->UpdateEnabling();
    for (const auto& c : m.On) EXPECT_TRUE(page->Enabled(c)) << m.Radio << " " << c;
    for (const auto& c : m.Off) EXPECT_FALSE(page->Enabled(c)) << m.Radio << " " << c;
    EXPECT_EQ(page->CommandEnabled("btnReset"), std::string(m.Radio) == "rbLastRun");
  }
  EXPECT_EQ(page->Text("lblTolerance"), "minute after the specified date");
  page->Edit("spnToleranceLength", "5");
  EXPECT_EQ(page->Text("lblTolerance"), "minutes after the specified date");
  ASSERT_TRUE(page->Execute("btnReset"));
  EXPECT_EQ(page->ShownLastRun(), 38353.0);
  page->WriteActionData(action);
  EXPECT_EQ(action->FMatchMode, dmLastRun);
  EXPECT_EQ(action->FToleranceLength, 5);
}

TEST_F(KWExtrasPagesTest, TheOverrideComboOffersTheVariablesAfterAnEmptyEntry) {
  NS->AddVariable("FORCE", "", btString, "", "True", false, false, false, "", "");
  auto action = Make<TFileDependencyAction>({{"OverrideVariable", "force"}});
  auto page = MakeObject<TDependencyDateFrame>();
  page->ReadActionData(action);
  ASSERT_FALSE(page->Items("cmbOverrideVariable").empty());
  EXPECT_EQ(page->Items("cmbOverrideVariable").front(), "");
  EXPECT_EQ(page->Items("cmbOverrideVariable")[static_cast<size_t>(page->ItemIndex("cmbOverrideVariable"))], "FORCE");
  action->FOverrideVariable = "missing";
  page->ReadActionData(action);
  EXPECT_EQ(page->ItemIndex("cmbOverrideVariable"), 0);
}

TEST_F(KWExtrasPagesTest, TheEncryptionPageEditsThePasswordThroughTheAction) {
  auto action = Make<TKWKitbenchEncryptPkgAction>({});
  action->SetPassword("old");
  auto page = MakeObject<TKitbenchEncryptPkgFrame>();
  page->ReadActionData(action);
  EXPECT_EQ(page->Text("txtPassword"), "old");
  page->Edit("txtPassword", "new");
  page->WriteActionData(action);
  EXPECT_EQ(action->GetPassword(), "new");
}

TEST_F(KWExtrasPagesTest, AcceptingADictionaryAppendsItAsALine) {
  auto action = Make<TKWSpellCheckAction>({});
  action->FDictionaries.Add("/a/main.dic");
  auto page = MakeObject<TSpellCheckDictionaryFrame>();
  page->ReadActionData(action);
  page->Edit("txtDictionary", "/b/words.txt");
  ASSERT_TRUE(page->Execute("btnAccept"));
  EXPECT_EQ(page->Text("txtDictionary"), "");
  page->WriteActionData(action);
  ASSERT_EQ(action->FDictionaries.Count(), 2);
  EXPECT_EQ(action->FDictionaries[1], "/b/words.txt");
}

} // namespace
