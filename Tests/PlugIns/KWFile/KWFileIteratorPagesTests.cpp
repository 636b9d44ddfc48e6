// The pages of the loop actions and of Touch File(s), driven as a person would.
#include "Core/FileSets/Orvel.Core.FileSets.Objects.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "KWFilePagesFixture.h"

namespace {

using KWTest::TScriptedUIRunner;

// The edited project's file sets, as a host's design service lists them.
class TProjectFileSets : public TWeakReferencedObject, public virtual IProjectObjectDesignService {
public:
  // List is declared below, but its default initializer runs before this body, so AddObject
  // already has a list to fill. Sets keep the order of the names, which fixes their positions in
  // the combo boxes.
  explicit TProjectFileSets(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      auto set = MakeObject<TKWFileSetObject>();
      set->Set_Name(name);
      List->AddObject(set);
    }
  }
  // Lookup of a single object finds nothing whatever is asked; the pages under test need only the
  // list below, which is the same shared one for any argument.
  std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string&, const std::string&) override { return nullptr; }
  std::shared_ptr<IProjectObjectList> GetObjectList(const std::string&) override { return List; }
  std::shared_ptr<TKWProjectObjectList> List = MakeObject<TKWProjectObjectList>();
};

class KWFileIteratorPagesTest : public KWFilePagesTest {
protected:
  void SetUp() override {
    KWFilePagesTest::SetUp();
    // One string and one date-time variable, so that a list filtered by type can be told from an
    // unfiltered one: the touch page must offer STAMP and not ITEM.
    NS->AddVariable("ITEM", "Test", btString, "", "", false, false, false, "", "");
    NS->AddVariable("STAMP", "Test", btDateTime, "", "", false, false, false, "", "");
    // The sets must be in place before a page opens, because the tests read the combo box right
    // after Open.
    SetKWProjectObjectDesignServices(MakeObject<TProjectFileSets>(std::initializer_list<const char*>{"Sources", "Docs"}));
  }
  void TearDown() override {
    // Takes the service away again so that the two file sets do not outlast the test.
    SetKWProjectObjectDesignServices(nullptr);
    KWFilePagesTest::TearDown();
  }
  // Reads a property in its text form, so booleans compare as "True" or "False" and enumerations
  // by name.
  static std::string P(const std::shared_ptr<TKWAction>& a, const char* property) { return GetPropAsString(*a, property); }
};

TEST_F(KWFileIteratorPagesTest, FileIteratorAttributeListAndFileSetList) {
  auto iterator = Make("action.file.iterator", {{"IncludedAttributes", "DirectoriesOnly"}, {"FileSetName", "Docs"},
                                                {"FileSpec", "/src/*.c"}});
  auto page = Open(iterator);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(m.ItemIndex("lstAttributes"), 1);
  EXPECT_EQ(m.Items("cboFileSet"), (std::vector<std::string>{"", "Sources", "Docs"}));
  // The blank entry takes index 0, so Docs, the second set, stands at 2. It is selected even
  // though the page opens in pattern mode with the box disabled.
  EXPECT_EQ(m.ItemIndex("cboFileSet"), 2);
  EXPECT_TRUE(m.Checked("rbFilePattern"));
  EXPECT_FALSE(m.Enabled("cboFileSet"));
  // Choosing a source only switches which controls are enabled. Neither source's value is cleared,
  // and both are written back below.
  m.Click("rbFileSet", true);
  EXPECT_FALSE(m.Enabled("edtFilePattern"));
  EXPECT_EQ(m.Text("edtFilePattern"), "/src/*.c") << "a disabled box keeps its text";
  EXPECT_TRUE(m.Enabled("chkIncludeRelativePath"));
  // An empty selection does not keep the stored DirectoriesOnly; writing falls back to FilesOnly.
  m.Select("lstAttributes", {});
  Page(page).WriteActionData(iterator);
  EXPECT_EQ(P(iterator, "IncludedAttributes"), "FilesOnly") << "nothing selected";
  EXPECT_EQ(P(iterator, "UseFileSet"), "True");
  EXPECT_EQ(P(iterator, "FileSpec"), "/src/*.c");
  EXPECT_EQ(P(iterator, "FileSetName"), "Docs");

  // A stored set name that the list does not offer reads as no selection, and writing then stores
  // an empty name. Reading and writing such an action therefore loses "Gone".
  auto vanished = Make("action.file.iterator", {{"FileSetName", "Gone"}, {"UseFileSet", "True"}});
  auto other = Open(vanished);
  EXPECT_EQ(Model(other).ItemIndex("cboFileSet"), -1);
  Page(other).WriteActionData(vanished);
  EXPECT_EQ(P(vanished, "FileSetName"), "");
}

