// The streaming HTML writer against the shipped stylesheets run through XSLT: the same bytes for
// every kind of row, every option and both styles, and the stylesheet run where the writer does
// not apply.
#include <filesystem>
#include <sstream>

#include "Core/Logging/Orvel.Core.Logging.HtmlWriter.h"
#include "Core/Logging/Orvel.Core.Logging.Transformer.h"
#include "Core/Utils/Orvel.Core.Resources.h"
#include "LogExportSupport.h"

using namespace Orvel;
using namespace LogExportTest;
using LogTest::ActionID;

namespace {

// Records a failed, a clean and a cut-off build in one archive, exports them as XML and turns each
// XML into HTML by two routes whose bytes must agree. Xml writes the export, Stylesheet runs it
// through the transformer with an explicit stylesheet copy, and Writer calls the streaming writer
// with the map made by Params. The index style, 0 for flat and 1 for tree, picks the stylesheet
// copy and the writer's style alike. The later tests go through the transformer without a
// template, and check where the writer must decline. One test builds its own large archive and
// repeats the comparison.
const char* const kHtmlParams[] = {"ErrorsOnly",           "IncludeOutput", "IncludeActionRunTime",
                                   "IncludeActionStartTime", "IncludeActionEndTime", "IncludeActionType",
                                   "IncludeHeading",       "IncludeSummary", "LineNumbers",
                                   "IncludeSearch"};
// Paired by position with kHtmlParams: Params reads both arrays with one index, so an entry added,
// dropped or moved in one needs the same change in the other. Index 8, for instance, couples
// LineNumbers with eoIncludeLineNumbers.
const TKWLogExportOption kHtmlOptions[] = {eoErrorActionsOnly,       eoIncludeActionOutput, eoIncludeActionRunTime,
                                           eoIncludeActionStartTime, eoIncludeActionEndTime, eoIncludeActionType,
                                           eoIncludeHeading,         eoIncludeSummary,      eoIncludeLineNumbers,
                                           eoIncludeSearch};

// Three builds in one archive:
//   "Rich", failed: list "Main" with
//     1 "Compile & <link> "q" é😀"  completed; lines with markup, CR LF, a lone CR, an empty line
//     2 ""                         hidden, completed
//     3 "Group <a>"                completed group holding
//         4 "Fail step"            error; a message group ended, a line, a group never ended
//         5 "Ignored"              error ignored
//         list "Sub list" run by 3: 6 skipped, 7 completed-skipped, 14 "Second failure" error
//     8 "Still running"            never ended
//     9 "After"                    completed, an empty group with no title
//   list "Empty list" (nothing in it), list "Ok list": 10 "Fine"
//   "Clean", succeeded: list "Only" with 11 "Quiet" and 12 "Calm"
//   "Cut", terminated while its first action ran (its end unknown)
class LogHtmlWriter : public ::testing::Test {
protected:
  // The list ID in main serves all three builds while the action numbers differ, so an export has
  // to pick its rows by build and not by list ID alone.
  void SetUp() override {
    Db = std::make_unique<TKWLogArchiveDBImpl>(Dir.File("html.kwl8"), nullptr, false);
    const std::string main = "{11111111-0000-0000-0000-000000000001}", sub = "{11111111-0000-0000-0000-000000000002}",
                      empty = "{11111111-0000-0000-0000-000000000003}", ok = "{11111111-0000-0000-0000-000000000004}";
    Db->Receiver_StartBuild("Rich & <rare>", At(0), false, "", false, "tester");
    // Has to be read before the next Receiver_StartBuild, since the call answers for whichever
    // build is current.
    Rich = Db->GetCurrentBuildID();
    Db->Receiver_StartActionList(main, "", "Main", 1, 0, At(0));
    // The escapes are the UTF-8 bytes of a two-byte and a four-byte character. Together with the
    // quote, the ampersand and the angle brackets they make any difference in escaping or encoding
    // between the two routes show up.
    Action(1, "", main, "Compile & <link> \"q\" \xC3\xA9\xF0\x9F\x98\x80", 1);
    Db->Receiver_LogMessage(ActionID(1), 1, "line one", TStatusTag::Information, At(1));
    Db->Receiver_LogMessage(ActionID(1), 1, "line <two>\r\nsecond & third", TStatusTag::Information, At(1));
    Db->Receiver_LogMessage(ActionID(1), 1, "", TStatusTag::Information, At(1));
    Db->Receiver_LogMessage(ActionID(1), 1, "cr\ronly\n", TStatusTag::Warning, At(1));
    End(1, main, bsCompleted, 2);
    Action(2, "", main, "", 2, true);
    Db->Receiver_LogMessage(ActionID(2), 1, "hidden output", TStatusTag::Information, At(2));
    End(2, main, bsCompleted, 3);
    Action(3, "", main, "Group <a>", 3);
    Action(4, ActionID(3), main, "Fail step", 4);
    Db->Receiver_StartMessageGroup(ActionID(4), 1, "Console", gtConsole, TStatusTag::Information);
    Db->Receiver_LogMessage(ActionID(4), 1, "inside", TStatusTag::Error, At(4));
    Db->Receiver_EndMessageGroup(ActionID(4), 1, TStatusTag::Information);
    Db->Receiver_LogMessage(ActionID(4), 1, "after group", TStatusTag::Error, At(4));
    // No Receiver_EndMessageGroup follows, so action 4 ends while this group is open and both
    // routes must treat the open group alike.
    Db->Receiver_StartMessageGroup(ActionID(4), 1, "Open", gtConsole, TStatusTag::Warning);
    End(4, main, bsError, 5);
    Action(5, ActionID(3), main, "Ignored", 5);
    End(5, main, bsErrorIgnored, 6);
    // The sub list is tied to action 3 by the ID passed here. Its own actions pass an empty
    // parent, because they stand at the top level of their list.
    Db->Receiver_StartActionList(sub, ActionID(3), "Sub list", 1, 1, At(6));
    Action(6, "", sub, "Skipped", 6);
    End(6, sub, bsSkipped, 7);
    Action(7, "", sub, "Completed skipped", 7);
    End(7, sub, bsCompletedSkipped, 8);
    Action(14, "", sub, "Second failure", 8);
    End(14, sub, bsError, 8);
    Db->Receiver_EndActionList(sub, 1, At(8), true);
    Db->Receiver_ActionChildrenDone(main, 1, ActionID(3), 1, true);
    End(3, main, bsCompleted, 9);
    // Gets no End call, so it is still bsRunning when the list and the build around it end.
    Action(8, "", main, "Still running", 9);
    Action(9, "", main, "After", 10);
    Db->Receiver_StartMessageGroup(ActionID(9), 1, "", gtConsole, TStatusTag::Information);
    Db->Receiver_EndMessageGroup(ActionID(9), 1, TStatusTag::Information);
    End(9, main, bsCompleted, 11);
    Db->Receiver_EndActionList(main, 1, At(12), false);
    Db->Receiver_StartActionList(empty, "", "Empty list", 1, 0, At(12));
    Db->Receiver_EndActionList(empty, 1, At(12), true);
    Db->Receiver_StartActionList(ok, "", "Ok list", 1, 0, At(12));
    Action(10, "", ok, "Fine", 12);
    Db->Receiver_LogMessage(ActionID(10), 1, "fine", TStatusTag::Success, At(12));
    End(10, ok, bsCompleted, 13);
    Db->Receiver_EndActionList(ok, 1, At(13), true);
    // The build ends far later than its last action, which ended at 13, so its elapsed time cannot
    // be had from the actions.
    Db->Receiver_EndBuild(false, At(90000), 25, false, ActionID(4), 1);

    Db->Receiver_StartBuild("Clean", At(0), false, "", false, "tester");
    Clean = Db->GetCurrentBuildID();
    Db->Receiver_StartActionList(main, "", "Only", 1, 0, At(0));
    Action(11, "", main, "Quiet", 1);
    End(11, main, bsCompleted, 2);
    Action(12, "", main, "Calm", 2);
    Db->Receiver_LogMessage(ActionID(12), 1, "calm", TStatusTag::Information, At(2));
    End(12, main, bsCompleted, 3);
    Db->Receiver_EndActionList(main, 1, At(3), true);
    Db->Receiver_EndBuild(true, At(3), 25, false, "", 0);

    Db->Receiver_StartBuild("Cut", At(0), false, "", false, "tester");
    Cut = Db->GetCurrentBuildID();
    Db->Receiver_StartActionList(main, "", "Main", 1, 0, At(0));
    Action(13, "", main, "Cut off", 1);
    // Neither action 13, its list nor this build gets an end call before the termination; the test
    // for unfinished builds depends on that.
    Db->Receiver_TerminateBuildNOW();

    // The order matters: index 0 is flat and 1 is tree wherever a test counts style from 0 to 1.
    Xsl[0] = Dir.File("flat-copy.xsl");
    Xsl[1] = Dir.File("tree-copy.xsl");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a transform reads it.
    std::ofstream(Xsl[0]) << *FindEmbeddedResource(std::string("Stylesheets/") + kFlatLogStylesheet);
    std::ofstream(Xsl[1]) << *FindEmbeddedResource(std::string("Stylesheets/") + kTreeLogStylesheet);
    // With a folder that does not exist, a transform without a template falls back on the
    // library's own stylesheet, so files installed on the machine cannot change the result.
    Transformer.SetStylesheetFolder(Dir.File("no-stylesheets-here"));
  }

