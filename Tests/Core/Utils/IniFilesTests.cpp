/*
 * Fixes the reading and writing rules of two ini file classes, down to the bytes on disk.
 * TMemIniFile is saved with UpdateFile, while the writes of TOrvelIniFile are expected in the file
 * right after each call, with foreign lines such as comments left alone. Every test gets its own
 * folder from the IniTest fixture, which removes it in TearDown. The last test kills child
 * processes while they save and reads what they left.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Core/Utils/Orvel.Core.Classes.IniFile.h"
#include "Core/Utils/Orvel.Core.Rtl.IniFiles.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

class IniTest : public testing::Test {
protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time in separate processes
    // out of each other's files.
    dir = fs::temp_directory_path() / ("kw-ini-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(const char* name) const { return (dir / name).string(); }
  // Reads without any conversion, so a changed line end or encoding mark makes a comparison fail.
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path dir;
};

} // namespace

TEST_F(IniTest, ReadingRulesOfTheMemoryFile) {
  TMemIniFile ini(std::string(KW_TEST_FIXTURES_DIR) + "/Ini/rules.ini");
  TStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections.ToVector(), (std::vector<std::string>{"Paths", "Other"})) << "repeated sections merge";
  EXPECT_EQ(ini.ReadString("PATHS", "root", "-"), "second") << "the last duplicate wins";
  EXPECT_EQ(ini.ReadString("paths", "Extra", "-"), "2");
  // Quotes are part of the value and are not stripped.
  EXPECT_EQ(ini.ReadString("Paths", "Quoted", "-"), "\"x y\"");
  EXPECT_EQ(ini.ReadString("Paths", "Bare", "default"), "default") << "a key without value reads the default";
  EXPECT_EQ(ini.ReadString("Paths", "stray", "-"), "-") << "lines before the first section are ignored";
  TStringList values;
  ini.ReadSectionValues("Paths", values);
  EXPECT_EQ(values[0], "Root=C:\\a = b") << "split at the first '=', blanks trimmed around it";
  EXPECT_EQ(ini.ReadInteger("Other", "k", 0), 1);
}

TEST_F(IniTest, TypedValuesAndTheWriteBackForm) {
  TMemIniFile ini(File("new.ini"), TIniEncoding::UTF8);
  ini.WriteString("Hex", "a", "0x1F");
  ini.WriteString("Hex", "b", "$1F");
  ini.WriteString("Hex", "c", "0x");
  ini.WriteString("Hex", "d", "word");
  // 0x and $ both introduce a hex number: 1F is 1 * 16 + 15 = 31. A prefix without digits is no
  // number, so c gives the default -1.
  EXPECT_EQ(ini.ReadInteger("Hex", "a", -1), 31);
  EXPECT_EQ(ini.ReadInteger("Hex", "b", -1), 31);
  EXPECT_EQ(ini.ReadInteger("Hex", "c", -1), -1);
  EXPECT_EQ(ini.ReadBool("Hex", "d", true), true);
  ini.WriteBool("Flags", "On", true);
  // The long value has to come back whole, both in the bytes and through a second object.
  std::string big(10000, 'v');
  ini.WriteString("Flags", "Big", big);
  ini.UpdateFile();
  // The new UTF-8 file begins with the three-byte mark, true is stored as 1, and a blank line
  // follows each section, the last one too.
  EXPECT_EQ(Bytes(File("new.ini")),
            "\xEF\xBB\xBF[Hex]\r\na=0x1F\r\nb=$1F\r\nc=0x\r\nd=word\r\n\r\n[Flags]\r\nOn=1\r\nBig=" + big + "\r\n\r\n");
  TMemIniFile again(File("new.ini"), TIniEncoding::UTF8);
  EXPECT_EQ(again.ReadString("Flags", "Big", ""), big);

  // A file that had no mark is written back without one; text without a mark is Windows-1252.
  { std::ofstream(File("ansi.ini"), std::ios::binary) << "[S]\r\nName=Caf\xE9\r\n"; }
  // The stream above is closed at the end of its block, so the text is on disk before it is read
  // here.
  TMemIniFile ansi(File("ansi.ini"));
  // In memory the text is UTF-8: the single byte E9 becomes C3 A9, and the save below turns it
  // back into E9.
  EXPECT_EQ(ansi.ReadString("S", "Name", ""), "Caf\xC3\xA9");
  ansi.WriteString("S", "X", "1");
  ansi.UpdateFile();
  EXPECT_EQ(Bytes(File("ansi.ini")), "[S]\r\nName=Caf\xE9\r\nX=1\r\n\r\n");
}

TEST_F(IniTest, ProfileFilesKeepTheirOtherLines) {
  { std::ofstream(File("p.ini"), std::ios::binary) << "; keep me\r\n[A]\r\nx=1\r\n\r\n; and me\r\n[B]\r\ny=2\r\n"; }
  TOrvelIniFile ini(File("p.ini"));
  EXPECT_EQ(ini.ReadString("a", "X", ""), "1");
  ini.WriteString("A", "z", "3");
  ini.WriteString("B", "y", "4");
  ini.WriteString("C", "w", "5");
  // No UpdateFile is needed before this. The new key z goes behind the last key of A and before
  // the blank line, y is changed in place, and the new section C is appended after a blank line.
  EXPECT_EQ(Bytes(File("p.ini")), "; keep me\r\n[A]\r\nx=1\r\nz=3\r\n\r\n; and me\r\n[B]\r\ny=4\r\n\r\n[C]\r\nw=5\r\n");
  TStringList values;
  ini.ReadSectionValues("A", values);
  EXPECT_EQ(values.ToVector(), (std::vector<std::string>{"x=1", "z=3"}));
  // The comment above [B] stands before that header and so stays. B reaches from its header up to
  // [C], including the blank line between them.
  ini.EraseSection("B");
  ini.DeleteKey("A", "x");
  EXPECT_EQ(Bytes(File("p.ini")), "; keep me\r\n[A]\r\nz=3\r\n\r\n; and me\r\n[C]\r\nw=5\r\n")
      << "erasing a section takes its own lines only";
  ini.WriteInteger("N", "i", 7);
  EXPECT_EQ(ini.ReadInteger("N", "i", 0), 7);
  TStringList subs;
  ini.WriteString("Top\\Mid", "k", "v");
  ini.WriteString("Top\\Mid\\Low", "k", "v");
  // Backslashes make section names a tree. With false only direct children are listed, with true
  // all levels below, each named relative to Top.
  ini.ReadSubSections("Top", subs, false);
  EXPECT_EQ(subs.ToVector(), std::vector<std::string>{"Mid"});
  // The list is used again and Mid still appears once, so the call replaces the earlier content.
  ini.ReadSubSections("Top", subs, true);
  EXPECT_EQ(subs.ToVector(), (std::vector<std::string>{"Mid", "Mid\\Low"}));
}

TEST_F(IniTest, AWriterKilledDuringSaveLeavesTheOldOrTheNewFile) {
  std::string path = File("crash.ini");
  { std::ofstream(path, std::ios::binary) << "[S]\r\nv=old\r\n"; }
  for (int round = 0; round < 20; ++round) {
    pid_t child = fork();
    if (child == 0) {
      TMemIniFile ini(path, TIniEncoding::Ansi);
      for (int i = 0; i < 200; ++i) {
        // The length changes from 5000 to 5199 with each save, so the saves differ in size as
        // well.
        ini.WriteString("S", "v", std::string(5000 + i, 'n'));
        ini.UpdateFile();
      }
      // Without this exit the child would run on into the parent's loop and the rest of the test
      // program.
      _exit(0);
    }
    // The kill comes 200 microseconds after the fork in the first round and 5900 in the last, to
    // hit different points of a save.
    usleep(static_cast<useconds_t>(200 + round * 300));
    kill(child, SIGKILL);
    // Once the child is reaped it can no longer touch the file, so the check reads a settled
    // state.
    waitpid(child, nullptr, 0);
    TMemIniFile check(path, TIniEncoding::Ansi);
    std::string v = check.ReadString("S", "v", "");
    // An earlier round may already have replaced the old value, so both forms are accepted in
    // every round. A value that is cut short or mixed fails.
    EXPECT_TRUE(v == "old" || (v.size() >= 5000 && v.find_first_not_of('n') == std::string::npos)) << "a torn file";
  }
}
