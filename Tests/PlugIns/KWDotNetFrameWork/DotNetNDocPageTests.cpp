// The NDoc pages, the assembly entry dialog and the NDoc option page, driven as a person would:
// the documenters a version offers, the working lists kept while documenters change, the list of
// assemblies and what a write stores.
#include "DotNetTestSupport.h"

#include "Packages/KWDotNetFrameWork/KWNDocFrames.h"
#include "Packages/KWDotNetFrameWork/KWNDocOptions.h"
#include "Support/ScriptedUIRunner.h"

using KWTest::TScriptedUIRunner;

namespace {

using Items = std::vector<std::string>;

class NDocPageTest : public DotNetTest {
protected:
  // A newly made action already carries each documenter's full list of names, so the four lists
  // are cleared and given the same two short lines. Any later difference between them then comes
  // from the page. "Depth=" is a name without a value.
  std::shared_ptr<TKWNDocAction> NDocWith(TDocumenter documenter) {
    auto ndoc = Make<TKWNDocAction>({});
    ndoc->FDocumenter = documenter;
    for (auto* list : {&ndoc->FMSDNProps, &ndoc->FMSDN2003Props, &ndoc->FJavaDocProps, &ndoc->FVSDotNet2003Props}) {
      list->Clear();
      list->Add("Title=T");
      list->Add("Depth=");
    }
    return ndoc;
  }
};

// The host's dialog: its pages, in order.
class TPages : public virtual IPropertyPageOwner {
public:
  std::vector<std::shared_ptr<IPropertyPage>> Pages;
  // The index is not checked, so callers must stay below GetPageCount. The pages get their action
  // through ReadActionData, which is why GetAction can return null.
  std::shared_ptr<IPropertyPage> GetPage(int index) override { return Pages[index]; }
  int GetPageCount() override { return int(Pages.size()); }
  std::shared_ptr<IKWAction> GetAction() override { return nullptr; }
  void SetModified() override {}
  void ActivatePage(int) override {}
};

// Two outcomes need telling apart. With "<unspecified>" selected, a write stores docDefault; with
// nothing selected, the write leaves the action's documenter as it was, so docMSDN2003 survives a
// switch to 1.2.
TEST_F(NDocPageTest, AVersionSwitchOffersItsDocumentersAndDropsTheOneItLacks) {
  struct Case {
    const char* Name;
    TDocumenter Stored;
    TNDocVersion Version;
    const char* Shown; // empty: nothing selected
    bool GridEnabled;
    TDocumenter Written;
  } cases[] = {
      {"VS.NET 2003 to 1.2", docVSDotNet2003, NDoc12, "<unspecified>", false, docDefault},
      {"HTML Help 2 to 1.3", docHtmlHelp2, NDoc13, "<unspecified>", false, docDefault},
      {"MSDN 2003 to 1.2: no selection keeps it", docMSDN2003, NDoc12, "", false, docMSDN2003},
      {"MSDN to 1.3 stays", docMSDN, NDoc13, "MSDN", true, docMSDN},
  };
  for (const auto& c : cases) {
    auto ndoc = NDocWith(c.Stored);
    TNDocDocumenterFrame page;
    page.ReadActionData(ndoc);
    // Called directly, in place of the version radio on the other page, so the documenter page can
    // be tested alone.
    page.NDocVersionChanged(c.Version);
    const int index = page.ItemIndex("cbDocumenter");
    // No selection is index -1, which must be turned into an empty text before it is used to look
    // up an item.
    EXPECT_EQ(index < 0 ? std::string() : page.Items("cbDocumenter")[index], c.Shown) << c.Name;
    EXPECT_EQ(page.Enabled("vleProperties"), c.GridEnabled) << c.Name;
    if (!c.GridEnabled) {
      // A disabled grid must not keep the former documenter's lines; it falls back to the single
      // empty row.
      EXPECT_EQ(page.Items("vleProperties"), Items{"="}) << c.Name;
    }
    page.WriteActionData(ndoc);
    EXPECT_EQ(ndoc->FDocumenter, c.Written) << c.Name;
  }
  TNDocDocumenterFrame page;
  page.ReadActionData(NDocWith(docMSDN));
  page.NDocVersionChanged(NDoc12);
  // The full list for 1.2, which lacks the MSDN 2003 and VS.NET 2003 entries. "<unspecified>"
  // stands last, after the sorted names, and other tests select entries by these positions.
  EXPECT_EQ(page.Items("cbDocumenter"),
            (Items{"HTML Help 2", "JavaDoc", "LaTeX", "LinearHtml", "MSDN", "XML", "<unspecified>"}));
}

TEST_F(NDocPageTest, EditedDocumenterValuesSurviveSwitchingUntilThePageIsWritten) {
  auto ndoc = NDocWith(docMSDN);
  TNDocDocumenterFrame page;
  page.ReadActionData(ndoc);
  EXPECT_EQ(page.Items("vleProperties"), (Items{"Title=T", "Depth="}));
  page.SetItems("vleProperties", {"Title=Edited", "Depth=2"});
  // Changing the documenter puts the grid's rows into the working list of the one being left and
  // then shows the list of the new one. JavaDoc therefore still shows its own "Title=T", not the
  // MSDN edit.
  page.Select("cbDocumenter", {1}); // JavaDoc
  EXPECT_EQ(page.Items("vleProperties"), (Items{"Title=T", "Depth="}));
  page.SetItems("vleProperties", {"Title=Java", "Depth="});
  page.Select("cbDocumenter", {4}); // MSDN
  EXPECT_EQ(page.Items("vleProperties"), (Items{"Title=Edited", "Depth=2"}));
  // The edits live in the page until it is written, so the action's list is unchanged here even
  // after switching away and back.
  EXPECT_EQ(ndoc->FMSDNProps.CommaText(), "Title=T,Depth=");
  page.WriteActionData(ndoc);
  // One write stores the edited lists of both documenters, although only MSDN is on show. The MSDN
  // 2003 list was not edited and keeps its lines.
  EXPECT_EQ(ndoc->FMSDNProps.CommaText(), "Title=Edited,Depth=2");
  EXPECT_EQ(ndoc->FJavaDocProps.CommaText(), "Title=Java,Depth=");
  EXPECT_EQ(ndoc->FMSDN2003Props.CommaText(), "Title=T,Depth=");
}

TEST_F(NDocPageTest, TheVersionRadiosRefillTheDocumenterPageOfTheSameDialog) {
  auto ndoc = NDocWith(docVSDotNet2003);
  ndoc->FNDocVersion = NDoc13;
  auto first = MakeObject<TNDOCFrame>();
  auto second = MakeObject<TNDocDocumenterFrame>();
  auto owner = std::make_shared<TPages>();
  // Only the first page gets the owner; through it the version radios find the documenter page
  // among the dialog's pages. Without the owner set before the click, the second page would not
  // hear of the new version.
  owner->Pages = {first, second};
  first->SetPageOwner(owner);
  first->ReadActionData(ndoc);
  // Both pages are read before the click, so the refill acts on a page that already holds
  // docVSDotNet2003.
  second->ReadActionData(ndoc);
  EXPECT_TRUE(first->Checked("rbNDoc13"));
  first->Click("rbNDoc12", true);
  EXPECT_FALSE(first->Checked("rbNDoc13"));
  // Version 1.2 does not offer VS.NET 2003, so the selection falls back to "<unspecified>", the
  // last entry.
  EXPECT_EQ(second->Items("cbDocumenter").back(), "<unspecified>");
  EXPECT_EQ(second->ItemIndex("cbDocumenter"), int(second->Items("cbDocumenter").size()) - 1);
  first->WriteActionData(ndoc);
  EXPECT_EQ(ndoc->FNDocVersion, NDoc12);
}

TEST_F(NDocPageTest, TheProjectModeDisablesTheAssemblyOnlyOptions) {
  auto ndoc = Make<TKWNDocAction>({});
  // Starts in assembly mode so that the options are enabled first; the later checks then prove
  // that the radio disabled them.
  ndoc->FNDocMode = ndocAssemblies;
  TNDOCFrame page;
  page.ReadActionData(ndoc);
  EXPECT_TRUE(page.Checked("rbAss"));
  EXPECT_TRUE(page.Enabled("chkVerbose"));
  page.Click("rbProj", true);
  EXPECT_FALSE(page.Checked("rbAss"));
  for (const char* control : {"chkVerbose", "txtNamespaceSumm"}) EXPECT_FALSE(page.Enabled(control)) << control;
  page.WriteActionData(ndoc);
  EXPECT_EQ(ndoc->FNDocMode, ndocUseProjectFile);
}

TEST_F(NDocPageTest, TheAssemblyListShowsTheDocumentationFileByName) {
  auto ndoc = Make<TKWNDocAction>({});
  // A line is "assembly=documentation file". The list shows the whole assembly path but only the
  // file name of the documentation, so "/b/a.dll=/d/a.xml" becomes "/b/a.dll (a.xml)". A line that
  // ends in "=" and one without it look the same.
  for (const char* line : {"/b/a.dll=/d/a.xml", "/b/b.dll=", "/b/c.dll"}) ndoc->FAssemblies.Add(line);
  TNDOCFrame page;
  page.ReadActionData(ndoc);
  EXPECT_EQ(page.Items("lbAssemblies"), (Items{"/b/a.dll (a.xml)", "/b/b.dll", "/b/c.dll"}));
  // Nothing is selected after a read, and both commands need a selection.
  EXPECT_FALSE(page.CommandEnabled("Edit"));
  EXPECT_FALSE(page.CommandEnabled("Remove"));
}

TEST_F(NDocPageTest, AssembliesAreAddedEditedAndRemovedThroughTheirDialog) {
  auto ndoc = Make<TKWNDocAction>({});
  ndoc->FAssemblies.Add("/b/a.dll=/d/a.xml");
  TNDOCFrame page;
  page.ReadActionData(ndoc);
  const std::string caption = "Add Assembly Filename and  XML Documentaion Filename";
  TScriptedUIRunner ui;
  // The steps for a dialog must be scripted before the command that opens it, since they run
  // inside Execute. OK stays disabled while the assembly box is empty.
  ui.Dialog<TNDocEditAssemblyForm>(caption, [](TNDocEditAssemblyForm& form) {
    EXPECT_EQ(form.Text("edtAssembly"), "");
    EXPECT_FALSE(form.CommandEnabled("OK"));
    form.Edit("edtAssembly", "/b/new.dll");
    ASSERT_TRUE(form.Execute("OK"));
  });
  ASSERT_TRUE(page.Execute("Add"));
  // Add put the new assembly at the end, so the first one is still at index 0. Edit must open the
  // dialog with that line's values and replace the line in place.
  page.Select("lbAssemblies", {0});
  ui.Dialog<TNDocEditAssemblyForm>(caption, [](TNDocEditAssemblyForm& form) {
    EXPECT_EQ(form.Text("edtXml"), "/d/a.xml");
    form.Edit("edtXml", "/d/other.xml");
    ASSERT_TRUE(form.Execute("OK"));
  });
  ASSERT_TRUE(page.Execute("Edit"));
  EXPECT_EQ(page.Items("lbAssemblies"), (Items{"/b/a.dll (other.xml)", "/b/new.dll"}));
  // Answering No still counts as an executed command but removes nothing, so index 1 is still
  // "/b/new.dll" for the second attempt.
  ui.Message("Are you sure you want to delete the selected assembly reference?", mrNO);
  ASSERT_TRUE(page.Execute("Remove"));
  page.Select("lbAssemblies", {1});
  ui.Message("Are you sure you want to delete the selected assembly reference?", mrYES);
  ASSERT_TRUE(page.Execute("Remove"));
  page.WriteActionData(ndoc);
  EXPECT_EQ(ndoc->FAssemblies.CommaText(), "/b/a.dll=/d/other.xml");
}

TEST_F(NDocPageTest, BrowsingForAnAssemblyFindsItsDocumentationFileOnlyWhenItExists) {
  // Empty files are enough, because only the existence of the documentation file decides.
  WriteFile(Dir / "with.dll", "");
  WriteFile(Dir / "with.xml", "");
  WriteFile(Dir / "without.dll", "");
  struct Case {
    std::string Chosen;
    std::string Xml; // already in the box
    std::string Expected;
  } cases[] = {{(Dir / "with.dll").string(), "", (Dir / "with.xml").string()},
               {(Dir / "without.dll").string(), "", ""},
               {(Dir / "with.dll").string(), "/kept.xml", "/kept.xml"}};
  // Choosing with.dll fills in with.xml beside it; without.dll has no such file and the box stays
  // empty. A documentation path already in the box is never replaced, even when a matching file
  // exists.
  for (const auto& c : cases) {
    TNDocEditAssemblyForm form(nullptr, "", c.Xml);
    TScriptedUIRunner ui;
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {c.Chosen});
    ASSERT_TRUE(form.Execute("edtAssembly.Browse"));
    EXPECT_EQ(form.Text("edtXml"), c.Expected) << c.Chosen;
    // The result keeps its "=" even without a documentation file, as in "without.dll=", which
    // matches the form of the stored assembly lines.
    EXPECT_EQ(form.Result(), c.Chosen + "=" + c.Expected);
  }
}

