// The Java pages as page models: the compile action's Options page with its Custom Settings page,
// the JDK option page and the Ant log page.
#include "KWJavaTestSupport.h"

#include "Core/DesignSupport/Orvel.Core.PluginAPI.h"
#include "Packages/KWJava/KWJavaFrames.h"
#include "Packages/KWJava/KWJikesCompiler.h"

using namespace KWJavaTest;

namespace {

// The editor that hosts the compile action's two pages.
class TTwoPages : public virtual IPropertyPageOwner {
public:
  std::vector<std::shared_ptr<IPropertyPage>> Pages;
  std::shared_ptr<IKWAction> Action;
  // The index is not checked here, so it must lie between 0 and GetPageCount() - 1.
  std::shared_ptr<IPropertyPage> GetPage(int index) override { return Pages[static_cast<size_t>(index)]; }
  int GetPageCount() override { return static_cast<int>(Pages.size()); }
  std::shared_ptr<IKWAction> GetAction() override { return Action; }
  // The tests read the page models directly and have no use for the notice.
  void SetModified() override {}
  void ActivatePage(int) override {}
};

// Opens the compile page and the custom settings page on one action, joined by an owner as in the
// editor. A JDK chosen on the compile page changes what the custom page shows. Each call of
// OpenEditor replaces the owner and both pages, so no page state is carried over, while the action
// keeps what was written to it.
class KWJavaPagesTest : public TJavaTest {
protected:
  void OpenEditor(const std::shared_ptr<TKWJavaCompilerAction>& action) {
    Owner = std::make_shared<TTwoPages>();
    Comp = MakeObject<TKWJavaCompFrame>();
    Cust = MakeObject<TKWJavaCustFrame>();
    Owner->Pages = {Comp, Cust};
    Owner->Action = action;
    // Pages and action are filled in before the owner is handed over, and the owner before data is
    // read, so a page that turns to its owner while reading finds both.
    Comp->SetPageOwner(Owner);
    Comp->ReadActionData(action);
    Cust->ReadActionData(action);
  }
  std::shared_ptr<TTwoPages> Owner;
  std::shared_ptr<TKWJavaCompFrame> Comp;
  std::shared_ptr<TKWJavaCustFrame> Cust;
};

TEST_F(KWJavaPagesTest, TargetBelow14UnchecksAndDisablesAssertions) {
  SetJDKs({NewJDK("JDK", "/a", "Oracle Javac 1.8")});
  auto action = Make<TKWJavaCompilerAction>();
  OpenEditor(action);
  EXPECT_TRUE(Comp->Checked("chkAssertions"));
  // The enum value serves as the position in the target list. Java has the assert keyword since
  // 1.4, so 1.3 must switch the option off.
  Comp->Select("cbxTarget", {jt13});
  EXPECT_FALSE(Comp->Checked("chkAssertions"));
  EXPECT_FALSE(Comp->Enabled("chkAssertions"));
  // Raising the target is expected to enable the box. The tick itself is set by the click that
  // follows.
  Comp->Select("cbxTarget", {jt15});
  EXPECT_TRUE(Comp->Enabled("chkAssertions"));
  Comp->Click("chkAssertions", true);
  // Clearing the line numbers must leave the source flag alone, hence the set with just doSource
  // below.
  Comp->Click("chkLines", false);
  Comp->WriteActionData(action);
  EXPECT_EQ(action->GetTarget(), jt15);
  EXPECT_TRUE(action->GetAssertions());
  EXPECT_EQ(action->GetDebugOptions(), TJavaDebugOptions{doSource});
  // With debugging off the detail boxes no longer count, and an empty set is written whatever they
  // hold.
  Comp->Click("chkDebug", false);
  EXPECT_FALSE(Comp->Enabled("chkSource"));
  Comp->WriteActionData(action);
  EXPECT_TRUE(action->GetDebugOptions().IsEmpty());
}

TEST_F(KWJavaPagesTest, DeletedJDKShowsTheDefaultAndSavingStoresItsName) {
  // The default is the second entry, so index 1 below cannot be mistaken for a fallback to the
  // first.
  SetJDKs({NewJDK("First", "/a", "Oracle Javac 1.8"), NewJDK("Second", "/b", "Oracle Javac 1.8", "", true)});
  auto action = Make<TKWJavaCompilerAction>();
  action->SetJDK("Deleted");
  OpenEditor(action);
  EXPECT_EQ(Comp->ItemIndex("cbxJDK"), 1);
  EXPECT_EQ(Comp->Text("lblCompiler"), "Compiler : Oracle Javac 1.8");
  Comp->WriteActionData(action);
  // Writing replaces the dead name by the JDK shown, so "Deleted" becomes "Second".
  EXPECT_EQ(action->GetJDK(), "Second");
}

TEST_F(KWJavaPagesTest, SwitchingToAJikesJDKShowsDefaultsAndSwitchingBackRereadsTheActions) {
  SetJDKs({NewJDK("Jikes JDK", "/a", "Jikes", "", true), NewJDK("Plain", "/b", "Oracle Javac 1.8")});
  auto action = Make<TKWJavaCompilerAction>();
  // No JDK has been set on the action yet, so its settings follow the default JDK, whose type is
  // Jikes.
  auto own = std::dynamic_pointer_cast<TKWJikesCompilerSettings>(action->GetCompilerSettings());
  ASSERT_TRUE(own);
  // The changed flag marks this object. It must stay out of sight until the action owns the object
  // again.
  own->Pedantic = true;
  action->SetJDK("Plain");
  action->SetCompilerSettings(nullptr);
  OpenEditor(action);
  EXPECT_FALSE(Cust->SettingsPage());
  EXPECT_TRUE(Cust->Visible("lblNoOptions"));

  Comp->Select("cbxJDK", {0});
  auto page = std::dynamic_pointer_cast<TKWJikesSettingFrame>(Cust->SettingsPage());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Heading(), "Jikes custom compiler settings");
  // The action has no settings now, so an unticked box means that the page was filled with fresh
  // defaults and not with the object kept in "own".
  EXPECT_FALSE(page->Checked("Pedantic compilation"));
  EXPECT_EQ(Comp->Text("lblCompiler"), "Compiler : Jikes");

