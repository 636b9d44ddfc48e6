#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Core/FileSets/Orvel.Core.FileSets.Filters.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"

using namespace Orvel;

namespace {

// Stands in for the refreshing action: expansion returns the text with "%NAME%" replaced by the
// one variable it knows, and messages are kept for inspection.
class TFakeAction : public TWeakReferencedObject, public virtual IKWActionInternal {
public:
  std::string VarName;
  Variant VarValue;
  bool FailExpansion = false;
  std::vector<std::pair<std::string, TStatusTag>> Messages;

  bool TryExpandExpression(const std::string&, const std::string& text, std::string& result, bool) override {
    if (FailExpansion) return false;
    result = text;
    std::string ref = "%" + VarName + "%";
    if (!VarName.empty())
      if (auto p = result.find(ref); p != std::string::npos) result.replace(p, ref.size(), VarValue.AsString());
    return true;
  }
  void SendMessage(const std::string& text, TStatusTag level) override { Messages.emplace_back(text, level); }
  bool IsStopSignalled() const override { return false; }
  Variant GetVariableValue(const std::string& name) override { return name == VarName ? VarValue : Variant(std::string()); }
};

TKWSearchRec Rec(const std::string& name, int64_t size = 0, uint32_t attr = 0) {
  TKWSearchRec r;
  r.Name = name;
  r.Size = size;
  r.Attr = attr;
  return r;
}

TEST(FileSetFilterSize, ComparesInTheChosenUnits) {
  struct Case {
    uint32_t size;
    TFileSizeUnits units;
    TSizeCompare by;
    int64_t bytes;
    bool kept;
  } cases[] = {
      {1, fsuKBs, scEqual, 1024, true},   {1, fsuKBs, scEqual, 1025, false}, {1, fsuKBs, scLess, 1023, true},
      {1, fsuKBs, scLess, 1024, false},   {0, fsuBytes, scMore, 1, true},    {0, fsuBytes, scMore, 0, false},
      {1, fsuMBs, scEqual, 1048576, true}, {1, fsuGBs, scMore, 1073741825, true}, {10, fsuBytes, scEqual, 10, true},
  };
  for (const auto& c : cases) {
    auto f = MakeObject<TKWFileSetFilterSize>();
    f->SetSize(c.size);
    f->SetUnits(c.units);
    f->SetCompareBy(c.by);
    ASSERT_TRUE(f->Prepare(nullptr));
    EXPECT_EQ(f->TestMatch(Rec("a.bin", c.bytes), "/tmp/"), c.kept) << c.size << " " << c.units << " " << c.by << " " << c.bytes;
  }
}

TEST(FileSetFilterAttribs, StoresFourPositionsInOrder) {
  auto f = MakeObject<TKWFileSetFilterAttribs>();
  const std::pair<const char*, const char*> cases[] = {
      {"ah", "..ha"}, {"", "...."}, {"RSHA", "RSHA"}, {"hxH", "..H."}, {"rR", "R..."}, {"a.s", ".s.a"}};
  for (const auto& [in, stored] : cases) {
    f->SetAttribs(in);
    EXPECT_EQ(f->GetAttribs(), stored) << in;
  }
}

TEST(FileSetFilterAttribs, UpperMeansSetLowerMeansClear) {
  struct Case {
    const char* mask;
    uint32_t attr;
    bool kept;
  } cases[] = {
      {"R...", faReadOnly, true}, {"R...", 0, false},        {"r...", faReadOnly, false}, {"r...", 0, true},
      {"..H.", faHidden, true},   {"..H.", faReadOnly, false}, {"....", faHidden | faReadOnly, true},
      {"Rh..", faReadOnly | faHidden, false},
  };
  for (const auto& c : cases) {
    auto f = MakeObject<TKWFileSetFilterAttribs>();
    f->SetAttribs(c.mask);
    EXPECT_EQ(f->TestMatch(Rec(".x", 0, c.attr), "/tmp/"), c.kept) << c.mask << " " << c.attr;
  }
  // Never set: behaves as "....".
  EXPECT_TRUE(MakeObject<TKWFileSetFilterAttribs>()->TestMatch(Rec("x", 0, faReadOnly), "/"));
}

TEST(FileSetFilterPath, SubstringAndRegularExpression) {
  auto action = MakeObject<TFakeAction>();
  struct Case {
    const char* text;
    bool regex, caseSensitive;
    const char* dir;
    const char* name;
    bool kept;
  } cases[] = {
      {"/test/", false, false, "/src/test/", "a.cs", true},
      {"/test/", false, false, "/src/tests/", "a.cs", false},
      {"/TEST/", false, false, "/src/test/", "a.cs", true},
      {"/TEST/", false, true, "/src/test/", "a.cs", false},
      {"\\.cs$", true, false, "/src/", "a.CS", true},
      {"\\.cs$", true, true, "/src/", "a.CS", false},
      {"\\.cs$", true, false, "/src/", "a.csx", false},
      {"", false, false, "/any/", "thing", true},
  };
  for (const auto& c : cases) {
    auto f = MakeObject<TKWFileSetFilterPathContains>();
    f->SetCompareText(c.text);
    f->SetIsRegexp(c.regex);
    f->SetCaseSensitive(c.caseSensitive);
    ASSERT_TRUE(f->Prepare(action));
    EXPECT_EQ(f->TestMatch(Rec(c.name), c.dir), c.kept) << c.text << " " << c.dir << c.name;
  }
}

TEST(FileSetFilterPath, ExpandsThroughTheActionAndFailsWithIt) {
  auto action = MakeObject<TFakeAction>();
  action->VarName = "DIR";
  action->VarValue = Variant(std::string("/gen/"));
  auto f = MakeObject<TKWFileSetFilterPathContains>();
  f->SetCompareText("%DIR%");
  ASSERT_TRUE(f->Prepare(action));
  EXPECT_TRUE(f->TestMatch(Rec("a"), "/x/gen/"));
  EXPECT_FALSE(f->TestMatch(Rec("a"), "/x/src/"));
  action->FailExpansion = true;
  EXPECT_FALSE(f->Prepare(action));
}

// One filter tests many entries: the expression it compiled follows a new prepare and a change of case.
TEST(FileSetFilterPath, ReusedFilterFollowsItsLatestSettings) {
  auto action = MakeObject<TFakeAction>();
  auto f = MakeObject<TKWFileSetFilterPathContains>();
  f->SetIsRegexp(true);
  f->SetCompareText("\\.cs$");
  ASSERT_TRUE(f->Prepare(action));
  EXPECT_TRUE(f->TestMatch(Rec("a.CS"), "/src/"));
  EXPECT_FALSE(f->TestMatch(Rec("a.h"), "/src/"));
  f->SetCaseSensitive(true);
  EXPECT_FALSE(f->TestMatch(Rec("a.CS"), "/src/"));
  f->SetCompareText("\\.h$");
  ASSERT_TRUE(f->Prepare(action));
  EXPECT_TRUE(f->TestMatch(Rec("a.h"), "/src/"));
  EXPECT_FALSE(f->TestMatch(Rec("a.cs"), "/src/"));
}

TEST(FileSetFilterPath, InvalidExpressionRaisesAtTheFirstTest) {
  auto f = MakeObject<TKWFileSetFilterPathContains>();
  f->SetCompareText("(unclosed");
  f->SetIsRegexp(true);
  ASSERT_TRUE(f->Prepare(MakeObject<TFakeAction>()));
  EXPECT_ANY_THROW(f->TestMatch(Rec("a"), "/src/"));
}

class FileSetFilterContentTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("kwfilters-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "a.txt") << "Hello World\n";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Dir() const { return dir.string() + "/"; }
  std::filesystem::path dir;
};

TEST_F(FileSetFilterContentTest, FindsTextWithOrWithoutCase) {
  auto action = MakeObject<TFakeAction>();
  struct Case {
    const char* text;
    bool caseSensitive, kept;
  } cases[] = {{"World", true, true}, {"world", true, false}, {"world", false, true}, {"Mars", false, false}, {"", true, true}};
  for (const auto& c : cases) {
    auto f = MakeObject<TKWFileSetFilterContains>();
    f->SetCompareText(c.text);
    f->SetCaseSensitive(c.caseSensitive);
    ASSERT_TRUE(f->Prepare(action));
    EXPECT_EQ(f->TestMatch(Rec("a.txt"), Dir()), c.kept) << c.text;
  }
}

TEST_F(FileSetFilterContentTest, UnreadableEntryRaises) {
  auto f = MakeObject<TKWFileSetFilterContains>();
  f->SetCompareText("x");
  ASSERT_TRUE(f->Prepare(MakeObject<TFakeAction>()));
  EXPECT_ANY_THROW(f->TestMatch(Rec("missing.txt"), Dir()));
  std::filesystem::create_directory(dir / "sub");
  EXPECT_ANY_THROW(f->TestMatch(Rec("sub", 0, faDirectory), Dir()));
}

TDateTime At(int h, int m, int s) { return EncodeDate(2024, 5, 6) + (h * 3600 + m * 60 + s) / 86400.0; }

TEST(FileSetFilterDate, BeforeAfterEqualWithGranularity) {
  struct Case {
    TFilterWhen when;
    uint32_t granularity;
    TDateTime file;
    bool kept;
  } cases[] = {
      {swBefore, 0, At(12, 0, 0), true},   {swBefore, 0, At(11, 0, 0), true},  {swBefore, 0, At(12, 0, 1), false},
      {swBefore, 60, At(12, 1, 0), true},  {swBefore, 60, At(12, 1, 1), false}, {swAfter, 0, At(12, 0, 0), true},
      {swAfter, 0, At(11, 59, 59), false}, {swAfter, 60, At(11, 59, 0), true},  {swEqual, 0, At(12, 0, 0), true},
      {swEqual, 30, At(12, 0, 30), true},  {swEqual, 30, At(11, 59, 29), false},
  };
  for (const auto& c : cases) {
    auto f = MakeObject<TKWFileSetFilterDate>();
    f->SetTheDateTime(At(12, 0, 0));
    f->SetWhen(c.when);
    f->SetGranularity(c.granularity);
    f->SetFileDateAttrib(daModified);
    ASSERT_TRUE(f->Prepare(MakeObject<TFakeAction>()));
    auto r = Rec("f");
    r.LastWriteTime = c.file;
    EXPECT_EQ(f->TestMatch(r, "/"), c.kept) << c.when << " " << c.granularity << " " << DateTimeToStr(c.file);
  }
}

TEST(FileSetFilterDate, ChoosesTheEntryTime) {
  auto f = MakeObject<TKWFileSetFilterDate>();
  f->SetTheDateTime(At(12, 0, 0));
  f->SetWhen(swEqual);
  auto r = Rec("f");
  r.CreationTime = At(12, 0, 0);
  r.LastWriteTime = At(9, 0, 0);
  r.LastAccessTime = At(10, 0, 0);
  f->SetFileDateAttrib(daCreated);
  EXPECT_TRUE(f->TestMatch(r, "/"));
  f->SetFileDateAttrib(daModified);
  EXPECT_FALSE(f->TestMatch(r, "/"));
  r.LastAccessTime = At(12, 0, 0);
  f->SetFileDateAttrib(daAccessed);
  EXPECT_TRUE(f->TestMatch(r, "/"));
}

TEST(FileSetFilterDate, VariableHoldingADateIsUsedDirectly) {
  for (const char* ref : {"%STAMP%", "$(STAMP)", "  %STAMP% "}) {
    auto action = MakeObject<TFakeAction>();
    action->VarName = "STAMP";
    action->VarValue = Variant::FromDate(At(8, 0, 0));
    action->FailExpansion = true; // proves that expansion is not consulted
    auto f = MakeObject<TKWFileSetFilterDate>();
    f->SetTheDateTimeAsStr(ref);
    f->SetWhen(swEqual);
    f->SetFileDateAttrib(daModified);
    ASSERT_TRUE(f->Prepare(action)) << ref;
    auto r = Rec("f");
    r.LastWriteTime = At(8, 0, 0);
    EXPECT_TRUE(f->TestMatch(r, "/")) << ref;
  }
}

TEST(FileSetFilterDate, TextIsExpandedAndConverted) {
  auto action = MakeObject<TFakeAction>();
  action->VarName = "STAMP";
  action->VarValue = Variant(DateTimeToStr(At(8, 0, 0)));
  auto f = MakeObject<TKWFileSetFilterDate>();
  f->SetTheDateTimeAsStr("%STAMP%");
  f->SetWhen(swEqual);
  f->SetFileDateAttrib(daModified);
  ASSERT_TRUE(f->Prepare(action));
  ASSERT_FALSE(action->Messages.empty());
  EXPECT_EQ(action->Messages.back().first.rfind("Date filter using date: ", 0), 0u);
  auto r = Rec("f");
  r.LastWriteTime = At(8, 0, 0);
  EXPECT_TRUE(f->TestMatch(r, "/"));

  f->SetTheDateTimeAsStr("not a date");
  EXPECT_FALSE(f->Prepare(action));
  EXPECT_EQ(action->Messages.back().first.rfind("Error converting string to date/time: ", 0), 0u);
  EXPECT_EQ(action->Messages.back().second, TStatusTag::Error);
}

TEST(FileSetFilterList, HoldsFiltersInOrderAndIgnoresBadIndexes) {
  auto list = MakeObject<TKWFileSetFilterList>();
  auto a = MakeObject<TKWFileSetFilterSize>();
  auto b = MakeObject<TKWFileSetFilterAttribs>();
  list->AddFileSetFilter(a);
  list->AddFileSetFilter(b);
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetFileSetFilter(1), std::shared_ptr<IKWFileSetFilter>(b));
  EXPECT_EQ(list->GetFileSetFilter(2), nullptr);
  EXPECT_EQ(list->GetFileSetFilter(-1), nullptr);
  EXPECT_EQ(list->IndexOf(Variant(std::shared_ptr<IInterface>(b))), 1);
  EXPECT_EQ(list->IndexOf(Variant(std::string("x"))), -1);
  list->Delete(5);
  EXPECT_EQ(list->GetCount(), 2);
  list->Delete(0);
  EXPECT_EQ(list->IndexOf(Variant(std::shared_ptr<IInterface>(b))), 0);
  EXPECT_TRUE(list->GetFilter(3).IsEmpty());

