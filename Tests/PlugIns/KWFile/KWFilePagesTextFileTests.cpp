// The pages of the text-file, version-info and date actions, driven as a person would.
#include <cstdio>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "KWFilePagesFixture.h"

namespace {

using R = Orvel::TFileDialogRequest;

// The helpers serve the variable lists and the string-list property, whose contents need more than
// a plain property read.
class KWFilePagesTextFileTest : public KWFilePagesTest {
protected:
  // An integer variable starts at "0", since empty text is no number; the other types start empty.
  void AddVariable(const char* name, TVariableType type) {
    NS->AddVariable(name, "Test", type, "", type == btInteger ? "0" : "", false, false, false, "", "");
  }
  // A string-list property as the stored text.
  static std::string Lines(const TObject& o, const char* property) {
    // The property has to exist on the object, because its info is dereferenced directly. Line
    // breaks are part of the returned text, so comparisons must include each trailing CRLF.
    return TValueUtils::ValueToString(TValue::Of(o, *FindPropInfo(o, property)));
  }
  // Finds the first exact, case-sensitive match, or returns -1. Tests use this for both answers:
  // greater than 0 means listed after the empty first entry, less than 0 means not offered.
  static int IndexOf(TKWControlModel& m, const std::string& control, const std::string& entry) {
    const auto& items = m.Items(control);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == entry) return int(i);
    return -1;
  }
};

TEST_F(KWFilePagesTextFileTest, WritePositionIsTheChosenRadioAndOverwriteWhenNoneIs) {
  struct Case {
    const char* stored;
    const char* clicked; // null: every radio cleared
    const char* written;
  };
  // In each row the stored position differs from the expected one, so a page that wrote nothing
  // would fail.
  const Case cases[] = {{"toStart", "rbEnd", "toEnd"},
                        {"toEnd", "rbStart", "toStart"},
                        {"toEnd", "rbOverwrite", "toOverwrite"},
                        {"toStart", nullptr, "toOverwrite"}};
  for (const auto& c : cases) {
    auto write = Make("action.textfile.write", {{"WriteToPosition", c.stored}, {"IgnoreNoContent", "False"}});
    auto page = Open(write);
    ASSERT_TRUE(page);
    auto& m = Model(page);
    EXPECT_EQ(Page(page).PageName(), "Details");
    if (c.clicked) {
      m.Click(c.clicked, true);
    } else {
      // With all three radios cleared there is no choice to write, and the page falls back to
      // toOverwrite instead of keeping the stored toStart.
      for (const char* radio : {"rbStart", "rbEnd", "rbOverwrite"}) m.Click(radio, false);
    }
    Page(page).WriteActionData(write);
    EXPECT_EQ(GetPropAsString(*write, "WriteToPosition"), c.written) << c.stored;
    EXPECT_EQ(GetPropAsString(*write, "IgnoreNoContent"), "False") << "no control, so it keeps its value";
  }
}

TEST_F(KWFilePagesTextFileTest, EncodingListStandsForTheEncodingByPosition) {
  // These are the stored names, in list order. They differ from the captions, so position is the
  // only link: index 3 is "UFT16BE" in the action and "UTF16 Big Endian" on the page. Reordering
  // either side would store the wrong encoding.
  const std::string names[] = {"ANSI", "UTF8", "UTF16", "UFT16BE"};
  for (const std::string& stored : names) {
    // Every stored encoding is combined with every choice, sixteen pairs in all, including
    // choosing the entry that is already selected.
    for (int chosen = 0; chosen < 4; ++chosen) {
      auto create = Make("action.textfile.create", {{"Encoding", stored}});
      auto page = Open(create);
      ASSERT_TRUE(page);
      auto& m = Model(page);
      ASSERT_EQ(m.Items("cboEncoding"), (std::vector<std::string>{"Ansi", "UTF8", "UTF16", "UTF16 Big Endian"}));
      EXPECT_EQ(names[m.ItemIndex("cboEncoding")], stored);
      m.Select("cboEncoding", {chosen});
      Page(page).WriteActionData(create);
      EXPECT_EQ(GetPropAsString(*create, "Encoding"), names[chosen]) << stored;
    }
  }
}

