// A password that a build expands in the clear (into a plain variable, a program's arguments and
// an error message) reaches no output of the build: not the console, not the three exports, not
// a text column of the archive, not a byte of the archive's files.
#include <sqlite3.h>

#include "Core/CoreActions/ProjectText.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

constexpr const char* kSecret = "Kw8-hush-7731";

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every text and blob value of every table of the archive, as "table: value" lines.
std::vector<std::string> ArchiveTexts(const std::string& file) {
  std::vector<std::string> texts;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    ADD_FAILURE() << "cannot open " << file;
    return texts;
  }
  std::vector<std::string> tables;
  sqlite3_stmt* list = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &list, nullptr);
  while (sqlite3_step(list) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
  sqlite3_finalize(list);
  for (const auto& table : tables) {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &rows, nullptr) != SQLITE_OK) continue;
    while (sqlite3_step(rows) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(rows); ++c) {
        int type = sqlite3_column_type(rows, c);
        if (type != SQLITE_TEXT && type != SQLITE_BLOB) continue;
        const char* data = static_cast<const char*>(sqlite3_column_blob(rows, c));
        texts.push_back(table + ": " + std::string(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(rows, c))));
      }
    sqlite3_finalize(rows);
  }
  sqlite3_close(db);
  return texts;
}

class KWCmdSecretTest : public KWCmdTest {
protected:
  // A Run Script action (the file package's) whose OnExecute event is `text` in `language`.
  static TNode Script(const std::string& description, const std::string& language, const std::string& text) {
    return A("action.script.run", {{"description", description}},
             {A("action.script", {{"name", "OnExecute"}, {"script", text}, {"scriptlanguage", language}})});
  }
  // Runs the project with PW set to the secret and the three exports; checks that the console,
  // kwcmd's errors, the exports and the archive (every text and blob, every file of it) hold the
  // secret nowhere. Answers the run; `archiveTexts` gets the archive's texts.
  // `secret` is the value looked for, PW's unless the project reveals another.
  TRun RunAndExpectTheSecretNowhere(const std::string& project, std::vector<std::string>& archiveTexts,
                                    const std::string& secret = kSecret) {
    const std::string text = Path("log.txt"), xml = Path("log.xml"), html = Path("log.html");
    auto run = Kwcmd({"--var", std::string("PW=") + kSecret, "--export-log", "text:" + text, "--export-log",
                      "xml:" + xml, "--export-log", "html:" + html, project});
    auto holds = [&](const std::string& what) { return what.find(secret) != std::string::npos; };
    EXPECT_FALSE(holds(run.Out)) << run.Out;
    EXPECT_FALSE(holds(run.Err)) << run.Err;
    for (const auto& file : {text, xml, html}) {
      EXPECT_TRUE(fs::exists(file)) << file << "\n" << run.Err;
      EXPECT_FALSE(holds(ReadAll(file))) << file;
    }
    const std::string archive = fs::path(project).replace_extension(".kwl8").string();
    archiveTexts = ArchiveTexts(archive);
    EXPECT_FALSE(archiveTexts.empty());
    for (const auto& value : archiveTexts) EXPECT_FALSE(holds(value)) << value;
    for (const auto& file : {archive, archive + "-wal", archive + "-journal"})
      if (fs::exists(file)) { EXPECT_FALSE(holds(ReadAll(file))) << file; }
    return run;
  }
};

