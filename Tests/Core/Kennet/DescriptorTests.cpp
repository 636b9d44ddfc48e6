/*
 * Checks the descriptors through which expressions read members of texts, numbers, dates,
 * variables and namespaces. Call follows the path used throughout: look up a member by name, hand
 * over the arguments if it is a function, then read its value. Arguments are passed as text, so
 * the cases also fix what happens to missing or malformed ones. A function result is itself a
 * descriptor, which allows chained members.
 */
#include <gtest/gtest.h>

#include "Core/Kennet/Orvel.Kennet.Descriptor.Objects.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;

namespace {

// Reads member `name` of `d` called with `args`, as the engine does.
Variant Call(const TDescriptorPtr& d, const std::string& name, std::vector<std::string> args = {}) {
  TDescriptorPtr m;
  if (!d->TryGetMember(name, m)) throw Exception("no member " + name);
  // Members that are not functions take no parameters, so arguments given for them are ignored and
  // their value is read directly.
  if (auto f = std::dynamic_pointer_cast<IFunctionDescriptor>(m)) f->SetParameters(args);
  return m->GetValue();
}

TDescriptorPtr Text(const std::string& s) { return std::make_shared<TTextDescriptor>(s); }
TDescriptorPtr Num(double v) { return std::make_shared<TNumericDescriptor>(v); }

} // namespace

TEST(DescriptorTest, TextMembers) {
  auto t = Text("abcdef");
  struct Case {
    std::vector<std::string> args;
    const char* result;
  };
  // Positions start at 1. A start of 0 or one that is not a number reads from the beginning, and a
  // count past the end is cut. A single argument returns the whole text, while a bad or negative
  // count gives an empty one.
  const Case cases[] = {{{"2", "3"}, "bcd"}, {{"0", "2"}, "ab"}, {{"5", "10"}, "ef"}, {{"2"}, "abcdef"},
                        {{"x", "2"}, "ab"},  {{"2", "x"}, ""},   {{"2", "-1"}, ""}};
  for (const auto& c : cases) EXPECT_EQ(Call(t, "SubString", c.args).AsString(), c.result);
  // The three umlauts take one UTF-16 unit each, so x is the fifth unit. In UTF-8 bytes it would
  // be the eighth.
  EXPECT_EQ(Call(Text("\xC3\xA4\xC3\xB6\xC3\xBC-x"), "substring", {"5", "1"}).AsString(), "x") << "positions count UTF-16 units";

  TDescriptorPtr length;
  ASSERT_TRUE(Text("abc")->TryGetMember("length", length));
  EXPECT_EQ(length->GetObjectTypeName(), "integer");
  EXPECT_EQ(length->GetValue().AsInteger(), 3);
  EXPECT_EQ(Call(Text("abc"), "Contains", {"B"}).AsBoolean(), false);
  EXPECT_EQ(Call(Text("abc"), "Contains", {"b"}).AsBoolean(), true);
  // A wrong number of arguments gives false instead of an error, although the text contains both
  // letters.
  EXPECT_EQ(Call(Text("abc"), "Contains", {"a", "b"}).AsBoolean(), false);
  EXPECT_EQ(Call(Text("Straße"), "toupper").AsString(), "STRAßE") << "only a-z are folded";
  EXPECT_EQ(Call(Text("x"), "Dummy", {"y"}).AsString(), "xy");

  // Chains: a function result offers the text functions again; its Length is a float.
  TDescriptorPtr trim;
  ASSERT_TRUE(Text("  abc  ")->TryGetMember("Trim", trim));
  // The chain evaluates from the inside: the blanks are trimmed first, then "abc" becomes "ABC".
  EXPECT_EQ(Call(trim, "ToUpper").AsString(), "ABC");
  TDescriptorPtr len;
  ASSERT_TRUE(trim->TryGetMember("Length", len));
  EXPECT_EQ(len->GetObjectTypeName(), "float");
  EXPECT_EQ(len->GetValue().AsDouble(), 3);
  TDescriptorPtr contains, none;
  ASSERT_TRUE(Text("abc")->TryGetMember("Contains", contains));
  EXPECT_FALSE(contains->TryGetMember("Trim", none)) << "no members while the value is not text";
}

