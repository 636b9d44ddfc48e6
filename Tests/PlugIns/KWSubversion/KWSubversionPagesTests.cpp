// The editor's pages as headless page models, driven as a person would; dialogs are answered by
// the scripted runner.
#include <dlfcn.h>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/DesignSupport/Orvel.Core.PluginAPI.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWSubversionTestSupport.h"
#include "Support/ScriptedUIRunner.h"

using namespace Orvel;
using namespace KWSvnTest;
using KWTest::TScriptedUIRunner;

namespace {

// The package registers its pages only in the editor: its registration is run once more as the
// editor would run it.
void RegisterAsEditor() {
  // The initializer of a static local runs once per process, so the pages are registered a single
  // time however many tests call this. If the lookup fails, the flag stays false and each later
  // call fails too.
  static bool done = [] {
    // The handle is not closed, because the registered page classes live in the library and need
    // it to stay loaded.
    void* handle = ::dlopen(kPackage.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto reg = reinterpret_cast<void (*)(IPackageLoadContext*)>(::dlsym(handle, "KWRegister"));
    if (!reg) return false;
    // The flag tells the package that it runs in an editor. The context ends with this block, so
    // it is valid for the registration call alone.
    TPackageLoadContext editor(true);
    reg(&editor);
    return true;
  }();
  ASSERT_TRUE(done);
}

// Page and Model are two views of the same Object and live as long as it does. They are null if
// the class lacks that side or no page was opened, which is why tests check them before use.
struct TPage {
  std::shared_ptr<TObject> Object;
  IPropertyPage* Page = nullptr;
  TKWControlModel* Model = nullptr;
};

// Opens single pages on an action the way the editor does. Pages looks up the classes registered
// for an action's stored name, and Open creates one of them and fills it. Edits then stay in the
// page model until a test calls WriteActionData.
class KWSubversionPagesTest : public TSvnTest {
protected:
  void SetUp() override {
    TSvnTest::SetUp();
    RegisterAsEditor();
  }
  std::vector<TPropertyPageClass> Pages(const char* stored) {
    std::vector<TPropertyPageClass> pages;
    ActionServiceInternal()->GetActionPages(TSerializationRegistry::FindClass(stored), pages);
    return pages;
  }
  TPage Open(const char* stored, size_t index, const std::shared_ptr<TKWAction>& action) {
    auto pages = Pages(stored);
    TPage p;
    // A missing page gives an empty TPage, so the test fails on its own assertion and not on a bad
    // index.
    if (index >= pages.size()) return p;
    p.Object = pages[index]->CreateInstance();
    p.Page = dynamic_cast<IPropertyPage*>(p.Object.get());
    p.Model = dynamic_cast<TKWControlModel*>(p.Object.get());
    if (p.Page) p.Page->ReadActionData(action);
    return p;
  }
};

// The script is given the complete text, so a change of wording in the page has to be repeated
// here.
const std::string kWarning =
    "Turning Non-Interactive off may affect Kilnworth's ability to process this action, and could result in "
    "Kilnworth APPEARING to hang when the action in run. It is strongly recommended that you do NOT turn off this "
    "option.\n\nClick OK to take your chances, or CANCEL to leave the Non-Interactive switch turned on.";

TEST_F(KWSubversionPagesTest, EditorGetsEachActionsPagesInOrder) {
  struct Case {
    const char* stored;
    std::vector<std::string> pages;
    std::vector<std::string> captions;
  };
  const std::vector<Case> cases = {
      {"tkwsubversionadd", {"TSubversionAddFrame", "TSubversionAddOptionFrame"}, {"Details", "General Options"}},
      {"tkwsubversioncleanup", {"TSubversionCleanupFrame", "TSubversionCleanupOptionFrame"},
       {"Command Options", "General Options"}},
      {"tkwsubversiondelete", {"TSubversionDeleteFrame", "TSubversionDeleteOptionsFrame"},
       {"Delete Options", "General Options"}},
      {"tkwsubversionstatus", {"TSubversionStatusFrame", "TSubversionStatusOptionFrame"}, {"Details", "General Options"}},
      {"tkwsubversiongeneric", {"TSubversionGenericFrame"}, {"Details"}},
      {"tkwsubversionpinexternal", {"TSubversionPinExternalsFrame"}, {"Details"}},
  };
  for (const auto& c : cases) {
    auto pages = Pages(c.stored);
    std::vector<std::string> names, captions;
    for (auto* cls : pages) {
      names.push_back(cls->Name());
      auto page = std::dynamic_pointer_cast<IPropertyPage>(cls->CreateInstance());
      // The question mark keeps captions in step with names when a class is no property page, so
      // the mismatch appears at the right position.
      captions.push_back(page ? page->PageName() : "?");
    }
    EXPECT_EQ(names, c.pages) << c.stored;
    EXPECT_EQ(captions, c.captions) << c.stored;
  }
}

TEST_F(KWSubversionPagesTest, RevisionDialogSetsTheRevisionAndCancelEmptiesIt) {
  // Subversion writes a date revision in braces. The dialog must tick the date choice and show the
  // date without them.
  auto update = Make("tkwsubversionupdate", {{"Revision", "{2026-12-01}"}});
  auto p = Open("tkwsubversionupdate", 0, update);
  ASSERT_TRUE(p.Model);
  {
    // Each step has a runner in a block of its own, so that a script cannot answer the dialog of
    // another step.
    TScriptedUIRunner runner;
    runner.Dialog<TKWPresenter>("Select Revision", [](TKWPresenter& d) {
      EXPECT_TRUE(d.Checked("rbDate"));
      EXPECT_EQ(d.Text("edtDate"), "2026-12-01");
      d.Click("rbDate", false);
      d.Click("rbHead", true);
      EXPECT_TRUE(d.Execute("OK"));
    });
    p.Model->Execute("btnRevision");
  }
  EXPECT_EQ(p.Model->Text("txtRevision"), "HEAD");
  {
    TScriptedUIRunner runner;
    runner.Dialog<TKWPresenter>("Select Revision", [](TKWPresenter& d) {
      EXPECT_TRUE(d.Checked("rbHead"));
      d.Execute("Cancel");
    });
    p.Model->Execute("btnRevision");
  }
  // Cancel does not keep "HEAD" here; it empties the field. The other dialogs in these tests leave
  // their field alone when cancelled.
  EXPECT_EQ(p.Model->Text("txtRevision"), "");
  p.Page->WriteActionData(update);
  EXPECT_EQ(GetPropAsString(*update, "Revision"), "");
}

TEST_F(KWSubversionPagesTest, SwitchPageWithoutRelocateKeepsTheStoredSource) {
  auto sw = Make("tkwsubversionswitch", {{"Source", "file:///old"}, {"Destination", "file:///new"}});
  auto p = Open("tkwsubversionswitch", 0, sw);
  ASSERT_TRUE(p.Model);
  // Relocate is off, so the page shows no source although the action holds one.
  EXPECT_FALSE(p.Model->Enabled("edtSource"));
  EXPECT_EQ(p.Model->Text("edtSource"), "");
  EXPECT_TRUE(p.Model->CommandEnabled("btnPathFolder"));
  p.Page->WriteActionData(sw);
  // The empty box must not be written back, or opening and saving the page would lose the stored
  // source.
  EXPECT_EQ(GetPropAsString(*sw, "Source"), "file:///old");

  // Relocating changes the role of the fields: the source opens for editing, and the folder button
  // of the path goes off.
  p.Model->Click("cxRelocate", true);
  EXPECT_TRUE(p.Model->Enabled("edtSource"));
  EXPECT_FALSE(p.Model->CommandEnabled("btnPathFolder"));
  p.Model->Edit("edtSource", "file:///moved");
  p.Page->WriteActionData(sw);
  EXPECT_EQ(GetPropAsString(*sw, "Source"), "file:///moved");
  EXPECT_EQ(GetPropAsString(*sw, "Relocate"), "True");
}

TEST_F(KWSubversionPagesTest, SwitchPageKeepsWhatItHidesAndAsksBeforeNonInteractiveGoesOff) {
  auto del = Make("tkwsubversiondelete", {{"ArgsFile", "/tmp/args.txt"}, {"NonInteractive", "False"}, {"Quiet", "True"}});
  auto p = Open("tkwsubversiondelete", 1, del);
  ASSERT_TRUE(p.Model);
  EXPECT_TRUE(p.Model->Visible("edtConfigDir"));
  EXPECT_TRUE(p.Model->Visible("cxQuiet"));
  EXPECT_FALSE(p.Model->Visible("txtArgsFile"));
  EXPECT_FALSE(p.Model->Visible("cxNonInteractive"));
  // Writing without an edit must keep values whose controls are hidden. A page that wrote the
  // state of its hidden boxes could lose the arguments file or turn NonInteractive back on.
  p.Page->WriteActionData(del);
  EXPECT_EQ(GetPropAsString(*del, "ArgsFile"), "/tmp/args.txt");
  EXPECT_EQ(GetPropAsString(*del, "NonInteractive"), "False");
  EXPECT_EQ(GetPropAsString(*del, "Quiet"), "True");

  struct Case {
    int answer;
    std::string stored;
  };
  // Cancelling the warning puts the tick back and "True" is stored. Confirming it lets "False"
  // through.
  for (const Case& c : {Case{mrCANCEL, "True"}, Case{mrOK, "False"}}) {
    auto commit = Make("tkwsubversioncommit", {});
    auto page = Open("tkwsubversioncommit", 1, commit);
    {
      TScriptedUIRunner runner;
      runner.Message(kWarning, c.answer, TMsgDlgType::mtWarning);
      page.Model->Click("cxNonInteractive", false);
    }
    page.Page->WriteActionData(commit);
    EXPECT_EQ(GetPropAsString(*commit, "NonInteractive"), c.stored);
  }
}

TEST_F(KWSubversionPagesTest, AutomaticPropertiesSwitchesExcludeEachOther) {
  // The two settings contradict each other. When both are stored the negative one wins, and
  // writing the page clears the other.
  auto add = Make("tkwsubversionadd", {{"AutoProperties", "True"}, {"NoAutoProperties", "True"}});
  auto p = Open("tkwsubversionadd", 1, add);
  ASSERT_TRUE(p.Model);
  EXPECT_FALSE(p.Model->Checked("cxAutoProps"));
  EXPECT_TRUE(p.Model->Checked("cxNoAutoProps"));
  p.Page->WriteActionData(add);
  EXPECT_EQ(GetPropAsString(*add, "AutoProperties"), "False");
}

TEST_F(KWSubversionPagesTest, InfoPageEmptyEntryClearsOnlyItsRow) {
  auto info = Make("tkwsubversioninfo",
                   {{"URLTargetVariable", "U"}, {"UUIDTargetVariable", "ID"}, {"RootTargetVariable", "R"}});
  DefineVariable("zeta");
  DefineVariable("ID");
  auto p = Open("tkwsubversioninfo", 0, info);
  ASSERT_TRUE(p.Model);
  // Index 2 is the row of the UUID variable. Selecting it brings up the variable list, filled with
  // that row's value.
  p.Model->Select("grdTargets", {2});
  EXPECT_TRUE(p.Model->Visible("cboVariables"));
  EXPECT_EQ(p.Model->Text("cboVariables"), "ID");
  const auto& entries = p.Model->Items("cboVariables");
  // The minimum of three is the empty entry plus the two variables defined above.
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0], "") << "the empty entry comes first";
  // The check starts after the empty entry and ignores case, in line with the order the list is
  // expected to have.
  EXPECT_TRUE(std::is_sorted(entries.begin() + 1, entries.end(),
                             [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; }));
  EXPECT_NE(std::find(entries.begin(), entries.end(), "zeta"), entries.end()) << "the project's variables are offered";
  // Choosing the empty entry closes the list and clears the selected row. The variables for the
  // URL and the root must keep their names.
  p.Model->Edit("cboVariables", "");
  EXPECT_FALSE(p.Model->Visible("cboVariables"));
  p.Page->WriteActionData(info);
  EXPECT_EQ(GetPropAsString(*info, "UUIDTargetVariable"), "");
  EXPECT_EQ(GetPropAsString(*info, "URLTargetVariable"), "U");
  EXPECT_EQ(GetPropAsString(*info, "RootTargetVariable"), "R");
}