TEST_F(KWCmdSecretTest, ARevealedPasswordReachesNoConsoleExportOrArchive) {
  WithFilePackage();
  const std::string project = Path("secret.kwp8");
  Save(project,
       ProjectText({TList{"Default",
                          {A("action.variable.set", {{"description", "Set OUT"}, {"variablename", "OUT"},
                                                     {"newvalue", "prefix %PW% suffix"}}),
                           A("action.process.execute", {{"description", "Echo"}, {"programname", "/bin/echo"},
                                                        {"params", "secret=%PW% and %OUT%"}}),
                           A("action.raise", {{"description", "Raise"}, {"exceptionmessage", "failed with %PW%"}})},
                          {},
                          ""}},
                   {{"PW", "", "btPassword"}, {"OUT", ""}}));
  std::vector<std::string> texts;
  auto run = RunAndExpectTheSecretNowhere(project, texts);
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  // The build did reveal it: the program saw the value and the error was raised with it.
  EXPECT_NE(run.Out.find("secret=***** and prefix ***** suffix"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("failed with *****"), std::string::npos) << run.Out;
}

// Scripts in the three languages read a password no action expanded before, log it, copy it into
// a plain variable that is logged later, and hand it to programs started through WScript.Shell
// and os.system, which print it; the last script fails quoting it. Nothing of the build holds the
// value in the clear, and what the programs printed is in the log and the archive, masked, one
// message a line, as their actions' output.
TEST_F(KWCmdSecretTest, APasswordReadByScriptsAndPrintedByTheirProgramsIsMaskedEverywhere) {
  WithFilePackage();
  const std::string js = "WScript.SendLogMessage('js read ' + KWVars.PW);\r\n"
                         "KWVars.OUT = KWVars.PW;\r\n"
                         "var sh = new ActiveXObject('WScript.Shell');\r\n"
                         "sh.Run('sh -c \"echo js-run=$1; echo js-err=$1 >&2\" x ' + KWVariables.GetVariable('PW'), 0, true);";
  const std::string vbs = "Action.SendLogMessage \"vbs read \" & PW\r\n"
                          "Set sh = CreateObject(\"WScript.Shell\")\r\n"
                          "sh.Run \"sh -c \"\"echo vbs-run=$1\"\" x \" & KWVars.PW, 0, True";
  const std::string py = "import os\r\n"
                         "pw = KWVariables.GetVariable('PW')\r\n"
                         "print('py read', pw)\r\n"
                         "os.system('echo py-system=' + pw + '; echo py-system-err=' + pw + ' >&2')\r\n"
                         "raise ValueError('py failed with ' + pw)";
  const std::string project = Path("scripts.kwp8");
  Save(project, ProjectText({TList{"Default",
                                   {Script("JS", "JavaScript", js),
                                    A("action.variable.set", {{"description", "Show"}, {"variablename", "LOG"},
                                                              {"newvalue", "copy is %OUT%"}}),
                                    Script("VBS", "VBScript", vbs), Script("PY", "Python", py)},
                                   {},
                                   ""}},
                            {{"PW", "", "btPassword"}, {"OUT", ""}, {"LOG", ""}}));
  std::vector<std::string> texts;
  auto run = RunAndExpectTheSecretNowhere(project, texts);
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  for (const char* line : {"js read *****", "vbs read *****", "py read *****", "Variable LOG set to: copy is *****",
                           "js-run=*****", "js-err=*****", "vbs-run=*****", "py-system=*****", "py-system-err=*****"})
    EXPECT_NE(run.Out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << run.Out;
  EXPECT_NE(run.Err.find("py failed with *****"), std::string::npos) << run.Err;
  for (const char* printed : {"js-run=*****", "vbs-run=*****", "py-system=*****"})
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(printed) != std::string::npos; }))
        << printed;
}

// The run-as password of a program action, stored encrypted in the project, read by a BeforeAction
// script in each language and logged: the value joins the build's secrets as the script reads it,
// so the script's line, a variable copied from it and logged by a later action, and every export
// and archive row show it masked. No action expands it before the scripts.
TEST_F(KWCmdSecretTest, APasswordPropertyReadByAScriptIsMaskedEverywhere) {
  constexpr const char* kToken = "Run-as-Tok3n-5519";
  constexpr const char* kPhrase = "run-as phrase of this farm";
  fs::create_directories(Path("common/Orvel/Kilnworth8"));
  std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
      << "[KnownPackages]\n" << KW_TEST_BIN_DIR << "/KWFile.so=File actions\n"
      << "[Kilnworth\\Encryption]\nRunAsPassPhrase=" << kPhrase << "\n";
  const std::string stored = TCryptoUtils::EncryptStringWithKey(TCryptoAlgorithm::Blowfish, kToken, kPhrase);
  const struct {
    const char* Description;
    const char* Language;
    const char* Script;
    const char* Line;
  } cases[] = {
      {"JS", "JavaScript",
       "Action.SendLogMessage('js read ' + Action.ImpersonateToken);\r\nKWVars.OUT = 'copy ' + Action.ImpersonateToken;",
       "js read *****"},
      {"VBS", "VBScript", "Action.SendLogMessage \"vbs read \" & Action.ImpersonateToken", "vbs read *****"},
      {"PY", "Python", "print('py read', Action.ImpersonateToken)", "py read *****"},
  };
  std::vector<TNode> actions;
  for (const auto& c : cases)
    actions.push_back(A("action.process.execute",
                        {{"description", c.Description}, {"programname", "/bin/true"}, {"impersonatetoken", stored}},
                        {A("action.script", {{"name", "BeforeAction"}, {"script", c.Script}, {"scriptlanguage", c.Language}})}));
  actions.push_back(A("action.variable.set", {{"description", "Show"}, {"variablename", "LOG"}, {"newvalue", "%OUT%"}}));
  const std::string project = Path("property.kwp8");
  Save(project, ProjectText({TList{"Default", actions, {}, ""}}, {{"PW", "", "btPassword"}, {"OUT", ""}, {"LOG", ""}}));
  std::vector<std::string> texts;
  auto run = RunAndExpectTheSecretNowhere(project, texts, kToken);
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  for (const auto& c : cases) EXPECT_NE(run.Out.find(std::string(c.Line) + "\n"), std::string::npos) << c.Line << "\n" << run.Out;
  EXPECT_NE(run.Out.find("Variable LOG set to: copy *****\n"), std::string::npos) << run.Out;
}