TEST_F(NDocPageTest, TheOptionPageWritesTheLocationsAndTheDefaultVersion) {
  TKWNDocOptions options;
  options.SetNDoc13Location("/n13/NDocConsole.exe");
  TNDocOptionsFrame page;
  EXPECT_EQ(page.GetPageName(), "NDoc");
  page.ReadOptions(&options);
  // Options that were never given a default version report 1.2, so the page starts on that radio.
  EXPECT_TRUE(page.Checked("rbDefault12"));
  TScriptedUIRunner ui;
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/n13b/NDocConsole.exe"}, [](const TFileDialogRequest& r) {
    // The folder comes from the 1.3 location, the box being browsed, and the 1.2 location plays no
    // part.
    EXPECT_EQ(r.InitialDir, "/n13/");
    EXPECT_EQ(r.Filter, "NDoc Console (NDocConsole.exe)|ndocconsole.exe");
  });
  ASSERT_TRUE(page.Execute("edtNDoc13.Browse"));
  page.Click("rbDefault13", true);
  EXPECT_FALSE(page.Checked("rbDefault12"));
  page.WriteOptions(&options);
  EXPECT_EQ(options.GetNDoc13Location(), "/n13b/NDocConsole.exe");
  EXPECT_EQ(options.GetDefaultNDocVer(), NDoc13);
}

} // namespace