// The page classes are found by the name of their options class, since the position among all
// option objects is not fixed. Without a match the result is empty, so callers check it before
// they take a page.
std::vector<TOptionPageClass> OptionPages() {
  for (int i = 0; i < OptionsDef()->GetOptionInfoCount(); ++i)
    if (OptionsDef()->GetOptionInfo(i)->OptionClass.Name == "Subversion (SVN)")
      return OptionsDef()->GetOptionInfo(i)->PageClasses();
  return {};
}

TEST_F(KWSubversionPagesTest, EncodingIsOneOfTheListedNamesOnGlobalOptionsButKeptOnASwitchPage) {
  auto pages = OptionPages();
  std::vector<std::string> names;
  for (auto* cls : pages) names.push_back(cls->Name());
  // The order matters beyond this test: the first page is used below, and the repository test
  // takes the last one.
  ASSERT_EQ(names, (std::vector<std::string>{"TSubversionOptionsFrame", "TSubversionUtilityOptionsFrame",
                                             "TSubversionRepositoryOptionsFrame"}));
  auto object = pages[0]->CreateInstance();
  auto* page = dynamic_cast<IKWOptionPage*>(object.get());
  auto* model = dynamic_cast<TKWControlModel*>(object.get());
  ASSERT_TRUE(page && model);
  EXPECT_EQ(model->Items("cboEncoding").size(), 250u);
  auto* o = SvnOptions();
  struct Case {
    std::string stored;
    std::string selected;  // empty: no entry selected
  };
  // A listed name survives reading and writing. A name outside the list selects nothing, and
  // writing the page then stores an empty encoding.
  for (const Case& c : {Case{"UTF-8", "UTF-8"}, Case{"my-own", ""}}) {
    o->SetEncoding(c.stored);
    page->ReadOptions(o);
    const int index = model->ItemIndex("cboEncoding");
    // No selection is a negative index, which must not be used to look up an item.
    EXPECT_EQ(index < 0 ? std::string() : model->Items("cboEncoding")[static_cast<size_t>(index)], c.selected);
    page->WriteOptions(o);
    EXPECT_EQ(o->GetEncoding(), c.selected) << c.stored;
  }
  auto commit = Make("tkwsubversioncommit", {{"Encoding", "my-own"}});
  auto sw = Open("tkwsubversioncommit", 1, commit);
  // This page keeps free text, so the same unlisted name comes through unchanged.
  EXPECT_EQ(sw.Model->Text("cboEncoding"), "my-own");
  sw.Page->WriteActionData(commit);
  EXPECT_EQ(GetPropAsString(*commit, "Encoding"), "my-own");
}