// Scripts run inside kwcmd: what they write to its descriptors 1 and 2 (a raw write, a file opened
// on /proc/self/fd, a program that inherits them) would reach its console past the log's masking.
// Those descriptors are the build's while it runs: each line is one in the log of the action that
// wrote it, masked, and kwcmd's own output never holds the password.
TEST_F(KWCmdSecretTest, WhatScriptsWriteToTheProcesssOwnDescriptorsIsMaskedInTheLogOfTheirAction) {
  WithFilePackage();
  const std::string project = Path("descriptors.kwp8");
  Save(project,
       ProjectText({TList{"Default",
                          {Script("Py write", "Python",
                                  "import os\r\n"
                                  "pw = KWVariables.GetVariable('PW')\r\n"
                                  "os.write(1, ('py-fd1=' + pw + '\\n').encode())\r\n"
                                  "os.write(2, ('py-fd2=' + pw + '\\n').encode())"),
                           Script("Py system", "Python",
                                  "import ctypes\r\n"
                                  "pw = KWVariables.GetVariable('PW')\r\n"
                                  "ctypes.CDLL(None).system(('echo py-system=' + pw).encode())"),
                           Script("VBS", "VBScript",
                                  "Set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n"
                                  "Set f = fso.OpenTextFile(\"/proc/self/fd/1\", 8)\r\n"
                                  "f.WriteLine \"vbs-fd1=\" & KWVars.PW\r\n"
                                  "f.Close"),
                           Script("JS", "JavaScript",
                                  "var fso = new ActiveXObject('Scripting.FileSystemObject');\r\n"
                                  "var f = fso.OpenTextFile('/proc/self/fd/2', 8, true);\r\n"
                                  "f.WriteLine('js-fd2=' + KWVars.PW);\r\n"
                                  "f.Close();")},
                          {},
                          ""}},
                   {{"PW", "", "btPassword"}}));
  std::vector<std::string> texts;
  auto run = RunAndExpectTheSecretNowhere(project, texts);
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // Standard error's lines are errors, as a program's are.
  const auto lines = Lines(run.Out);
  for (const char* line : {"[Running] Information Py write: py-fd1=*****", "[Running] Error Py write: py-fd2=*****",
                           "[Running] Information Py system: py-system=*****", "[Running] Information VBS: vbs-fd1=*****",
                           "[Running] Error JS: js-fd2=*****"})
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line << "\n" << run.Out;
  const auto messages = ArchiveMessages(fs::path(project).replace_extension(".kwl8").string());
  for (const char* message : {"Py write|0|py-fd1=*****", "Py write|3|py-fd2=*****", "Py system|0|py-system=*****",
                              "VBS|0|vbs-fd1=*****", "JS|3|js-fd2=*****"})
    EXPECT_EQ(std::count(messages.begin(), messages.end(), message), 1) << message;
  const std::string text = ReadAll(Path("log.txt"));
  for (const char* line : {"py-fd1=*****", "py-fd2=*****", "py-system=*****", "vbs-fd1=*****", "js-fd2=*****"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

} // namespace
