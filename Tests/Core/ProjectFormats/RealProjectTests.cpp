// The formats on real projects: variables, action lists with actions, notes, a string list and a
// global script, through every format the file selection offers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Actions.Unregistered.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Formats/Orvel.Core.Project.DSL.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Formats/Orvel.Core.Project.XML.h"
#include "Core/Project/Formats/Orvel.Core.ZipStreams.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Support/FileEncodingScope.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

// An action with a string list and a script.
class TFmtListAction : public TKWAction {
  ORVEL_CLASS(TFmtListAction, TKWAction)
public:
  // Present because an action has to be executable; the tests here store and load the action but
  // never run it.
  bool Execute() override { return true; }
  TStringList Lines;
  std::string OnRun;
};

} // namespace

ORVEL_DEFINE_CLASS(TFmtListAction, b) {
  KWActionInfo(b, "Format list (test)");
  // The stored type name. The tests search saved files for this exact text and replace its 22
  // characters, so a change here has to be repeated there.
  b.ClassAttr<SerializeAsAttribute>("action.test.formatlist");
  b.Strings("Lines", &TFmtListAction::Lines);
  b.Script("OnRun", &TFmtListAction::OnRun);
}

namespace {

// Gives each test a temporary directory of its own and helpers to build a project, save it, load
// it and look at the raw bytes. Save and Load pick the format from the file name, so a test
// converts a project just by changing the extension.
class RealProjectFiles : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    InitCore();
    // The suite setup runs again under --gtest_repeat, within the same process. The flag keeps the
    // action type from being registered a second time.
    static bool registered = false;
    if (!registered) RegisterAction<TFmtListAction>("Tests");
    registered = true;
  }
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable array and not a string
    // literal. Dir is taken from it after the call.
    char tmpl[] = "/tmp/kw-realformats-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    Dir = tmpl;
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string Path(const std::string& name) const { return Dir + "/" + name; }
  static std::string Bytes(const std::string& file) {
    // Binary mode keeps the byte order mark and the CR LF line ends as they are in the file, which
    // the byte comparisons rely on.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Builds the project that the tests share. Its values are picked to strain the formats: quotes
  // and line ends in the notes, "=" in a variable and in a list line, "<", ">" and "&" in the
  // description, and scripts whose indentation has to survive.
  static std::shared_ptr<TKWProject> MakeProject() {
    auto p = MakeObject<TKWProject>();
    p->SetName("Demo Build");
    p->SetProjectAuthor("Ann");
    p->SetProjectNotes("First line\r\nSecond \"quoted\" line\r\n");
    p->GetVariables()->AddVariable("OUTDIR", "", btString, "", "a=b", false, false, false, "", "");
    p->GetVariables()->AddVariable("Greeting", "", btString, "", "Hello + world > all", false, false, false, "", "");
    // A new project already has its start list, so the list added below is the second one and the
    // tests expect a count of 2.
    auto main = p->GetActionLists()->GetStartActionList();
    auto action = MakeObject<TFmtListAction>();
    action->SetDescription("Copy <files> & more");
    action->Lines.SetText("first\r\nsecond line\r\nx=y\r\n");
    action->OnRun = "function OnRun() {\r\n  return \"ok\";\r\n}\r\n";
    // Hangs the action below the list's root action, where the tests look for it as child 0.
    action->SetParent(main->GetRootAction());
    p->GetActionLists()->AddNewActionList("OnFailure");
    p->GetProjectGlobalScript("JavaScript")->SetScript("var x = 1;\r\nfunction f(a) {\r\n    return a > x;\r\n}\r\n");
    return p;
  }

  std::shared_ptr<IKWProject> Load(const std::string& file, bool* modified = nullptr) {
    auto reader = TProjectReaderFactory::CreateReader(file);
    auto p = reader->LoadFromFile(file);
    // Asked after the load, because it reports on the project just read.
    if (modified) *modified = reader->GetIsModified();
    return p;
  }
  // Returns void because the ASSERT macros need it. A failed assertion leaves this helper but not
  // the calling test, which goes on to its next step.
  void Save(const std::shared_ptr<IKWProject>& p, const std::string& file) {
    ASSERT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(p, file, TEncoding::UTF8()));
  }

  std::string Dir;
};

} // namespace