  // Back on the action's own JDK the action's settings (none here) are read again.
  Comp->Select("cbxJDK", {1});
  EXPECT_FALSE(Cust->SettingsPage());

  // An action on the Jikes JDK shows its own stored values.
  action->SetJDK("Jikes JDK");
  // The settings are put in after the JDK name, as above, so that a change of JDK cannot replace
  // them afterwards.
  action->SetCompilerSettings(own);
  OpenEditor(action);
  // The pointer is fetched again because the earlier one belongs to the pages of the editor opened
  // before.
  page = std::dynamic_pointer_cast<TKWJikesSettingFrame>(Cust->SettingsPage());
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->Checked("Pedantic compilation"));
  page->Click("Treat cautions as errors", true);
  Comp->WriteActionData(action);
  Cust->WriteActionData(action);
  auto written = std::dynamic_pointer_cast<TKWJikesCompilerSettings>(action->GetCompilerSettings());
  ASSERT_TRUE(written);
  // The stored flag has to survive next to the one just ticked, so writing must not start from
  // defaults.
  EXPECT_TRUE(written->Pedantic);
  EXPECT_TRUE(written->CautionsAsErrors);
}

TEST_F(KWJavaPagesTest, JDKPageEditsCopiesAndKeepsADefault) {
  SetJDKs({NewJDK("A", "/a", "Sun Javac 1.6", "/a/x.jar;/a/y.jar", true), NewJDK("B", "/b", "Oracle Javac 1.8")});
  auto options = JDKOptions();
  auto page = MakeObject<TKWJDKOptFrame>();
  page->InitPage(nullptr);
  page->ReadOptions(options.get());
  EXPECT_EQ(page->Items("lstClassPath"), (std::vector<std::string>{"/a/x.jar", "/a/y.jar"}));
  // The entry is looked up through its index, so the test does not depend on the order of the
  // compiler types.
  EXPECT_EQ(page->Items("cbxCompilerType")[static_cast<size_t>(page->ItemIndex("cbxCompilerType"))], "Sun Javac 1.6");

  // Unchecking "Default JDK" on the first JDK leaves it the default.
  page->Click("chkDefault", false);
  EXPECT_TRUE(page->Copies()[0]->GetIsDefault());
  EXPECT_TRUE(page->Checked("chkDefault"));
  page->Select("lstJDKs", {1});
  page->Click("chkDefault", true);
  EXPECT_FALSE(page->Copies()[0]->GetIsDefault());
  EXPECT_TRUE(page->Copies()[1]->GetIsDefault());
  page->Click("chkDefault", false);
  EXPECT_TRUE(page->Copies()[0]->GetIsDefault());

  page->Select("lstJDKs", {0});
  // Add stays off until an entry has been typed.
  EXPECT_FALSE(page->CommandEnabled("Add"));
  page->Edit("txtClassPathEntry", "/a/z.jar");
  page->Execute("Add");
  // The new entry was appended at index 2. Moving it up once turns x, y, z into x, z, y.
  page->Select("lstClassPath", {2});
  page->Execute("MoveUp");
  page->Edit("txtName", "Renamed");
  EXPECT_EQ(page->Copies()[0]->getClassPath(), "/a/x.jar;/a/z.jar;/a/y.jar");
  EXPECT_EQ(page->Items("lstJDKs")[0], "Renamed");
  // The options change only when the page writes.
  EXPECT_EQ(options->getJDKInfo(0)->getName(), "A");
  page->WriteOptions(options.get());
  EXPECT_EQ(options->getJDKInfo(0)->getName(), "Renamed");
  EXPECT_EQ(options->getJDKInfo(0)->getClassPath(), "/a/x.jar;/a/z.jar;/a/y.jar");
}

TEST_F(KWJavaPagesTest, AntLogPageEnablesItsBoxesWithTheirCheckBoxes) {
  auto action = Make<TAntAction>();
  // One check box starts on and the other off, so the two edit boxes must open in opposite states.
  action->FCustomLogger = true;
  action->FLogLevel = llQuiet;
  auto page = MakeObject<TAntLogFrame>();
  page->ReadActionData(action);
  EXPECT_FALSE(page->Enabled("txtLogFile"));
  EXPECT_TRUE(page->Enabled("txtLoggerClass"));
  EXPECT_EQ(page->ItemIndex("cbxLogLevel"), 0);
  page->Click("chkOutputToLog", true);
  EXPECT_TRUE(page->Enabled("txtLogFile"));
  // List positions stand for log levels: 0 is llQuiet and 2 is llVerbose.
  page->Select("cbxLogLevel", {2});
  page->WriteActionData(action);
  EXPECT_EQ(action->FLogLevel, llVerbose);
  EXPECT_TRUE(action->FOutputToLog);
}

} // namespace
