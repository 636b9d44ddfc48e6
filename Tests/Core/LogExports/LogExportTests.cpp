// The XML and text exports of a build log.
#include <sys/stat.h>

#include "Core/Logging/Orvel.Core.Logging.Archive.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.System.h"
#include "LogExportSupport.h"

using namespace Orvel;
using namespace LogExportTest;
using LogTest::ActionID;

namespace {

// Gathers the listed options into a set. Tests that want no options at all pass `{}` directly, so
// an empty set is the baseline the option tests compare against.
TKWLogExportOptions Opts(std::initializer_list<TKWLogExportOption> list) {
  TKWLogExportOptions o;
  for (auto e : list) o.Include(e);
  return o;
}

// Ends every line with CR LF, the last one included, because the exports do the same. An empty
// string in the list therefore stands for a blank line, and an empty list gives an empty string.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// The fixture writes its list under LogTest::kListID. This value has to be the same ID, since it
// appears in the expected list tag and is passed as the target to export.
const std::string kList = "{11111111-0000-0000-0000-000000000001}";

// Start tag of "Main" without its line end, which Lines adds. The list runs from At(0) to At(10),
// and a run time is written as a date-time counted from 30 December 1899, so 10 seconds become
// 18991230000010. The list carries childerrors 1 because "Fail step" fails inside it.
std::string ListTag() {
  return "  <actionlist name=\"Main\" datetime=\"20261219000000\" starttime=\"20261219100000\" endtime=\"20261219100010\" "
         "runtime=\"18991230000010\" instanceid=\"" + kList + "1\" result=\"0\" childerrors=\"1\" >";
}

// The start tag of an action as the export writes it with no time options; `indent` spaces.
std::string ActionTag(int indent, const std::string& name, const std::string& actionName, int n, int status,
                      const std::string& statusText, bool result, bool childErrors, const std::string& original = "") {
  // The instance ID is the action's own ID followed by a 1. The original ID repeats the action's
  // ID unless one is given, which only "Fail step" needs, with {0RIG}. Names go in as they are, so
  // a caller must pass them already escaped, such as "Compile &amp; link".
  std::string id = ActionID(n);
  return std::string(static_cast<size_t>(indent), ' ') + "<action name=\"" + name + "\" actionname=\"" + actionName +
         "\" datetime=\"20261219000000\" status=\"" + std::to_string(status) + "\" statusText=\"" + statusText +
         "\" actionid=\"" + id + "\" originalactionid=\"" + (original.empty() ? id : original) + "\" instanceid=\"" +
         id + "1\" result=\"" + (result ? "1" : "0") + "\" childerrors=\"" + (childErrors ? "1" : "0") + "\" >";
}

// The fixture's SetUp runs before each test, so every test gets its own folder, archive and build.
// That is why the helpers can use the same output names in all tests.
class LogExports : public TExportFixture {
protected:
  // Exports the whole build to log.xml and returns its text with the message group IDs masked,
  // since those are new for each run and could not be compared otherwise. A second call in the
  // same test replaces the file of the first.
  std::string ExportXML(TKWLogExportOptions options) {
    std::string out = Dir.File("log.xml");
    // EXPECT and not ASSERT, because the fatal form returns without a value and so cannot be used
    // in a function that returns a string.
    EXPECT_TRUE(Item->ExportBuildLog(efXML, "", "/p/x.kwp8", out, options));
    return WithoutGroupIDs(ReadFile(out));
  }
  // Picks the export call from its arguments: a target comes first, then an action, and with
  // neither the whole build is exported. `recurse` counts only for an action. The output is always
  // log.txt in the test's folder.
  std::string ExportText(TKWLogExportOptions options, const std::string& target = "", const std::string& action = "",
                         bool recurse = true) {
    std::string out = Dir.File("log.txt");
    bool ok = !target.empty()   ? Item->ExportBuildLogTarget(efText, "", "/p/x.kwp8", target, out, options)
              : !action.empty() ? Item->ExportBuildLogAction(efText, "", "/p/x.kwp8", action, recurse, out, options)
                                : Item->ExportBuildLog(efText, "", "/p/x.kwp8", out, options);
    EXPECT_TRUE(ok);
    return ReadFile(out);
  }
};

TEST_F(LogExports, WholeBuildAsXMLWithRootAndOutput) {
  // Consecutive messages share one element with the status of the first, so the Warning "line
  // <two>" sits under status 0. A lone message closes on its own line, while a merged block puts
  // the closing tag on the next. In "a ]]> b" one bracket is dropped, giving "a ]> b", because the
  // full sequence would end the CDATA section early. The hidden action is absent, and the group
  // that was never ended still gets its closing tag.
  std::string expected =
      kBOM + Lines({
                 "<?xml version = \"1.0\" encoding=\"UTF-8\"?>",
                 "<kw6log computerName=\"" + TSystemUtils::GetComputerName() + "\" ipAddress=\"" +
                     TSystemUtils::GetIPAddress() +
                     "\" datetime=\"20261219000000\" starttime=\"20261219100000\" endtime=\"20261219100512\" "
                     "runtime=\"18991230000512\" elapsedtime=\"00h05m12s\" result=\"0\" filename=\"/p/x.kwp8\" "
                     "projectname=\"Nightly\">",
                 ListTag(),
                 ActionTag(4, "Compile &amp; link", "Run Program", 1, 5, "Completed", true, false),
                 "      <message status=\"0\" statusText=\"Information\"  ><![CDATA[line one",
                 "line <two>",
                 "a ]> b]]>",
                 "      </message>",
                 "    </action>",
                 ActionTag(4, "Group &lt;a&gt;", "Group", 3, 5, "Completed", true, true),
                 ActionTag(6, "Fail step", "Run Program", 4, 6, "Error", false, false, "{0RIG}"),
                 "        <messagegroup title=\"Console\" status=\"0\" statusText=\"Information\"  id=\"{ID}\" >",
                 "          <message status=\"3\" statusText=\"Error\"  ><![CDATA[inside]]></message>",
                 "        </messagegroup>",
                 "        <message status=\"3\" statusText=\"Error\"  ><![CDATA[after group]]></message>",
                 "        <messagegroup title=\"Open\" status=\"2\" statusText=\"Warning\"  id=\"{ID}\" >",
                 "        </messagegroup>",
                 "      </action>",
                 "    </action>",
                 ActionTag(4, "After", "Log Message", 5, 5, "Completed", true, false),
                 "    </action>",
                 "  </actionlist>",
                 "</kw6log>",
             });
  // The 312 seconds of the build show up twice in the root tag: as run time 18991230000512 and as
  // elapsed time 00h05m12s.
  EXPECT_EQ(ExportXML(Opts({eoIncludeXMLRoot, eoIncludeActionOutput})), expected);
}

TEST_F(LogExports, GivenTitleNamesTheProjectAndIsEscaped) {
  std::string out = Dir.File("t.xml");
  // A title that isn't empty takes the place of the build's own name "Nightly". Title and file
  // name both land inside quoted attributes, so quotes and apostrophes have to be escaped along
  // with the ampersand and angle brackets.
  ASSERT_TRUE(Item->ExportBuildLog(efXML, "R&D's \"log\"", "/p/a<b>.kwp8", out, Opts({eoIncludeXMLRoot})));
  std::string xml = ReadFile(out);
  EXPECT_NE(xml.find("filename=\"/p/a&lt;b&gt;.kwp8\" projectname=\"R&amp;D&#39;s &quot;log&quot;\">\r\n"),
            std::string::npos)
      << xml;
}

TEST_F(LogExports, XMLWithoutRootHasNoDeclarationAndNoMessages) {
  // Without the root option the byte order mark is still written, but the declaration and the
  // kw6log element are not. The list keeps its two-space indent, so the lines match those of the
  // full export. Without the output option the actions stay but are empty.
  std::string expected = Lines({
      ListTag(),
      ActionTag(4, "Compile &amp; link", "Run Program", 1, 5, "Completed", true, false),
      "    </action>",
      ActionTag(4, "Group &lt;a&gt;", "Group", 3, 5, "Completed", true, true),
      ActionTag(6, "Fail step", "Run Program", 4, 6, "Error", false, false, "{0RIG}"),
      "      </action>",
      "    </action>",
      ActionTag(4, "After", "Log Message", 5, 5, "Completed", true, false),
      "    </action>",
      "  </actionlist>",
  });
  EXPECT_EQ(ExportXML({}), kBOM + expected);
}

TEST_F(LogExports, TimeAttributesFollowTheirOptions) {
  // Head, attributes and tail are joined into one search text, so an attribute that was not asked
  // for, or one in another order, breaks the match. "After" is used because its times are simple:
  // it starts at At(8) and ends at At(9), a run time of one second.
  const std::string head = "    <action name=\"After\" actionname=\"Log Message\" ";
  const std::string tail = "status=\"5\" statusText";
  struct {
    TKWLogExportOptions options;
    std::string attributes;
  } cases[] = {
      {{}, "datetime=\"20261219000000\" "},
      {Opts({eoIncludeActionEndTime}), "datetime=\"20261219000000\" endtime=\"20261219100009\" "},
      {Opts({eoIncludeActionStartTime}), "datetime=\"20261219000000\" starttime=\"20261219100008\" "},
      {Opts({eoIncludeActionRunTime}), "datetime=\"20261219000000\" runtime=\"18991230000001\" "},
      {Opts({eoIncludeActionType, eoIncludeActionStartTime, eoIncludeActionEndTime, eoIncludeActionRunTime}),
       "actiontype=\"TKWLogAction\" datetime=\"20261219000000\" starttime=\"20261219100008\" "
       "endtime=\"20261219100009\" runtime=\"18991230000001\" "},
  };
  // The first case has no options and shows that datetime is always there, holding the date with a
  // zero time. Each later case adds its attributes around it, with the action type in front and
  // the times behind.
  for (const auto& c : cases) {
    std::string xml = ExportXML(c.options);
    EXPECT_NE(xml.find(head + c.attributes + tail), std::string::npos) << c.attributes << "\n" << xml;
  }
}

TEST_F(LogExports, ErrorsOnlyKeepsFailedActionsAndTheirLists) {
  // "Group <a>" is left out although its child failed, because its own status is Completed. "Fail
  // step" keeps the indent of its real depth, six spaces, so the gap in the nesting stays visible.
  std::string expected = Lines({
      ListTag(),
      ActionTag(6, "Fail step", "Run Program", 4, 6, "Error", false, false, "{0RIG}"),
      "      </action>",
      "  </actionlist>",
  });
  EXPECT_EQ(ExportXML(Opts({eoErrorActionsOnly})), kBOM + expected);
  // The text export filters in the same way and also keeps the deeper indent of the failed action.
  EXPECT_EQ(ExportText(Opts({eoErrorActionsOnly})),
            kBOM + Lines({"[10:00:00]  Target : Main", "[10:00:05]      Action : Fail step [Error]"}));
}

TEST_F(LogExports, HiddenActionsOnlyWhenAsked) {
  std::string hidden = "<action name=\"Hidden helper\"";
  // The search text stops after the name attribute, so the check fails for a hidden action in
  // whatever state it is written.
  EXPECT_EQ(ExportXML({}).find(hidden), std::string::npos);
  std::string xml = ExportXML(Opts({eoIncludeHiddedActions, eoIncludeActionOutput}));
  // The fragment starts with the closing tag of the action before and ends with the hidden
  // action's own, which pins both its place after "Compile & link" and its message.
  EXPECT_NE(xml.find("    </action>\r\n" + ActionTag(4, "Hidden helper", "Log Message", 2, 5, "Completed", true, false) +
                     "\r\n      <message status=\"0\" statusText=\"Information\"  ><![CDATA[hidden output]]></message>\r\n"
                     "    </action>\r\n"),
            std::string::npos)
      << xml;
}

TEST_F(LogExports, WholeBuildAsText) {
  // Text output is not escaped, so "<two>" and "]]>" appear as they were logged. Each message
  // starts two columns right of the word Action above it. Group titles are plain lines at the same
  // indent as the messages, so "inside" and "after group" line up.
  std::string expected = kBOM + Lines({
                                    "Kilnworth Project : /p/x.kwp8",
                                    "Start Time : 12/19/2026 10:00 AM",
                                    "[10:00:00]  Target : Main",
                                    "[10:00:01]    Action : Compile & link [Completed]",
                                    "                line one",
                                    "                line <two>",
                                    "                a ]]> b",
                                    "[10:00:04]    Action : Group <a> [Completed]",
                                    "[10:00:05]      Action : Fail step [Error]",
                                    "                  Console",
                                    "                  inside",
                                    "                  after group",
                                    "                  Open",
                                    "[10:00:08]    Action : After [Completed]",
                                    "",
                                    "Elapsed Time : 0 hrs, 5 min, 12 sec.",
                                });
  // For text, the root option adds the project and start lines at the top, and the blank line and
  // elapsed time at the end.
  EXPECT_EQ(ExportText(Opts({eoIncludeXMLRoot, eoIncludeActionOutput})), expected);
}

TEST_F(LogExports, TargetAndActionStartPoints) {
  // The XML target export starts at the list's parent, so the list element is written; the text
  // export starts at the list and writes its contents only.
  std::string out = Dir.File("target.xml");
  // The build has a single list, so exporting that list with its element gives the same text as
  // exporting the whole build. No output is asked for, so there are no group IDs to mask on either
  // side.
  ASSERT_TRUE(Item->ExportBuildLogTarget(efXML, "", "", kList, out, {}));
  EXPECT_EQ(ReadFile(out), ExportXML({}));
  // With the list itself not written, its actions move up one level: two spaces after the time,
  // where the whole build has four.
  EXPECT_EQ(ExportText({}, kList),
            kBOM + Lines({"[10:00:01]  Action : Compile & link [Completed]", "[10:00:04]  Action : Group <a> [Completed]",
                          "[10:00:05]    Action : Fail step [Error]", "[10:00:08]  Action : After [Completed]"}));

  // The start action is written at the top level, indent 2, however deep it lies in the build.
  // Without recursion its child is missing but childerrors stays 1, since the attribute comes from
  // the log and not from what is exported.
  struct {
    bool recurse;
    std::string xml;
    std::string text;
  } cases[] = {
      {false,
       Lines({ActionTag(2, "Group &lt;a&gt;", "Group", 3, 5, "Completed", true, true), "  </action>"}),
       Lines({"[10:00:04]  Action : Group <a> [Completed]"})},
      {true,
       Lines({ActionTag(2, "Group &lt;a&gt;", "Group", 3, 5, "Completed", true, true),
              ActionTag(4, "Fail step", "Run Program", 4, 6, "Error", false, false, "{0RIG}"), "    </action>",
              "  </action>"}),
       Lines({"[10:00:04]  Action : Group <a> [Completed]", "[10:00:05]    Action : Fail step [Error]"})},
  };
  // The recurse flag is printed on failure to tell which case broke.
  for (const auto& c : cases) {
    std::string xmlOut = Dir.File("action.xml");
    ASSERT_TRUE(Item->ExportBuildLogAction(efXML, "", "", ActionID(3), c.recurse, xmlOut, {}));
    EXPECT_EQ(ReadFile(xmlOut), kBOM + c.xml) << c.recurse;
    EXPECT_EQ(ExportText({}, "", ActionID(3), c.recurse), kBOM + c.text) << c.recurse;
  }
  // An action that never ran gives an empty body.
  std::string none = Dir.File("none.xml");
  // An unknown action ID is not an error here: the call succeeds and the file holds the byte order
  // mark alone. An unknown build ID does throw, as the archive service test shows.
  ASSERT_TRUE(Item->ExportBuildLogAction(efXML, "", "", ActionID(99), true, none, {}));
  EXPECT_EQ(ReadFile(none), kBOM);
}

TEST_F(LogExports, ActionOutputWithRecursionOffKeepsMessages) {
  std::string out = Dir.File("a1.xml");
  // Turning recursion off leaves out child actions only. The messages of the start action depend
  // on the output option, so they are still written.
  ASSERT_TRUE(Item->ExportBuildLogAction(efXML, "", "", ActionID(1), false, out, Opts({eoIncludeActionOutput})));
  EXPECT_EQ(ReadFile(out), kBOM + Lines({ActionTag(2, "Compile &amp; link", "Run Program", 1, 5, "Completed", true, false),
                                         "    <message status=\"0\" statusText=\"Information\"  ><![CDATA[line one",
                                         "line <two>", "a ]> b]]>", "    </message>", "  </action>"}));
}

TEST_F(LogExports, EmptyXMLNameBecomesATemporaryFile) {
  std::string out;
  // The name is passed by reference: an empty one is filled in with the path of the file that was
  // created. The test removes that file itself, since it is not made through the test folder's
  // File call.
  ASSERT_TRUE(Item->ExportBuildLog(efXML, "", "", out, {}));
  ASSERT_FALSE(out.empty());
  EXPECT_NE(out.find("/KW"), std::string::npos) << out;
  // ExportXML already begins with the byte order mark. It is cut off and put back so that the
  // comparison states it plainly.
  EXPECT_EQ(ReadFile(out), kBOM + ExportXML({}).substr(kBOM.size()));
  ::unlink(out.c_str());
  // The text export keeps the name it is given, and an empty one cannot be created.
  std::string empty;
  // The caller's name must still be empty after the failure, so no generated name leaks out of the
  // text export.
  EXPECT_THROW(Item->ExportBuildLog(efText, "", "", empty, {}), Exception);
  EXPECT_TRUE(empty.empty());
}

TEST_F(LogExports, FailuresAreReported) {
  std::string out = Dir.File("x.out");
  // The format is kept as an int so that a case can carry 7, which the export rejects with a
  // different message from efHTML.
  struct {
    int format;
    const char* message;
  } cases[] = {{efHTML, "HTML not supported at this level!"}, {7, "Unexpected export format at this level!"}};
  for (const auto& c : cases) {
    try {
      // Both messages must come from EArgumentOutOfRangeException. An exception of another type is
      // not caught below and fails the test.
      Item->ExportBuildLog(static_cast<TExportFormat>(c.format), "", "", out, {});
      ADD_FAILURE() << c.message;
    } catch (const EArgumentOutOfRangeException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // An output that cannot be removed (a folder with a file in it).
  std::string folder = Dir.File("busy");
  // A folder that is not empty cannot be deleted like a plain file, which forces the failure to
  // clear an existing output.
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  { std::ofstream(folder + "/f") << "x"; }
  for (TExportFormat f : {efXML, efText}) {
    // The export may change the name it is given, so each round works on a copy. `folder` stays as
    // it was for the message check.
    std::string name = folder;
    try {
      Item->ExportBuildLog(f, "", "", name, {});
      ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to delete existing build history file: " + folder);
    }
  }
}

TEST_F(LogExports, ExistingOutputIsReplaced) {
  std::string out = Dir.File("log.txt"); // the name ExportText writes
  { std::ofstream(out) << std::string(5000, 'x'); }
  // The old file holds 5000 characters, far more than the new text. Writing over it without first
  // deleting or cutting it would leave a tail of x behind. The expected line itself contains no x.
  std::string text = ExportText({}, "", ActionID(5));
  EXPECT_EQ(text, kBOM + Lines({"[10:00:08]  Action : After [Completed]"}));
  EXPECT_EQ(ReadFile(out).find('x'), std::string::npos);
}

TEST(LogExportRunning, RunningBuildEndsNow) {
  LogTest::TTempFolder dir;
  TKWLogArchiveDBImpl db(dir.File("run.kwl8"), nullptr, false);
  // A TDateTime counts days, so one hour is 1/24.
  TDateTime start = Now() - 1.0 / 24; // an hour ago
  db.Receiver_StartBuild("Running", start, false, "", false, "tester");
  db.Receiver_StartActionList(LogTest::kListID, "", "Main", 1, 0, start);
  db.Receiver_StartAction(ActionID(1), ActionID(1), "", LogTest::kListID, "A", "T", "Still going", 1, 0, 1, bsRunning,
                          start, false);
  // The item is taken while the build and its action are still open, with no end recorded for
  // either, so the export has to use the current time as their end.
  auto item = db.GetBuildLogByBuildID(db.GetCurrentBuildID());
  std::string out = dir.File("run.xml");
  // The moments before and after the export enclose the end time it writes. The exact value can't
  // be known, so the test checks the range.
  TDateTime before = Now();
  ASSERT_TRUE(item->ExportBuildLog(efXML, "", "", out, Opts({eoIncludeXMLRoot, eoIncludeActionEndTime})));
  TDateTime after = Now();
  std::string xml = ReadFile(out);
  std::smatch m;
  // Stopping at ">" keeps the match inside the root tag, so an end time from an action can't be
  // picked up by mistake.
  ASSERT_TRUE(std::regex_search(xml, m, std::regex("<kw6log [^>]*endtime=\"(\\d{14})\"[^>]*elapsedtime=\"(\\w+)\"")));
  // The times are 14 digits from year down to second, so comparing them as strings follows time
  // order. Equal values are allowed because the format has no fractions of a second.
  EXPECT_GE(m[1].str(), LogXMLTime(before));
  EXPECT_LE(m[1].str(), LogXMLTime(after));
  // Only hours and minutes are compared, as the seconds depend on how long the test takes.
  EXPECT_EQ(m[2].str().substr(0, 6), "01h00m");
  EXPECT_NE(xml.find("statusText=\"Running\""), std::string::npos);
  EXPECT_TRUE(std::regex_search(xml, m, std::regex("<action [^>]*endtime=\"(\\d{14})\"")));
  EXPECT_GE(m[1].str(), LogXMLTime(before));
}

TEST(LogExportUnfinished, ABuildThatNeverFinishedHasNoEndToShow) {
  LogTest::TTempFolder dir;
  TKWLogArchiveDBImpl db(dir.File("t.kwl8"), nullptr, false);
  db.Receiver_StartBuild("Cut short", At(0), false, "", false, "tester");
  std::string buildID = db.GetCurrentBuildID();
  db.Receiver_StartActionList(LogTest::kListID, "", "Main", 1, 0, At(0));
  // Stops the build with its list still open and no end recorded. Unlike a running build, it must
  // not borrow the current time as its end.
  db.Receiver_TerminateBuildNOW();
  auto item = db.GetBuildLogByBuildID(buildID);
  // The missing end is a marker value, and the run time is 0 instead of a difference worked out
  // from that marker.
  EXPECT_EQ(item->GetEndTime(), kBuildEndUnknown);
  EXPECT_EQ(item->GetRunTime(), 0);
  std::string out = dir.File("t.xml");
  ASSERT_TRUE(item->ExportBuildLog(efXML, "", "/p/t.kwp8", out, Opts({eoIncludeXMLRoot})));
  std::smatch m;
  // The text needs a variable of its own, because the match results point into it and are read
  // further down.
  std::string xml = ReadFile(out);
  ASSERT_TRUE(std::regex_search(xml, m, std::regex("<kw6log [^>]*>")));
  // Elapsed time follows directly on start time here, which already shows that no end or run time
  // stands between them. The two checks below cover the rest of the root tag.
  EXPECT_NE(m[0].str().find("starttime=\"20261219100000\" elapsedtime=\"unknown\" result=\"0\" "), std::string::npos)
      << m[0];
  EXPECT_EQ(m[0].str().find("endtime"), std::string::npos) << m[0];
  EXPECT_EQ(m[0].str().find("runtime"), std::string::npos) << m[0];
  std::string txt = dir.File("t.txt");
  ASSERT_TRUE(item->ExportBuildLog(efText, "", "/p/t.kwp8", txt, Opts({eoIncludeXMLRoot})));
  // The start line is built with the same date functions as in the export, so the expected text is
  // not tied to one date format. The last line replaces the usual elapsed time and says how the
  // build stopped.
  EXPECT_EQ(ReadFile(txt), kBOM + Lines({"Kilnworth Project : /p/t.kwp8", "Start Time : " + DateToStr(At(0)) + " " +
                                                                             FormatDateTime("t", At(0)),
                                         "[10:00:00]  Target : Main", "",
                                         "End Time : unknown, the build did not finish (terminated, failed)."}));
}

TEST(LogExportTexts, StatusAndTagTexts) {
  // The position in the array is the status code. Code 5 is the Completed and code 6 the Error
  // seen in the XML tags above, and several codes share a text.
  const char* statuses[] = {"Completed", "Completed", "Completed", "Running", "Skipped",
                            "Completed", "Error",     "Error Ignored", "Completed", "Skipped"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(LogActionStatusText(i), statuses[i]) << i;
  const char* tags[] = {"Information", "Success", "Warning", "Error", "Debug", "Unknown"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(LogMessageTagText(i), tags[i]) << i;
  // Codes outside the known tags, below as well as above, give Unknown and don't fail.
  EXPECT_EQ(LogMessageTagText(-1), "Unknown");
  // A time without a date falls on day zero of TDateTime, 30 December 1899. This is the form in
  // which run times are written.
  EXPECT_EQ(LogXMLTime(EncodeTime(0, 5, 12, 0)), "18991230000512");
}

TEST(LogExportArchive, ArchiveServiceExportsTheBuild) {
  LogTest::TTempFolder dir;
  std::string file = dir.File("svc.kwl8");
  std::string buildID;
  {
    // The inner block destroys the writer before the service opens the same file, so the export
    // reads what was stored and not what the writer still holds.
    TKWLogArchiveDBImpl db(file, nullptr, false);
    db.Receiver_StartBuild("Svc", At(0), false, "", false, "tester");
    buildID = db.GetCurrentBuildID();
    db.Receiver_StartActionList(LogTest::kListID, "", "Main", 1, 0, At(0));
    db.Receiver_EndActionList(LogTest::kListID, 1, At(1), true);
    db.Receiver_EndBuild(true, At(1), 25, false, "", 0);
  }
  TKWLogArchive archive;
  ASSERT_TRUE(archive.Open(file, false, nullptr));
  std::string out;
  // With no title given, the project name comes from the build, "Svc". The empty output name is
  // filled in here too, as with a direct export.
  ASSERT_TRUE(archive.ExportBuildLog(efXML, buildID, "", "/p/svc.kwp8", out, Opts({eoIncludeXMLRoot})));
  std::string xml = ReadFile(out);
  ::unlink(out.c_str());
  EXPECT_NE(xml.find("projectname=\"Svc\">\r\n  <actionlist name=\"Main\""), std::string::npos) << xml;
  std::string txt = dir.File("svc.txt");
  ASSERT_TRUE(archive.ExportBuildLogTarget(efText, buildID, "", "", LogTest::kListID, txt, {}));
  // The list has no actions, and a text export of a target writes only the list's contents, so
  // just the byte order mark is left.
  EXPECT_EQ(ReadFile(txt), kBOM);
  std::string name = dir.File("y.xml");
  EXPECT_THROW(archive.ExportBuildLogAction(efXML, "{NOT-A-BUILD}", "", "", ActionID(1), true, name, {}), Exception);
}

} // namespace

namespace {

TEST(BufferedTextFileBuilder, WritesEncodedTextThroughItsBuffer) {
  LogTest::TTempFolder dir;
  // "aé", CR LF and "z" take 6 bytes in UTF-8 and 10 in UTF-16. With the preamble the expected
  // sizes are 9, 6 and 12, the middle one for an empty encoding name, which writes no preamble.
  // The UTF-16 text gives its length because it contains zero bytes that would otherwise end it.
  struct {
    std::string encoding;
    std::string preamble;
    std::string body; // "aé" + CR LF + "z"
  } cases[] = {
      {"UTF-8", kBOM, "a\xC3\xA9\r\nz"},
      {"", "", "a\xC3\xA9\r\nz"},
      {"UTF-16", std::string("\xFF\xFE", 2), std::string("a\0\xE9\0\r\0\n\0z\0", 10)},
  };
  for (const auto& c : cases) {
    std::string name = dir.File("w.txt");
    // The buffer of 8 is smaller than the longest result, so the text has to pass through it in
    // more than one piece.
    auto w = CreateBufferedTextFileBuilder(name, TBufferedFileMode::Create, 8, false, c.encoding);
    // The writer counts as empty until text is written, even where the encoding has a preamble.
    EXPECT_TRUE(w->IsEmpty()) << c.encoding;
    EXPECT_EQ(w->GetFileName(), name);
    w->WriteLine("a\xC3\xA9");
    w->WriteChar('z');
    EXPECT_FALSE(w->IsEmpty());
    // The position covers the preamble and whatever is still in the buffer, so it already equals
    // the final size before Close.
    EXPECT_EQ(w->GetPosition(), static_cast<int64_t>(c.preamble.size() + c.body.size()));
    w->Close();
    EXPECT_EQ(w->GetFileSize(), static_cast<int64_t>(c.preamble.size() + c.body.size()));
    EXPECT_EQ(ReadFile(name), c.preamble + c.body) << c.encoding;
    // The plus sign turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not share one list.
    for (auto call : {+[](IBufferedTextFileBuilder& b) { b.Write("x"); },
                      +[](IBufferedTextFileBuilder& b) { (void)b.GetPosition(); },
                      +[](IBufferedTextFileBuilder& b) { b.SetPosition(0); }}) {
      try {
        call(*w);
        ADD_FAILURE() << "no failure after close";
      } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "File is Closed!");
      }
    }
  }
  // A text longer than the buffer, a moved position, and a file removed when the writer goes.
  std::string name = dir.File("big.txt");
  {
    // The 100 characters are more than six times the buffer of 16. The last argument asks for the
    // file to be removed along with the writer, which is why the contents are checked inside this
    // block and the removal after it.
    auto w = CreateBufferedTextFileBuilder(name, TBufferedFileMode::Create, 16, true);
    w->Write(std::string(100, 'x'));
    // Moving back overwrites in place: positions 2 and 3 become "yy" and the size stays 100.
    w->SetPosition(2);
    w->Write("yy");
    // ReadFile opens the file separately, so the text must have left the buffer before the check.
    w->Flush();
    EXPECT_EQ(w->GetFileSize(), 100);
    EXPECT_EQ(ReadFile(name), "xxyy" + std::string(96, 'x'));
  }
  EXPECT_NE(::access(name.c_str(), F_OK), 0);
  // The folder "no" was never created, and the writer does not create it, so opening fails at
  // once.
  EXPECT_THROW(CreateBufferedTextFileBuilder(dir.File("no/dir.txt"), TBufferedFileMode::Create, 16, false), Exception);
}

} // namespace

namespace {

TEST(LogExportMessages, NestedOpenGroupsAreClosedAtTheEnd) {
  LogTest::TTempFolder dir;
  TKWLogArchiveDBImpl db(dir.File("g.kwl8"), nullptr, false);
  db.Receiver_StartBuild("Groups", At(0), false, "", false, "tester");
  std::string buildID = db.GetCurrentBuildID();
  db.Receiver_StartActionList(LogTest::kListID, "", "Main", 1, 0, At(0));
  db.Receiver_StartAction(ActionID(1), ActionID(1), "", LogTest::kListID, "A", "T", "Grouped", 1, 0, 1, bsRunning, At(0),
                          false);
  db.Receiver_StartMessageGroup(ActionID(1), 1, "Outer & more", gtConsole, TStatusTag::Success);
  db.Receiver_LogMessage(ActionID(1), 1, "one", TStatusTag::Debug, At(0));
  db.Receiver_StartMessageGroup(ActionID(1), 1, "Inner", gtConsole, TStatusTag::Warning);
  db.Receiver_LogMessage(ActionID(1), 1, "two", TStatusTag::Error, At(0));
  db.Receiver_LogMessage(ActionID(1), 1, "three", TStatusTag::Information, At(0));
  // The action ends with both groups still open. The export has to close them itself, the inner
  // one first.
  db.Receiver_EndAction(ActionID(1), LogTest::kListID, 1, 1, true, bsCompleted, At(1), false);
  db.Receiver_EndActionList(LogTest::kListID, 1, At(1), true);
  db.Receiver_EndBuild(true, At(1), 25, false, "", 0);
  auto item = db.GetBuildLogByBuildID(buildID);
  std::string out = dir.File("g.xml");
  ASSERT_TRUE(item->ExportBuildLogAction(efXML, "", "", ActionID(1), false, out, Opts({eoIncludeActionOutput})));
  // The same masking as in the fixture, repeated because this test builds its own archive and is
  // not based on it.
  std::string xml = std::regex_replace(ReadFile(out), std::regex(" id=\"\\{[0-9A-F-]{36}\\}\""), " id=\"{ID}\"");
  const std::string tag = ActionTag(2, "Grouped", "A", 1, 5, "Completed", true, false);
  // "two" and "three" follow each other in one group and merge under the status of "two". "one"
  // stays separate because the inner group starts right after it.
  EXPECT_EQ(xml, kBOM + Lines({tag,
                               "    <messagegroup title=\"Outer &amp; more\" status=\"1\" statusText=\"Success\"  id=\"{ID}\" >",
                               "      <message status=\"4\" statusText=\"Debug\"  ><![CDATA[one]]></message>",
                               "      <messagegroup title=\"Inner\" status=\"2\" statusText=\"Warning\"  id=\"{ID}\" >",
                               "        <message status=\"3\" statusText=\"Error\"  ><![CDATA[two",
                               "three]]>",
                               "        </message>",
                               "      </messagegroup>",
                               "    </messagegroup>",
                               "  </action>"}));
  std::string txt = dir.File("g.txt");
  ASSERT_TRUE(item->ExportBuildLogAction(efText, "", "", ActionID(1), false, txt, Opts({eoIncludeActionOutput})));
  // Nested groups add no indent in text: titles and messages of both levels all start at column
  // 14, two past the word Action.
  EXPECT_EQ(ReadFile(txt), kBOM + Lines({"[10:00:00]  Action : Grouped [Completed]", std::string(14, ' ') + "Outer & more",
                                         std::string(14, ' ') + "one", std::string(14, ' ') + "Inner",
                                         std::string(14, ' ') + "two", std::string(14, ' ') + "three"}));
}

} // namespace