// Saves, loads, checks the values one by one and saves again. The value checks catch a loss that
// the writer would repeat, and the byte comparison catches a difference that no single check looks
// at.
TEST_F(RealProjectFiles, TextFileReadsBackAndWritesTheSameBytes) {
  auto project = MakeProject();
  Save(project, Path("p.kwp8"));
  std::string first = Bytes(Path("p.kwp8"));
  // The "=" inside the value is escaped, as an unescaped one would look like the separator between
  // name and value.
  EXPECT_NE(first.find("    defaultvalue = a\\=b\r\n"), std::string::npos) << first;
  // Starts as true, so the check below passes only if Load really stored the reader's answer.
  bool modified = true;
  auto read = std::dynamic_pointer_cast<TKWProject>(Load(Path("p.kwp8"), &modified));
  ASSERT_TRUE(read);
  EXPECT_FALSE(modified);
  EXPECT_EQ(read->GetProjectNotes(), "First line\r\nSecond \"quoted\" line\r\n");
  EXPECT_EQ(read->GetVariables()->GetVariable("OUTDIR")->GetDefaultValue(), "a=b");
  // The start list and "OnFailure".
  ASSERT_EQ(read->GetActionLists()->GetCount(), 2);
  auto root = read->GetActionLists()->GetStartActionList()->GetRootAction();
  ASSERT_EQ(root->GetChildActionCount(), 1);
  // The cast gives null if the block was read as some other action type, so this also proves that
  // the registered class was found.
  auto action = std::dynamic_pointer_cast<TFmtListAction>(root->GetChildAction(0));
  ASSERT_TRUE(action);
  EXPECT_EQ(action->Lines.Text(), "first\r\nsecond line\r\nx=y\r\n");
  EXPECT_EQ(action->OnRun, "function OnRun() {\r\n  return \"ok\";\r\n}\r\n");
  ASSERT_EQ(read->GetProjectGlobalScriptCount(), 1);
  EXPECT_EQ(read->GetProjectGlobalScript(0)->GetScriptLanguage(), "JavaScript");

  Save(read, Path("again.kwp8"));
  EXPECT_EQ(Bytes(Path("again.kwp8")), first);
}

// Goes from text to XML and back through two loads. Anything the XML format dropped or changed
// would show up as a difference between the two text files.
TEST_F(RealProjectFiles, TextToXMLToTextGivesTheOriginalBytes) {
  auto project = MakeProject();
  Save(project, Path("p.kwp8"));
  std::string original = Bytes(Path("p.kwp8"));
  Save(Load(Path("p.kwp8")), Path("p.kwx8"));
  Save(Load(Path("p.kwx8")), Path("back.kwp8"));
  EXPECT_EQ(Bytes(Path("back.kwp8")), original);
}

TEST_F(RealProjectFiles, ZippedFileHoldsTheTextFileEncryptedOnlyWithAnEditPassword) {
  // The second round overwrites the files of the first, so the text file compared below belongs to
  // the same project as the zip.
  for (bool password : {false, true}) {
    auto project = MakeProject();
    if (password) project->SetEditPassword("edit-me");
    Save(project, Path("p.kwp8"));
    Save(project, Path("p.kwz8"));
    std::string zipped = Bytes(Path("p.kwz8"));
    // A zip file starts with a local header of 30 fixed bytes, followed by the member's name. The
    // size check comes first because substr throws when its start lies past the end.
    ASSERT_GE(zipped.size(), 30u);
    EXPECT_EQ(zipped.substr(30, 12), "project.kwp8");
    // Offset 6 holds the low byte of the header's flags, and bit 0 of it marks an encrypted
    // member. It has to be set in the second round and clear in the first.
    EXPECT_EQ((static_cast<unsigned char>(zipped[6]) & 1) != 0, password) << "the encryption flag of the member";
    std::string member;
    // No password is passed here, yet the member has to come out in both rounds, identical to the
    // plain text file.
    ASSERT_TRUE(NewProjectZipStream()->UnzipFromFile(Path("p.kwz8"), kw8, member));
    EXPECT_EQ(member, Bytes(Path("p.kwp8")));
    auto read = Load(Path("p.kwz8"));
    ASSERT_TRUE(read);
    // The edit password travels inside the project, so it comes back after the load; a project
    // without one reads back an empty string.
    EXPECT_EQ(read->GetEditPassword(), password ? "edit-me" : "");
    EXPECT_EQ(read->GetName(), "Demo Build");
  }
}