TEST_F(KWFileIteratorPagesTest, PathBoxesFollowEachOtherAsTheSettersDo) {
  auto iterator = Make("action.file.iterator", {{"UseFileSet", "True"}});
  auto page = Open(iterator);
  auto& m = Model(page);
  // Recurse is tried in pattern mode and the relative path in file set mode, so the mode is
  // switched before each click.
  m.Click("rbFilePattern", true);
  m.Click("chkRecurse", true);
  EXPECT_TRUE(m.Checked("chkIncludeFilePath"));
  m.Click("rbFileSet", true);
  // The relative path excludes the full path, and recursion goes with the full path, so this one
  // click clears two boxes.
  m.Click("chkIncludeRelativePath", true);
  EXPECT_FALSE(m.Checked("chkIncludeFilePath"));
  EXPECT_FALSE(m.Checked("chkRecurse"));
  m.Click("chkIncludeFilePath", true);
  EXPECT_FALSE(m.Checked("chkIncludeRelativePath"));
  m.Click("rbFilePattern", true);
  m.Click("chkRecurse", true);
  // The dependency works both ways: ticking Recurse ticks the file path, and clearing the file
  // path clears Recurse.
  m.Click("chkIncludeFilePath", false);
  EXPECT_FALSE(m.Checked("chkRecurse"));
  // Ticking Recurse once more brings the file path back, which is why both are written as True
  // below although the last click on the path box cleared it.
  m.Click("chkRecurse", true);
  Page(page).WriteActionData(iterator);
  EXPECT_EQ(P(iterator, "Recurse"), "True");
  EXPECT_EQ(P(iterator, "IncludeFilePath"), "True");
  EXPECT_EQ(P(iterator, "IncludeRelativePath"), "False");

  // Both values start as False, so the tick on the folder path can come only from the click on
  // Recurse.
  auto folder = Make("action.folder.iterator", {{"Recurse", "False"}, {"IncludeFolderPath", "False"}});
  auto folderPage = Open(folder);
  auto& f = Model(folderPage);
  f.Click("chkRecurse", true);
  EXPECT_TRUE(f.Checked("chkIncludeFolderPath"));
  f.Click("chkIncludeFolderPath", false);
  EXPECT_FALSE(f.Checked("chkRecurse"));
  // This box has no part in the coupling; it shows that an independent value is still written.
  f.Click("chkIncludeHiddenSystem", true);
  Page(folderPage).WriteActionData(folder);
  EXPECT_EQ(P(folder, "Recurse"), "False");
  EXPECT_EQ(P(folder, "IncludeFolderPath"), "False");
  EXPECT_EQ(P(folder, "IncludeHiddenSystem"), "True");
}

