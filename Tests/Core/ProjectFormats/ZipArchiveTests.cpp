/*
 * Checks that archived projects are refused when they unpack to too much, and that an interrupted
 * save leaves the earlier file whole. Archives of zeros are unpacked both to a plain text and
 * through the project reader, and the message raised on each path is compared word for word. The
 * unpack limits are static state of TKWProjectZipToStream, so the fixture saves them before a test
 * and puts them back afterwards. Files are written to a fresh temporary folder for each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Core/Project/Formats/Orvel.Core.Project.DSL.h"
#include "Core/Project/Formats/Orvel.Core.Project.Zip.h"
#include "Core/Project/Formats/Orvel.Core.ZipStreams.h"
#include "Core/Utils/KilledSave.h"
#include "FormatTestTree.h"
#include "ZeroArchive.h"

using namespace Orvel;
using namespace KWFmtTest;
namespace fs = std::filesystem;

namespace {

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Rewrites the unpacked size that the member's local header and its directory entry declare.
void DeclareSize(const std::string& file, uint32_t size) {
  std::string bytes = Bytes(file);
  // Zip stores numbers with the low byte first, so 1000 (0x3E8) is written as E8 03 00 00.
  auto put = [&](size_t at) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  };
  ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
  put(22);
  // The directory follows the packed data, so the search runs from the end. The unpacked size sits
  // 22 bytes into a local header but 24 bytes into a directory entry.
  size_t entry = bytes.rfind("PK\x01\x02");
  ASSERT_NE(entry, std::string::npos);
  put(entry + 24);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Catches Exception alone; anything else that is thrown escapes and fails the test.
std::string RaisedBy(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

class ZipArchive : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the template has to be a writable array.
    char tmpl[] = "/tmp/kw-zip-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    Dir = tmpl;
    SavedLimits = TKWProjectZipToStream::UnpackLimits();
  }
  void TearDown() override {
    TKWProjectZipToStream::SetUnpackLimits(SavedLimits);
    fs::remove_all(Dir);
  }
  std::string Path(const std::string& name) const { return Dir + "/" + name; }
  // Unpacked the two ways: to a text, and by the project reader.
  static std::string Unzip(const std::string& file, std::string& content) {
    return RaisedBy([&] { NewProjectZipStream()->UnzipFromFile(file, kw8, content); });
  }
  static std::string Load(const std::string& file) {
    return RaisedBy([&] { TZipProjectReader(std::make_shared<TDSLProjectReader>(kw8, &TFmtProject::StaticClassInfo())).LoadFromFile(file); });
  }

  std::string Dir;
  TZipUnpackLimits SavedLimits;
};

} // namespace

TEST_F(ZipArchive, AZipBombIsRefusedByItsDeclaredSizeBeforeAnythingIsUnpacked) {
  const std::string bomb = Path("bomb.kwz8");
  // 1024 MiB is four times the limit in the message, 268435456 bytes or 256 MiB. Zeros also break
  // the ratio limit, so the expected text fixes that the size is reported first.
  WriteZeroArchive(bomb, 1024 * MiB);
  const std::string refusal = "Cannot read the archive " + bomb +
                              ": the member project.kwp8 unpacks to more than the limit of 268435456 bytes";
  std::string content;
  EXPECT_EQ(Unzip(bomb, content), refusal);
  EXPECT_EQ(Load(bomb), refusal);
}

// The limits hold for what the archive declares and, when it lies, for what reading unpacks.
TEST_F(ZipArchive, SizeAndRatioLimitsHoldForDeclaredAndForUnpackedSizes) {
  const TZipUnpackLimits defaults;
  const struct {
    uint64_t Zeros;
    TZipUnpackLimits Limits;
    const char* Refusal; // empty: the member reads
  } cases[] = {
      {8 * MiB, defaults, "the member project.kwp8 is compressed more than 100 to 1, the limit of the compression ratio"},
      {8 * MiB, {256 * MiB, 0}, ""},
      {8 * MiB, {4 * MiB, 0}, "the member project.kwp8 unpacks to more than the limit of 4194304 bytes"},
      {8 * MiB, {0, 10000}, ""},
      {MiB / 2, defaults, ""}, // a small text compresses by any ratio
  };
  for (const auto& c : cases) {
    TKWProjectZipToStream::SetUnpackLimits(c.Limits);
    const std::string file = Path("zeros.kwz8");
    WriteZeroArchive(file, c.Zeros);
    std::string content;
    if (!*c.Refusal) {
      EXPECT_EQ(Unzip(file, content), "(nothing raised)") << c.Zeros;
      EXPECT_EQ(content, std::string(c.Zeros, '\0'));
      continue;
    }
    const std::string refusal = "Cannot read the archive " + file + ": " + c.Refusal;
    EXPECT_EQ(Unzip(file, content), refusal);
    EXPECT_EQ(Load(file), refusal);
    // A declared 1000 bytes passes both limits, so the same refusal can now come only from
    // counting what is really unpacked.
    DeclareSize(file, 1000);
    EXPECT_EQ(Unzip(file, content), refusal) << "declared 1000 bytes";
    EXPECT_EQ(Load(file), refusal) << "declared 1000 bytes";
  }
}

TEST_F(ZipArchive, ASaveKilledBeforeItsRenameLeavesNoTemporaryAfterTheNextSave) {
  const std::string file = Path("p.kwz8");
  auto project = MakeSampleProject();
  TCompressedProjectWriter writer(std::make_shared<TDSLProjectWriter>());
  ASSERT_TRUE(writer.WriteToFile(project, file, nullptr));
  const std::string saved = Bytes(file);
  // The new name makes the second save differ from the first, so unchanged bytes prove that the
  // killed save never touched the file.
  project->Name = "Renamed";
  ASSERT_TRUE(KWTest::SaveKilledBeforeRename([&] { writer.WriteToFile(project, file, nullptr); }));
  EXPECT_EQ(Bytes(file), saved);
  EXPECT_EQ(KWTest::TemporariesBeside(file).size(), 1u);
  ASSERT_TRUE(writer.WriteToFile(project, file, nullptr));
  EXPECT_EQ(KWTest::TemporariesBeside(file), std::vector<std::string>{});
  // Reading the name back shows that the last save did replace the file, and did not merely clear
  // the leftover temporary.
  auto back = std::dynamic_pointer_cast<TFmtProject>(
      TZipProjectReader(std::make_shared<TDSLProjectReader>(kw8, &TFmtProject::StaticClassInfo())).LoadFromFile(file));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Name, "Renamed");
}
