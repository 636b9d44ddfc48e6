// The pages of the strong-name, GAC, Regasm and type-library actions as an editor shows them:
// which radio a stored action selects, what the checks before writing refuse, how the Regasm
// mode spreads over its radios and checks, and what a write stores.
#include "DotNetTestSupport.h"

#include "Packages/KWDotNetFrameWork/KWDotNetGACAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetRegasmAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetSDKToolFrames.h"
#include "Packages/KWDotNetFrameWork/KWDotNetSNAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetTLBImpAction.h"
#include "Support/ScriptedUIRunner.h"

namespace {

using Items = std::vector<std::string>;

// Drives each page model the way an editor does and checks both directions of the copy. An action
// is made from stored property strings, ReadActionData fills the controls from it, clicks and
// edits change the controls, and WriteActionData puts the result back into the action's fields.
// Nothing reaches the action before that write, so the tests look at controls after a read and at
// fields after a write. No action is run here; the command lines have their own tests.
class DotNetSDKToolPageTest : public DotNetTest {};

TEST_F(DotNetSDKToolPageTest, TheGACPagesRefuseOnlyTheEmptyBoxOfTheSelectedSource) {
  struct Case {
    const char* Name;
    bool Uninstall;
    TProps Stored;
    // The messages in the order the page reports them; an empty list means the page accepts the
    // data.
    Items Errors;
  } cases[] = {
      {"install: path radio, empty path", false, {}, {"Assembly Path is required."}},
      {"install: path radio, empty list file is fine", false, {{"AssemblyPath", "a.dll"}}, {}},
      {"install: list radio, empty list file", false, {{"UseListFile", "True"}, {"AssemblyPath", "a.dll"}},
       {"Assembly Listfile is required."}},
      {"install: reference count with an empty ID", false,
       {{"AssemblyPath", "a.dll"}, {"ReferenceCount", "True"}, {"RefScheme", "s"}, {"RefDescription", "d"}},
       {"Scheme, ID, and Description are all required for reference counting."}},
      {"install: empty reference texts without reference count", false, {{"AssemblyPath", "a.dll"}}, {}},
      {"uninstall: name radio, empty name", true, {{"AssemblyPath", "a.dll"}}, {"Assembly Name is required."}},
      {"uninstall: path radio, empty path", true, {{"UseAssemblyPath", "True"}, {"AssemblyName", "n"}},
       {"Assembly Path is required."}},
      {"uninstall: list radio and reference count", true,
       {{"UseListFile", "True"}, {"ReferenceCount", "True"}},
       {"Assembly Listfile is required.", "Scheme, ID, and Description are all required for reference counting."}},
  };
  for (const auto& c : cases) {
    // Base pointers let the install and uninstall pairs share the read and the comparison below,
    // but page and action must still be of the same kind.
    std::shared_ptr<TKWPageModel> page;
    std::shared_ptr<TKWAction> action;
    if (c.Uninstall) {
      page = std::make_shared<TGACUninstallFrame>();
      action = Made<TGACUninstallAction>(c.Stored);
    } else {
      page = std::make_shared<TGACInstallFrame>();
      action = Made<TGACInstallAction>(c.Stored);
    }
    page->ReadActionData(action);
    // The whole list is compared, so an extra message fails as well as a missing one. In the last
    // case the list file error must come before the one about reference counting.
    EXPECT_EQ(page->ValidationErrors(), c.Errors) << c.Name;
  }
}

// Two stored flags encode three radios. The path flag is looked at first, so True/True selects
// rbAssemblyPath, and the list radio needs True/False.
TEST_F(DotNetSDKToolPageTest, TheUninstallRadiosFollowThePathFlagFirstAndWriteBothFlags) {
  const struct {
    const char* UseListFile;
    const char* UseAssemblyPath;
    const char* Selected;
  } reads[] = {{"False", "False", "rbAssemblyName"},
               {"True", "False", "rbListFile"},
               {"False", "True", "rbAssemblyPath"},
               {"True", "True", "rbAssemblyPath"}};
  for (const auto& r : reads) {
    auto action = Made<TGACUninstallAction>({{"UseListFile", r.UseListFile}, {"UseAssemblyPath", r.UseAssemblyPath}});
    TGACUninstallFrame page;
    page.ReadActionData(action);
    // All three radios are checked, so two selected at once would fail even if the right one is
    // among them.
    for (const char* radio : {"rbAssemblyName", "rbListFile", "rbAssemblyPath"})
      EXPECT_EQ(page.Checked(radio), radio == std::string(r.Selected)) << r.UseListFile << r.UseAssemblyPath << radio;
  }

  auto action = Made<TGACUninstallAction>({{"UseListFile", "True"}});
  TGACUninstallFrame page;
  page.ReadActionData(action);
  // The click has to clear the list radio that the stored flag had selected, because the write
  // takes both flags from the radios.
  page.Click("rbAssemblyPath", true);
  EXPECT_FALSE(page.Checked("rbListFile"));
  page.WriteActionData(action);
  EXPECT_TRUE(action->FUseAssemblyPath);
  // The list flag must be written back as false: with both flags set the action's command line
  // prefers the list, so a leftover True would override the path just chosen.
  EXPECT_FALSE(action->FUseListFile);
}

TEST_F(DotNetSDKToolPageTest, TheReferenceCountCheckEnablesItsPanel) {
  auto action = Made<TGACInstallAction>({{"ReferenceCount", "True"}, {"RefScheme", "UNINSTALL_KEY"}});
  TGACInstallFrame page;
  page.ReadActionData(action);
  EXPECT_TRUE(page.Enabled("edtRefScheme"));
  // Clearing the check disables the panel and the three boxes in it, and leaves their text alone.
  page.Click("chkReferenceCount", false);
  for (const char* control : {"pnlReference", "edtRefScheme", "edtRefID", "edtRefDescription"})
    EXPECT_FALSE(page.Enabled(control)) << control;
  page.WriteActionData(action);
  EXPECT_FALSE(action->FReferenceCount);
  EXPECT_EQ(action->FRefScheme, "UNINSTALL_KEY") << "a disabled box is still written";
}

// One mode value and one flag feed two radios and two checks. UnregisterTlb counts only for
// asmUnregister: the first row stores it as True with asmRegister and the type library check still
// stays clear.
TEST_F(DotNetSDKToolPageTest, TheRegasmModeSpreadsOverTheRadiosAndChecks) {
  const struct {
    const char* Mode;
    const char* UnregisterTlb;
    bool Unregister, RegFile, TypeLib;
  } reads[] = {{"asmRegister", "True", false, false, false},
               {"asmUnregister", "False", true, false, false},
               {"asmUnregister", "True", true, false, true},
               {"asmGenerateRegFile", "False", false, true, false},
               {"asmGenAndRegTLB", "False", false, false, true}};
  for (const auto& r : reads) {
    auto action = Made<TKWRegasmAction>({{"RegAsmMode", r.Mode}, {"UnregisterTlb", r.UnregisterTlb}});
    TKWRegasmActionFrame page;
    page.ReadActionData(action);
    const std::string name = std::string(r.Mode) + " " + r.UnregisterTlb;
    EXPECT_EQ(page.Checked("rbUnregister"), r.Unregister) << name;
    EXPECT_EQ(page.Checked("rbRegister"), !r.Unregister) << name;
    EXPECT_EQ(page.Checked("chkGenRegFile"), r.RegFile) << name;
    EXPECT_EQ(page.Checked("chkTypeLib"), r.TypeLib) << name;
    // A reg file belongs to registering only, so its check is disabled while rbUnregister is
    // selected.
    EXPECT_EQ(page.Enabled("chkGenRegFile"), !r.Unregister) << name;
    EXPECT_EQ(page.Text("chkTypeLib"),
              r.Unregister ? "Unregister type library (/tlb):" : "Generate and register type library (/tlb):")
        << name;
  }

  const struct {
    const char* Name;
    // The clicks are applied in this order, and the order matters: the two checks exclude each
    // other, so the one ticked last decides the mode.
    std::vector<std::pair<const char*, bool>> Clicks;
    TRegAsmMode Mode;
    bool UnregisterTlb;
  } writes[] = {
      {"reg file after type library", {{"chkTypeLib", true}, {"chkGenRegFile", true}}, asmGenerateRegFile, false},
      {"type library after reg file", {{"chkGenRegFile", true}, {"chkTypeLib", true}}, asmGenAndRegTLB, true},
      {"unregister, both clear", {{"rbUnregister", true}}, asmUnregister, false},
      {"unregister with type library", {{"chkGenRegFile", true}, {"rbUnregister", true}, {"chkTypeLib", true}},
       asmUnregister, true},
      {"nothing ticked", {}, asmRegister, false},
  };
  for (const auto& w : writes) {
    // Starts from True so that a write which left the flag alone would show. With nothing ticked
    // the flag must end as false, since it follows the type library check whatever the mode is.
    auto action = Made<TKWRegasmAction>({{"UnregisterTlb", "True"}});
    TKWRegasmActionFrame page;
    page.ReadActionData(action);
    for (const auto& [control, checked] : w.Clicks) page.Click(control, checked);
    page.WriteActionData(action);
    EXPECT_EQ(action->FRegAsmMode, w.Mode) << w.Name;
    EXPECT_EQ(action->FUnregisterTlb, w.UnregisterTlb) << w.Name;
  }
}

TEST_F(DotNetSDKToolPageTest, TheKeyPairDialogSuggestsAFileNameAndTheBoxIsRequired) {
  auto action = Made<TSNGenerateKeyPair>({});
  TSNGenerateKeyPairFrame page;
  page.ReadActionData(action);
  EXPECT_EQ(page.ValidationErrors(), Items{"Output file cannot be blank"});
  KWTest::TScriptedUIRunner ui;
  // Scripts the answer to the next file dialog; the lambda checks what the page asked for before
  // the path is handed back.
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/keys/new.snk"}, [](const TFileDialogRequest& r) {
    EXPECT_EQ(r.FileName, "keypair.snk");
    EXPECT_EQ(r.Filter, "Key File (*.snk)|*.snk");
  });
  // The chosen path lands in the edit box, which is why the validation that failed above passes
  // afterwards.
  ASSERT_TRUE(page.Execute("edtOutputFile.Browse"));
  EXPECT_TRUE(page.ValidationErrors().empty());
  page.WriteActionData(action);
  EXPECT_EQ(action->FOutputFile, "/keys/new.snk");
}