  // Stored as children in order; only filters are taken back.
  auto copy = MakeObject<TKWFileSetFilterList>();
  list->AddFileSetFilter(a);
  list->GetChildren([&](const std::shared_ptr<ISerializable>& child) { copy->AddChildObject(child); });
  copy->AddChildObject(MakeObject<TKWFileSetFilterList>());
  ASSERT_EQ(copy->GetCount(), 2);
  EXPECT_EQ(copy->GetFileSetFilter(0), std::shared_ptr<IKWFileSetFilter>(b));
  EXPECT_EQ(copy->GetFileSetFilter(1), std::shared_ptr<IKWFileSetFilter>(a));
}

TEST(FileSetFilterRegistry, FirstRegistrationWinsAndNamesIgnoreCase) {
  auto reg = MakeObject<TKWFileSetFilterRegistry>();
  reg->RegisterFilter(&TKWFileSetFilterContains::StaticClassInfo());
  reg->RegisterFilter(&TKWFileSetFilterSize::StaticClassInfo());
  reg->RegisterFilter(&TKWFileSetFilterSize::StaticClassInfo());
  TStringList names;
  names.Add("stale");
  reg->GetFilterTypes(names);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names[0], "Contains");
  EXPECT_EQ(names[1], "Size");
  auto carried = std::dynamic_pointer_cast<TFileSetFilterClassRef>(names.GetObject(1));
  ASSERT_TRUE(carried);
  EXPECT_EQ(carried->Class, &TKWFileSetFilterSize::StaticClassInfo());
  auto f = reg->CreateFilter("size");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetTypeName(), "Size");
  EXPECT_EQ(reg->CreateFilter("Nope"), nullptr);
  EXPECT_EQ(reg->GetFilterFrameClass("Size"), nullptr);
}