TEST_F(KWFilePagesTextFileTest, CreateFileBrowsesWithASaveDialogInTheExpandedFolder) {
  NS->AddVariable("OUTDIR", "Test", btString, "", "/srv/out", false, false, false, "", "");
  // The variable must be expanded before the folder is taken: "%OUTDIR%/notes.txt" becomes
  // "/srv/out/notes.txt", so the dialog starts in "/srv/out".
  auto create = Make("action.textfile.create", {{"NewFileName", "%OUTDIR%/notes.txt"}});
  auto page = Open(create);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Create Text File");
  KWTest::TScriptedUIRunner ui;
  ui.FileDialog(R::dkSaveFile, {"/srv/out/other.txt"}, [](const R& r) {
    EXPECT_EQ(r.InitialDir, "/srv/out");
    EXPECT_EQ(r.DefaultExt, "*.txt");
    EXPECT_EQ(r.Filter, "Text Files (*.txt)|*.txt|All Files|*.*");
  });
  m.Execute("btnBrowse");
  EXPECT_EQ(m.Text("edtFileName"), "/srv/out/other.txt");
  // An empty list of files is the scripted form of cancelling.
  ui.FileDialog(R::dkSaveFile, {});
  m.Execute("btnBrowse");
  EXPECT_EQ(m.Text("edtFileName"), "/srv/out/other.txt") << "a cancelled dialog keeps the text";
}

TEST_F(KWFilePagesTextFileTest, GetLineShowsTheIndexAndCharacterBoxesOnlyForTheirChoice) {
  // A file name is stored although the text list is the chosen source, so that the write below can
  // show it is not lost.
  auto get = Make("action.textlist.getline", {{"UseFile", "False"}, {"FileName", "/tmp/list.txt"},
                                              {"LineToGet", "tlFirst"}, {"LineSepType", "tlsCRLF"},
                                              {"CustomLineSepChar", ";"}});
  auto page = Open(get);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Get Line Options");
  EXPECT_TRUE(m.Checked("rbTextList"));
  EXPECT_FALSE(m.Visible("spnIndex"));
  EXPECT_FALSE(m.Visible("edtCustomChar"));
  // Entry 1 is the choice that needs a line number. Entry 2, stored as tlLast, needs none and
  // hides the box again.
  m.Select("cboLineToGet", {1});
  EXPECT_TRUE(m.Visible("spnIndex"));
  // Only entry 4 takes a character of its own, and the ";" read while the box was hidden is there
  // when it appears. Entry 3 is stored as tlsTab.
  m.Select("cboSeparator", {4});
  EXPECT_TRUE(m.Visible("edtCustomChar"));
  EXPECT_EQ(m.Text("edtCustomChar"), ";");
  m.Select("cboSeparator", {3});
  EXPECT_FALSE(m.Visible("edtCustomChar"));
  m.Select("cboLineToGet", {2});
  EXPECT_FALSE(m.Visible("spnIndex"));

  // Hidden boxes and the unchosen source are written all the same.
  m.Edit("spnIndex", "150");
  m.Edit("memText", "a\r\nb");
  Page(page).WriteActionData(get);
  // The limit applies although the box is hidden at this point: 150 was typed and 100 is stored.
  EXPECT_EQ(GetPropAsString(*get, "LineIndex"), "100") << "the spin box goes up to 100";
  EXPECT_EQ(GetPropAsString(*get, "FileName"), "/tmp/list.txt");
  EXPECT_EQ(GetPropAsString(*get, "SourceText"), "a\r\nb");
  EXPECT_EQ(GetPropAsString(*get, "LineToGet"), "tlLast");
  EXPECT_EQ(GetPropAsString(*get, "LineSepType"), "tlsTab");
  EXPECT_EQ(GetPropAsString(*get, "UseFile"), "False");

  m.Click("rbFile", true);
  // The lower end of the range is 0, so -3 is stored as 0.
  m.Edit("spnIndex", "-3");
  m.Edit("edtCustomChar", "");
  Page(page).WriteActionData(get);
  EXPECT_EQ(GetPropAsString(*get, "UseFile"), "True");
  EXPECT_EQ(GetPropAsString(*get, "LineIndex"), "0");
  EXPECT_EQ(GetPropAsString(*get, "CustomLineSepChar"), ";") << "an empty box keeps the character";
  m.Edit("edtCustomChar", "|");
  Page(page).WriteActionData(get);
  EXPECT_EQ(GetPropAsString(*get, "CustomLineSepChar"), "|");
}

