/*
 * Expands texts with %name% and $(name) references against a small project namespace and compares
 * values, types and messages. Two ways in are used: the static expander, which returns text or
 * throws, and an engine whose TryExpand returns a typed descriptor, a success flag and a message.
 * SetUp builds and resets the namespace before each test, and the helpers all read that one
 * namespace. Engines made by a test also share the fixture's recursion guard, so an expansion has
 * to leave it empty for the next one.
 */
#include <gtest/gtest.h>

#include "Core/Kennet/Orvel.Core.ExpressionExpander.h"
#include "Core/Kennet/Orvel.Kennet.Descriptor.Objects.h"
#include "Core/Kennet/Orvel.Kennet.Descriptor.Values.h"
#include "Core/Kennet/Orvel.Kennet.ExpressionEngine.h"
#include "Core/Kennet/Orvel.Kennet.Resolver.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"
#include "Core/Variables/Orvel.Core.Variables.Exceptions.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;

namespace {

// The project namespace of the examples: A = '%B%\x', B = 'c', Count = 3, S = 'abcdef',
// N = '  abc  ', T = '%%Count%%', P a password, all reset.
class ExpressionEngineTest : public testing::Test {
protected:
  void SetUp() override {
    Ns = MakeObject<TVariableNamespace>();
    Ns->SetName("Project");
    Ns->SetNameSpaceScope(vtProject);
    Add("A", "%B%\\x");
    Add("B", "c");
    Add("Count", "3", btInteger);
    Add("S", "abcdef");
    Add("N", "  abc  ");
    // The doubled percent signs are escapes, so the reset leaves T holding %Count%. That text is a
    // reference again when T is read: %T% gives 3, while %!T% gives the held text %Count%.
    Add("T", "%%Count%%");
    Add("P", "s3cr%t", btPassword);
    // The reset comes last because A's default names B, which is added after it.
    Reset();
  }
  // The value is handed over as the variable's default, the text a reset expands. A test that
  // later calls SetAsString changes the current value and leaves this default alone.
  std::shared_ptr<IVariable> Add(const std::string& name, const std::string& value, TVariableType type = btString) {
    return Ns->AddVariable(name, "", type, "", value, false, false, false, "", "");
  }
  // Runs on a guard of its own, so resetting never touches the fixture's Guard.
  void Reset() {
    TVariableAntiRecursion guard;
    Ns->ResetVariables(Ns->ExpandExpressionFunc(), guard, true, {}, false);
  }
  std::string Expand(const std::string& text, bool raise = true) {
    return TExpressionExpander::ExpandExpression(nullptr, Ns, text, raise);
  }
  // Returns the message instead of throwing. An expansion that succeeds gives "no error", so a
  // comparison with an expected message fails readably; an exception of another type is not caught
  // and fails the test.
  std::string ErrorOf(const std::string& text) {
    try {
      Expand(text);
    } catch (const EInvalidExpressionException& e) {
      return e.Message();
    }
    return "no error";
  }
  // An engine of the expander's kind, to look at descriptors and results.
  std::shared_ptr<TExpressionEngine> Engine(bool mask = false) {
    auto root = TRootDescriptorFactory::For_Runtime(nullptr);
    // The resolver and the engine must work on the same namespace, root and mask setting, so all
    // three are passed to both. Each call gives a new engine, but with the same Guard.
    return MakeObject<TExpressionEngine>(nullptr, std::make_shared<TKennetResolver>(Ns, root, mask), Ns, root, Guard, mask);
  }

  std::shared_ptr<TVariableNamespace> Ns;
  std::shared_ptr<IVariableAntiRecursion> Guard = MakeObject<TVariableAntiRecursion>();
};

} // namespace

TEST_F(ExpressionEngineTest, ExpandsTheTableOfReferences) {
  struct Case {
    const char* text;
    const char* expanded;
  };
  // SubString counts from 1: %S.SubString(%Count%,2)% first expands its argument to 3, then takes
  // two characters of abcdef from the third, giving cd. The namespace is named Project but is
  // found as project, so case does not matter there. In the last row the expected literal is split
  // around "c" because c is a hex digit and would otherwise be read as part of the escape before
  // it.
  const Case cases[] = {{"abc", "abc"},
                        {"", ""},
                        {"%A%", "c\\x"},
                        {"$(A)", "c\\x"},
                        {"n=%Count%", "n=3"},
                        {"%S.SubString(2,3)%", "bcd"},
                        {"%N.Trim().ToUpper()%", "ABC"},
                        {"%T%", "3"},
                        {"%!T%", "%Count%"},
                        {"50%%", "50%"},
                        {"$$(A)", "$(A)"},
                        {"%P%", "s3cr%t"},
                        {"[%project.B%|%B%]", "[c|c]"},
                        {"%S.SubString(%Count%,2)%", "cd"},
                        {"%S.Contains(cd)%-%S.Contains(x)%", "True-False"},
                        {"\xC3\xA9%B%\xF0\x9F\x98\x80%B%", "\xC3\xA9" "c" "\xF0\x9F\x98\x80" "c"}};
  for (const auto& c : cases) EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
  // The mask is five stars for a secret of six characters, so it does not follow the secret's
  // length.
  EXPECT_EQ(TExpressionExpander::SafeExpandExpression(nullptr, Ns, "pw=%P%", true), "pw=*****");
}