TEST_F(RealProjectFiles, ABlankFirstLineFails) {
  auto project = MakeProject();
  Save(project, Path("p.kwp8"));
  std::string text = Bytes(Path("p.kwp8"));
  // Drops the three bytes of the UTF-8 byte order mark and puts an empty line in its place, so the
  // parser meets a blank line where it wants "project".
  std::ofstream(Path("blank.kwp8"), std::ios::binary) << "\r\n" << text.substr(3);
  try {
    Load(Path("blank.kwp8"));
    FAIL();
  } catch (const Exception& e) {
    std::string m = e.what();
    // rfind with position 0 can match at the start only, so this tests for a prefix. The position
    // after the bracket is left open.
    EXPECT_EQ(m.rfind("Error parsing project. Errors Reported: Error 1 [", 0), 0u) << m;
    EXPECT_NE(m.find("Expected project but got \"\"."), std::string::npos) << m;
  }
}

TEST_F(RealProjectFiles, DefaultEncodingIsTheFrameworks) {
  auto project = MakeProject();
  // The encoding is a global setting shared with the other tests, so its value is kept here and
  // put back at the end.
  std::string saved = FileEncoding();
  for (const char* encoding : {"UTF-16", "UTF-8"}) {
    FileEncoding() = encoding;
    // A null encoding makes the writer fall back to FileEncoding(). The other tests here pass
    // UTF-8 and so do not depend on that setting.
    ASSERT_TRUE(TProjectWriterFactory::CreateWriter("p.kwp8")->WriteToFile(project, Path("p.kwp8"), nullptr));
    std::string bytes = Bytes(Path("p.kwp8"));
    // Compares the first two bytes: EF BB begins the three-byte UTF-8 mark, FF FE is the whole
    // mark of little-endian UTF-16.
    EXPECT_EQ(bytes.substr(0, 2), std::string(encoding) == "UTF-8" ? "\xEF\xBB" : "\xFF\xFE");
    EXPECT_EQ(Load(Path("p.kwp8"))->GetName(), "Demo Build");
  }
  FileEncoding() = saved;
}