TEST_F(KWFilePagesTextFileTest, VersionRowsAreFieldEqualsVariableAndAnEmptyRowWritesTheSign) {
  auto info = Make("action.file.versioninfo.extract", {});
  // Each line of the property becomes one grid row, with the field before the equals sign and the
  // variable after it.
  SetPropAsString(*info, "VerInfoList", "FileVersion=VER\r\nProductName=PRODUCT\r\n");
  auto page = Open(info);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Details");
  EXPECT_EQ(m.Items("grdVerInfo"), (std::vector<std::string>{"FileVersion=VER", "ProductName=PRODUCT"}));
  // An empty selection list deselects every row.
  m.Select("grdVerInfo", {});
  EXPECT_FALSE(m.CommandEnabled("btnDelete")) << "nothing to delete without a selection";
  // The new row has an empty field and an empty variable, so only the sign between them remains
  // when it is written.
  m.Execute("btnAdd");
  Page(page).WriteActionData(info);
  EXPECT_EQ(Lines(*info, "VerInfoList"), "FileVersion=VER\r\nProductName=PRODUCT\r\n=\r\n");
  // Deleting row 0 moves the others up: ProductName becomes the first line and the empty row stays
  // behind it.
  m.Select("grdVerInfo", {0});
  EXPECT_TRUE(m.Execute("btnDelete"));
  Page(page).WriteActionData(info);
  EXPECT_EQ(Lines(*info, "VerInfoList"), "ProductName=PRODUCT\r\n=\r\n");
}

TEST_F(KWFilePagesTextFileTest, FieldDialogOffersTheKnownFieldsAndTheUpdatableVariables) {
  AddVariable("VERSION_OUT", btString);
  auto info = Make("action.file.versioninfo.extract", {});
  // The first row has a field that is not on the dialog's list and a known variable. The second
  // has a listed field in lower case and a variable that was not added here.
  SetPropAsString(*info, "VerInfoList", "SpecialBuild=VERSION_OUT\r\nproductversion=GONE\r\n");
  auto page = Open(info);
  auto& m = Model(page);
  KWTest::TScriptedUIRunner ui;
  // The callback plays the person and runs when btnCell opens the dialog. A failed ASSERT inside
  // it leaves only the callback, so OK would not be pressed.
  ui.Dialog<TKWPresenter>("Edit", [this](TKWPresenter& d) {
    // SpecialBuild has no entry, so the first one is shown instead. Pressing OK without touching
    // the field then stores it, and the row changes from SpecialBuild to CompanyName.
    EXPECT_EQ(d.Text("cboField"), "CompanyName") << "a field of its own is not on the list";
    EXPECT_EQ(d.Items("cboField").size(), 19u);
    EXPECT_EQ(d.Items("cboVariable")[0], "");
    const int out = IndexOf(d, "cboVariable", "VERSION_OUT");
    ASSERT_GT(out, 0);
    EXPECT_EQ(d.ItemIndex("cboVariable"), out);
    d.Execute("OK");
  });
  m.Select("grdVerInfo", {0});
  m.Execute("btnCell");
  EXPECT_EQ(m.Items("grdVerInfo")[0], "CompanyName=VERSION_OUT");

  ui.Dialog<TKWPresenter>("Edit", [](TKWPresenter& d) {
    EXPECT_EQ(d.Text("cboField"), "ProductVersion") << "a listed field is chosen whatever its case";
    EXPECT_EQ(d.ItemIndex("cboVariable"), -1) << "an unknown variable shows no selection";
    d.Edit("cboField", "My Field");
    d.Execute("Cancel");
  });
  m.Select("grdVerInfo", {1});
  m.Execute("btnCell");
  EXPECT_EQ(m.Items("grdVerInfo")[1], "productversion=GONE") << "cancelling changes nothing";

  // The second row is still selected and unchanged after the cancel, so this dialog opens on it
  // again. GONE has no entry, and OK with no variable selected drops it: "productversion=GONE"
  // ends as "My Field=".
  ui.Dialog<TKWPresenter>("Edit", [](TKWPresenter& d) {
    d.Select("cboField", {3});
    EXPECT_EQ(d.Text("cboField"), "FileVersion") << "choosing an entry names it";
    // Typing after a choice wins over the chosen entry, so "My Field" is stored and not
    // FileVersion.
    d.Edit("cboField", "My Field");
    EXPECT_EQ(d.Text("cboField"), "My Field");
    d.Execute("OK");
  });
  m.Execute("btnCell");
  EXPECT_EQ(m.Items("grdVerInfo")[1], "My Field=") << "a typed field; no variable chosen";
}