TEST(DescriptorTest, NumbersDatesAndEmptyObjects) {
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(Call(Num(2.5), "Round").AsInt64(), 2);
  EXPECT_EQ(Call(Num(3.5), "Round").AsInt64(), 4);
  EXPECT_EQ(Call(Num(-2.5), "Round").AsInt64(), -2);
  // Floor goes towards negative infinity; cutting off the fraction would give -1.
  EXPECT_EQ(Call(Num(-1.5), "Floor").AsInteger(), -2);
  EXPECT_EQ(Call(Num(1.2), "Ceil").AsInteger(), 2);
  auto dt = std::make_shared<TDateTimeDescriptor>(EncodeDateTime(2024, 3, 5, 10, 20, 30, 0));
  EXPECT_EQ(Call(dt, "Second").AsDouble(), 30);
  EXPECT_EQ(Call(dt, "Minute").AsDouble(), 20);
  EXPECT_EQ(Call(dt, "Format", {"yyyy-mm-dd"}).AsString(), "2024-03-05");
  auto midnight = std::make_shared<TDateTimeDescriptor>(EncodeDate(2024, 3, 5));
  // Without a format argument, a value at midnight shows the date alone.
  EXPECT_EQ(Call(midnight, "Format").AsString(), "3/5/2024");
  EXPECT_EQ(std::make_shared<TDynamicDescriptor>()->ToString(), "Empty TDynamicDescriptor descriptor");
  EXPECT_EQ(TRootDescriptorFactory::For_Runtime(nullptr)->ToString(), "Empty TRootDescriptor descriptor");
  TDateTime smallest;
  EXPECT_FALSE(TDateTimeDescriptor::TryGetValue(Text("x"), smallest));
  // A failed conversion still sets the output, to 1 January of the year 100.
  EXPECT_EQ(smallest, EncodeDate(100, 1, 1));
}

TEST(DescriptorTest, VariablesAndNamespaces) {
  auto ns = MakeObject<TVariableNamespace>();
  ns->SetName("Project");
  ns->SetNameSpaceScope(vtProject);
  ns->AddVariable("Count", "", btInteger, "", "3", false, false, false, "", "count comment");
  ns->AddVariable("Pw", "", btPassword, "", "secret", false, false, false, "", "");
  TVariableAntiRecursion guard;
  // The lookup ignores case: the variable was added as "Count". Each descriptor in this test gets
  // its own recursion guard.
  auto count = std::make_shared<TVariableDescriptor>(ns->GetVariable("count"), guard, false);
  EXPECT_EQ(count->GetReturnTypeName(), "integer");
  EXPECT_EQ(count->GetDescription(), "count comment");
  EXPECT_TRUE(count->HasMember("round")) << "an integer variable reads as a float";
  TVariableAntiRecursion g2;
  auto masked = std::make_shared<TVariableDescriptor>(ns->GetVariable("Pw"), g2, true);
  // The mask has four stars for a value of six characters, so it does not reveal the length.
  EXPECT_EQ(masked->GetValue().AsString(), "****");

  TVariableAntiRecursion g3;
  auto nsd = std::make_shared<TVariableNamespaceDescriptor>(ns, g3, false);
  EXPECT_EQ(nsd->GetMemberNames(), (std::vector<std::string>{"Count", "Pw"}));
  TDescriptorPtr v;
  EXPECT_TRUE(nsd->TryGetMember("COUNT", v));
  EXPECT_FALSE(nsd->TryGetMember("Nope", v));
  try {
    nsd->GetValue();
    // Reached only if reading the value did not throw. The catch is written out because the
    // message is checked as well as the type.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Namespace does not have a value.");
  }
}
