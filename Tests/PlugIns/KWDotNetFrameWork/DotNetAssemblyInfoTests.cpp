// The AssemblyInfo updater over small files of each language: which lines change, what is added
// and where, what the callback is told, and the file's own encoding kept on disk.
#include "DotNetTestSupport.h"

#include <sys/stat.h>

#include "Packages/KWDotNetFrameWork/Orvel.AssemblyInfo.h"

namespace {

// Records the messages and entries; may change one entry's value.
class TRecordingCallBack : public virtual IOrvelAssemblyInfoCallBack {
public:
  // Deliberately empty: the entries in these tests come only from AddEntry calls made beforehand.
  void OnProcessFile(const std::string&, TOrvelAssemblyInfo&) override {}
  void AssemblyInfoProcessMessage(const std::string& text) override { Messages.push_back(text); }
  // The value is passed by reference, so assigning to it changes what the updater goes on to use.
  void AssemblyInfoProcessEntry(const std::string&, const std::string& name, std::string& value) override {
    Entries.push_back(name);
    if (name == ChangeName) value = ChangeTo;
  }
  std::vector<std::string> Messages, Entries;
  std::string ChangeName, ChangeTo;
};

// The arguments of one AddEntry call. Quoted says whether the value is to be written as a string
// literal.
struct TEntryArg {
  std::string Name, Value;
  bool Quoted;
};

// Copies the list into a vector so that whole files can be compared and printed by the test
// framework.
std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

// Each case feeds lines held in memory to the updater and compares the complete result. The file
// name selects the language, which decides the attribute syntax, the quote character and where new
// entries go: before End. in a .dpk, before implementation in a unit, and at the end in the C# and
// C++ cases.
TEST(AssemblyInfoUpdater, EdgeCasesOfEachLanguage) {
  const TEntryArg version{"AssemblyVersion", "2.0.0.0", true};
  struct Case {
    const char* Name;
    const char* File;
    std::vector<std::string> In;
    // An unquoted value over a quoted one keeps the line's quotes, so u becomes "u". In a new line
    // it is written bare, as in AssemblyTitle(T). A verbatim @ string stays verbatim, and the mark
    // does not carry over to the next line's attribute.
    std::vector<TEntryArg> Entries;
    // When set, entries with no matching line are dropped instead of being added in a region.
    bool UpdateOnly;
    // A changed line is rebuilt, so its indent and trailing comment disappear, while an unchanged
    // line keeps both. The closing region line carries its own line break inside one list item,
    // which is why "\r\n" appears in the expected text.
    std::vector<std::string> Out;
    // Messages that must be among those reported, in no particular order. An empty list checks
    // nothing.
    std::vector<std::string> Messages;
  } cases[] = {
      {"cs value replaced", "A.cs", {"[assembly: AssemblyVersion(\"1.0.0.0\")]"}, {version}, false,
       {"[assembly: AssemblyVersion(\"2.0.0.0\")]"},
       {"Setting Attribute : [assembly: AssemblyVersion(\"2.0.0.0\")]"}},
      {"attribute suffix", "A.cs", {"[assembly: AssemblyVersionAttribute(\"1.0\")]"}, {version}, false,
       {"[assembly: AssemblyVersionAttribute(\"2.0.0.0\")]"}, {}},
      {"verbatim then plain", "A.cs",
       {"[assembly: AssemblyConfiguration(@\"C:\\dir\")]", "[assembly: AssemblyTitle(\"t\")]"},
       {{"AssemblyConfiguration", "D:\\x", true}, {"AssemblyTitle", "u", false}}, false,
       {"[assembly: AssemblyConfiguration(@\"D:\\x\")]", "[assembly: AssemblyTitle(\"u\")]"}, {}},
      {"unquoted entry over a quoted value", "A.cs", {"[assembly: AssemblyTitle(\"t\")]"}, {{"AssemblyTitle", "u", false}},
       false, {"[assembly: AssemblyTitle(\"u\")]"}, {}},
      {"new entry in a region", "A.cs", {"using System;"}, {{"AssemblyCompany", "K", true}}, false,
       {"using System;", "#region Assembly Information Added By Kilnworth", "[assembly: AssemblyCompany(\"K\")]",
        "#endregion\r\n"},
       {"Processing new Attributes...", "Adding Entry : [assembly: AssemblyCompany(\"K\")]"}},
      {"update only adds nothing", "A.cs", {"using System;"}, {{"AssemblyCompany", "K", true}}, true, {"using System;"}, {}},
      {"indent and comment kept when unchanged", "A.cs", {"  [assembly: AssemblyTitle(\"t\")] // c"},
       {{"AssemblyCompany", "K", true}}, true, {"  [assembly: AssemblyTitle(\"t\")] // c"}, {}},
      {"indent and comment lost when changed", "A.cs", {"  [assembly: AssemblyTitle(\"t\")] // c"},
       {{"AssemblyTitle", "v", true}}, false, {"[assembly: AssemblyTitle(\"v\")]"}, {}},
      {"vb comment and apostrophes", "A.vb",
       {"<Assembly: AssemblyTitle(\"x:'y\")> ' note", "<Assembly: AssemblyProduct(\"it's\")>"},
       {{"AssemblyTitle", "x", true}}, false, {"<Assembly: AssemblyTitle(\"x\")>", "<Assembly: AssemblyProduct(\"it's\")>"}, {}},
      {"empty quoted value", "A.cs", {"[assembly: AssemblyTrademark(\"t\")]"}, {{"AssemblyTrademark", "", true}}, false,
       {"[assembly: AssemblyTrademark(\"\")]"}, {}},
      {"dpk before End.", "P.dpk", {"package P;", "requires rtl;", "End."}, {{"AssemblyTitle", "T", true}}, false,
       {"package P;", "requires rtl;", "{$REGION 'Program/Assembly Information Added By Kilnworth'}",
        "[assembly: AssemblyTitle('T')]", "{$ENDREGION}\r\n", "End."},
       {}},
      {"pas before implementation", "U.pas", {"unit U;", "interface", "implementation", "end."},
       {{"AssemblyTitle", "T", false}}, false,
       {"unit U;", "interface", "{$REGION 'Program/Assembly Information Added By Kilnworth'}",
        "[assembly: AssemblyTitle(T)]", "{$ENDREGION}\r\n", "implementation", "end."},
       {}},
      {"cpp closing", "A.cpp", {"// none"}, {{"AssemblyTitle", "T", true}}, false,
       {"// none", "// Assembly Information Added By Kilnworth", "[assembly:AssemblyTitle(\"T\")];",
        "// End Assembly Information Added By Kilnworth\r\n"},
       {}},
      {"jsharp form", "A.jsl", {"/** @assembly AssemblyTitle(\"a\") */"}, {{"AssemblyTitle", "b", true}}, false,
       {"/** @assembly AssemblyTitle(\"b\") */"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto updater = MakeObject<TOrvelAssemblyInfo>();
    auto callBack = std::make_shared<TRecordingCallBack>();
    updater->SetCallBack(callBack);
    // Entries are added in the order listed, before the lines are processed.
    for (const auto& e : c.Entries) updater->AddEntry(e.Name, e.Value, e.Quoted);
    TStringList lines;
    for (const auto& l : c.In) lines.Add(l);
    // Nothing is read from or written to disk; the list is changed in place.
    updater->TestFile(lines, c.File, c.UpdateOnly);
    EXPECT_EQ(Lines(lines), c.Out);
    for (const auto& m : c.Messages)
      EXPECT_NE(std::find(callBack->Messages.begin(), callBack->Messages.end(), m), callBack->Messages.end()) << m;
  }
}

TEST(AssemblyInfoUpdater, EntriesReplaceByNameUnlessEmptyAndReadingNeedsALanguage) {
  auto updater = MakeObject<TOrvelAssemblyInfo>();
  updater->AddEntry("A", "1", true);
  // Names are matched without regard to case, so this replaces the value 1 with 2. The entry keeps
  // its first spelling, as the output A("2") shows.
  updater->AddEntry("a", "2", true);
  updater->AddEntry("B", "", true);
  // Empty values do not replace each other, so there are now two entries named B.
  updater->AddEntry("B", "", true);
  // Removes just one of the two, which leaves the single B("") line in the output.
  updater->RemoveEntry("b");
  TStringList lines;
  lines.Add("x");
  updater->TestFile(lines, "f.cs", false);
  EXPECT_EQ(Lines(lines), (std::vector<std::string>{"x", "#region Assembly Information Added By Kilnworth",
                                                    "[assembly: A(\"2\")]", "[assembly: B(\"\")]", "#endregion\r\n"}));
}

// Adds nothing to its base; it gives the tests that use real files the temporary folder and a
// suite name of their own.
class AssemblyInfoFileTest : public DotNetTest {};

TEST_F(AssemblyInfoFileTest, AUTF16FileKeepsItsEncodingAndMark) {
  const auto path = Dir / "AssemblyInfo.cs";
  TOrvelStringList source;
  source.Add("[assembly: AssemblyVersion(\"1.0.0.0\")]");
  // Saved as UTF-16 on purpose, so that a rewrite in a default encoding would show up in the
  // bytes.
  source.SaveToFile(path.string(), TTextEncoding::UTF16LE);
  auto updater = MakeObject<TOrvelAssemblyInfo>();
  updater->SetCallBack(std::make_shared<TRecordingCallBack>());
  updater->AddEntry("AssemblyVersion", "2.3.4.5", true);
  // The first flag asks for a backup, whose .bak file is checked at the end.
  ASSERT_TRUE(updater->ProcessFile(path.string(), true, false, false));
  const std::string bytes = ReadFile(path);
  ASSERT_GE(bytes.size(), 2u);
  // The raw bytes are checked for the little-endian mark, because a loaded list would no longer
  // show it.
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
  TOrvelStringList back;
  back.LoadFromFile(path.string());
  EXPECT_EQ(back[0], "[assembly: AssemblyVersion(\"2.3.4.5\")]");
  EXPECT_EQ(back.Encoding(), TTextEncoding::UTF16LE);
  EXPECT_TRUE(fs::exists(path.string() + ".bak"));
}

TEST_F(AssemblyInfoFileTest, AFailedBackupStopsBeforeTheFileIsWritten) {
  const auto path = Dir / "AssemblyInfo.cs";
  WriteFile(path, "[assembly: AssemblyVersion(\"1.0\")]\n");
  // A folder where the backup should go cannot be replaced by a copy.
  fs::create_directories(path.string() + ".bak/keep");
  auto updater = MakeObject<TOrvelAssemblyInfo>();
  updater->SetCallBack(std::make_shared<TRecordingCallBack>());
  updater->AddEntry("AssemblyVersion", "9.9", true);
  // At this level a failed backup surfaces as an exception, thrown before the original file is
  // written.
  EXPECT_THROW(updater->ProcessFile(path.string(), true, false, false), std::exception);
  EXPECT_EQ(ReadFile(path), "[assembly: AssemblyVersion(\"1.0\")]\n");
  // Missing and read-only files are reported, not touched.
  auto callBack = std::make_shared<TRecordingCallBack>();
  // A fresh recorder, so the messages examined below come only from the two calls that follow.
  updater->SetCallBack(callBack);
  // No backup is requested from here on, so the folder in the way plays no part. A missing file
  // gives false, not an exception.
  EXPECT_FALSE(updater->ProcessFile((Dir / "none.cs").string(), false, false, false));
  ::chmod(path.c_str(), 0444);
  // The file has just been made read-only, and the updater refuses it with a message instead of
  // trying to write.
  EXPECT_FALSE(updater->ProcessFile(path.string(), false, false, false));
  EXPECT_EQ(callBack->Messages.back(), "File : " + path.string() + "- is read only!");
}

} // namespace