// The message names what is missing; an incomplete page is refused.
TEST_F(KWFilePagesTextFileTest, GetDateTimeRefusesMissingVariablesInOneMessage) {
  AddVariable("STAMP", btString);
  AddVariable("WHEN", btDateTime);
  struct Case {
    const char* source;
    const char* input;
    const char* output;
    const char* message; // null: accepted
  };
  // The input message carries its own line break even when it stands alone, as in the third row,
  // while the output message ends without one. An input variable is asked for only with
  // UseInputVariable, so UseCurrent passes with an output alone.
  const Case cases[] = {
      {"UseInputVariable", "", "", "No Input variable selected\r\nNo Output variable selected"},
      {"UseInputVariable", "WHEN", "", "No Output variable selected"},
      {"UseInputVariable", "", "STAMP", "No Input variable selected\r\n"},
      {"UseCurrent", "", "", "No Output variable selected"},
      {"UseCurrent", "", "STAMP", nullptr},
      {"UseInputVariable", "WHEN", "STAMP", nullptr},
  };
  for (const auto& c : cases) {
    auto get = Make("action.datetime.get", {{"DateSource", c.source}, {"InputVariable", c.input}, {"KWVariable", c.output}});
    auto page = Open(get);
    ASSERT_TRUE(page);
    EXPECT_EQ(Page(page).PageName(), "GetDateTime");
    KWTest::TScriptedUIRunner ui;
    // The message must be scripted before Validate shows it. Accepted rows script none, since no
    // message is expected for them.
    if (c.message) ui.Message(c.message);
    EXPECT_EQ(dynamic_cast<IPropertyPageValidation&>(*page).Validate(), c.message == nullptr) << c.source << c.input << c.output;
  }
}

TEST_F(KWFilePagesTextFileTest, GetDateTimeShowsTheOutputTypeAndTakesNoFormatForADateTime) {
  AddVariable("STAMP", btString);
  AddVariable("WHEN", btDateTime);
  // The stored name is in lower case and still finds WHEN. That variable holds a date itself, so
  // the format box is disabled even though a format is stored.
  auto get = Make("action.datetime.get", {{"KWVariable", "when"}, {"DateFormat", "yyyy"}});
  auto page = Open(get);
  auto& m = Model(page);
  EXPECT_EQ(m.Text("lblType"), "DateTime");
  EXPECT_FALSE(m.Enabled("edtFormat"));
  m.Select("cboOutputVariable", {IndexOf(m, "cboOutputVariable", "STAMP")});
  EXPECT_EQ(m.Text("lblType"), "String");
  EXPECT_TRUE(m.Enabled("edtFormat"));
  // Entry 0 is the empty one: it has no type to show, and the format box stays enabled because
  // only a date variable rules it out.
  m.Select("cboOutputVariable", {0});
  EXPECT_EQ(m.Text("lblType"), "");
  EXPECT_TRUE(m.Enabled("edtFormat"));
}

