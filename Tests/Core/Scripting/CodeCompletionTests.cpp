// Code-completion descriptions: declaration text of what scripts can call on a class.
#include <gtest/gtest.h>

#include "Core/Orvel.Core.Attributes.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Classes.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.RTTI.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Registry.h"

using namespace Orvel;

namespace CompletionFixture {

ORVEL_ENUM(TShade, shLight, shDark)

class TTool : public TWeakReferencedObject {
  ORVEL_CLASS(TTool, TObject)
public:
  int Size = 3;
  // The tests never run these bodies. They read how the signatures are described, so changing a
  // parameter or return type changes an expected line below.
  bool Check(int64_t big, TSet<TShade> shades) { return big > 0 && !shades.IsEmpty(); }
  // A non-const reference is described as `var` and a void result as a `procedure`, while const
  // references and plain values both become `const` parameters.
  void Bump(int& n) { ++n; }
  std::string Say(const std::string& text, double scale) { return text + std::to_string(scale); }
  int Later() { return 1; }
  int Find(const std::string& name) { return static_cast<int>(name.size()); }
  int FindAll(const std::string& name, bool deep) { return deep ? 2 : static_cast<int>(name.size()); }
};

// Nothing registered: only the published section has lines.
class TBare : public TWeakReferencedObject {
  ORVEL_CLASS(TBare, TObject)
public:
  std::string Caption;
};

} // namespace CompletionFixture

using namespace CompletionFixture;

// The C++ signature supplies types but no parameter names, so Params lists them in declaration
// order. The names end up in the expected lines.
ORVEL_DEFINE_CLASS(TTool, b) {
  b.Prop("Size", &TTool::Size).Default(3);
  b.Method("Check", &TTool::Check).Params({"big", "shades"});
  b.Method("Bump", &TTool::Bump).Params({"n"});
  b.Method("Say", &TTool::Say).Params({"text", "scale"});
  b.Method("Later", &TTool::Later);
  // The attribute gives Find a second line, built from the signature of FindAll but shown as
  // FindDeep.
  b.Method("Find", &TTool::Find).Params({"name"}).Attr<DotNetAddOverLoadAttribute>("FindAll", "FindDeep");
  b.Method("FindAll", &TTool::FindAll).Params({"name", "deep"});
}
ORVEL_DEFINE_CLASS(TBare, b) { b.Prop("Caption", &TBare::Caption); }

namespace {

class CodeCompletionTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Runs before each test, ahead of the first request for the cache.
    Scripting::DispatchWrapper::RTTI::UnitInitialization();
    Cache = ClassInfoCache();
    ASSERT_TRUE(Cache);
  }
  std::shared_ptr<IClassInfoCache> Cache;
};

// The method lines of a description, in order.
std::vector<std::string> MethodLines(const IClassInfo& info) {
  std::vector<std::string> out;
  for (const auto& m : info.GetMethods()) out.push_back(m->ToString());
  return out;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  // Whole lines are compared, so a difference in spacing, prefix or type name counts as missing.
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

TEST_F(CodeCompletionTest, StringListIsDescribedByItsWrapper) {
  RegisterWrappers();
  auto info = Cache->GetClassInfo(&StringListClassInfo());
  ASSERT_TRUE(info);
  const std::string text = info->ToString();
  // rfind with position 0 can only match at the very start, so this checks a prefix. Any other
  // text gives npos.
  EXPECT_EQ(text.rfind("type\r\n TStrings_Wrapper = class\r\n public\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("  Property Count : Int32;\r\n"), std::string::npos) << text;
  // The closing line is exactly 7 characters: a space, `end;`, a carriage return and a line feed.
  EXPECT_EQ(text.substr(text.size() - 7), " end;\r\n");
  EXPECT_EQ(info->GetDescribedClass(), &TStrings_Wrapper::StaticClassInfo());
}

TEST_F(CodeCompletionTest, TypeNamesAndParameterPrefixes) {
  const TClassInfo* cls = &TTool::StaticClassInfo();
  // Registration comes before the lookup below, because the description is cached once it has been
  // built.
  for (const char* m : {"Check", "Bump", "Say"}) TDispatchWrapperRegistry::RegisterMethod(cls, m, "");
  auto lines = MethodLines(*Cache->GetClassInfo(cls));
  EXPECT_TRUE(HasLine(lines, "function Check(const big : Object, const shades : Byte) : Int32;"))
      << "a Boolean result, a 64-bit integer and a set";
  EXPECT_TRUE(HasLine(lines, "procedure Bump(var n : Int32);"));
  EXPECT_TRUE(HasLine(lines, "function Say(const text : String, const scale : Double) : String;"));
}

TEST_F(CodeCompletionTest, RegistrationRenewsTheDescription) {
  const TClassInfo* cls = &TTool::StaticClassInfo();
  // This first lookup must precede the registration, or there would be no older description to
  // compare with.
  auto before = Cache->GetClassInfo(cls);
  EXPECT_EQ(Cache->GetClassInfo(cls), before) << "cached";
  TDispatchWrapperRegistry::RegisterMethod(cls, "Later", "LaterAlias");
  auto after = Cache->GetClassInfo(cls);
  EXPECT_NE(after, before);
  // The line carries the alias instead of Later, and a method without parameters gets no
  // parentheses.
  EXPECT_TRUE(HasLine(MethodLines(*after), "function LaterAlias : Int32;"));
}

TEST_F(CodeCompletionTest, AddedOverloadComesBeforeItsMethod) {
  const TClassInfo* cls = &TTool::StaticClassInfo();
  TDispatchWrapperRegistry::RegisterMethod(cls, "Find", "");
  auto lines = MethodLines(*Cache->GetClassInfo(cls));
  // The bool parameter `deep` is described as Int32, just like the Boolean result of Check.
  auto deep = std::find(lines.begin(), lines.end(), "function FindDeep(const name : String, const deep : Int32) : Int32;");
  auto find = std::find(lines.begin(), lines.end(), "function Find(const name : String) : Int32;");
  // Both iterators must be valid before the comparison below, since stepping past end() is
  // undefined.
  ASSERT_NE(deep, lines.end());
  ASSERT_NE(find, lines.end());
  EXPECT_EQ(deep + 1, find);
}

TEST_F(CodeCompletionTest, ClassWithoutRegisteredMethods) {
  auto info = Cache->GetClassInfo(&TBare::StaticClassInfo());
  // The whole text is compared: the `public` heading stays even with no lines under it.
  EXPECT_EQ(info->ToString(), "type\r\n TBare = class\r\n public\r\n published\r\n  Property Caption : String;\r\n end;\r\n");
  EXPECT_EQ(Cache->GetClassInfo(nullptr), nullptr);
}
