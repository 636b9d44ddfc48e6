/*
 * Exercises the actions that create, read and extend text files, and the one that picks a field
 * out of a text. Files are prepared and checked as raw bytes, so encodings, marks and line breaks
 * all show in the comparison. Many tests run one action several times with a single property
 * changed, so the runs build on each other and their order matters. One test forks, to give the
 * action a write that fails.
 */
#include "KWFile3TestSupport.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>

using namespace Orvel;
using namespace Orvel::Testing;
using namespace std::string_literals;

namespace {

using KWTextFileTest = TKWFile3Test;

const std::string kUtf8Mark = "\xEF\xBB\xBF";
const std::string kUtf16Mark = "\xFF\xFE";

// Gives little-endian UTF-16 without a mark: b becomes the bytes 62 00. It holds for ASCII only,
// since each byte is taken as a whole character.
std::string Utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST_F(KWTextFileTest, CreateWritesTheEncodingAndMarkAsked) {
  struct Case {
    const char* encoding;
    bool bom;
    std::string bytes;
  };
  // The second letter is C3 A9 in UTF-8, E9 in ANSI, E9 00 in little-endian and 00 E9 in
  // big-endian UTF-16. ANSI gets no mark even when one is asked for. The s suffix keeps the zero
  // bytes, at which a plain literal would end.
  for (const Case& c : {Case{"UTF8", true, kUtf8Mark + "h\xC3\xA9"}, Case{"UTF8", false, "h\xC3\xA9"},
                        Case{"ANSI", true, "h\xE9"}, Case{"UTF16", true, kUtf16Mark + "h\0\xE9\0"s},
                        Case{"UFT16BE", true, "\xFE\xFF\0h\0\xE9"s}}) {
    // The folders do not exist beforehand, so the action has to make them. The suffix keeps the
    // two UTF8 cases in separate files, as creating over an existing one fails.
    const std::string path = P(std::string("sub/dir/") + c.encoding + (c.bom ? "bom" : "") + ".txt");
    auto a = Make("action.textfile.create", {{"NewFileName", path}, {"FileContents", "h\xC3\xA9"},
                                             {"Encoding", c.encoding}, {"WriteBOM", c.bom ? "True" : "False"}});
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_EQ(ReadBytes(path), c.bytes) << c.encoding;
  }
}

TEST_F(KWTextFileTest, CreateLeavesAnExistingFileUnlessToldToOverwrite) {
  const std::string path = P("exists.txt");
  WriteBytes(path, "old");
  auto a = Make("action.textfile.create", {{"NewFileName", path}, {"FileContents", "new"}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("ERROR - File already exists: " + path, TStatusTag::Error));
  EXPECT_EQ(ReadBytes(path), "old");
  SetPropAsString(*a, "OverwriteExisting", "True");
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(ReadBytes(path), "new");
}

TEST_F(KWTextFileTest, ReadEscapesReferencesAndDropsNuls) {
  AddVar("TEXT", btString);
  const std::string path = P("in.txt");
  WriteBytes(path, "100%\r\n$(X)\0!"s);
  auto a = Make("action.textfile.read", {{"FileName", path}, {"KWVariable", "TEXT"}, {"PutContentsInVar", "True"}});
  ASSERT_TRUE(Run(a)) << Dump();
  // Percent and dollar signs are doubled so that a later expansion of the variable gives the
  // original text back. The zero byte before the exclamation mark is gone.
  EXPECT_EQ(Var("TEXT"), "100%%\r\n$$(X)!");
  EXPECT_TRUE(Logged("Successfully read file " + path, TStatusTag::Success));
  SetPropAsString(*a, "EscapeVariables", "False");
  ASSERT_TRUE(Run(a));
  // With escaping off the signs stay single, but the zero byte is dropped all the same.
  EXPECT_EQ(Var("TEXT"), "100%\r\n$(X)!");

  auto missing = Make("action.textfile.read", {{"FileName", P("none.txt")}});
  EXPECT_FALSE(Run(missing));
  EXPECT_TRUE(Logged("ERROR - File does not exists: " + P("none.txt"), TStatusTag::Error));
}

TEST_F(KWTextFileTest, OnReadLineSeesEachEscapedLineAndCannotFailTheRead) {
  AddVar("TEXT", btString);
  const std::string path = P("lines.txt");
  WriteBytes(path, "50%\r\n$(Y)\nlast\n");
  auto a = Make("action.textfile.read", {{"FileName", path}, {"KWVariable", "TEXT"}, {"PutContentsInVar", "True"}});
  // The text is never run: the context's hook below answers in place of a script engine.
  a->GetScriptByName("OnReadLine")->SetScript("anything");
  auto context = std::make_shared<TRecordingContext>();
  std::vector<std::string> seen;
  context->OnExecuteScript = [&](const std::shared_ptr<IKWAction>& action, const std::string& name, Variant&) {
    if (name != "OnReadLine") return false;
    auto params = action->GetScriptByName(name)->GetParams();
    seen.push_back(params->GetParamByName("LineText")->GetValue().AsString());
    EXPECT_FALSE(params->GetParamByName("Action")->GetValue().IsEmpty()) << "the action is handed to the script";
    return false; // a failing script
  };
  // The steps are called by hand, so that the action gets the context that carries the hook.
  Context = context;
  a->StartAction(Context);
  const bool ok = a->DoExecute();
  a->EndAction(ok);
  EXPECT_TRUE(ok) << Dump();
  // Both kinds of line break end a line, and the one at the end adds no fourth call.
  EXPECT_EQ(seen, (std::vector<std::string>{"50%%", "$$(Y)", "last"}));
}

TEST_F(KWTextFileTest, AppendKeepsTheEncodingTheFileHas) {
  struct Case {
    std::string before;
    const char* encoding; // of the action, used only for an empty file
    std::string after;
  };
  // A break is put before the new text even where the file already ends in one. The UTF-16 mark of
  // the file overrules the action's ANSI. An empty file gets neither a break nor a mark, just the
  // text in the action's encoding.
  for (const Case& c : {Case{"a\r\n", "ANSI", "a\r\n\r\nb"},
                        Case{kUtf16Mark + Utf16("a"), "ANSI", kUtf16Mark + Utf16("a\r\nb")},
                        Case{"", "UTF16", Utf16("b")}}) {
    const std::string path = P("append.txt");
    WriteBytes(path, c.before);
    auto a = Make("action.textfile.write", {{"FileName", path}, {"NewContent", "b"}, {"Encoding", c.encoding}});
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_EQ(ReadBytes(path), c.after);
    EXPECT_TRUE(Logged("Written new content to end of text file " + path, TStatusTag::Success));
  }
}

TEST_F(KWTextFileTest, PrependParksTheOldFileUnderAFreeNameAndLeavesNone) {
  const std::string path = P("file.txt");
  WriteBytes(path, kUtf16Mark + Utf16("old"));
  // Occupies the first name the action would try, so it has to go on to temp1 and leave this file
  // alone.
  WriteBytes(P("file.temp0"), "someone else's");
  auto a = Make("action.textfile.write", {{"FileName", path}, {"NewContent", "new"}, {"WriteToPosition", "toStart"}});
  ASSERT_TRUE(Run(a)) << Dump();
  // The mark stays at the very front, once, and the new text takes the encoding of the old.
  EXPECT_EQ(ReadBytes(path), kUtf16Mark + Utf16("new\r\nold"));
  EXPECT_EQ(ReadBytes(P("file.temp0")), "someone else's");
  EXPECT_FALSE(fs::exists(P("file.temp1")));
}

TEST_F(KWTextFileTest, EmptyContentAndMissingFiles) {
  const std::string path = P("none.txt");
  // The file is missing in all these runs until the last one creates it. Empty content is dealt
  // with before that is noticed: it is a warning by default and an error once IgnoreNoContent is
  // off.
  auto a = Make("action.textfile.write", {{"FileName", path}, {"NewContent", ""}});
  EXPECT_TRUE(Run(a));
  EXPECT_TRUE(Logged("Nothing to write", TStatusTag::Warning));
  SetPropAsString(*a, "IgnoreNoContent", "False");
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Nothing to write", TStatusTag::Error));

  SetPropAsString(*a, "NewContent", "x");
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("ERROR - File doesn't exist: " + path, TStatusTag::Error));
  SetPropAsString(*a, "CreateIfNotExists", "True");
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(ReadBytes(path), "x"); // ANSI: no mark
}

// A replacement whose write fails (the file-size limit) keeps the old file whole. The action
// runs in a child process, so the limit and the ignored signal stay there.
TEST_F(KWTextFileTest, AFailedOverwriteKeepsTheOldFile) {
  const std::string path = P("keep.txt");
  const std::string old(1000, 'o');
  WriteBytes(path, old);
  auto a = Make("action.textfile.write", {{"FileName", path}, {"NewContent", std::string(8192, 'n')},
                                          {"WriteToPosition", "toOverwrite"}});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal ends the process. Ignored, it lets the write return an error that the
    // action can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit of 4096 bytes lies between the 1000 of the old file and the 8192 of the new
    // content.
    struct rlimit limit {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Leaves at once, without the exit handlers and buffered output inherited from the test
    // process. The codes tell the parent how the run went.
    _exit(Run(a) ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal must not pass for an action that failed in order.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the write should have failed";
  EXPECT_EQ(ReadBytes(path), old);
  for (const auto& e : fs::directory_iterator(Dir)) EXPECT_EQ(e.path().filename(), "keep.txt") << "a temporary is left";
}

TEST_F(KWTextFileTest, GetTextAtIndexPicksOneField) {
  AddVar("OUT", btString);
  struct Case {
    const char* text;
    const char* sep;
    const char* line;
    int index;
    std::string expected; // empty: fails with the index message
    int failedIndex;
  };
  // Indexes count from zero, so in a,b,,c index 2 is the empty field, which is reported as not
  // found just like index 5 beyond the end. The comma is the custom separator when none is set.
  for (const Case& c : {Case{"a,b,,c", "tlsCustom", "tlFirst", 0, "a", 0}, Case{"a,b,,c", "tlsCustom", "tlLast", 0, "c", 0},
                        Case{"a,b,,c", "tlsCustom", "tlIndex", 2, "", 2}, Case{"x\r\ny\r\n", "tlsCRLF", "tlIndex", 1, "y", 0},
                        Case{"x\r\ny", "tlsCRLF", "tlIndex", 5, "", 5}, Case{"p\tq", "tlsTab", "tlLast", 0, "q", 0}}) {
    auto a = Make("action.textlist.getline", {{"SourceText", c.text}, {"LineSepType", c.sep}, {"LineToGet", c.line},
                                              {"LineIndex", std::to_string(c.index)}, {"OutVariable", "OUT"}});
    const bool ok = Run(a);
    if (c.expected.empty()) {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_TRUE(Logged("Not text was found at index [" + std::to_string(c.failedIndex) + "]", TStatusTag::Error)) << Dump();
    } else {
      ASSERT_TRUE(ok) << Dump();
      EXPECT_EQ(Var("OUT"), c.expected) << c.text << " " << c.line;
    }
  }
  auto empty = Make("action.textlist.getline", {{"OutVariable", "OUT"}});
  EXPECT_FALSE(Run(empty));
  // No LineToGet was given, so the message also shows that the first line is the default.
  EXPECT_TRUE(Logged("Unable to read line [First]. No text was provided.", TStatusTag::Error));
}

} // namespace