TEST_F(KWFilePagesTextFileTest, GetDateTimePickersFollowTheSourceAndTheExampleTheFormat) {
  NS->AddVariable("NOFORMAT", "Test", btString, "", "", false, false, false, "", "");
  auto get = Make("action.datetime.get", {{"DateSource", "UseSpecified"}, {"DateFormat", "yyyy/mm/dd hh:nn"}});
  char stored[64];
  // The date is stored as a number of days with the time as its fraction. One second is about
  // 0.0000116 days, so ten decimals keep the time exact enough for the picker to show 05:06:07.
  std::snprintf(stored, sizeof stored, "%.10f", EncodeDateTime(2021, 3, 4, 5, 6, 7, 0));
  SetPropAsString(*get, "TheDate", stored);
  auto page = Open(get);
  auto& m = Model(page);
  EXPECT_TRUE(m.Checked("rbSpecified"));
  EXPECT_EQ(m.Text("dtpDate"), "2021-03-04");
  EXPECT_EQ(m.Text("dtpTime"), "05:06:07");
  EXPECT_TRUE(m.Enabled("dtpDate"));
  EXPECT_FALSE(m.Enabled("cboInputVariable"));
  EXPECT_TRUE(m.Visible("lblExample"));
  // The expected value is built with 0 seconds while the stored time has 7. The format stops at
  // minutes, so both give the same text.
  EXPECT_EQ(m.Text("lblExample"), "Example: " + FormatDateTime("yyyy/mm/dd hh:nn", EncodeDateTime(2021, 3, 4, 5, 6, 0, 0)));
  // Changing the date must leave the time picker alone, so the example keeps 05:06 under the new
  // day.
  m.Edit("dtpDate", "2022-12-31");
  EXPECT_EQ(m.Text("lblExample"), "Example: " + FormatDateTime("yyyy/mm/dd hh:nn", EncodeDateTime(2022, 12, 31, 5, 6, 0, 0)));
  m.Edit("edtFormat", "%NOFORMAT%");
  EXPECT_FALSE(m.Visible("lblExample")) << "a format that expands to nothing shows no example";

  m.Click("rbInputVariable", true);
  EXPECT_FALSE(m.Enabled("dtpDate"));
  EXPECT_TRUE(m.Enabled("cboInputVariable"));
  // UTC needs neither a date nor a variable, so both kinds of input are off; each of the two modes
  // before it enabled just its own.
  m.Click("rbUTC", true);
  EXPECT_FALSE(m.Enabled("dtpTime"));
  EXPECT_FALSE(m.Enabled("cboInputVariable"));
  m.Edit("edtManipulationValue", "3");
  m.Select("cboManipulationType", {1});
  m.Select("cboManipulationUnit", {5});
  Page(page).WriteActionData(get);
  EXPECT_EQ(GetPropAsString(*get, "DateSource"), "UseUTC");
  EXPECT_EQ(GetPropAsString(*get, "ManipulationType"), "Subtract");
  EXPECT_EQ(GetPropAsString(*get, "ManipulationUnit"), "Months");
  EXPECT_EQ(GetPropAsString(*get, "ManipulationValue"), "3");
  // The edited date is joined with the untouched time, including its 7 seconds. The tolerance of
  // 1e-7 days is under a hundredth of a second, so a lost second would fail.
  EXPECT_NEAR(std::stod(GetPropAsString(*get, "TheDate")), EncodeDateTime(2022, 12, 31, 5, 6, 7, 0), 1e-7)
      << "the pickers are written in every mode";
}