  // Starts an action as bsRunning; it stays so until End is called with the same number. The
  // number after the title is 0 for an action without a parent and 1 for one inside a group, so
  // only one depth of nesting can be built with it.
  void Action(int n, const std::string& parent, const std::string& list, const std::string& title, int at,
              bool hidden = false) {
    Db->Receiver_StartAction(ActionID(n), ActionID(n), parent, list, "Run Program", "TKWRunAction", title, 1,
                             parent.empty() ? 0 : 1, 1, bsRunning, At(at), hidden);
  }
  // Only bsError is reported as not successful. End(5, main, bsErrorIgnored, 6) therefore passes
  // true for success along with its status, as skipped actions do, while End(4, main, bsError, 5)
  // passes false.
  void End(int n, const std::string& list, TKWActionStatus status, int at) {
    Db->Receiver_EndAction(ActionID(n), list, 1, 1, status != bsError, status, At(at), false);
  }

  // The XML export of a build (or of one action of it); every attribute written unless `bare`.
  std::string Xml(const std::string& name, const std::string& build, bool root, bool bare = false,
                  const std::string& action = "") {
    TKWLogExportOptions o;
    // Hidden actions go in whether or not bare is set, so action 2 with its empty title reaches
    // both routes.
    o.Include(eoIncludeHiddedActions);
    o.Include(eoIncludeActionOutput);
    if (root) o.Include(eoIncludeXMLRoot);
    if (!bare)
      for (auto e : {eoIncludeActionType, eoIncludeActionStartTime, eoIncludeActionEndTime, eoIncludeActionRunTime})
        o.Include(e);
    // Callers that need several exports at once must give each its own name. The comparison test
    // writes its six files first and reads them afterwards, so a shared name would leave only the
    // last export.
    std::string file = Dir.File(name);
    auto item = Db->GetBuildLogByBuildID(build);
    // An action ID selects the export of that single action. Without one the whole build goes out,
    // under a project path that itself holds markup characters.
    bool ok = action.empty() ? item->ExportBuildLog(efXML, "", "/p/rich & <x>.kwp8", file, o)
                             : item->ExportBuildLogAction(efXML, "", "", action, true, file, o);
    EXPECT_TRUE(ok);
    return file;
  }