// An action whose type no package registers keeps its block as read, string lists and scripts
// included, and is written back unchanged; another format refuses it instead of dropping it.
TEST_F(RealProjectFiles, AnActionOfAnUnregisteredTypeIsWrittenBackAsRead) {
  // XML files in UTF-8, so that the test can edit the type name in place.
  KWTest::TFileEncodingScope utf8("UTF-8");
  for (const std::string extension : {".kwp8", ".kwx8"}) {
    SCOPED_TRACE(extension);
    Save(MakeProject(), Path("p" + extension));
    std::string text = Bytes(Path("p" + extension));
    // Renames each occurrence, so opening and closing XML tags stay a pair. The loop ends because
    // the new name does not contain the one searched for.
    for (size_t at; (at = text.find("action.test.formatlist")) != std::string::npos;) text.replace(at, 22, "action.gone.formatlist");
    std::ofstream(Path("gone" + extension), std::ios::binary) << text;

    auto read = Load(Path("gone" + extension));
    auto root = read->GetActionLists()->GetStartActionList()->GetRootAction();
    ASSERT_EQ(root->GetChildActionCount(), 1);
    auto kept = std::dynamic_pointer_cast<TKWUnregisteredAction>(root->GetChildAction(0));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetSerializeAs(), "action.gone.formatlist");
    EXPECT_EQ(kept->GetDescription(), "Copy <files> & more");
    // Loading succeeds and the missing type surfaces in validation, as a single error that names
    // it.
    auto errors = read->ValidateProject(nullptr);
    ASSERT_EQ(errors->GetErrorCount(), 1);
    EXPECT_EQ(errors->GetValidationErrors(0)->GetErrors()[0],
              "Action=Action type \"action.gone.formatlist\" is not registered (is its package loaded?)");

    Save(read, Path("again" + extension));
    // Compared with the edited text and not with the first save, since the renamed type has to be
    // kept too.
    EXPECT_EQ(Bytes(Path("again" + extension)), text);
    const std::string other = Path(extension == ".kwp8" ? "other.kwx8" : "other.kwp8");
    // The writer may refuse by returning false or by throwing. Either is accepted, as long as an
    // exception names the type and no file is left behind.
    bool written = false;
    try {
      written = TProjectWriterFactory::CreateWriter(other)->WriteToFile(read, other, TEncoding::UTF8());
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("\"action.gone.formatlist\" is not registered"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(fs::exists(other));
  }
}

// What the load keeps but cannot use goes back where it stood when the project is saved in the
// format it was read in: unknown properties (plain, of several lines, a script; of the project
// and of an action) and blocks of unregistered types (in the project between its lists, below an
// action). A save into the other format leaves each out with a line that names it.
TEST_F(RealProjectFiles, UnknownPropertiesAndBlocksAreWrittenBackInTheirPlace) {
  // The XML writer follows this setting. UTF-8 lets the code below search and edit the saved bytes
  // as plain text.
  KWTest::TFileEncodingScope utf8("UTF-8");
  // Inserts lines before the first line from `from` on that starts with `anchor` after its
  // indentation, indented as that line.
  auto insert = [](std::string& text, size_t from, const std::string& anchor, const std::vector<std::string>& lines) {
    size_t at = from;
    for (;; ++at) {
      // A hit in the middle of a line does not count: the loop moves one character on and searches
      // again.
      at = text.find(anchor, at);
      ASSERT_NE(at, std::string::npos) << anchor;
      // For a hit in the first line rfind finds no line end and returns npos; adding 1 wraps that
      // to 0, the start of the text.
      const size_t start = text.rfind('\n', at) + 1;
      // The first character after the spaces must be the hit itself. With "  name = x" and the
      // anchor "name", both are at offset 2 of the line.
      if (text.find_first_not_of(' ', start) == at) break;
    }
    const size_t start = text.rfind('\n', at) + 1;
    // The new lines take over the anchor's indentation, as the writer would lay them out. Without
    // that the saved file could not match byte for byte.
    const std::string indent = text.substr(start, at - start);
    std::string added;
    for (const auto& line : lines) added += indent + line + "\r\n";
    text.insert(start, added);
  };
  struct Case {
    std::string Extension;
    std::string Action, List, Project; // where the action, the second list and the project's properties start
    std::vector<std::string> ProjectProperty, ActionProperty, ActionScript, ListBlock, ActionBlock;
    // The existing line that each insertion goes in front of.
    std::string ActionPropertyBefore, ActionScriptBefore, ActionBlockBefore;
  };
  const Case cases[] = {
      {".kwp8", "action.test.formatlist", "name = OnFailure", "name = \"Demo Build\"",
       {"futurestamp = 7"},
       {"futureoption = \"keep me\" +", "               \"and me\""},
       {"laterscript >", "beginscript", "  x = 1", "    y = 2", "endscript"},
       {"future.block", "begin", "  name = x", "  future.inner", "  begin", "  end", "end"},
       // Indented one step further than the action's "end" it stands before.
       {"  propertyset.future", "  begin", "    name = p", "  end"},
       "hideactionfromlog = ", "lines = ", "end\r\n"},
      {".kwx8", "<action.test.formatlist>", "<name>OnFailure</name>", "<name>",
       {"<futurestamp>7</futurestamp>"},
       {"<futureoption>keep me</futureoption>"},
       {"<laterscript>", "  <![CDATA[x = 1]]>", "</laterscript>"},
       {"<future.block>", "  <name>x</name>", "  <future.inner/>", "</future.block>"},
       // Indented one step further than the action's end tag it stands before.
       {"  <propertyset.future>", "    <name>p</name>", "  </propertyset.future>"},
       "<hideactionfromlog>", "<lines>", "</action.test.formatlist>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Extension);
    Save(MakeProject(), Path("p" + c.Extension));
    std::string text = Bytes(Path("p" + c.Extension));
    // The search for the action's own lines starts here, past the project and its variables, which
    // hold lines that look alike.
    const size_t action = text.find(c.Action);
    ASSERT_NE(action, std::string::npos);
    // These three insertions land behind the action's first line, so the offset in `action` stays
    // valid from one call to the next.
    insert(text, action, c.ActionBlockBefore, c.ActionBlock);
    insert(text, action, c.ActionScriptBefore, c.ActionScript);
    insert(text, action, c.ActionPropertyBefore, c.ActionProperty);
    // Before the second list's block.
    const std::string target = c.Extension == ".kwp8" ? "target\r\n" : "<target>";
    // Finds the second list by its name, then goes back to the nearest line that opens a list
    // block. Searching forward from the start would hit the first list.
    insert(text, text.rfind(target, text.find(c.List)), target, c.ListBlock);
    // Comes last because it shifts the text behind it; no offset found earlier is used after this.
    insert(text, 0, c.Project, c.ProjectProperty);
    const std::string file = Path("future" + c.Extension);
    std::ofstream(file, std::ios::binary) << text;

    auto read = Load(file);
    auto root = read->GetActionLists()->GetStartActionList()->GetRootAction();
    ASSERT_EQ(root->GetChildActionCount(), 1);
    // Unknown content does not demote the action: it is still an object of its registered class.
    ASSERT_TRUE(std::dynamic_pointer_cast<TFmtListAction>(root->GetChildAction(0)));
    // The unknown block between the lists is kept aside and is not counted as a list.
    ASSERT_EQ(read->GetActionLists()->GetCount(), 2);

    const std::string again = Path("again" + c.Extension);
    auto writer = TProjectWriterFactory::CreateWriter(again);
    ASSERT_TRUE(writer->WriteToFile(read, again, TEncoding::UTF8()));
    // Equality with the edited text proves both that the content was kept and that it went back to
    // its place among the known lines.
    EXPECT_EQ(Bytes(again), text);
    EXPECT_TRUE(writer->GetSaveWarnings().empty());

    // The other format carries none of them, and says so.
    const std::string other = Path(c.Extension == ".kwp8" ? "other.kwx8" : "other.kwp8");
    // A new writer, so that the warnings below come from this save alone.
    writer = TProjectWriterFactory::CreateWriter(other);
    ASSERT_TRUE(writer->WriteToFile(read, other, TEncoding::UTF8()));
    // The messages name the format the project was read from, not the one being written.
    const std::string format = c.Extension == ".kwp8" ? "text" : "XML";
    auto said = [&](const std::string& owner, const std::string& what, const std::string& name) {
      return owner + ": the " + what + " \"" + name + "\", read from a " + format +
             " project, can be written back only in that format and is left out";
    };
    const std::string owner = "action.test.formatlist \"Copy <files> & more\"";
    // The order matters in this comparison: the project's property, then the action's two
    // properties and its block, and last the project's own block. The description appears as plain
    // text, not escaped for XML.
    EXPECT_EQ(writer->GetSaveWarnings(),
              (std::vector<std::string>{said("project", "property", "futurestamp"), said(owner, "property", "futureoption"),
                                        said(owner, "property", "laterscript"),
                                        said(owner, "block of the unregistered type", "propertyset.future"),
                                        said("project", "block of the unregistered type", "future.block")}))
        << writer->GetSaveWarnings().size();
    const std::string written = Bytes(other);
    // The names must not appear in any form, so leaving out a block has to take its heading with
    // it.
    for (const char* name : {"futurestamp", "future.block", "futureoption", "laterscript", "propertyset.future"})
      EXPECT_EQ(written.find(name), std::string::npos) << name;
  }
}