TEST_F(KWFileIteratorPagesTest, VariableListsWriteOnlyNamesTheyShow) {
  // The property and control that hold the variable differ from action to action, so each row
  // names its own.
  struct Case {
    const char* action;
    const char* property;
    const char* control;
    size_t page;
  };
  const Case cases[] = {{"action.file.iterator", "KWVariable", "cboVariable", 0},
                        {"action.folder.iterator", "VariableName", "cboVariable", 0},
                        {"action.textfile.iterator", "VariableName", "cboVariable", 0},
                        {"action.inifile.iterator", "NameVariable", "cboNameVariable", 0},
                        {"action.list.iterator", "KWVariable", "cboVariable", 0}};
  for (const auto& c : cases) {
    auto shown = Make(c.action, {{c.property, "ITEM"}});
    auto page = Open(shown, c.page);
    ASSERT_TRUE(page) << c.action;
    // The blank first entry lets a user choose no variable.
    EXPECT_EQ(Model(page).Items(c.control).front(), "") << c.action;
    Page(page).WriteActionData(shown);
    EXPECT_EQ(P(shown, c.property), "ITEM") << c.action;
    auto missing = Make(c.action, {{c.property, "NOT_THERE"}});
    // The same page is read again with a second action, so the ITEM selection left from the first
    // must not survive into it.
    Page(page).ReadActionData(missing);
    // Either -1 (nothing selected) or 0 (the blank entry) will do, since both must write an empty
    // name.
    EXPECT_LE(Model(page).ItemIndex(c.control), 0) << c.action;
    Page(page).WriteActionData(missing);
    EXPECT_EQ(P(missing, c.property), "") << c.action;
  }
}

TEST_F(KWFileIteratorPagesTest, IniIteratorWritesEveryControlInEitherMode) {
  auto ini = Make("action.inifile.iterator", {{"IteratorMode", "iiValues"}, {"SectionName", "Main"}});
  auto page = Open(ini);
  auto& m = Model(page);
  EXPECT_TRUE(m.Checked("rbValues"));
  // The section name stays editable in sections mode too, and the edit made here must be written
  // although the mode has changed.
  m.Click("rbSections", true);
  EXPECT_TRUE(m.Enabled("edtSectionName"));
  m.Edit("edtSectionName", "Other");
  // Entry 1 is compared with the list's own text below, so the test does not depend on which
  // variable comes first.
  m.Select("cboValueVariable", {1});
  {
    TScriptedUIRunner ui;
    // The script answers the dialog with a path and checks the request it was given. The enclosing
    // block keeps the runner alive just for this click.
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/etc/x.ini"}, [](const TFileDialogRequest& r) {
      EXPECT_EQ(r.Title, "Select Ini File");
      EXPECT_EQ(r.Filter, "Configuration Files(*.ini)|*.ini|All Files|*.*");
      EXPECT_EQ(r.DefaultExt, "*.ini");
    });
    m.Execute("btnIniFile");
  }
  Page(page).WriteActionData(ini);
  EXPECT_EQ(P(ini, "IteratorMode"), "iiSections");
  EXPECT_EQ(P(ini, "SectionName"), "Other");
  EXPECT_EQ(P(ini, "ValueVariable"), m.Items("cboValueVariable")[1]);
  EXPECT_EQ(P(ini, "IniFilename"), "/etc/x.ini");
  // This clears sections without choosing values, so the page must derive the mode from the
  // sections button alone.
  m.Click("rbSections", false);
  Page(page).WriteActionData(ini);
  EXPECT_EQ(P(ini, "IteratorMode"), "iiValues") << "whenever sections is not chosen";
}