  // The template file given as Xsl[style] wins over the style argument, so the constant Flat has
  // no effect here, even for the tree. Each call overwrites xslt.html, which is why the page is
  // returned as text and not as a path.
  std::string Stylesheet(const std::string& xml, int style, TKWLogExportOptions options, TLogExportHtmlTheme theme,
                         const TStringList* other = nullptr) {
    std::string out = Dir.File("xslt.html");
    EXPECT_TRUE(Transformer.Transform(nullptr, out, xml, efHTML, TLogExportHTMLStyle::Flat, theme, options, other,
                                      Xsl[style]));
    return ReadFile(out);
  }

  // The writer on its own, with the parameters as the transformer hands them over.
  std::string Writer(const std::string& xml, int style, const std::map<std::string, std::string>& params) {
    // The writer gets its stream through a callback and asks for it only once it has accepted the
    // XML. A false answer means that it declined, which no caller of this helper expects.
    std::ostringstream out;
    bool written = WriteShippedLogHTML(
        xml, [&]() -> std::ostream& { return out; }, style ? TLogExportHTMLStyle::Tree : TLogExportHTMLStyle::Flat,
        params);
    EXPECT_TRUE(written) << xml;
    return out.str();
  }

  // Gives a value for each of the ten options, "0" included, but adds Theme only when one is set.
  // This mirrors the transformer: with Unset the stylesheet's own default has to hold, and an
  // empty Theme would not be the same thing.
  static std::map<std::string, std::string> Params(TKWLogExportOptions options, TLogExportHtmlTheme theme) {
    std::map<std::string, std::string> p;
    for (size_t i = 0; i < std::size(kHtmlParams); ++i) p[kHtmlParams[i]] = options.Contains(kHtmlOptions[i]) ? "1" : "0";
    if (theme != TLogExportHtmlTheme::Unset) p["Theme"] = theme == TLogExportHtmlTheme::Dark ? "Dark" : "Light";
    return p;
  }