TEST_F(KWSubversionPagesTest, RepositoryDefaultsBuildTheConnectionString) {
  auto pages = OptionPages();
  ASSERT_FALSE(pages.empty());
  auto object = pages.back()->CreateInstance();
  auto* page = dynamic_cast<IKWOptionPage*>(object.get());
  auto* model = dynamic_cast<TKWControlModel*>(object.get());
  ASSERT_TRUE(page && model);
  EXPECT_EQ(page->GetPageName(), "Repository Defaults");

  auto* o = SvnOptions();
  // With no stored repository the page has to compose the connection string from the parts set
  // below.
  o->SetDefaultRepository("");
  o->SetAccessMethod(KWSubversion::amSvn);
  o->SetCustomTunnel("abc");
  o->SetHost("h");
  o->SetPath("repo");
  page->InitPage(nullptr);
  page->ReadOptions(o);
  EXPECT_TRUE(model->Checked("cxCustomTunnel"));
  // The parts combine in this order: method svn, "+abc" for the tunnel, host "h", then the path
  // "repo".
  EXPECT_EQ(model->Text("lblConnectionString"), "svn+abc://h/repo");
  page->WriteOptions(o);
  EXPECT_EQ(o->GetDefaultRepository(), "svn+abc://h/repo");

  // The first method needs no server, so host, port and tunnel are fixed and locked.
  model->Select("cboMethod", {0});
  EXPECT_EQ(model->Text("txtHostName"), "localhost/");
  EXPECT_FALSE(model->Enabled("txtHostName"));
  EXPECT_EQ(model->Text("spPort"), "0");
  EXPECT_FALSE(model->Enabled("spPort"));
  EXPECT_FALSE(model->Enabled("cxCustomTunnel"));
  model->Select("cboMethod", {1});
  // The fixed host is removed on leaving that method. Otherwise "localhost/" would stay behind as
  // if it had been typed.
  EXPECT_EQ(model->Text("txtHostName"), "");

  // A stored svn+ssh repository opens with the SSH tunnel ticked.
  o->SetDefaultRepository("svn+ssh://host/r");
  // The stored URL is taken apart again: "svn+ssh" gives the method and the SSH tunnel. The custom
  // tunnel ticked by the earlier read has to go off.
  page->ReadOptions(o);
  EXPECT_EQ(model->ItemIndex("cboMethod"), KWSubversion::amSvn);
  EXPECT_TRUE(model->Checked("cxSSHTunnel"));
  EXPECT_FALSE(model->Checked("cxCustomTunnel"));
}

} // namespace