// Source and target are separate radio groups: choosing rbFromAssembly clears rbFromContainer but
// leaves the target as it was. No target is stored, so rbToKeyFile shows the default.
TEST_F(DotNetSDKToolPageTest, TheExtractRadiosWriteTheirSourceAndTarget) {
  auto action = Made<TSNExtractPublicKey>({{"ExtractFromType", "extractFromContainer"}});
  TSNExtractKeyFrame page;
  page.ReadActionData(action);
  EXPECT_TRUE(page.Checked("rbFromContainer"));
  EXPECT_TRUE(page.Checked("rbToKeyFile"));
  page.Click("rbFromAssembly", true);
  page.Click("rbToClipboard", true);
  EXPECT_FALSE(page.Checked("rbFromContainer"));
  page.WriteActionData(action);
  EXPECT_EQ(action->FExtractFromType, extractFromAssembly);
  EXPECT_EQ(action->FExtractToType, extractToClipboard);
}

TEST_F(DotNetSDKToolPageTest, TheReferencesPageAddsEmptyLinesToo) {
  auto action = Made<TTLBImportAction>({});
  action->FReferences.Add("first.dll");
  TTLBImportReferencesFrame page;
  page.ReadActionData(action);
  // The box is still empty here, so this click already adds an empty line after first.dll.
  ASSERT_TRUE(page.Execute("btnAddReference"));
  page.Edit("edtReference", "second.dll");
  ASSERT_TRUE(page.Execute("btnAddReference"));
  // Adding clears the box, so the next click adds another empty line instead of second.dll again.
  // The four entries are the stored one plus one for each click.
  EXPECT_EQ(page.Text("edtReference"), "");
  ASSERT_TRUE(page.Execute("btnAddReference"));
  page.WriteActionData(action);
  EXPECT_EQ(action->FReferences.ToVector(), (Items{"first.dll", "", "second.dll", ""}));

  action->FReferences.Clear();
  // Reading again empties the memo. One click must then give one empty entry, which is not the
  // same as no entries.
  page.ReadActionData(action);
  ASSERT_TRUE(page.Execute("btnAddReference"));
  page.WriteActionData(action);
  EXPECT_EQ(action->FReferences.ToVector(), Items{""}) << "an empty line into an empty memo";
}