// The start-up routines make the registry, the list and the stored classes available.
TEST(FileSetFilterStartup, RegistersKindsInOrderAndScriptsCanAddThem) {
  if (!TCoreIoCRegister::IsRegistered<IKWFileSetFilterRegistry>()) FileSets::Filters::RegisterTypes();
  FileSets::Filters::RegisterFilterTypes();
  TStringList names;
  TCoreIoC::Resolve<IKWFileSetFilterRegistry>()->GetFilterTypes(names);
  ASSERT_EQ(names.Count(), 5);
  const char* expected[] = {"Contains", "Path Contains", "Attributes", "Date/Time", "Size"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(names[i], expected[i]);

  EXPECT_EQ(TSerializationRegistry::FindClass("fileset.filter.attribs"), &TKWFileSetFilterAttribs::StaticClassInfo());
  EXPECT_EQ(TSerializationRegistry::FindClass("fileset.filterlist"), &TKWFileSetFilterList::StaticClassInfo());

  auto list = std::dynamic_pointer_cast<TKWFileSetFilterList>(TCoreIoC::Resolve<IKWFileSetFilterList>());
  ASSERT_NE(list, nullptr);
  Variant added = list->AddFilter("size");
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->IndexOf(added), 0);
  EXPECT_TRUE(list->AddFilter("No Such Filter").IsEmpty());
  EXPECT_EQ(list->GetCount(), 1);
  auto size = std::dynamic_pointer_cast<IKWFileSetFilterSize>(list->GetFileSetFilter(0));
  ASSERT_NE(size, nullptr);
  size->SetSize(1);
  size->SetUnits(fsuKBs);
  size->SetCompareBy(scEqual);
  EXPECT_TRUE(size->TestMatch(Rec("k", 1024), "/"));
  EXPECT_FALSE(size->TestMatch(Rec("k", 1025), "/"));
}

