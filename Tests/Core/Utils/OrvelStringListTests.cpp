/*
 * Covers the string lists and the natural sort order: how text is split and joined, how a file's
 * encoding and mark survive loading and saving, how a save replaces a file, and how names are
 * ordered. A list remembers the encoding it found on loading and uses it when it is saved without
 * one. Saved files are compared as raw bytes, so marks and line ends count. Splitting and sorting
 * rules stand in tables that one loop runs through.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Utils/Orvel.Core.Utils.NaturalSort.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {
using V = std::vector<std::string>;

std::string Fixture(const char* name) { return std::string(KW_TEST_FIXTURES_DIR) + "/Strings/" + name; }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Owns a directory for one test and deletes it with all its content, so the files a test saves
// need no cleaning up of their own.
class TempDir {
public:
  TempDir() {
    // An array and not a pointer to the literal, since mkdtemp writes the final name into it.
    char tmpl[] = "/tmp/kw-strings-XXXXXX";
    FPath = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(FPath); }
  std::string File(const char* name) const { return FPath + "/" + name; }

private:
  std::string FPath;
};

// Carries no data; its reference count shows whether a list still holds it.
struct TTag : IInterface {};
} // namespace

TEST(OrvelStringListTest, TextHasNoBreakAfterTheLastItem) {
  TOrvelStringList l;
  struct Case {
    const char* text;
    V items;
    const char* readBack;
  };
  // A final \r\n or \r leaves an empty last item, while a final lone \n does not. Text joins with
  // \r\n and adds none after the last item, so a\r\n comes back unchanged by way of its empty
  // item, and a\n comes back as a.
  const Case cases[] = {
      {"a\r\n", {"a", ""}, "a\r\n"},
      {"a\n", {"a"}, "a"},
      {"a\r", {"a", ""}, "a\r\n"},
      {"a\r\nb", {"a", "b"}, "a\r\nb"},
      {"a\n\nb\r\n", {"a", "", "b", ""}, "a\r\n\r\nb\r\n"},
      {"", {}, ""},
  };
  // One list serves all cases, so SetText also has to drop the items of the case before; the empty
  // text at the end leaves none.
  for (const auto& c : cases) {
    l.SetText(c.text);
    EXPECT_EQ(l.ToVector(), c.items) << c.text;
    EXPECT_EQ(l.Text(), c.readBack) << c.text;
  }
  // With a break set by the caller the default rule for the end of the text no longer holds: the
  // last bar gives no empty item and is missing when read back.
  l.SetLineBreak("|");
  l.SetText("a||b|");
  EXPECT_EQ(l.ToVector(), (V{"a", "", "b"})) << "a trailing break adds no item";
  EXPECT_EQ(l.Text(), "a||b");
}

TEST(OrvelStringListTest, LoadingDetectsTheEncodingAndSavingKeepsIt) {
  TempDir dir;
  TOrvelStringList l;
  l.LoadFromFile(Fixture("utf16le-bom.txt"));
  EXPECT_EQ(l.ToVector(), (V{"a", "ä", ""}));
  EXPECT_EQ(l.Encoding(), TTextEncoding::UTF16LE);
  EXPECT_TRUE(l.HadPreamble());
  // No encoding is given, so the one found on loading is used, mark included, and the copy equals
  // the fixture byte for byte.
  l.SaveToFile(dir.File("copy.txt"));
  EXPECT_EQ(ReadBytes(dir.File("copy.txt")), ReadBytes(Fixture("utf16le-bom.txt")));

  l.LoadFromFile(Fixture("ansi-1252.txt"));
  EXPECT_EQ(l.ToVector(), (V{"café €", "line2"}));
  EXPECT_EQ(l.Encoding(), TTextEncoding::Ansi);
  EXPECT_FALSE(l.HadPreamble());
  l.SaveToFile(dir.File("ansi.txt"));
  EXPECT_EQ(ReadBytes(dir.File("ansi.txt")), ReadBytes(Fixture("ansi-1252.txt")));

  // A given encoding recognises only its own mark; the rest is text.
  std::istringstream utf8("\xEF\xBB\xBFx\r\ny");
  l.LoadFromStream(utf8, TTextEncoding::UTF8);
  EXPECT_EQ(l.ToVector(), (V{"x", "y"}));
  EXPECT_TRUE(l.HadPreamble());
  std::istringstream noMark("x\xC3\xA4");
  // Without a mark the given encoding still applies; only HadPreamble tells the two loads apart.
  l.LoadFromStream(noMark, TTextEncoding::UTF8);
  EXPECT_EQ(l.ToVector(), (V{"xä"}));
  EXPECT_FALSE(l.HadPreamble());
  std::istringstream be(std::string("\xFE\xFF\x00z", 4));
  be.get(); // from the current position on, so the mark is no longer there
  l.LoadFromStream(be);
  // The bytes left are FF 00 7A, which match no mark, so detection falls back to Ansi.
  EXPECT_EQ(l.Encoding(), TTextEncoding::Ansi);

  TOrvelStringList fresh;
  fresh.Add("ü");
  fresh.SaveToFile(dir.File("fresh.txt"));
  EXPECT_EQ(ReadBytes(dir.File("fresh.txt")), "\xEF\xBB\xBF\xC3\xBC") << "never loaded: UTF-8 with a mark";
  fresh.SaveToFile(dir.File("be.txt"), TTextEncoding::UTF16BE);
  // The letter is U+00FC, so 00 FC follows the big-endian mark FE FF. The encoding given to the
  // save also becomes the list's own, as the next line shows.
  EXPECT_EQ(ReadBytes(dir.File("be.txt")), std::string("\xFE\xFF\x00\xFC", 4));
  EXPECT_EQ(fresh.Encoding(), TTextEncoding::UTF16BE);

  EXPECT_THROW(l.LoadFromFile(dir.File("missing.txt")), EOSError);
}

TEST(OrvelStringListTest, SavingReplacesTheFileWholeAndKeepsItsMode) {
  TempDir dir;
  std::string target = dir.File("list.txt");
  { std::ofstream(target) << "old"; }
  // A mode that differs from the common 0644 shows whether the replaced file keeps it.
  chmod(target.c_str(), 0640);
  ASSERT_EQ(symlink(target.c_str(), dir.File("link.txt").c_str()), 0);
  TOrvelStringList l;
  l.SetText("new\r\ntext");
  l.SaveToFile(dir.File("link.txt"), TTextEncoding::UTF8);
  EXPECT_TRUE(fs::is_symlink(dir.File("link.txt"))) << "the link stays and its target is written";
  EXPECT_EQ(ReadBytes(target), "\xEF\xBB\xBFnew\r\ntext");
  struct stat st {};
  stat(target.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The list file and the link to it make 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("")), fs::directory_iterator()), 2) << "no temporary left";
  // Missing folders are not created by a save.
  EXPECT_THROW(l.SaveToFile(dir.File("no/such/dir.txt")), EOSError);
}

TEST(StringListHelpersTest, HelpersFastCompareAndNaturalSort) {
  TStringList l;
  l.Add("Name=1");
  EXPECT_TRUE(TKWStringsHelper::Contains(l, "name=1"));
  EXPECT_TRUE(TKWStringsHelper::ContainsName(l, "NAME"));
  // The helper ignores case, so the first call adds nothing and only other is new, which makes 2
  // items.
  TKWStringsHelper::EnsureInList(l, "name=1");
  TKWStringsHelper::EnsureInList(l, "other");
  EXPECT_EQ(l.Count(), 2);

  auto owned = std::make_unique<TOrvelStringList>();
  auto tag = std::make_shared<TTag>();
  // Both items share one tag. After the list is freed and the pointer set to null, only the
  // reference held by this test remains.
  owned->AddObject("a", tag);
  owned->AddObject("b", tag);
  TKWStringsHelper::FreeObjectsAndNil(owned);
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(tag.use_count(), 1) << "the list let go of its objects";

  auto sorted = TOrvelStringList::CreateSorted();
  EXPECT_TRUE(sorted->Sorted());
  EXPECT_EQ(dynamic_cast<TOrvelStringList*>(sorted.get()), nullptr) << "a plain list, not the class named";

  // '_' lies between 'Z' and 'a': upper-case folding puts it after the letters.
  TKWStringListFastCompare fast(true);
  for (const char* s : {"b", "_x", "A", "a_"}) fast.Add(s);
  // Folded to upper case the items are A, A_, B and _X. The underscore (5F) comes after Z (5A), so
  // _x is last, though plain byte order would put it before a_.
  EXPECT_EQ(fast.ToVector(), (V{"A", "a_", "b", "_x"}));
  fast.SetCaseSensitive(true);
  EXPECT_EQ(fast.IndexOf("B"), 2) << "the fast compare folds whatever CaseSensitive says";

  TStringList files{"file10", "file2", "File1", "file", "file10a", "x010", "x10", "x9", "a_", "a1", "abc.txt", "abc"};
  // The callback gets the positions of two items and has to fetch the texts from the list itself.
  files.CustomSort([](const TStringList& list, int a, int b) { return XPSortCompareStrings(list[a], list[b]); });
  EXPECT_EQ(files.ToVector(),
            (V{"a1", "abc", "abc.txt", "a_", "File1", "file2", "file10a", "file10", "file", "x9", "x010", "x10"}));
}

TEST(NaturalSortTest, TheAlgorithmsCases) {
  struct Case {
    const char* l;
    const char* r;
    int sign;
  };
  // Runs of digits compare by value, so file2 comes before file10; at equal value more leading
  // zeros go first, as x010 before x10. A text that is the start of another sorts after it, as
  // file after file1, but abc comes before abc.txt. The two 20-digit numbers differ in their last
  // digit and are too big for a signed 64-bit integer.
  const Case cases[] = {
      {"file1", "file2", -1},   {"file2", "file10", -1},  {"file10", "file10a", 1}, // the text that ends first sorts after
      {"file1", "file", -1},    {"x9", "x10", -1},        {"x010", "x10", -1},      {"007", "7", -1},
      {"00", "0", -1},          {"abc", "abc.txt", -1},   {"a1", "a_", -1},         {"ABC", "abc", 0},
      {"", "", 0},              {"", "a", 1},             {"a", "", -1},            {"a2b", "a2c", -1},
      {"ä", "z", 1},            {"\xEF\xBF\xBF", "😀", 1}, // UTF-16 order: surrogates before U+FFFF
      {"10", "9", 1},           {"12345678901234567890", "12345678901234567891", -1},
  };
  // Only the sign of a comparison matters, so results of any size are reduced to -1, 0 or 1.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(XPSortCompareStrings(c.l, c.r)), c.sign) << c.l << " vs " << c.r;
    // Swapped arguments have to give the opposite sign, or a sort using the function could not
    // rely on it.
    EXPECT_EQ(sign(XPSortCompareStrings(c.r, c.l)), -c.sign) << c.r << " vs " << c.l;
  }
  EXPECT_EQ(XPSortCompareStrings(std::string_view("a\0z", 3), "a"), 0) << "a NUL ends the text";
}