TEST_F(DotNetSDKToolPageTest, TheDownloadCachePageListsEveryFrameworkAndWithNoneKeepsTheVersion) {
  auto action = Made<TGACListAction>({{"OverrideSDKDefault", "True"}});
  // No framework is registered yet, so this version cannot be found in the list and must survive
  // the write untouched.
  action->SetSDKVersion("v1.1");
  // The 64-bit check is hidden, so the write must keep this value as well.
  action->FArchitecture = ta64;
  TGACListFrame page;
  page.ReadActionData(action);
  EXPECT_TRUE(page.Items("cbSDKs").empty());
  EXPECT_EQ(page.ItemIndex("cbSDKs"), -1);
  EXPECT_FALSE(page.Visible("chkUse64BitTools"));
  page.WriteActionData(action);
  EXPECT_EQ(action->GetSDKVersion(), "v1.1") << "no framework: the stored version stays";
  EXPECT_EQ(action->FArchitecture, ta64);

  Frameworks->Add("v4.0", Folder("fw40"));
  Frameworks->Add("v2.0", Folder("fw20"), Folder("sdk20"));
  // The same page is read a second time, which must refill the list with the frameworks added
  // since. v4.0 comes without an SDK folder and is listed all the same.
  page.ReadActionData(action);
  EXPECT_EQ(page.Items("cbSDKs"), (Items{"v4.0", "v2.0"})) << "in the service's order, SDK or not";
  EXPECT_EQ(page.ItemIndex("cbSDKs"), 0) << "the stored version is not installed: the first";
  // Index 1 is v2.0, the second framework added above.
  page.Select("cbSDKs", {1});
  page.Click("rbListCache", false);
  page.Click("rbDeleteCache", true);
  page.WriteActionData(action);
  EXPECT_EQ(action->GetSDKVersion(), "v2.0");
  EXPECT_TRUE(action->FDeleteDownloadCache);
  // The stored version is now in the list, so the page selects index 1 and no longer falls back to
  // the first entry.
  page.ReadActionData(action);
  EXPECT_EQ(page.ItemIndex("cbSDKs"), 1);
}

} // namespace