namespace {

TEST_F(KWSubversionPagesTest, UrlListDialogSplitsQuotedItemsAndJoinsThemAgain) {
  // Items are separated by blanks, and the quotes hold the second one together, so the text stands
  // for two URLs.
  auto checkout = Make("tkwsubversioncheckout", {{"Source", "file:///a \"file:///b c\""}});
  auto p = Open("tkwsubversioncheckout", 0, checkout);
  ASSERT_TRUE(p.Model);
  {
    TScriptedUIRunner runner;
    runner.Dialog<TKWPresenter>("Subversion URL Dialog", [](TKWPresenter& d) {
      EXPECT_EQ(d.Items("lbURLs"), (std::vector<std::string>{"file:///a", "file:///b c"}));
      // The first item is selected on opening and copied into the edit box, which is why Add
      // starts disabled.
      EXPECT_EQ(d.Text("edtURL"), "file:///a");
      EXPECT_FALSE(d.CommandEnabled("Add")) << "already listed, whatever the case";
      d.Edit("edtURL", "http://");
      EXPECT_FALSE(d.CommandEnabled("Add")) << "no host: not a valid URL";
      d.Edit("edtURL", "svn://h/x");
      // The new item goes to the end and becomes the selected one. Up then moves it from index 2
      // to index 1.
      EXPECT_TRUE(d.Execute("Add"));
      EXPECT_TRUE(d.Execute("Up"));
      EXPECT_EQ(d.Items("lbURLs")[1], "svn://h/x");
      EXPECT_TRUE(d.Execute("OK"));
    });
    p.Model->Execute("btnSourceURLs");
  }
  // The item with a blank is quoted again when the list is joined, or it would split into two URLs
  // the next time.
  EXPECT_EQ(p.Model->Text("edtSource"), "file:///a svn://h/x file:///b c");
  {
    TScriptedUIRunner runner;
    runner.Dialog<TKWPresenter>("Subversion URL Dialog", [](TKWPresenter& d) { d.Execute("Cancel"); });
    p.Model->Execute("btnSourceURLs");
  }
  EXPECT_EQ(p.Model->Text("edtSource"), "file:///a svn://h/x file:///b c") << "a cancelled dialog changes nothing";

  // The value of a variable is not known while editing, so there is no folder to start browsing
  // from.
  p.Model->Edit("edtDestination", "%OUT%/src");
  EXPECT_FALSE(p.Model->CommandEnabled("btnDestinationFolder"));
  p.Model->Edit("edtDestination", "/out");
  EXPECT_TRUE(p.Model->CommandEnabled("btnDestinationFolder"));
}

TEST_F(KWSubversionPagesTest, UrlBuilderComposesATunnelUrl) {
  auto copy = Make("tkwsubversioncopy", {{"Source", "svn://old/x"}});
  auto p = Open("tkwsubversioncopy", 0, copy);
  ASSERT_TRUE(p.Model);
  TScriptedUIRunner runner;
  // The leading blank belongs to the caption, and the script has to name the dialog with it.
  runner.Dialog<TKWPresenter>(" Subversion URL Builder", [](TKWPresenter& d) {
    // Index 3 is the svn method, taken from the scheme of the stored URL together with its host
    // "old".
    EXPECT_EQ(d.ItemIndex("cboMethod"), 3);
    EXPECT_EQ(d.Text("edtHost"), "old");
    d.Click("cxCustomTunnel", true);
    d.Edit("edtTunnel", "abc");
    d.Edit("edtPath", "my repo");
    // The blank in the path is escaped here. With the SSH tunnel below, the same path keeps its
    // blank and the whole URL is quoted.
    EXPECT_EQ(d.Text("lblConnect"), "svn+abc://old/my%20repo");
    d.Click("cxSSHTunnel", true);
    // The two tunnel boxes exclude each other, so ticking SSH clears the custom one.
    EXPECT_FALSE(d.Checked("cxCustomTunnel"));
    EXPECT_EQ(d.Text("lblConnect"), "\"svn+ssh://old/my repo\"");
    d.Select("cboMethod", {0});
    EXPECT_EQ(d.Text("edtHost"), "localhost");
    EXPECT_FALSE(d.Enabled("edtHost"));
    EXPECT_FALSE(d.Enabled("cxSSHTunnel"));
    EXPECT_TRUE(d.Execute("OK"));
  });
  p.Model->Execute("btnSourceURL");
  EXPECT_EQ(p.Model->Text("edtSource"), "file:///my%20repo");
}

TEST_F(KWSubversionPagesTest, PathListDialogBrowsesRelativeToTheWorkFolderAndQuotesBlanks) {
  using R = TFileDialogRequest;
  auto commit = Make("tkwsubversioncommit", {{"Path", "a \"b c\""}, {"WorkFolder", "/work/wc"}});
  auto p = Open("tkwsubversioncommit", 0, commit);
  ASSERT_TRUE(p.Model);
  {
    TScriptedUIRunner runner;
    // The file dialogs are scripted in the order in which the steps below open them: first the
    // folder, then the file.
    runner
        .Dialog<TKWPresenter>("Subversion File/Folder Dialog",
                              [](TKWPresenter& d) {
                                EXPECT_EQ(d.Items("lbPaths"), (std::vector<std::string>{"a", "b c"}));
                                // The selected item decides where browsing starts: "b c" below
                                // /work/wc becomes /work/wc/b c.
                                d.Select("lbPaths", {1});
                                EXPECT_TRUE(d.Execute("btnFolder"));
                                // The chosen /work/wc/src/lib lies inside the work folder, which
                                // is cut off.
                                EXPECT_EQ(d.Text("edtPath"), "src/lib") << "the choice, relative to the work folder";
                                EXPECT_TRUE(d.Execute("Add"));
                                // It differs from the listed "a" in case alone, so it counts as a
                                // duplicate for both commands.
                                d.Edit("edtPath", "A");
                                EXPECT_FALSE(d.CommandEnabled("Replace")) << "already listed, whatever the case";
                                EXPECT_FALSE(d.CommandEnabled("Add"));
                                EXPECT_TRUE(d.Execute("btnFile"));
                                // A file outside the work folder is still made relative:
                                // /work/notes.txt seen from /work/wc is ../notes.txt.
                                EXPECT_EQ(d.Text("edtPath"), "../notes.txt");
                                d.Edit("edtPath", "%OUT%");
                                EXPECT_FALSE(d.CommandEnabled("btnFolder")) << "a variable cannot be browsed from";
                                EXPECT_TRUE(d.CommandEnabled("Add"));
                                EXPECT_TRUE(d.Execute("OK"));
                              })
        .FileDialog(R::dkPickFolder, {"/work/wc/src/lib"},
                    [](const R& r) {
                      EXPECT_EQ(r.InitialDir, "/work/wc/b c") << "the selected item, made absolute";
                      EXPECT_EQ(r.Title, "Select Path");
                    })
        .FileDialog(R::dkOpenFile, {"/work/notes.txt"}, [](const R& r) {
          EXPECT_EQ(r.Title, "Select File");
          EXPECT_EQ(r.Filter, "All Files (*.*)|*.*");
        });
    p.Model->Execute("btnPathList");
  }
  // Just "src/lib" was confirmed with Add. The file and the variable remained in the edit box and
  // are dropped by OK.
  EXPECT_EQ(p.Model->Text("edtPath"), "a \"b c\" src/lib");

  // A work folder naming a variable turns both browse buttons off; a path text that does not
  // split is reported and the dialog still opens, empty.
  p.Model->Edit("edtWorkFolder", "%WC%");
  // The opening quote has no partner, so the text cannot be split into items.
  p.Model->Edit("edtPath", "\"open");
  {
    TScriptedUIRunner runner;
    // The message comes first in the script because the text is split before the dialog opens.
    runner.Message("Invalid value detected in Path value : EXPTokenMissingDelimiter: <\"open>")
        .Dialog<TKWPresenter>("Subversion File/Folder Dialog", [](TKWPresenter& d) {
          EXPECT_TRUE(d.Items("lbPaths").empty());
          EXPECT_FALSE(d.CommandEnabled("btnFolder"));
          EXPECT_FALSE(d.CommandEnabled("btnFile"));
          // An empty list cannot be confirmed, which protects the text that failed to split from
          // being overwritten.
          EXPECT_FALSE(d.CommandEnabled("OK"));
          d.Execute("Cancel");
        });
    p.Model->Execute("btnPathList");
  }
  EXPECT_EQ(p.Model->Text("edtPath"), "\"open") << "a cancelled dialog changes nothing";
}

TEST_F(KWSubversionPagesTest, FolderDialogBrowsesFromTheWorkFolderAndWarnsOfOneThatIsNoRoot) {
  using R = TFileDialogRequest;
  // A relative destination counts from the work folder: "out" is browsed as /work/out, and the
  // choice /work/build/co comes back as build/co.
  auto checkout = Make("tkwsubversioncheckout", {{"Destination", "out"}, {"WorkFolder", "/work"}});
  auto p = Open("tkwsubversioncheckout", 0, checkout);
  ASSERT_TRUE(p.Model);
  {
    TScriptedUIRunner runner;
    runner
        .Dialog<TKWPresenter>("Subversion Folder Dialog",
                              [](TKWPresenter& d) {
                                EXPECT_EQ(d.Text("edtFolder"), "out");
                                EXPECT_TRUE(d.Execute("btnBrowse"));
                                EXPECT_EQ(d.Text("edtFolder"), "build/co");
                                EXPECT_TRUE(d.Execute("OK"));
                              })
        .FileDialog(R::dkPickFolder, {"/work/build/co"}, [](const R& r) {
          EXPECT_EQ(r.InitialDir, "/work/out");
          EXPECT_EQ(r.Title, "Select Work Folder");
        });
    p.Model->Execute("btnDestinationFolder");
  }
  EXPECT_EQ(p.Model->Text("edtDestination"), "build/co");

  // A relative work folder cannot serve as a base. The failure is reported in a message, and the
  // dialog opens all the same.
  p.Model->Edit("edtWorkFolder", "relative");
  {
    TScriptedUIRunner runner;
    runner.Message("Failed to set working directory : TXPPath.SetBasePath(relative): non-root path")
        .Dialog<TKWPresenter>("Subversion Folder Dialog", [](TKWPresenter& d) { d.Execute("Cancel"); });
    p.Model->Execute("btnDestinationFolder");
  }
  EXPECT_EQ(p.Model->Text("edtDestination"), "build/co");
}

TEST_F(KWSubversionPagesTest, PageButtonsBrowseForTheirFieldsAndTheCommitPageWarnsOfAnEmptyMessage) {
  using R = TFileDialogRequest;
  auto info = Make("tkwsubversioninfo", {{"Path", "sub"}, {"WorkFolder", "/wc"}});
  auto p = Open("tkwsubversioninfo", 0, info);
  ASSERT_TRUE(p.Model);
  EXPECT_FALSE(p.Model->HasCommand("btnPathList")) << "the info page's Path button browses for a folder";
  {
    TScriptedUIRunner runner;
    // The start folder joins the work folder /wc with the path "sub". The choice is stored
    // relative to /wc, as other/x.
    runner.FileDialog(R::dkPickFolder, {"/wc/other/x"}, [](const R& r) { EXPECT_EQ(r.InitialDir, "/wc/sub"); });
    p.Model->Execute("btnPathFolder");
  }
  EXPECT_EQ(p.Model->Text("edtPath"), "other/x");
  p.Model->Edit("edtWorkFolder", "wc");
  // Here the error reaches the caller as an exception, unlike in the folder dialog, where it is
  // reported as a message. The path must keep its old value.
  EXPECT_THROW(p.Model->Execute("btnPathFolder"), Exception) << "a work folder that is no root";
  EXPECT_EQ(p.Model->Text("edtPath"), "other/x");

  auto add = Make("tkwsubversionadd", {});
  auto a = Open("tkwsubversionadd", 0, add);
  ASSERT_TRUE(a.Model);
  {
    TScriptedUIRunner runner;
    // Both answers are queued up front, so the commands below have to run in this order. The
    // chosen paths are taken over in full.
    runner.FileDialog(R::dkOpenFile, {"/tmp/targets.txt"}, [](const R& r) { EXPECT_EQ(r.Title, "Select Targets File"); })
        .FileDialog(R::dkPickFolder, {"/srv/wc"}, [](const R& r) { EXPECT_EQ(r.Title, "Select Work Folder"); });
    a.Model->Execute("btnTargets");
    a.Model->Execute("btnWorkFolder");
  }
  EXPECT_EQ(a.Model->Text("txtTargets"), "/tmp/targets.txt");
  EXPECT_EQ(a.Model->Text("edtWorkFolder"), "/srv/wc");

  // The commit page warns once per confirmation of an empty message and accepts the page anyway.
  auto commit = Make("tkwsubversioncommit", {});
  auto c = Open("tkwsubversioncommit", 0, commit);
  ASSERT_TRUE(c.Page);
  // Validation is a separate interface that a page may lack, so the cast is checked before it is
  // used.
  auto* validation = dynamic_cast<IPropertyPageValidation*>(c.Object.get());
  ASSERT_TRUE(validation);
  {
    TScriptedUIRunner runner;
    runner.Message("Warning: the commit message is empty", mrOK, TMsgDlgType::mtWarning);
    // The warning does not block: after OK the page is accepted with its empty message.
    EXPECT_TRUE(validation->Validate());
  }
  // Any text in the message is enough to make the next validation pass without a warning.
  c.Model->Edit("memMessage", "fix");
  {
    TScriptedUIRunner runner; // no box now
    EXPECT_TRUE(validation->Validate());
  }
}

} // namespace
