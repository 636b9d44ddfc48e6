// kwcmd and its log archive: what the archive keeps of a build when an export or a read of the
// archive fails or the archive is found damaged, and what kwcmd says when the archive or an export
// cannot be written.
#include <sys/mount.h>

#include "KWCmdFixture.h"

namespace {

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A project of one main list holding `actions` (text blocks), with the variable V.
std::string ProjectText(const std::vector<std::string>& actions) {
  std::string text = "project\r\nbegin\r\n  target\r\n  begin\r\n    name = Default\r\n    rootaction\r\n    begin\r\n";
  for (const auto& a : actions) text += a;
  return text + "    end\r\n  end\r\n  variables\r\n  begin\r\n    variable\r\n    begin\r\n      name = V\r\n"
                "    end\r\n  end\r\nend\r\n";
}

std::string SetV(const std::string& description) {
  return "      action.variable.set\r\n      begin\r\n        description = \"" + description +
         "\"\r\n        variablename = V\r\n        newvalue = x\r\n      end\r\n";
}

std::string Command(const std::string& description, const std::string& command) {
  return "      action.doscmd.execute\r\n      begin\r\n        command = \"" + command + "\"\r\n        description = \"" +
         description + "\"\r\n      end\r\n";
}

// Where kwcmd meets a full file system: a small tmpfs mounted on a folder when this process may
// mount one, else a file-size limit on kwcmd (every file it writes stops growing at the limit).
// Either way the failure comes at the same amount of data on every run.
class TFullFileSystem {
public:
  TFullFileSystem(const std::string& folder, size_t bytes) : Folder(folder) {
    fs::create_directories(folder);
    Mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                      ("size=" + std::to_string(bytes)).c_str()) == 0;
  }
  ~TFullFileSystem() {
    if (Mounted) ::umount2(Folder.c_str(), MNT_DETACH);
  }
  // Fills what is left of the tmpfs, so the next write fails.
  void Fill() const {
    if (!Mounted) return;
    std::ofstream filler(Folder + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  // The limit kwcmd runs under when nothing could be mounted.
  rlim_t Limit(rlim_t bytes) const { return Mounted ? RLIM_INFINITY : bytes; }
  // Why SQLite says a write of the archive fails there.
  std::string Reason() const { return Mounted ? "database or disk is full" : "disk I/O error"; }

  std::string Folder;
  bool Mounted = false;
};

class KWCmdArchive : public KWCmdTest {};

TEST_F(KWCmdArchive, AFailedExportLogActionLeavesTheBuildRecordWhole) {
  std::ofstream(Path("p.kwp8")) << ProjectText(
      {"      action.log.export\r\n      begin\r\n        description = Export\r\n"
       "        outputfile = \"/nonexistent/dir/log.txt\"\r\n        exportformat = efText\r\n"
       "        ignorefailure = \"true\"\r\n      end\r\n",
       SetV("After one"), SetV("After two")});
  const std::string exported = Path("out.txt");
  auto run = Kwcmd({"--export-log", "text:" + exported, Path("p.kwp8")});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(run.Err.empty()) << run.Err;
  ASSERT_EQ(Archives().size(), 1u);
  const std::string archive = Archives()[0];

  // The export's own error is in its messages, the later actions ran to their ends, and so did
  // the build.
  auto errors = ArchiveRows(archive, "SELECT m.Message FROM KWMessages m JOIN KWLog l ON l.LogID = m.ParentID "
                              "WHERE l.ItemName = 'Export' AND m.Tag = 3");
  ASSERT_FALSE(errors.empty()) << "the export's error is recorded";
  EXPECT_NE(errors[0].find("Error Exporting Log"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("/nonexistent/dir/log.txt"), std::string::npos) << "names the file\n" << errors[0];
  // A folder that does not exist is the user's setting, not a fault of the engine.
  EXPECT_EQ(run.Out.find("Unhandled Exception"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("Please report"), std::string::npos) << run.Out;
  EXPECT_EQ(ArchiveRows(archive, "SELECT ItemName, Status, EndTime IS NOT NULL FROM KWLog WHERE LogType = 3 ORDER BY LogID"),
            (std::vector<std::string>{"Export|7|1", "After one|5|1", "After two|5|1"}));
  EXPECT_EQ(ArchiveRows(archive, "SELECT EndTime IS NOT NULL, Result, BuildStopped FROM KWBuildHistory"),
            std::vector<std::string>{"1|1|0"});

  const std::string text = ReadAll(exported);
  for (const char* line : {"Action : Export [Error Ignored]", "Error Exporting Log", "Action : After one [Completed]",
                           "Action : After two [Completed]"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// A read of the archive that fails while the build runs (the Export Log action's, made to fail as
// a failed read of the disk does by the test package's action) fails that action alone: every
// later record reaches the archive, and kwcmd exits as the build ended, with no archive failure.
TEST_F(KWCmdArchive, AFailedReadOfTheArchiveFailsOnlyTheActionThatRead) {
  WithPackages({{"KWTestActionsPackage.so", "Test actions"}});
  struct TCase {
    bool IgnoreFailure;
    int Status;
    std::vector<std::string> Rows; // the actions' names, statuses and whether they ended
    std::string Build;             // the build's end, result and stop
  };
  const TCase cases[] = {
      {true, 0, {"Before|5|1", "Fail the read|5|1", "Export|7|1", "After one|5|1", "After two|5|1"}, "1|1|0"},
      {false, 1, {"Before|5|1", "Fail the read|5|1", "Export|6|1"}, "1|0|0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.IgnoreFailure ? "the failure ignored" : "the failure failing the build");
    for (const auto& archive : Archives()) fs::remove(archive);
    std::ofstream(Path("p.kwp8")) << ProjectText(
        {SetV("Before"), "      action.test.failarchiveread\r\n      begin\r\n        description = \"Fail the read\"\r\n      end\r\n",
         "      action.log.export\r\n      begin\r\n        description = Export\r\n        outputfile = \"" + Path("log.txt") +
             "\"\r\n        exportformat = efText\r\n        ignorefailure = \"" + (c.IgnoreFailure ? "true" : "false") +
             "\"\r\n      end\r\n",
         SetV("After one"), SetV("After two")});
    auto run = Kwcmd({Path("p.kwp8")});
    EXPECT_EQ(run.Status, c.Status) << run.Out << run.Err;
    EXPECT_EQ(run.Err.find("log archive"), std::string::npos) << run.Err;
    if (c.Status == 0) {
      EXPECT_EQ(run.Err, "");
      EXPECT_EQ(Lines(run.Out).back(), "Build succeeded (OK)");
    } else {
      auto errors = Lines(run.Err);
      ASSERT_EQ(errors.size(), 1u) << run.Err;
      EXPECT_EQ(errors[0], "kwcmd: the build failed: action \"Export\" failed: Error Exporting Log : disk I/O error");
    }
    ASSERT_EQ(Archives().size(), 1u);
    const std::string archive = Archives()[0];
    EXPECT_EQ(ArchiveRows(archive, "SELECT ItemName, Status, EndTime IS NOT NULL FROM KWLog WHERE LogType = 3 ORDER BY LogID"),
              c.Rows);
    EXPECT_EQ(ArchiveRows(archive, "SELECT EndTime IS NOT NULL, Result, BuildStopped FROM KWBuildHistory"),
              std::vector<std::string>{c.Build});
    auto why = ArchiveRows(archive, "SELECT m.Message FROM KWMessages m JOIN KWLog l ON l.LogID = m.ParentID "
                                    "WHERE l.ItemName = 'Export' AND m.Tag = 3");
    ASSERT_FALSE(why.empty()) << "the export's failure is recorded";
    EXPECT_NE(why[0].find("disk I/O error"), std::string::npos) << why[0];
  }
}

// A damaged archive that the build only meets once it runs (here the index of the history, which
// the open does not read and the build's start writes) is set aside as at the open, with one
// warning line, and the build is recorded in a fresh one: exit 0, no write failure.
TEST_F(KWCmdArchive, AnArchiveFoundDamagedWhileTheBuildRunsIsSetAsideAndTheBuildGoesOnInAFreshOne) {
  std::ofstream(Path("d.kwp8")) << ProjectText({SetV("One"), SetV("Two"), SetV("Three")});
  ASSERT_EQ(Kwcmd({Path("d.kwp8")}).Status, 0);
  const std::string archive = Path("d.kwl8");
  LogTest::DamagePage(archive, "SELECT rootpage FROM sqlite_master WHERE name = 'KWBuildHistory BuildID Index'");
  auto run = Kwcmd({Path("d.kwp8")});
  EXPECT_EQ(run.Status, 0) << run.Err;
  auto errors = Lines(run.Err);
  ASSERT_EQ(errors.size(), 1u) << run.Err;
  EXPECT_EQ(errors[0].rfind("kwcmd: warning: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("is corrupt"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(Path("d.1.kwl8")), std::string::npos) << "says where the file went\n" << errors[0];
  EXPECT_EQ(Lines(run.Out).back(), "Build succeeded (OK)");
  EXPECT_TRUE(fs::exists(Path("d.1.kwl8")));
  EXPECT_EQ(ArchiveRows(archive, "SELECT EndTime IS NOT NULL, Result, BuildStopped FROM KWBuildHistory"),
            std::vector<std::string>{"1|1|0"});
  EXPECT_EQ(ArchiveRows(archive, "SELECT ItemName, Status FROM KWLog WHERE LogType = 3 ORDER BY LogID"),
            (std::vector<std::string>{"One|5", "Two|5", "Three|5"}));
  EXPECT_EQ(ArchiveRows(archive, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST_F(KWCmdArchive, ABuildWhoseArchiveCannotBeWrittenRunsOnAndExitsWithTheReason) {
  WithFilePackage();
  std::ofstream(Path("big.kwp8")) << ProjectText({Command("Talk", "seq 1 40000"), SetV("Last")});
  TFullFileSystem full(Path("full"), 256 * 1024);
  FileSizeLimit = full.Limit(256 * 1024);
  const std::string archive = (full.Mounted ? full.Folder : Dir) + "/big.kwl8";
  auto run = Kwcmd({"--log", archive, Path("big.kwp8")});
  EXPECT_EQ(run.Status, 5) << run.Err;
  auto errors = Lines(run.Err);
  ASSERT_EQ(errors.size(), 1u) << run.Err;
  const std::string expected = "kwcmd: unable to write the log archive " + archive + ": ";
  EXPECT_EQ(errors[0].rfind(expected, 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(full.Reason()), std::string::npos) << errors[0];
  EXPECT_EQ(errors[0].find("INSERT"), std::string::npos) << "the reason, not the statement: " << errors[0];
  // The build itself went on to its end.
  EXPECT_NE(run.Out.find("40000\n"), std::string::npos);
  EXPECT_NE(run.Out.find("[Completed] Success Last\n"), std::string::npos) << run.Out.substr(run.Out.size() - 300);
  ASSERT_FALSE(run.Out.empty());
  EXPECT_EQ(Lines(run.Out).back(), "Build succeeded, log archive failed (LOGFILEPROBLEM)");
}

TEST_F(KWCmdArchive, AnExportThatFailsPartWayLeavesTheOldFileAndNoPart) {
  WithFilePackage();
  // One line of output with 30,000 carriage returns: a single row of the archive, but each one
  // ends a line of the text export, so the export is many times larger than the archive.
  std::ofstream(Path("crs.txt"), std::ios::binary) << std::string(30000, '\r') << "\n";
  std::ofstream(Path("crs.kwp8")) << ProjectText({Command("Carriage returns", "cat crs.txt")});
  TFullFileSystem full(Path("full"), 256 * 1024);
  const std::string exported = full.Folder + "/log.txt";
  std::ofstream(exported) << "the last build's log";
  full.Fill();
  FileSizeLimit = full.Limit(256 * 1024);
  // The page of an HTML export stays small (its lines are not indented), so only a file system
  // that takes nothing more makes it fail: at the page, or, with the temporary folder there too,
  // at the XML it is made from.
  std::vector<std::pair<std::string, std::string>> cases{{"text", ""}};
  if (full.Mounted) cases.insert(cases.end(), {{"html", ""}, {"html", "TMPDIR=" + full.Folder}});
  for (const auto& [format, environment] : cases) {
    ExtraEnvironment.clear();
    if (!environment.empty()) ExtraEnvironment.push_back(environment);
    auto run = Kwcmd({"--export-log", format + ":" + exported, Path("crs.kwp8")});
    EXPECT_EQ(run.Status, 5) << format << " " << environment << "\n" << run.Err;
    auto errors = Lines(run.Err);
    ASSERT_EQ(errors.size(), 1u) << run.Err;
    EXPECT_EQ(errors[0].rfind("kwcmd: unable to export the log to " + exported + ": ", 0), 0u) << errors[0];
    EXPECT_EQ(ReadAll(exported), "the last build's log") << format;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(full.Folder)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    const std::vector<std::string> kept =
        full.Mounted ? std::vector<std::string>{"filler", "log.txt"} : std::vector<std::string>{"log.txt"};
    EXPECT_EQ(left, kept)
        << format << " " << environment << ": no part of the new export is left";
  }
}

} // namespace