// Every member a value offers is read from a variable, with or without parentheses where it takes
// no arguments; where a dotted name is both a member and a variable, the member is read.
TEST_F(ExpressionEngineTest, MembersOfAVariablesValue) {
  // The date is 1 May 2016, 10:20:30, set as a typed value; the rows below read day 1, year 2016
  // and second 30 from it.
  Add("Dt", "", btDateTime)->SetAsVariant(Variant::FromDate(EncodeDateTime(2016, 5, 1, 10, 20, 30, 0)));
  Add("S.Length", "hidden by the member");
  // There is no variable Q, so this name can only be found as a whole, dot included.
  Add("Q.Length", "a dotted name");
  struct Case {
    const char* text;
    const char* expanded;
    const char* type;
  };
  // The type column catches what the text cannot: Length read straight from a variable is an
  // integer, Length of a function's result is a float, and both print alike. Round() turns the
  // float back into an integer, and text around a reference makes the result a string.
  const Case cases[] = {{"%S.Length%", "6", "integer"},
                        {"%S.length()%", "6", "integer"},
                        {"$(S.Length)", "6", "integer"},
                        {"%N.Trim().Length%", "3", "float"},
                        {"%S.SubString(2,3).Length%", "3", "float"},
                        {"%S.SubString(2,3).Length.Round()%", "3", "integer"},
                        {"%N.Trim%", "abc", "string"},
                        {"%Dt.Day%", "1", "float"},
                        {"%Dt.Year%", "2016", "float"},
                        {"%Dt.Second()%", "30", "float"},
                        {"%Dt.Format(yyyy-mm-dd)%", "2016-05-01", "string"},
                        {"%Q.Length%", "a dotted name", "string"},
                        {"%S.Length% of %S%", "6 of abcdef", "string"}};
  for (const auto& c : cases) {
    std::shared_ptr<IDescriptor> d;
    std::string message;
    ASSERT_TRUE(Engine()->TryExpand(c.text, Guard, d, message)) << c.text << ": " << message;
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(d->ToString(), c.expanded) << c.text;
    EXPECT_EQ(d->GetObjectTypeName(), c.type) << c.text;
  }
  // A member that is not a function takes no arguments.
  EXPECT_EQ(ErrorOf("%S.Length(2)%").rfind("[Expression Error]: Expected ) but got \"2\".", 0), 0u) << ErrorOf("%S.Length(2)%");
}

TEST_F(ExpressionEngineTest, BadReferencesFailWithTheirMessages) {
  // The caret in the bracketed text stands before the token at which reading stopped, here the
  // space after My.
  EXPECT_EQ(ErrorOf("%My Var%"), "[Expression Error]: Expected . or % but got \" \". [%My\u2038 Var%]");
  EXPECT_EQ(ErrorOf("%"), "[Expression Error]: Empty Variable Reference. [\u2038%]");
  EXPECT_EQ(ErrorOf("%Unknown%"), "[Expression Error]: Variable\\Object \"Unknown\" does not exist! [%Unknown\u2038%]");
  EXPECT_EQ(ErrorOf("%S.Nope()%").rfind("[Expression Error]: ", 0), 0u);
  // Without raising, an unknown variable reads as its name.
  EXPECT_EQ(Expand("%Unknown%", false), "Unknown");
  // What was expanded before the failure is kept: a, c for %B%, b, and then the unknown name
  // itself.
  EXPECT_EQ(Expand("a%B%b%Unknown%", false), "acbUnknown");
}

