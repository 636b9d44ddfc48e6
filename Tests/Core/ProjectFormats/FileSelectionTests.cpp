/*
 * Tests how project files are chosen, read and written, from the file extension down to the bytes
 * on disk. The tests save a sample project through the writer a factory picks, load it through the
 * matching reader, and compare results mostly as the raw bytes of the text form. Readers from the
 * factory are first rebuilt to create the test tree's root class. The file encoding, the
 * registered old readers and writers and the archive password are global, so whatever a test
 * changes has to be put back before the next one runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Project/Formats/Orvel.Core.Project.DSL.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Formats/Orvel.Core.Project.Utils.h"
#include "Core/Project/Formats/Orvel.Core.Project.XML.h"
#include "Core/Project/Formats/Orvel.Core.Project.Zip.h"
#include "Core/Project/Formats/Orvel.Core.ZipStreams.h"
#include "FormatTestTree.h"

using namespace Orvel;
using namespace KWFmtTest;
namespace fs = std::filesystem;

namespace {

// Gives each test a fresh temporary folder and a known file encoding. Tests may replace the
// old-version reader freely, because teardown restores it; other registrations they change they
// must restore themselves.
class ProjectFiles : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterFormatTestClasses();
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/kw-formats-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    Dir = tmpl;
    // Text saved by the tests is compared byte for byte, and one test expects the UTF-8 mark at
    // the start, so the encoding must be fixed before anything is written.
    FileEncoding() = "UTF-8";
    SavedOldReader = TProjectFormatRegistry::OldVersionReader();
  }
  void TearDown() override {
    // Sets a fixed value rather than the one found in SetUp, so tests that run later in the same
    // process start from UTF-16.
    FileEncoding() = "UTF-16";
    TProjectFormatRegistry::RegisterOldVersionReader(SavedOldReader);
    fs::remove_all(Dir);
  }
  std::string Path(const std::string& name) const { return Dir + "/" + name; }
  // Reads in binary so line ends and zero bytes survive for exact comparison. A file that cannot
  // be opened gives an empty string, not an error.
  static std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Put(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
  }
  // Loads through the reader the factory picks, told to make the test tree's root.
  static std::shared_ptr<TFmtProject> Load(const std::string& file) {
    // Exceptions from picking the reader or from loading pass through to the test, which is what
    // the EXPECT_THROW checks rely on. A project of another class comes back as null.
    auto reader = WithTestRoot(TProjectReaderFactory::CreateReader(file));
    return std::dynamic_pointer_cast<TFmtProject>(reader->LoadFromFile(file));
  }
  // Replaces a reader with a new one of the same kind that has the test root. A zip reader is
  // rebuilt around its converted inner reader: for "p.kwz8" the inner text reader is replaced
  // first, then wrapped in a new zip reader. Any other reader, such as the fake old one, is
  // returned unchanged.
  static std::shared_ptr<IProjectReader> WithTestRoot(const std::shared_ptr<IProjectReader>& reader) {
    auto* root = &TFmtProject::StaticClassInfo();
    if (std::dynamic_pointer_cast<TDSLProjectReader>(reader)) return std::make_shared<TDSLProjectReader>(kw8, root);
    if (std::dynamic_pointer_cast<TXMLProjectReader>(reader)) return std::make_shared<TXMLProjectReader>(kw8, root);
    if (auto zip = std::dynamic_pointer_cast<TZipProjectReader>(reader))
      return std::make_shared<TZipProjectReader>(WithTestRoot(zip->Inner()));
    return reader;
  }
  static void Save(const std::shared_ptr<TFmtProject>& p, const std::string& file) {
    // A failed ASSERT here returns only from Save; the calling test is marked failed but carries
    // on.
    ASSERT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(p, file, nullptr));
  }
  std::string Dir;
  TOldVersionReaderFactory SavedOldReader;
};

// Finds the one member of an archive written by the zip writer: its name, whether the local
// header marks it encrypted, and the archive's member count from the end record.
struct TZipFacts {
  std::string Name;
  bool Encrypted = false;
  // Stays -1 when no end record is found, which keeps that case apart from an archive with zero
  // members.
  int Members = -1;
};
// Reads fixed offsets of the first local header: flags at 6, name length at 26, name from 30.
// Input shorter than that 30-byte header, or with another signature, returns the defaults.
TZipFacts ZipFacts(const std::string& bytes) {
  TZipFacts f;
  if (bytes.size() < 30 || bytes.compare(0, 4, "PK\x03\x04") != 0) return f;
  // Little-endian read. The cast to unsigned char stops bytes of 0x80 and above from being
  // sign-extended. For "project.kwp8" the length bytes 0C 00 give 12.
  auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
                                     static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8; };
  f.Encrypted = (u16(6) & 1) != 0;
  f.Name = bytes.substr(30, u16(26));
  // Searches from the back because the end record closes the archive, and the same four bytes
  // could turn up earlier in packed data. The total member count is at offset 10 of the record.
  size_t end = bytes.rfind("PK\x05\x06");
  if (end != std::string::npos) f.Members = static_cast<int>(u16(end + 10));
  return f;
}

// A reader that stands for the old-format reader.
class TFakeOldReader : public TWeakReferencedObject, public virtual IProjectReader {
public:
  explicit TFakeOldReader(TProjectFileVersion v) : Version(v) {}
  // Answers true so that a test can see the zip reader passing on its inner reader's answer.
  bool GetIsModified() override { return true; }
  TProjectFileVersion GetProjectVersion() override { return Version; }
  // Returns null, so a project obtained from this reader can only have come through
  // LoadFromStream.
  std::shared_ptr<IKWProject> LoadFromFile(const std::string&) override { return nullptr; }
  std::shared_ptr<IKWProject> LoadFromStream(std::istream& in) override {
    auto p = std::make_shared<TFmtProject>();
    // Only the first line is used: "Old Name\nrest" gives the name "Old Name", enough to show
    // which content reached the reader.
    std::getline(in, p->Name);
    return p;
  }
  TProjectFileVersion Version;
};

} // namespace

TEST(ProjectFileVersion, ByExtension) {
  struct TCase {
    const char* Ext;
    TProjectFileVersion Version;
    bool Zipped;
    TProjectFileType Type;
  };
  // A digit that names no known version still counts as version 8, as ".kwp9" and ".kwp1" show,
  // but with the type ovxml. An extension without a known stem, or an empty one, is pfInvalid.
  const TCase cases[] = {
      {".kwp", kw1, false, TProjectFileType::ovxml},  {".kwz", kw1, true, TProjectFileType::ovxml},
      {".kwp2", kw2, false, TProjectFileType::ovxml}, {".kwz7", kw7, true, TProjectFileType::ovxml},
      {".kwx3", kw3, false, TProjectFileType::ovxml}, {".kwp8", kw8, false, TProjectFileType::dsl},
      {".kwx8", kw8, false, TProjectFileType::xml},   {".kwz8", kw8, true, TProjectFileType::ovxml},
      {".kwp9", kw8, false, TProjectFileType::ovxml}, {".kwp1", kw8, false, TProjectFileType::ovxml},
      {".ovxml", pfInvalid, false, TProjectFileType::ovxml}, {".txt", pfInvalid, false, TProjectFileType::ovxml},
      {".kw", pfInvalid, false, TProjectFileType::ovxml},    {"", pfInvalid, false, TProjectFileType::ovxml},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so the check fails if the function leaves its
    // output argument untouched, even for an invalid extension.
    bool zipped = !c.Zipped;
    TProjectFileType type = TProjectFileType::dsl;
    EXPECT_EQ(GetProjectVersion(c.Ext, zipped, type), c.Version) << c.Ext;
    EXPECT_EQ(zipped, c.Zipped) << c.Ext;
    // For an invalid extension the type is not checked, so callers should not rely on it.
    if (c.Version != pfInvalid) {
      EXPECT_EQ(type, c.Type) << c.Ext;
    }
  }
}

TEST_F(ProjectFiles, ReadersAndWritersByExtension) {
  EXPECT_TRUE(std::dynamic_pointer_cast<TDSLProjectReader>(TProjectReaderFactory::CreateReader("a/b.KWP8")));
  EXPECT_TRUE(std::dynamic_pointer_cast<TXMLProjectReader>(TProjectReaderFactory::CreateReader("b.kwx8")));
  auto zip = std::dynamic_pointer_cast<TZipProjectReader>(TProjectReaderFactory::CreateReader("b.kwz8"));
  ASSERT_TRUE(zip);
  EXPECT_TRUE(std::dynamic_pointer_cast<TDSLProjectReader>(zip->Inner()));
  // "b.kwp9" is recognised as version 8 but has no reader for its type. In "dir.kwp8/file" the dot
  // belongs to the folder, so the file itself has no extension.
  for (const char* bad : {"b.kwp9", "b.txt", "b.ovxml", "noextension", "dir.kwp8/file"}) {
    // Written as try and catch rather than EXPECT_THROW because the message text is checked too.
    try {
      TProjectReaderFactory::CreateReader(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Invalid project file format") << bad;
    }
  }
  // Old versions go to the registered reader, zipped ones through the zip reader.
  TProjectFormatRegistry::RegisterOldVersionReader(nullptr);
  EXPECT_THROW(TProjectReaderFactory::CreateReader("old.kwp5"), Exception);
  TProjectFormatRegistry::RegisterOldVersionReader([](TProjectFileVersion v) { return std::make_shared<TFakeOldReader>(v); });
  auto old = TProjectReaderFactory::CreateReader("old.KWP5");
  EXPECT_EQ(old->GetProjectVersion(), kw5);
  auto oldZip = std::dynamic_pointer_cast<TZipProjectReader>(TProjectReaderFactory::CreateReader("old.kwz"));
  ASSERT_TRUE(oldZip);
  EXPECT_EQ(oldZip->GetProjectVersion(), kw1);
  // The true comes from the fake reader inside, which shows that the zip reader asks its inner
  // reader.
  EXPECT_TRUE(oldZip->GetIsModified());

  EXPECT_TRUE(std::dynamic_pointer_cast<TCompressedProjectWriter>(TProjectWriterFactory::CreateWriter("x.KWZ8")));
  EXPECT_TRUE(std::dynamic_pointer_cast<TXMLProjectWriter>(TProjectWriterFactory::CreateWriter("x.kwx8")));
  // Writing is more lenient than reading: old versions, unknown extensions and names without one
  // all get the current text writer instead of an exception.
  for (const char* text : {"x.kwp8", "x.kwp", "x.kwz5", "x.txt", "x"})
    EXPECT_TRUE(std::dynamic_pointer_cast<TDSLProjectWriter>(TProjectWriterFactory::CreateWriter(text))) << text;
  // ".ovxml" goes to the old-format writer, which refuses to work while none is registered.
  auto saved = TProjectFormatRegistry::OVXMLWriter();
  // The fixture does not save this registration, so the test keeps the former writer and puts it
  // back on its last line.
  TProjectFormatRegistry::RegisterOVXMLWriter(nullptr);
  EXPECT_THROW(TProjectWriterFactory::CreateWriter("x.ovxml")->WriteToFile(MakeSampleProject(), Path("x.ovxml"), nullptr),
               Exception);
  auto text = std::make_shared<TDSLProjectWriter>();
  TProjectFormatRegistry::RegisterOVXMLWriter([text] { return text; });
  // Compares pointers: the factory must hand out the very object the registered function returned.
  EXPECT_EQ(TProjectWriterFactory::CreateWriter("x.OVXML"), text);
  TProjectFormatRegistry::RegisterOVXMLWriter(saved);
}

TEST_F(ProjectFiles, EveryFormatReadsBackWhatItWrote) {
  auto sample = MakeSampleProject();
  std::string text = Path("p.kwp8");
  Save(sample, text);
  // Each format is loaded and saved again as text, so one byte comparison covers everything the
  // text form stores, with no field-by-field checks.
  for (const char* name : {"p.kwp8", "p.kwx8", "p.kwz8"}) {
    std::string file = Path(name);
    Save(sample, file);
    // Load is not used here because the reader itself is needed afterwards, to ask whether loading
    // modified the project.
    auto reader = WithTestRoot(TProjectReaderFactory::CreateReader(file));
    auto p = std::dynamic_pointer_cast<TFmtProject>(reader->LoadFromFile(file));
    ASSERT_TRUE(p) << name;
    EXPECT_FALSE(reader->GetIsModified());
    Save(p, Path("again.kwp8"));
    EXPECT_EQ(Bytes(Path("again.kwp8")), Bytes(text)) << name;
  }
}

TEST_F(ProjectFiles, TheXMLWriterUsesItsOwnExtension) {
  auto p = MakeSampleProject();
  // The given extension is replaced, not extended: "named.other" becomes "named.kwx8".
  ASSERT_TRUE(TXMLProjectWriter().WriteToFile(p, Path("named.other"), nullptr));
  EXPECT_FALSE(fs::exists(Path("named.other")));
  EXPECT_TRUE(Load(Path("named.kwx8")));
}

TEST_F(ProjectFiles, AnUnknownExtensionSavesTextButDoesNotLoad) {
  Save(MakeSampleProject(), Path("p.backup"));
  // Ten bytes are the three of the UTF-8 mark plus the seven letters of "project".
  EXPECT_EQ(Bytes(Path("p.backup")).substr(0, 10), "\xEF\xBB\xBFproject");
  EXPECT_THROW(Load(Path("p.backup")), Exception);
}

TEST_F(ProjectFiles, ZippedProjectHoldsTheTextFile) {
  auto p = MakeSampleProject();
  Save(p, Path("p.kwp8"));
  std::string text = Bytes(Path("p.kwp8"));
  for (bool password : {false, true}) {
    // A project with an edit password must give an encrypted archive, one without a plain archive.
    // The text file is saved again after this change so that it matches the project now being
    // zipped.
    p->EncryptedEditPassword = password ? "Zm9v" : "";
    Save(p, Path("p.kwp8"));
    text = Bytes(Path("p.kwp8"));
    Save(p, Path("p.kwz8"));
    std::string zipped = Bytes(Path("p.kwz8"));
    TZipFacts facts = ZipFacts(zipped);
    EXPECT_EQ(facts.Name, "project.kwp8");
    EXPECT_EQ(facts.Members, 1);
    EXPECT_EQ(facts.Encrypted, password);
    std::string member;
    ASSERT_TRUE(NewProjectZipStream()->UnzipFromFile(Path("p.kwz8"), kw8, member));
    EXPECT_EQ(member, text);
    auto back = Load(Path("p.kwz8"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->EncryptedEditPassword, p->EncryptedEditPassword);
    // An encrypted archive does not open with another archive password.
    if (password) {
      // The archive password is static and shared by all archives, so it is set back right after
      // the check. EXPECT_THROW does not leave the test on failure, so that line is still reached.
      TKWProjectZipToStream::SetArchivePassword("another");
      EXPECT_THROW(Load(Path("p.kwz8")), Exception);
      TKWProjectZipToStream::SetArchivePassword("qk7rtbnvpezh;");
    }
  }
  EXPECT_EQ(TKWProjectZipToStream::ArchivePassword(), "qk7rtbnvpezh;");
}

TEST_F(ProjectFiles, ZipMembersByVersion) {
  EXPECT_EQ(TKWProjectZipToStream::MemberName(kw1), "project.kwp");
  EXPECT_EQ(TKWProjectZipToStream::MemberName(kw3), "project.kwp3");
  EXPECT_EQ(TKWProjectZipToStream::MemberName(kw8), "project.kwp8");
  EXPECT_EQ(TKWProjectZipToStream::MemberName(pfInvalid), "");
  // A version-3 archive without "project.kwp3" reads its first member.
  ASSERT_TRUE(NewProjectZipStream()->ZipToFile(Path("old.kwz3"), "Old Name\nrest", false));
  TProjectFormatRegistry::RegisterOldVersionReader([](TProjectFileVersion v) { return std::make_shared<TFakeOldReader>(v); });
  auto p = Load(Path("old.kwz3"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Name, "Old Name");
  // An archive without members gives an empty text, which the text reader rejects.
  Put(Path("empty.kwz8"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  // Starts non-empty to prove that the failed unzip clears the output string.
  std::string content = "x";
  EXPECT_FALSE(NewProjectZipStream()->UnzipFromFile(Path("empty.kwz8"), kw8, content));
  EXPECT_EQ(content, "");
  EXPECT_THROW(Load(Path("empty.kwz8")), Exception);
  // A file that is no archive raises.
  Put(Path("plain.kwz8"), "project\r\nbegin\r\nend");
  EXPECT_THROW(Load(Path("plain.kwz8")), Exception);
  EXPECT_THROW(Load(Path("missing.kwz8")), Exception);
}

TEST_F(ProjectFiles, AFailedSaveLeavesTheFileAsItWas) {
  auto good = MakeSampleProject();
  auto bad = MakeSampleProject();
  bad->Children.push_back(std::make_shared<TFmtNode>()); // has no stored name
  for (const char* name : {"keep.kwp8", "keep.kwx8", "keep.kwz8"}) {
    std::string file = Path(name);
    Save(good, file);
    std::string before = Bytes(file);
    try {
      // Failure may show as false or as an exception, depending on the writer; both are accepted,
      // since what matters is that the earlier file stays intact.
      EXPECT_FALSE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(bad, file, nullptr)) << name;
    } catch (const Exception&) {
    }
    EXPECT_EQ(Bytes(file), before) << name;
    // Nothing is left behind in the folder but the file itself.
    int entries = 0;
    // rfind with position 0 matches only at the start of the name, and the result adds 0 or 1. The
    // real "keep.kwp8" has no leading dot and is not counted, while a leftover named ".keep" plus
    // anything is.
    for (const auto& e : fs::directory_iterator(Dir)) entries += e.path().filename().string().rfind(".keep", 0) == 0;
    EXPECT_EQ(entries, 0) << name;
  }
  // A folder that cannot be written reports the failure.
  EXPECT_THROW(TProjectWriterFactory::CreateWriter("x.kwp8")->WriteToFile(good, Path("no/such/dir/x.kwp8"), nullptr),
               Exception);
}

// A large text file is read in one piece of its own: in every encoding it reads as the same bytes
// read from a stream, and a small file still reads the usual way.
TEST_F(ProjectFiles, LargeTextFilesReadAsStreamsDo) {
  // 1,048,576 characters, enough to make a large file; the UTF-16 case takes two bytes for each,
  // so over two million.
  const std::string filler(1 << 20, 'x');
  // Little-endian with its mark, correct for ASCII only: each character is followed by a zero
  // byte, so "p" becomes 70 00.
  auto utf16 = [](const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
  };
  // Closes the quoted name and sets a count after it, so a reader that stopped early or lost its
  // place in the long string would not give 7.
  const std::string tail = "\"\r\n  count = 7\r\nend";
  struct Case {
    const char* name;
    std::string bytes;
    std::string expectedName;
  };
  // Names are expected in UTF-8 whatever the file holds: the single ANSI byte EB must come back as
  // C3 AB, the same as from the UTF-8 file.
  const Case cases[] = {
      {"7-bit", "project\r\nbegin\r\n  name = \"" + filler + tail, filler},
      {"UTF-8 with its mark", "\xEF\xBB\xBFproject\r\nbegin\r\n  name = \"Zo\xC3\xAB" + filler + tail, "Zo\xC3\xAB" + filler},
      {"ANSI", "project\r\nbegin\r\n  name = \"Zo\xEB" + filler + tail, "Zo\xC3\xAB" + filler},
      {"UTF-16", utf16("project\r\nbegin\r\n  name = \"" + filler + tail), filler},
      {"small", "project\r\nbegin\r\n  name = \"small" + tail, "small"},
  };
  for (const auto& c : cases) {
    const std::string file = Path("large.kwp8");
    Put(file, c.bytes);
    auto p = Load(file);
    ASSERT_TRUE(p) << c.name;
    EXPECT_EQ(p->Name, c.expectedName) << c.name;
    EXPECT_EQ(p->Count, 7) << c.name;
    std::istringstream stream(c.bytes);
    // Here the file name only selects the kind of reader; the content comes from the stream,
    // through a new reader that shares nothing with the first load.
    auto fromStream = std::dynamic_pointer_cast<TFmtProject>(WithTestRoot(TProjectReaderFactory::CreateReader(file))->LoadFromStream(stream));
    ASSERT_TRUE(fromStream) << c.name;
    EXPECT_EQ(fromStream->Name, p->Name) << c.name;
  }
  EXPECT_THROW(Load(Path("missing.kwp8")), std::exception);
}