  // Every option alone, every option left out, all and none; the themes in turn.
  static std::vector<TKWLogExportOptions> OptionSets() {
    // Ends up with 23 sets: all, none, two for each of the ten options, and one mixed set. The
    // test over them relies on this count not being a multiple of three, as told there.
    std::vector<TKWLogExportOptions> sets;
    TKWLogExportOptions all;
    for (auto e : kHtmlOptions) all.Include(e);
    sets.push_back(all);
    sets.push_back({});
    for (auto e : kHtmlOptions) {
      TKWLogExportOptions only, but = all;
      only.Include(e);
      but.Exclude(e);
      sets.push_back(only);
      sets.push_back(but);
    }
    // Error filtering, output and line numbers act on the same rows, and neither the single
    // options nor the sets with one left out give just these three together.
    TKWLogExportOptions errorsWithOutput;
    for (auto e : {eoErrorActionsOnly, eoIncludeActionOutput, eoIncludeLineNumbers}) errorsWithOutput.Include(e);
    sets.push_back(errorsWithOutput);
    return sets;
  }

  // Declared before Db so that it is destroyed after it: the archive is closed before the folder
  // that holds its file goes away.
  LogTest::TTempFolder Dir;
  std::unique_ptr<TKWLogArchiveDBImpl> Db;
  std::string Rich, Clean, Cut;
  std::string Xsl[2];
  TKWLogTransformer Transformer{nullptr};
};

TEST_F(LogHtmlWriter, WritesWhatTheStylesheetsWrite) {
  const std::vector<std::pair<std::string, std::string>> xmls = {
      {"rich, every attribute", Xml("rich.xml", Rich, true)},
      {"rich, no times or types", Xml("bare.xml", Rich, true, true)},
      {"succeeded", Xml("clean.xml", Clean, true)},
      {"terminated", Xml("cut.xml", Cut, true)},
      {"one action without root", Xml("action.xml", Rich, false, false, ActionID(3))},
      {"one list without root", Xml("list.xml", Clean, false)},
  };
  const TLogExportHtmlTheme themes[] = {TLogExportHtmlTheme::Unset, TLogExportHtmlTheme::Dark,
                                        TLogExportHtmlTheme::Light};
  int n = 0;
  for (const auto& [what, xml] : xmls) {
    for (const auto& options : OptionSets()) {
      // The counter runs on across the XMLs, so the themes shift from one to the next. With 23
      // sets, the first set meets n = 0, 23 and 46 on the first three XMLs, which gives Unset,
      // Light and Dark. With 24 sets it would meet the same theme each time.
      const auto theme = themes[n++ % 3];
      for (int style = 0; style < 2; ++style) {
        SCOPED_TRACE(what + (style ? ", tree" : ", flat") + ", options " + std::to_string(options.Bits()) +
                     ", theme " + std::to_string(static_cast<int>(theme)));
        std::string expected = Stylesheet(xml, style, options, theme);
        // Stops at the first difference, since the remaining pages would mostly repeat it; the
        // trace above names the XML, style, options and theme.
        ASSERT_EQ(Writer(xml, style, Params(options, theme)), expected);
      }
    }
  }
}

TEST_F(LogHtmlWriter, ABuildThatNeverFinishedShowsItsEndAsUnknown) {
  std::string xml = Xml("cut.xml", Cut, true);
  TKWLogExportOptions heading;
  heading.Include(eoIncludeHeading);
  std::string out = Dir.File("cut.html");
  // The empty template together with the missing folder selects the library's flat stylesheet, the
  // route a normal export takes, instead of a copy.
  ASSERT_TRUE(Transformer.Transform(nullptr, out, xml, efHTML, TLogExportHTMLStyle::Flat, TLogExportHtmlTheme::Unset,
                                    heading, nullptr, ""));
  std::string page = ReadFile(out);
  // The cells are matched with their markup and the line break between them, so a change in the
  // page's layout breaks this check as well as a change in wording.
  EXPECT_NE(page.find("<td>Finished</td>\n<td>unknown: the build did not finish</td>"), std::string::npos) << page;
  EXPECT_NE(page.find("<td>Elapsed</td>\n<td>unknown</td>"), std::string::npos);
  EXPECT_NE(page.find("Build failed"), std::string::npos);
}

TEST(LogHtmlWriterBig, WritesWhatTheStylesheetsWriteForThousandsOfActions) {
  // Enough lists and actions that what the first read finds spans many pages of its file, and
  // failures late in lists that started early decide what the page shows of them.
  LogTest::TTempFolder dir;
  std::string buildID;
  {
    // Lives in its own block so that the archive is closed before the XML is transformed; only the
    // ID and the exported file are used after it.
    TKWLogArchiveDBImpl db(dir.File("big.kwl8"), nullptr, false);
    db.Receiver_StartBuild("Big", At(0), false, "", false, "tester");
    buildID = db.GetCurrentBuildID();
    int n = 0;
    for (int l = 1; l <= 6; ++l) {
      // The single digit completes the last part of the ID to twelve, which holds for up to nine
      // lists.
      const std::string list = "{22222222-0000-0000-0000-00000000000" + std::to_string(l) + "}";
      db.Receiver_StartActionList(list, "", "List " + std::to_string(l), 1, 0, At(0));
      for (int g = 0; g < 10; ++g) {
        // Groups and actions share the counter n, which ends at 6 * 10 * 101 = 6060. The offset of
        // 100000 keeps group IDs apart from action IDs.
        const std::string group = ActionID(100000 + ++n);
        db.Receiver_StartAction(group, group, "", list, "Group", "T", "Group", 1, 0, 1, bsRunning, At(0), false);
        for (int a = 0; a < 100; ++a) {
          const std::string id = ActionID(++n);
          // Only the last action of the last group in lists 2, 4 and 6 fails: list 2 with bsError,
          // the other two with bsErrorIgnored. Unlike End in the fixture, this loop passes false
          // for success on ignored errors too.
          const bool fails = l % 2 == 0 && g == 9 && a == 99;
          db.Receiver_StartAction(id, id, group, list, "A", "T", "Action " + std::to_string(n), 1, 1, 1, bsRunning, At(0),
                                  false);
          db.Receiver_EndAction(id, list, 1, 1, !fails, fails ? (l == 2 ? bsError : bsErrorIgnored) : bsCompleted, At(1),
                                false);
        }
        db.Receiver_EndAction(group, list, 1, 1, true, bsCompleted, At(1), true);
      }
      db.Receiver_EndActionList(list, 1, At(1), true);
    }
    db.Receiver_EndBuild(false, At(2), 25, false, "", 0);
    std::string xml = dir.File("big.xml");
    TKWLogExportOptions root;
    root.Include(eoIncludeXMLRoot);
    ASSERT_TRUE(db.GetBuildLogByBuildID(buildID)->ExportBuildLog(efXML, "", "/p/big.kwp8", xml, root));
  }
  std::string xml = dir.File("big.xml");
  TKWLogTransformer transformer(nullptr);
  transformer.SetStylesheetFolder(dir.File("none"));
  TKWLogExportOptions options;
  for (auto e : {eoErrorActionsOnly, eoIncludeSummary}) options.Include(e);
  for (int style = 0; style < 2; ++style) {
    const char* name = style ? kTreeLogStylesheet : kFlatLogStylesheet;
    std::string copy = dir.File(std::string("copy-") + name);
    std::ofstream(copy) << *FindEmbeddedResource(std::string("Stylesheets/") + name);
    for (bool errorsOnly : {true, false}) {
      // Changes the options shared by both styles, so they must be set back after this loop;
      // otherwise the tree's first run would compare a full page with one of errors only.
      if (!errorsOnly) options.Exclude(eoErrorActionsOnly);
      std::string expected = dir.File("expected.html"), streamed = dir.File("streamed.html");
      ASSERT_TRUE(transformer.Transform(nullptr, expected, xml, efHTML, TLogExportHTMLStyle::Flat,
                                        TLogExportHtmlTheme::Unset, options, nullptr, copy));
      std::ostringstream out;
      // Leaves out the start time, end time and type parameters, which the transformer passes as
      // 0. The pages must still agree, so a missing one has to count as off.
      ASSERT_TRUE(WriteShippedLogHTML(
          xml, [&]() -> std::ostream& { return out; }, style ? TLogExportHTMLStyle::Tree : TLogExportHTMLStyle::Flat,
          {{"ErrorsOnly", errorsOnly ? "1" : "0"}, {"IncludeSummary", "1"}, {"IncludeOutput", "0"},
           {"IncludeActionRunTime", "0"}, {"IncludeHeading", "0"}, {"LineNumbers", "0"}, {"IncludeSearch", "0"}}));
      // Compared inside EXPECT_TRUE so that a failure prints the name of the stylesheet and not
      // two pages of thousands of rows.
      EXPECT_TRUE(out.str() == ReadFile(expected)) << name << (errorsOnly ? " errors only" : "");
    }
    options.Include(eoErrorActionsOnly);
  }
}

TEST_F(LogHtmlWriter, OtherParametersCountAsTheStylesheetSeesThem) {
  std::string xml = Xml("rich.xml", Rich, true);
  TKWLogExportOptions all;
  for (auto e : kHtmlOptions) all.Include(e);
  // A theme given as a parameter holds without a theme option; a name no stylesheet takes is nothing.
  TStringList other;
  other.Add("Theme=Dark");
  other.Add("Extra=1");
  std::string streamed = Dir.File("streamed.html");
  for (int style = 0; style < 2; ++style) {
    const auto shipped = style ? TLogExportHTMLStyle::Tree : TLogExportHTMLStyle::Flat;
    // This goes through the stylesheet copy, while the call after it names no template and so
    // takes the shipped route.
    std::string expected = Stylesheet(xml, style, all, TLogExportHtmlTheme::Unset, &other);
    ASSERT_TRUE(Transformer.Transform(nullptr, streamed, xml, efHTML, shipped, TLogExportHtmlTheme::Unset, all, &other, ""));
    EXPECT_EQ(ReadFile(streamed), expected) << style;
    // Equal pages alone would also pass if both routes dropped the parameter; the dark body shows
    // that it arrived.
    EXPECT_NE(expected.find("<body class=\"dark\">"), std::string::npos);
    // One given again by an option fails the run, as the stylesheet reports it.
    TStringList twice;
    // The option already passes LineNumbers as 1, so the name clashes although the value differs.
    // Both routes must fail alike.
    twice.Add("LineNumbers=0");
    EXPECT_THROW(Stylesheet(xml, style, all, TLogExportHtmlTheme::Unset, &twice), Exception);
    EXPECT_THROW(
        Transformer.Transform(nullptr, streamed, xml, efHTML, shipped, TLogExportHtmlTheme::Unset, all, &twice, ""),
        Exception);
  }
}

TEST_F(LogHtmlWriter, TheStylesheetRunsWhereTheWriterDoesNotApply) {
  std::string xml = Xml("rich.xml", Rich, true);
  // XML of another shape: an element the exporter never writes.
  std::string odd = Dir.File("odd.xml");
  std::ofstream(odd) << "<kw6log starttime=\"20261219100000\"><note>hello</note></kw6log>";
  std::ostringstream unused;
  bool opened = false;
  EXPECT_FALSE(WriteShippedLogHTML(
      odd, [&]() -> std::ostream& { opened = true; return unused; }, TLogExportHTMLStyle::Flat, {}));
  // The writer has to decline before it asks for its stream, so that no half-written output is
  // left when the stylesheet takes over.
  EXPECT_FALSE(opened);
  std::string out = Dir.File("odd.html");
  ASSERT_TRUE(Transformer.Transform(nullptr, out, odd, efHTML, TLogExportHTMLStyle::Flat, TLogExportHtmlTheme::Unset,
                                    {}, nullptr, ""));
  EXPECT_EQ(ReadFile(out), Stylesheet(odd, 0, {}, TLogExportHtmlTheme::Unset));

  // A stylesheet beside the program that is not the shipped one is the one that runs.
  std::string folder = Dir.File("Stylesheets");
  std::filesystem::create_directories(folder);
  std::string changed = ReadFile(Xsl[0]);
  // 16 is the length of the heading being replaced. Should the shipped stylesheet lose that
  // heading, find gives npos and replace throws, so the test cannot pass on an unchanged copy.
  changed.replace(changed.find("<h2>Summary</h2>"), 16, "<h2>Totals</h2>");
  std::ofstream(folder + "/" + kFlatLogStylesheet) << changed;
  // Set only now because it changes the default stylesheet for the later calls of this
  // Transformer, and the checks above need the shipped one.
  Transformer.SetStylesheetFolder(folder);
  TKWLogExportOptions summary;
  summary.Include(eoIncludeSummary);
  ASSERT_TRUE(Transformer.Transform(nullptr, out, xml, efHTML, TLogExportHTMLStyle::Flat, TLogExportHtmlTheme::Unset,
                                    summary, nullptr, ""));
  EXPECT_NE(ReadFile(out).find("<h2>Totals</h2>"), std::string::npos);
}

} // namespace