TEST_F(ExpressionEngineTest, AReferenceAloneKeepsItsType) {
  auto engine = Engine();
  std::shared_ptr<IDescriptor> d;
  std::string message;
  ASSERT_TRUE(engine->TryExpand("%Count%", Guard, d, message)) << message;
  EXPECT_TRUE(std::dynamic_pointer_cast<IIntegerDescriptor>(d));
  EXPECT_EQ(d->GetValue().AsInt64(), 3);
  ASSERT_TRUE(engine->TryExpand("%T%", Guard, d, message)) << message;
  EXPECT_TRUE(std::dynamic_pointer_cast<IIntegerDescriptor>(d)) << "a string holding only '%Count%' yields Count itself";
  // Text beside the reference means that the parts are joined, so the integer is lost and a text
  // descriptor comes back.
  ASSERT_TRUE(engine->TryExpand("n=%Count%", Guard, d, message));
  EXPECT_TRUE(std::dynamic_pointer_cast<ITextDescriptor>(d));
  // On failure the descriptor is what evaluation got to.
  EXPECT_FALSE(engine->TryExpand("%Unknown%", Guard, d, message));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->ToString(), "Unknown");
  EXPECT_EQ(message.rfind("[Expression Error]: ", 0), 0u) << message;
}

TEST_F(ExpressionEngineTest, RecursionIsCaughtAndTheGuardIsLeftBalanced) {
  auto x = Add("X", "");
  auto y = Add("Y", "");
  // The loop is put into the current values. Reading %X% goes to "1%Y%", then to "2%X%", where X
  // is already on the guard, so the message names X and not Y.
  x->SetAsString("1%Y%");
  y->SetAsString("2%X%");
  const std::string message = ErrorOf("%X%");
  EXPECT_NE(message.find("Recursive Variable reference found : X"), std::string::npos) << message;
  EXPECT_TRUE(Guard->TryPushVariable("project.x")) << "nothing stays on a guard after a failure";
  // Takes back the push above. Left on the guard, project.x would make the expansion of %X% below
  // fail at once, before it reached Y.
  EXPECT_TRUE(Guard->TryPopVariable("project.x"));
  // Through the engine on a caller's guard the failure leaves the guard empty as well.
  auto engine = Engine();
  std::shared_ptr<IDescriptor> d;
  std::string error;
  EXPECT_FALSE(engine->TryExpand("%X%", Guard, d, error));
  // Y is the inner of the two names met on the way, so it would be left over if the unwinding
  // missed a level.
  EXPECT_TRUE(Guard->TryPushVariable("project.y"));
}

TEST_F(ExpressionEngineTest, PasswordsAreLiteralsAndMaskedWhenAsked) {
  // The secret holds a "%": it is never expanded again, so it neither fails nor leaks into an error.
  std::shared_ptr<IDescriptor> d;
  std::string message;
  ASSERT_TRUE(Engine()->TryExpand("%P%", Guard, d, message)) << message;
  EXPECT_EQ(d->ToString(), "s3cr%t");
  ASSERT_TRUE(Engine(true)->TryExpand("%P%/%B%", Guard, d, message)) << message;
  EXPECT_EQ(d->ToString(), "*****/c");
  // The failing reference comes after P, so its message may quote the source text %P% but not the
  // value behind it.
  EXPECT_EQ(ErrorOf("%P% %Missing%").find("s3cr"), std::string::npos);
}

TEST_F(ExpressionEngineTest, DefaultsAndOptions) {
  auto b = Ns->GetVariable("B");
  b->SetAsString("changed");
  EXPECT_EQ(Expand("%B%"), "changed");
  // B's default is still c although its current value is changed. A's default %B%\x must read the
  // inner B by its default as well, or the result would end in changed\x.
  EXPECT_EQ(TExpressionExpander::ExpandExpressionDefault(nullptr, Ns, "%B%/%A%", true), "c/c\\x");
  EXPECT_EQ(TExpressionExpander::ExpandExpressionDefault(nullptr, nullptr, "", true), "") << "no namespace needed for nothing";

  auto options = TExpressionExpander::CreateOptions();
  options->SetIgnoreDollarExpressions(true);
  EXPECT_EQ(TExpressionExpander::ExpandExpressionWithOptions(options, nullptr, Ns, "$(B)-%S%", true), "$(B)-abcdef");
  // The same options object is used again, so the first switch has to be cleared; with both set,
  // neither reference would be expanded.
  options->SetIgnoreDollarExpressions(false);
  options->SetIgnorePercentExpressions(true);
  EXPECT_EQ(TExpressionExpander::ExpandExpressionWithOptions(options, nullptr, Ns, "$(B)-%S%", true), "changed-%S%");
}