// What the project readers and writers see: the published properties as text.
TEST(FileSetFilterProperties, PublishedPropertiesRoundTripAsText) {
  auto date = MakeObject<TKWFileSetFilterDate>();
  SetPropAsString(*date, "When", "swEqual");
  SetPropAsString(*date, "FileDateAttrib", "daAccessed");
  SetPropAsString(*date, "Granularity", "4000000000");
  EXPECT_EQ(date->GetWhen(), swEqual);
  EXPECT_EQ(date->GetFileDateAttrib(), daAccessed);
  EXPECT_EQ(date->GetGranularity(), 4000000000u);
  EXPECT_EQ(GetPropAsString(*date, "When"), "swEqual");
  EXPECT_EQ(GetPropAsString(*date, "FilterTypeName"), "Date/Time");

  auto attribs = MakeObject<TKWFileSetFilterAttribs>();
  SetPropAsString(*attribs, "Attribs", "ah");
  EXPECT_EQ(GetPropAsString(*attribs, "Attribs"), "..ha");

  auto size = MakeObject<TKWFileSetFilterSize>();
  SetPropAsString(*size, "Units", "fsuMBs");
  SetPropAsString(*size, "CompareBy", "scMore");
  EXPECT_EQ(GetPropAsString(*size, "Units"), "fsuMBs");
  EXPECT_EQ(size->GetCompareBy(), scMore);
}

} // namespace