TEST_F(KWFilePagesTextFileTest, DateDiffOffersOutputVariablesThatFitTheResultType) {
  // One variable of each kind is needed to see the filtering: two dates for the start and end
  // lists, then a string, an integer and a variant for the output list.
  AddVariable("START", btDateTime);
  AddVariable("FINISH", btDateTime);
  AddVariable("TEXT_OUT", btString);
  AddVariable("COUNT_OUT", btInteger);
  AddVariable("ANY_OUT", btVariant);
  auto diff = Make("action.datetime.diff", {{"StartDateVariableName", "START"}, {"EndDateSource", "dsVariable"},
                                            {"EndDateVariableName", "FINISH"}, {"ResultVariableName", "TEXT_OUT"}});
  auto page = Open(diff);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Date Diff");
  // Only the date variables are offered, after an empty entry and in alphabetical order: FINISH
  // precedes START although it was added later.
  EXPECT_EQ(m.Items("cboStartVariable"), (std::vector<std::string>{"", "FINISH", "START"}));
  EXPECT_TRUE(m.Enabled("cboEndVariable"));
  EXPECT_TRUE(m.Enabled("cboTimeFormat"));
  EXPECT_EQ(m.Text("lblExample"), "1 minute 5 seconds");
  EXPECT_GT(IndexOf(m, "cboOutputVariable", "TEXT_OUT"), 0);
  EXPECT_GT(IndexOf(m, "cboOutputVariable", "ANY_OUT"), 0);
  EXPECT_LT(IndexOf(m, "cboOutputVariable", "COUNT_OUT"), 0);
  EXPECT_EQ(m.Items("cboOutputVariable")[size_t(m.ItemIndex("cboOutputVariable"))], "TEXT_OUT");

  m.Select("cboOutputVariable", {IndexOf(m, "cboOutputVariable", "TEXT_OUT")});
  // The change of type rebuilds the output list. TEXT_OUT no longer fits and leaves it, taking the
  // selection along, so the index is -1 and the result variable is written empty below.
  m.Select("cboResultType", {3}); // Days
  EXPECT_FALSE(m.Enabled("cboTimeFormat"));
  EXPECT_LT(IndexOf(m, "cboOutputVariable", "TEXT_OUT"), 0) << "string variables are dropped";
  EXPECT_GT(IndexOf(m, "cboOutputVariable", "COUNT_OUT"), 0);
  EXPECT_EQ(m.ItemIndex("cboOutputVariable"), -1);
  // The format list is disabled for Days, yet its selection still drives the example and is still
  // written.
  m.Select("cboTimeFormat", {5});
  EXPECT_EQ(m.Text("lblExample"), "2h 1m 5s 23ms");
  Page(page).WriteActionData(diff);
  EXPECT_EQ(GetPropAsString(*diff, "ResultVariableName"), "");
  EXPECT_EQ(GetPropAsString(*diff, "ResultType"), "Days");
  EXPECT_EQ(GetPropAsString(*diff, "TimeFormat"), "FullTimeAbbreviated");
  EXPECT_EQ(GetPropAsString(*diff, "EndDateVariableName"), "FINISH");

  // The variant is in both versions of the list, so the selection survives the rebuild. It is
  // compared by name because its position may shift.
  m.Select("cboOutputVariable", {IndexOf(m, "cboOutputVariable", "ANY_OUT")});
  m.Select("cboResultType", {0});
  EXPECT_EQ(m.Items("cboOutputVariable")[size_t(m.ItemIndex("cboOutputVariable"))], "ANY_OUT") << "a variant fits both";
  m.Click("rbNow", true);
  EXPECT_FALSE(m.Enabled("cboEndVariable"));
  Page(page).WriteActionData(diff);
  // The end variable FINISH was selected until now; switching to "Now" clears it from the action,
  // while the start variable is kept.
  EXPECT_EQ(GetPropAsString(*diff, "EndDateSource"), "dsNow");
  EXPECT_EQ(GetPropAsString(*diff, "EndDateVariableName"), "") << "\"Now\" writes no end variable";
  EXPECT_EQ(GetPropAsString(*diff, "StartDateVariableName"), "START");
}

} // namespace