TEST_F(ExpressionEngineTest, VariableValuesFollowTheirTypes) {
  auto f = Add("F", "2.5", btDouble);
  auto flag = Add("Flag", "true", btBoolean);
  auto fmt = Add("Fmt", "7", btInteger);
  fmt->SetFormatString("%.3d");
  auto v = Add("V", "12", btVariant);
  // SetUp's reset ran before these variables existed, so they need one of their own.
  Reset();
  EXPECT_EQ(Expand("%F%|%Flag%|%Fmt%|%V%"), "2.5|True|007|12");
  std::shared_ptr<IDescriptor> d;
  std::string message;
  ASSERT_TRUE(Engine()->TryExpand("%V%", Guard, d, message)) << message;
  EXPECT_TRUE(std::dynamic_pointer_cast<IIntegerDescriptor>(d)) << "a variant holding an integer reads as one";
  ASSERT_TRUE(Engine()->TryExpand("%F.Round()%", Guard, d, message)) << message;
  // A half goes to the even neighbour: 2.5 gives 2, not 3.
  EXPECT_EQ(d->ToString(), "2");
}

// A value is taken as it is when it holds no reference, but the guard still sees the variable:
// a reset whose default names the variable itself fails, whatever its current value holds.
TEST_F(ExpressionEngineTest, AValueWithoutReferencesIsStillGuarded) {
  auto x = Add("X", "%X%!");
  x->SetAsString("plain");
  TVariableAntiRecursion guard;
  try {
    // The reset expands the default %X%! while X itself is being reset, so the guard meets X a
    // second time. The current value, plain, plays no part in this.
    x->Reset(Ns->ExpandExpressionFunc(), guard, true);
    FAIL() << "no recursion found";
  } catch (const EVariableResetException& e) {
    EXPECT_NE(e.Message().find("Recursive Variable reference found : X"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(guard.Depth(), 0u);
  // The failed reset has not changed the current value.
  EXPECT_EQ(Expand("[%X%]"), "[plain]");
}

// Looking plain references up in the namespace gives what a parse of the whole text gives: the
// value, the type of a reference alone, and every failure with its message.
TEST_F(ExpressionEngineTest, PlainReferencesLookedUpGiveTheWholeParsesResults) {
  // Add passes false for all three flags; M needs the second one set, so it is added directly.
  Ns->AddVariable("M", "", btString, "", "%B%-%Count%", false, true, false, "", "");
  auto fmt = Add("Fmt", "x");
  fmt->SetFormatString("<%s>");
  Reset();
  const char* texts[] = {"%A%",         "$(A)",          "%!T%",          "x%B%y%Count%z",   "%Count%",
                         "%T%",         "%M%|%M%",       "%Fmt%",         "%P%/%B%",         "50%% $$( $$x $5 $",
                         "%B%%B%",      "%Unknown%",     "a %B% %Unknown% b", "%B% %S.SubString(2,3)% %B%",
                         "%S.SubString(%Count%,2)%", "%",  "abc %",         "%My Var%",        "%project.B%",
                         "%B",          "$(B",           "$(B%",          "%!!B%",           "%N.Trim()%|%N%",
                         "%Project%",   "%B% %Project.X%", "\xC3\xA9%B%\xF0\x9F\x98\x80", "%S.Nope()% %B%", "$(S.Length)",
                         "%N.Trim()%-%N.Trim%-$(N.ToUpper())", "%Count.Round()%", "%N.Trim( )%", "%M.Trim()%", "%P.Trim()%",
                         "%Unknown.Trim()%", "%Project.B%x", "%N.Trim().ToUpper()%", "%N.Length%", "%B.Trim()x%", "%B.Trim(%",
                         "%N.Length()%", "%S.SubString(2,3).Length%", "%S.Length(2)%"};
  for (const char* text : texts) {
    for (bool mask : {false, true}) {
      auto parsed = Engine(mask);
      auto looked = Engine(mask);
      looked->SetLooksUpPlainReferences(true);
      std::shared_ptr<IDescriptor> a, b;
      std::string aMessage, bMessage;
      // Both engines use the one Guard, so a name left there by a failing text would show up as a
      // difference in a later one.
      const bool aOk = parsed->TryExpand(text, Guard, a, aMessage);
      const bool bOk = looked->TryExpand(text, Guard, b, bMessage);
      EXPECT_EQ(aOk, bOk) << text;
      EXPECT_EQ(aMessage, bMessage) << text;
      // Both descriptors must be null or both set; the ASSERT stops here before a null one is read
      // below.
      ASSERT_EQ(a == nullptr, b == nullptr) << text;
      if (!a) continue;
      EXPECT_EQ(a->ToString(), b->ToString()) << text;
      EXPECT_EQ(a->GetObjectTypeName(), b->GetObjectTypeName()) << text;
    }
  }
}
