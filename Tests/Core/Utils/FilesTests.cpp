/*
 * Covers the file helpers: detecting and converting text encodings, replacing files through a
 * temporary, checksums, file times, unique temporary names, and small stream and bitmap tools. The
 * replacement tests carry the most weight: a save writes beside its target, renames at the end and
 * clears away temporaries that dead writers left. They check this for text files, INI files and
 * the credential store, with killed saves and with several writers at once. Nearly all tests work
 * in a temporary folder of their own; two read fixture files.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "Core/Platform/Orvel.Core.Platform.CredentialStore.h"
#include "Core/Utils/Orvel.Core.Rtl.IniFiles.h"
#include "Core/Utils/Orvel.Core.Utils.Bitmap.h"
#include "Core/Utils/Orvel.Core.Utils.FileDate.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "KilledSave.h"
#include "TempFolder.h"

using namespace Orvel;
using KWTest::ReadAll;
using KWTest::TScopedEnv;
using KWTest::TTempFolder;
using KWTest::WriteAll;

namespace {

const std::string kFixtures = std::string(KW_TEST_FIXTURES_DIR) + "/Files/";

} // namespace

TEST(ByteInfoTest, DetectUTF8Encoding) {
  // 0 means plain ASCII, 1 valid UTF-8 with at least one longer character, 2 bytes that are not
  // valid UTF-8.
  const std::pair<std::string, int> cases[] = {
      {"", 0},
      {"plain ascii\r\n", 0},
      {"\xC3\xA9", 1},
      {"abc \xE2\x82\xAC and \xF0\x9F\x98\x80", 1},
      {"\xC3", 2},             // cut off by the end
      {"\xE0\x80\x80", 2},     // over-long
      {"\xF4\x90\x80\x80", 2}, // above U+10FFFF
      {"caf\xE9 au lait", 2},  // a lone Latin-1 byte
      {"\xC3\xA9\xFF", 2},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(TByteInfo::DetectUTF8Encoding(bytes), expected) << bytes;
}

TEST(FileReaderTest, EachEncodingRoundTripsWithItsMark) {
  TTempFolder tmp;
  // The literal is split after \x9F because "e" is a hexadecimal digit and would be taken into the
  // escape.
  const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 1\r\nzwei\r\n"; // "Grüße € 1", "zwei"
  const struct {
    const TEncoding* encoding;
    const char* preamble;
  } cases[] = {
      {TEncoding::UTF8(), "\xEF\xBB\xBF"},
      {TEncoding::Unicode(), "\xFF\xFE"},
      {TEncoding::BigEndianUnicode(), "\xFE\xFF"},
  };
  for (const auto& c : cases) {
    std::string name = tmp / c.encoding->EncodingName();
    TFileWriter::SaveToFile(name, text, true, c.encoding);
    std::string bytes = ReadAll(name);
    EXPECT_EQ(bytes, c.preamble + c.encoding->GetBytes(text)) << c.encoding->EncodingName();
    // A null encoding asks the reader to detect it. The encodings are shared objects, so comparing
    // pointers is enough.
    const TEncoding* detected = nullptr;
    bool hasBOM = false;
    EXPECT_EQ(TFileReader::LoadFromFile(name, detected, hasBOM), text) << c.encoding->EncodingName();
    EXPECT_EQ(detected, c.encoding);
    EXPECT_TRUE(hasBOM);
  }
  // UTF-16 little-endian is the default.
  TFileWriter::SaveToFile(tmp / "default", "ab", true);
  // Needs the explicit length 6, as the text contains zero bytes, and the split, because "a" would
  // extend the escape before it.
  EXPECT_EQ(ReadAll(tmp / "default"), std::string("\xFF\xFE" "a\0b\0", 6));
}

TEST(FileReaderTest, UnmarkedFilesAreDetectedAsAsciiUtf8OrAnsi) {
  TTempFolder tmp;
  // The ANSI text becomes bytes that are not valid UTF-8, which is what leads the reader to the
  // ANSI code page. Pure ASCII fits every candidate and is reported as ASCII.
  const struct {
    const TEncoding* written;
    std::string text;
    const TEncoding* detected;
    std::string readBack;
  } cases[] = {
      {TEncoding::ASCII(), "plain\r\n", TEncoding::ASCII(), "plain\r\n"},
      {TEncoding::UTF8(), "na\xC3\xAFve", TEncoding::UTF8(), "na\xC3\xAFve"},
      {TEncoding::ANSI(), "caf\xC3\xA9 \xE2\x82\xAC", TEncoding::ANSI(), "caf\xC3\xA9 \xE2\x82\xAC"},
      {TEncoding::ASCII(), "caf\xC3\xA9", TEncoding::ASCII(), "caf?"}, // ASCII has no é
  };
  for (const auto& c : cases) {
    std::string name = tmp / "unmarked";
    TFileWriter::SaveToFile(name, c.text, false, c.written);
    const TEncoding* detected = nullptr;
    // Starts as true, so a reader that leaves the flag alone is noticed.
    bool hasBOM = true;
    EXPECT_EQ(TFileReader::LoadFromFile(name, detected, hasBOM), c.readBack) << c.text;
    EXPECT_EQ(detected, c.detected) << c.text;
    EXPECT_FALSE(hasBOM);
  }
  // ASCII and ANSI have no mark to write.
  TFileWriter::SaveToFile(tmp / "ansi", "caf\xC3\xA9", true, TEncoding::ANSI());
  EXPECT_EQ(ReadAll(tmp / "ansi"), "caf\xE9");
}

TEST(FileReaderTest, ALoneInvalidUtf8ByteReadsInTheAnsiCodePage) {
  const TEncoding* encoding = nullptr;
  bool hasBOM = true;
  // E9 would open a three-byte character in UTF-8, but a space follows it. The whole file is then
  // read in the ANSI code page, where E9 is é.
  EXPECT_EQ(TFileReader::LoadFromFile(kFixtures + "lone-invalid-byte.txt", encoding, hasBOM), "caf\xC3\xA9 au lait\r\n");
  EXPECT_EQ(encoding, TEncoding::ANSI());
  EXPECT_FALSE(hasBOM);
}

TEST(FileReaderTest, AGivenEncodingDecodesTheBytesAfterAnyMark) {
  const TEncoding* ansi = TEncoding::ANSI();
  bool hasBOM = false;
  // The UTF-8 mark is skipped and the rest is read as Windows-1252, as asked.
  EXPECT_EQ(TFileReader::LoadFromFile(kFixtures + "utf8-bom.txt", ansi, hasBOM), "na\xC3\x83\xC2\xAFve\r\n");
  EXPECT_EQ(ansi, TEncoding::ANSI());
  EXPECT_TRUE(hasBOM);
  // From a stream, only the bytes from its position on are read.
  TMemoryStream ms(std::string("skip\xEF\xBB\xBFtext"));
  // The mark is looked for at the current position, so the word "skip" before it does not hide it.
  ms.SetPosition(4);
  const TEncoding* detected = nullptr;
  EXPECT_EQ(TFileReader::LoadFromStream(ms, detected), "text");
  EXPECT_EQ(detected, TEncoding::UTF8());
}

TEST(FileReaderTest, MissingFileRaisesTheOpenError) {
  EXPECT_THROW(TFileReader::LoadFromFile("/no/such/file.txt"), EFOpenError);
}

TEST(EncodingTest, Windows1252ConversionsThroughTheEncodings) {
  // Byte 81 has no character in Windows-1252. It maps to U+0081, so that every byte in this text
  // survives the way there and back.
  EXPECT_EQ(AnsiToUtf8("\x80\x93\xE9\x81"), "\xE2\x82\xAC\xE2\x80\x9C\xC3\xA9\xC2\x81");
  EXPECT_EQ(Utf8ToAnsi("\xE2\x82\xAC\xE2\x80\x9C\xC3\xA9\xC2\x81"), "\x80\x93\xE9\x81");
  EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD"), "?"); // no such character in the code page
}

TEST(FileWriterTest, StreamBodyIsCopiedFromThePositionToTheEnd) {
  TTempFolder tmp;
  TMemoryStream ms(std::string("HEADERbody"));
  ms.SetPosition(6);
  TFileWriter::SaveToFile(tmp / "a", ms, false);
  EXPECT_EQ(ReadAll(tmp / "a"), "body");
  ms.SetPosition(6);
  TFileWriter::SaveToFile(tmp / "b", ms, true, TEncoding::UTF8());
  EXPECT_EQ(ReadAll(tmp / "b"), "\xEF\xBB\xBF" "body");
  // The same in a mode that opens the existing file.
  WriteAll(tmp / "c", "");
  ms.SetPosition(6);
  // fmOpenWrite expects an existing file, which is why an empty one is created first.
  TFileWriter::SaveToFile(tmp / "c", ms, fmOpenWrite, false, TEncoding::UTF8());
  EXPECT_EQ(ReadAll(tmp / "c"), "body");
}

TEST(FileWriterTest, ReplacingAFileKeepsItsModeFollowsLinksAndLeavesNoTemporaryFile) {
  TTempFolder tmp;
  const std::string target = tmp / "target.txt";
  WriteAll(target, "old content that is longer");
  chmod(target.c_str(), 0640);
  symlink("target.txt", (tmp / "link.txt").c_str());

  // The save must follow the link and replace the file it points to; renaming over the link itself
  // would cut the connection.
  TFileWriter::SaveToFile(tmp / "link.txt", "new", false, TEncoding::UTF8());
  EXPECT_EQ(ReadAll(target), "new");
  struct stat st{};
  ASSERT_EQ(lstat((tmp / "link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(tmp.Path())) ++entries;
  // Just the target and the link: the temporary file is gone.
  EXPECT_EQ(entries, 2);

  if (geteuid() != 0) { // root may write anything
    chmod(target.c_str(), 0440);
    // A rename needs write permission only on the folder, so the writer has to check the read-only
    // file itself to refuse it.
    EXPECT_THROW(TFileWriter::SaveToFile(target, "x", false, TEncoding::UTF8()), EFCreateError);
    EXPECT_EQ(ReadAll(target), "new");
  }
  EXPECT_THROW(TFileWriter::SaveToFile(tmp / "missing/dir/f", "x", false), EFCreateError);
}

// Every writer that replaces a file through a temporary: a save killed just before its rename
// leaves the old file and its temporary; the next save removes that temporary.
TEST(FileReplacementTest, ASaveKilledBeforeItsRenameLeavesATemporaryThatTheNextSaveRemoves) {
  TTempFolder tmp;
  // Each helper returns a pair of functions, save and read, so that one loop can drive three
  // different writers.
  auto textFile = [](const std::string& target) {
    return std::make_pair([target](const std::string& text) { TFileWriter::SaveToFile(target, text, false, TEncoding::UTF8()); },
                          [target] { return ReadAll(target); });
  };
  auto iniFile = [](const std::string& target) {
    return std::make_pair([target](const std::string& text) { WriteTextFileAtomic(target, text, TIniEncoding::UTF8, false); },
                          [target] { return ReadAll(target); });
  };
  auto credentials = [](const std::string& folder) {
    return std::make_pair(
        [folder](const std::string& text) {
          TCredentialRecord record;
          record.TargetName = "build-server";
          record.CredentialBlob = text;
          // A new store object for every call makes the read below come from disk and not from
          // memory.
          TFileCredentialStore(folder).Write(record);
        },
        [folder] {
          TCredentialRecord record;
          return TFileCredentialStore(folder).Read("build-server", CRED_TYPE_GENERIC, record) ? record.CredentialBlob : "";
        });
  };
  std::filesystem::create_directories(tmp / "cred");
  const struct {
    const char* writer;
    // The long name has 250 characters. A dot, ".kwtmp-" and six more characters would make 264,
    // above the usual limit of 255, so the temporary has to use a shortened form.
    std::string target;
    std::pair<std::function<void(const std::string&)>, std::function<std::string()>> file;
  } cases[] = {
      {"text file", tmp / "project.kwp8", textFile(tmp / "project.kwp8")},
      // The temporary's name is shortened to stay a valid file name.
      {"long name", tmp / std::string(250, 'n'), textFile(tmp / std::string(250, 'n'))},
      {"INI file", tmp / "Kilnworth8.ini", iniFile(tmp / "Kilnworth8.ini")},
      {"credential store", tmp / "cred/credentials.kwcred", credentials(tmp / "cred")},
  };
  for (const auto& c : cases) {
    const auto& [save, read] = c.file;
    save("old");
    ASSERT_TRUE(KWTest::SaveKilledBeforeRename([&] { save("new"); })) << c.writer;
    EXPECT_EQ(read(), "old") << c.writer;
    auto left = KWTest::TemporariesBeside(c.target);
    // Must stop the test on a mismatch, since left[0] is read next.
    ASSERT_EQ(left.size(), 1u) << c.writer;
    // Compares at most 200 characters of the name, because a long one is shortened in the
    // temporary.
    EXPECT_EQ(left[0].find("." + std::filesystem::path(c.target).filename().string().substr(0, 200)), 0u) << c.writer;
    save("next");
    EXPECT_EQ(read(), "next") << c.writer;
    EXPECT_EQ(KWTest::TemporariesBeside(c.target), std::vector<std::string>{}) << c.writer;
  }
}

TEST(FileReplacementTest, OnlyTheTargetsOwnTemporariesThatNoWriterHoldsAreRemoved) {
  TTempFolder tmp;
  // A name qualifies only as a dot, the target's full name, ".kwtmp-" and exactly six letters or
  // digits. The wrong ones each miss one part of this rule, so files that merely look similar are
  // kept.
  const struct {
    const char* name;
    bool removed;
  } cases[] = {
      {".p.kwp8.kwtmp-a1B2c3", true},
      {".p.kwp8.kwtmp-held01", false}, // locked below, as a live writer holds it
      {".p.kwp8.kwtmp-a1B2c", false},  // not what mkostemp makes
      {".p.kwp8.kwtmp-a1B2c34", false},
      {".p.kwp8.kwtmp-a1_2c3", false},
      {".q.kwp8.kwtmp-a1B2c3", false}, // another target's
      {".kwtmp-a1B2c3", false},        // tied to no target
      {"p.kwp8.kwtmp-a1B2c3", false},
  };
  for (const auto& c : cases) WriteAll(tmp / c.name, "left over");
  // "folder" and "linked" have six letters, so these two names do fit the pattern; they must be
  // spared because they are not regular files.
  std::filesystem::create_directory(tmp / ".p.kwp8.kwtmp-folder");
  WriteAll(tmp / "elsewhere", "not a temporary");
  symlink("elsewhere", (tmp / ".p.kwp8.kwtmp-linked").c_str());
  int held = open((tmp / ".p.kwp8.kwtmp-held01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // flock belongs to the opened file, not to the process, so this lock also blocks the save below
  // although both run in the same process.
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  TFileWriter::SaveBytesToFile(tmp / "p.kwp8", "body");
  for (const auto& c : cases) EXPECT_EQ(std::filesystem::exists(tmp / c.name), !c.removed) << c.name;
  EXPECT_TRUE(std::filesystem::is_directory(tmp / ".p.kwp8.kwtmp-folder"));
  EXPECT_TRUE(std::filesystem::is_symlink(tmp / ".p.kwp8.kwtmp-linked"));
  EXPECT_EQ(ReadAll(tmp / "elsewhere"), "not a temporary");

  // Once its writer is gone, the next save takes it too.
  close(held);
  TFileWriter::SaveBytesToFile(tmp / "p.kwp8", "body");
  EXPECT_FALSE(std::filesystem::exists(tmp / ".p.kwp8.kwtmp-held01"));

  // Through a link the temporaries are those beside the file written.
  std::filesystem::create_directory(tmp / "real");
  // The link leads to real/r.kwp8, so the leftover is placed in that folder and not beside the
  // link.
  WriteAll(tmp / "real/.r.kwp8.kwtmp-Zz9Yy8", "left over");
  symlink("real/r.kwp8", (tmp / "link.kwp8").c_str());
  TFileWriter::SaveBytesToFile(tmp / "link.kwp8", "body");
  EXPECT_EQ(ReadAll(tmp / "real/r.kwp8"), "body");
  EXPECT_FALSE(std::filesystem::exists(tmp / "real/.r.kwp8.kwtmp-Zz9Yy8"));
}

// Each writer's sweep meets the others' temporaries while they are written: none may be taken.
TEST(FileReplacementTest, WritersOfOneTargetAtOnceNeverRemoveEachOthersTemporary) {
  TTempFolder tmp;
  const std::string target = tmp / "shared.kwp8";
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (char mark : {'a', 'b', 'c', 'd'})
    writers.emplace_back([&, mark] {
      // Every writer fills its file with one letter of its own, so a file mixed from two writers
      // can be recognised.
      const std::string body(64 * 1024, mark);
      for (int i = 0; i < 50; ++i) try {
          // If another writer's sweep took this temporary, the rename would find nothing and the
          // save would raise.
          TFileWriter::SaveBytesToFile(target, body);
        } catch (const Exception&) {
          ++failures;
        }
    });
  // The threads use the local variables by reference, so they must end before those are read or go
  // out of scope.
  for (auto& w : writers) w.join();
  EXPECT_EQ(failures.load(), 0);
  std::string body = ReadAll(target);
  EXPECT_EQ(body.size(), 64u * 1024);
  // Whichever writer came last, all bytes must equal the first one.
  EXPECT_EQ(body.find_first_not_of(body[0]), std::string::npos);
  EXPECT_EQ(KWTest::TemporariesBeside(target), std::vector<std::string>{});
}

TEST(FileInfoTest, FileCRCIsTheZipCrc32) {
  TTempFolder tmp;
  // The checksum is written as "$" and eight hexadecimal capitals with leading zeros, so an empty
  // file gives "$00000000".
  const std::pair<std::string, const char*> cases[] = {
      {"", "$00000000"},
      {"abc", "$352441C2"},
      {"The quick brown fox jumps over the lazy dog", "$414FA339"},
      {std::string(100000, 'a'), "$1BE2FA87"},
  };
  for (const auto& [content, crc] : cases) {
    WriteAll(tmp / "f", content);
    EXPECT_EQ(TFileInfo::GetFileCRC(tmp / "f"), crc) << content.size();
  }
  EXPECT_THROW(TFileInfo::GetFileCRC(tmp / "missing"), EFOpenError);
}

TEST(FileInfoTest, GetFileInfoGivesSizeAndEvenSecondTimes) {
  TTempFolder tmp;
  WriteAll(tmp / "data.bin", std::string(1234, 'x'));
  ASSERT_TRUE(SetFileTimes(tmp / "data.bin", EncodeDateTime(2021, 3, 4, 5, 6, 7, 890), TFileTimes::ftModified));

  TDateTime created = 0, modified = 0;
  int64_t size = 0;
  ASSERT_TRUE(TFileInfo::GetFileInfo(tmp / "data.bin", created, size, modified));
  EXPECT_EQ(size, 1234);
  // Seconds are rounded down to an even number and milliseconds dropped, as in DOS file times:
  // 7.890 becomes 6. GetFileDateTime below keeps the exact time.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", modified), "2021-03-04 05:06:06.000");
  EXPECT_GT(created, 0);

  // Cleared so that the size from the call before cannot pass for the result of this one.
  size = 0;
  EXPECT_TRUE(TFileInfo::GetFileInfo(tmp / "*.bin", created, size, modified)); // first match of a mask
  EXPECT_EQ(size, 1234);
  EXPECT_FALSE(TFileInfo::GetFileInfo(tmp.Path(), created, size, modified)); // a folder
  EXPECT_FALSE(TFileInfo::GetFileInfo(tmp / "none", created, size, modified));
  EXPECT_FALSE(TFileInfo::GetFileInfo(tmp / "*.txt", created, size, modified));

  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", TFileInfo::GetFileDateTime(tmp / "data.bin")), "2021-03-04 05:06:07.890");
  EXPECT_EQ(TFileInfo::GetFileDateTime(tmp / "none"), 0);
}

TEST(FileInfoTest, TemporaryFilesAreCreatedUnique) {
  TTempFolder tmp;
  // Sends the temporary files of this test to its own folder, where no other file can take the
  // expected names.
  TScopedEnv env("TMPDIR", tmp.Path());
  EXPECT_EQ(TFileInfo::GetUniqueTempFile("build", ".log"), tmp / "build.log");
  // The first call created build.log, so the name is taken and a number is added. A function that
  // only proposed names would return the same one again.
  EXPECT_EQ(TFileInfo::GetUniqueTempFile("build", ".log"), tmp / "build1.log");
  EXPECT_EQ(TFileInfo::GetUniqueTempFile("build", ".log"), tmp / "build2.log");

  std::string a = TFileInfo::GetTemporaryFileName("kwxyz");
  std::string b = TFileInfo::GetTemporaryFileName("kwxyz", tmp.Path());
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  for (const auto& name : {a, b}) {
    // Only the first three characters of the prefix are used, as GetTempFileName does on Windows.
    EXPECT_EQ(name.rfind(tmp / "kwx", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    EXPECT_TRUE(std::filesystem::exists(name));
  }
  // The folder "sub" does not exist, so no number would help; the call gives up with an empty name
  // instead of trying on.
  EXPECT_EQ(TFileInfo::GetUniqueTempFile("sub/x", ".log"), ""); // a failure other than "exists"
}

TEST(FileInfoTest, IsFileSameExceptExt) {
  // Letter case is ignored in the folder as well as in the name.
  EXPECT_TRUE(TFileInfo::IsFileSameExceptExt("C:\\a\\Project.kwp8", "c:\\A\\project.kwpInf"));
  EXPECT_TRUE(TFileInfo::IsFileSameExceptExt("/a/b.x", "/a/b"));
  EXPECT_FALSE(TFileInfo::IsFileSameExceptExt("/a/b.x", "/a/c.x"));
  EXPECT_FALSE(TFileInfo::IsFileSameExceptExt("/a.d/b", "/a.e/b")); // a dot in a folder is no extension
}

TEST(FileTimesTest, SettingOneTimeLeavesTheOthers) {
  TTempFolder tmp;
  const std::string name = tmp / "f";
  WriteAll(name, "x");
  const TDateTime t1 = EncodeDateTime(2020, 1, 2, 3, 4, 5, 600), t2 = EncodeDateTime(2019, 6, 7, 8, 9, 10, 110);
  // The 0 in place of the creation time leaves that time alone.
  ASSERT_TRUE(SetFileTimes(name, 0, t1, t1));
  ASSERT_TRUE(SetFileTimes(name, t2, TFileTimes::ftModified));

  TDateTime created, modified, accessed;
  ASSERT_TRUE(GetFileTimes(name, created, modified, accessed));
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", modified), "2019-06-07 08:09:10.110");
  // Still the first time that was set: changing only the modification time must write back the
  // access time unchanged.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", accessed), "2020-01-02 03:04:05.600");
  TDateTime one;
  ASSERT_TRUE(GetFileTimes(name, one, TFileTimes::ftAccessed));
  EXPECT_EQ(one, accessed);

  EXPECT_FALSE(SetFileTimes(name, t1, TFileTimes::ftCreated)); // cannot be set here
  EXPECT_FALSE(GetFileTimes(tmp / "none", created, modified, accessed));
  // A failed call sets all three results to 0, so values from the earlier call do not remain.
  EXPECT_EQ(created + modified + accessed, 0);
  EXPECT_FALSE(SetFileTimes(tmp / "none", t1, TFileTimes::ftModified));
}

TEST(OrvelMemoryStreamTest, CopiesTheWholeSourceAndRestoresItsPosition) {
  TMemoryStream source(std::string("0123456789"));
  // Puts the source in the middle, to show that the copy still begins at its first byte and that
  // the position is put back.
  source.SetPosition(7);
  TOrvelMemoryStream copy(source);
  EXPECT_EQ(copy.Bytes(), "0123456789");
  EXPECT_EQ(source.Position(), 7);
  EXPECT_EQ(copy.Position(), 0);
}

TEST(BitmapUtilsTest, HexTextRoundTrip) {
  struct TFakeBitmap : IStreamPersist {
    std::string Bytes;
    void SaveToStream(TStream& s) const override { s.WriteBuffer(Bytes); }
    void LoadFromStream(TStream& s) override { Bytes = s.ReadRemaining(); }
  } bmp, back;
  // The length 5 keeps the zero byte, which must appear as "00" in the text.
  bmp.Bytes = std::string("BM\x00\x7F\xFF", 5);
  std::string hex = TBitmapUtils::GetBitmapAsString(bmp);
  EXPECT_EQ(hex, "424D007FFF");
  TBitmapUtils::SetBitmapFromString(hex + "A", back); // an odd digit is ignored
  EXPECT_EQ(back.Bytes, bmp.Bytes);
  EXPECT_THROW(TBitmapUtils::SetBitmapFromString("4G", back), EConvertError);
}

TEST(FileReplacementTest, ANewFilesModeFollowsTheUmask) {
  // umask returns the previous mask, kept here for restoring at the end. With 027 the group loses
  // write access and others lose everything, so 0666 becomes 0640.
  const mode_t before = ::umask(027);
  EXPECT_EQ(TFileReplacement::UnderUmask(0666), 0640u);
  EXPECT_EQ(TFileReplacement::UnderUmask(0644), 0640u);
  // Restores the old mask and checks the one it replaces: UnderUmask must leave 027 in place,
  // although a program can read its mask through umask only by setting it.
  EXPECT_EQ(::umask(before), 027u);
}