TEST_F(KWFileIteratorPagesTest, ListIteratorItemsSeparatorAndVariableEditor) {
  auto list = Make("action.list.iterator", {{"ListSeparator", "lsCharacter"}, {"SeparatorChar", ";"}});
  // The empty line in the middle is an item of its own, while the final line break adds none: the
  // text gives three items, not four.
  FindPropInfo(*list, "ListOfItems")->GetStrings(*list)->SetText("a\n\nb\n");
  auto items = Open(list, 0);
  // The action has two pages, the items at index 0 and the separator at index 1. Both are open on
  // the same action and each is written separately below.
  auto separator = Open(list, 1);
  ASSERT_TRUE(items && separator);
  EXPECT_EQ(Page(separator).PageName(), "List Separator");
  auto& i = Model(items);
  auto& s = Model(separator);
  EXPECT_EQ(i.Items("memItems"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(s.Checked("rbCustom"));
  EXPECT_TRUE(s.Enabled("edtSeparatorChar"));
  {
    TScriptedUIRunner ui;
    ui.VariableEditor();
    EXPECT_TRUE(i.Execute("btnVariableEditor"));
  }
  s.Click("rbCRLF", true);
  EXPECT_FALSE(s.Enabled("edtSeparatorChar"));
  i.SetItems("memItems", {"x", "y"});
  Page(items).WriteActionData(list);
  Page(separator).WriteActionData(list);
  EXPECT_EQ(FindPropInfo(*list, "ListOfItems")->GetStrings(*list)->ToVector(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(P(list, "ListSeparator"), "lsCRLF");
  EXPECT_EQ(P(list, "SeparatorChar"), ";") << "the text stays with Newline chosen";
  // SetChecked leaves no separator button chosen, and writing then stores lsCharacter as the
  // fallback.
  s.SetChecked("rbCRLF", false);
  Page(separator).WriteActionData(list);
  EXPECT_EQ(P(list, "ListSeparator"), "lsCharacter") << "neither of the others";
}

TEST_F(KWFileIteratorPagesTest, TouchPageJoinsDateAndTimeAndTwoStampSources) {
  // The stored moment is one string. The page splits it at reading, date into calDate and time
  // into dtpTime, and joins the two again at writing.
  auto touch = Make("action.files.touch", {{"UseNow", "True"}, {"TouchOperation", "toDirs"},
                                           {"DateTimeAsString", "5/6/2020 7:08:09 AM"}});
  auto page = Open(touch);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(m.Items("cboVariable"), (std::vector<std::string>{"", "STAMP"})) << "date-time variables only";
  EXPECT_EQ(m.ItemIndex("cboVariable"), -1);
  EXPECT_TRUE(m.Checked("rbDirsOnly"));
  EXPECT_EQ(m.Text("calDate"), "5/6/2020");
  EXPECT_EQ(m.Text("dtpTime"), "7:08:09 AM");
  EXPECT_TRUE(m.Enabled("edtFilePattern"));
  EXPECT_FALSE(m.Enabled("cboFileSet"));
  // The variable and "use now" exclude each other: picking STAMP clears the box, and ticking the
  // box moves the list back to its blank entry. That is index 0, not the -1 it had on opening.
  m.Select("cboVariable", {1});
  EXPECT_FALSE(m.Checked("chkUseNow"));
  m.Click("chkUseNow", true);
  EXPECT_EQ(m.ItemIndex("cboVariable"), 0);
  m.Edit("calDate", "12/31/2021");
  m.Edit("dtpTime", "11:30:00 PM");
  m.Click("rbFileSet", true);
  EXPECT_FALSE(m.Enabled("chkRecurse"));
  m.Select("cboFileSet", {1});
  Page(page).WriteActionData(touch);
  // The edited date and time are stored even though UseNow is on, so the fixed moment is kept
  // alongside it.
  EXPECT_EQ(P(touch, "DateTimeAsString"), "12/31/2021 11:30:00 PM");
  EXPECT_EQ(P(touch, "UseNow"), "True");
  EXPECT_EQ(P(touch, "VariableName"), "");
  EXPECT_EQ(P(touch, "UseFileSet"), "True");
  EXPECT_EQ(P(touch, "FileSetName"), "Sources");
  // Nothing touched the operation buttons, so the value read on opening must come back unchanged.
  EXPECT_EQ(P(touch, "TouchOperation"), "toDirs");
  EXPECT_EQ(m.Hint("calDate"), "File Date");
  EXPECT_EQ(m.Hint("btnFilePattern"), "Select File(s)");
}

} // namespace
