/*
 * Runs the set, append, reset and define variable actions against a stub project that has a
 * working variable namespace, then checks two things: the value left in the variable and the lines
 * the action logged. The fixture gives the project and the root action the same namespace, so a
 * variable added by a test is visible to an action parented to that root. Each call of the
 * fixture's run helper starts a new recording context, so log checks see the latest run only.
 * Secrets and the modifier pass phrase are reached through static calls and outlive a fixture, so
 * tests that change them put them back. Tests without the fixture cover typing, descriptions,
 * stored properties and registration.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "Core/Actions/ActionTestSupport.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.AppendToVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.DefineVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ResetVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.SetVariableAction.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Messaging/Orvel.Core.Messaging.Secrets.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Utils/TempFolder.h"
#include "Core/Variables/Orvel.Core.Variable.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;
using Orvel::Testing::TRecordingContext;

namespace {

// A project with its own namespace and object list that can run as an included project.
class TVarProject : public TWeakReferencedObject,
                    public virtual IKWProject,
                    public virtual IGetProjectObjListPriv {
public:
  std::string GetName() const override { return "demo"; }
  void SetName(const std::string&) override {}
  std::string GetFileName() const override { return {}; }
  std::shared_ptr<IVariableNameSpace> GetVariables() override { return Variables; }
  TCryptoAlgorithm GetCryptoAlgorithm() const override { return TCryptoAlgorithm::Blowfish; }
  void SetCryptoAlgorithm(TCryptoAlgorithm) override {}
  // Hands out the same list each time, so an object a test adds is there when the define action
  // looks for a name clash.
  std::shared_ptr<IKWProjectObjectListPrvIntf> GetProjObjListPriv() override { return List; }
  bool GetIsIncluded() const override { return Included; }
  // Only records the call as "name=default" and returns null. Tests read RuntimeDefined to learn
  // whether the action handed its variable back to a caller.
  std::shared_ptr<IVariable> AddRuntimeDefinedVariable(const std::string& name, TVariableType, const std::string&,
                                                       const std::string& def, bool, bool, bool) override {
    RuntimeDefined.push_back(name + "=" + def);
    return nullptr;
  }

  // Public because the fixture passes this same namespace to the root action and also reads and
  // writes values in it directly.
  std::shared_ptr<IVariableNameSpace> Variables = NewVariableNamespace();
  std::shared_ptr<TKWProjectObjectList> List = MakeObject<TKWProjectObjectList>();
  // Set to true by a test to make the project act as an included one; it can be switched between
  // runs because GetIsIncluded reads it on each call.
  bool Included = false;
  std::vector<std::string> RuntimeDefined;
};

// Recording context that also answers for the project. Project is null until assigned, so whoever
// creates a context must set it before starting an action.
class TProjectContext : public TRecordingContext {
public:
  std::shared_ptr<IKWProject> GetProject() override { return Project; }
  std::shared_ptr<IKWProject> Project;
};

// Smallest project object that can occupy a name: category and name are all it carries, which is
// enough for the define action to refuse that name.
class TNamedObject : public TWeakReferencedObject, public virtual IProjectObject {
public:
  TNamedObject(std::string category, std::string name) : FCategory(std::move(category)), FName(std::move(name)) {}
  std::string Get_Category() override { return FCategory; }
  std::string Get_Name() override { return FName; }
  void Set_Name(const std::string& v) override { FName = v; }
  void Reset() override {}

private:
  std::string FCategory, FName;
};

// GoogleTest builds a new fixture for each test, so project, namespace, root and context start
// fresh and variables cannot leak from one test to the next.
class VariableActionTest : public testing::Test {
protected:
  void SetUp() override {
    InitCore();
    // Must be the project's own namespace. With a different one, the actions would look up names
    // in one place while Add, Value and Text worked in another.
    Root->SetVariableNameSpace(Project->Variables);
    Context->Project = Project;
  }
  // Creates an action under Root, which is how it gets its variable scope. An action built with
  // plain MakeObject has no parent and serves only for checks that need no run.
  template <class T>
  std::shared_ptr<T> Make() {
    auto a = MakeObject<T>();
    a->SetParent(Root);
    return a;
  }
  // Drives one full action cycle in the order start, execute, end, and passes the result of
  // Execute on to EndAction. The context is replaced first, so Logged, Dump and AnyLineContains
  // describe this run alone; check the log before calling Run again. The same action may be run
  // repeatedly with changed fields.
  bool Run(const std::shared_ptr<TKWAction>& action) {
    Context = std::make_shared<TProjectContext>();
    Context->Project = Project;
    action->StartAction(Context);
    bool r = action->Execute();
    action->EndAction(r);
    return r;
  }
  // The value given here also becomes the variable's default: the reset test adds "default text",
  // changes the value and expects "default text" back.
  void Add(const std::string& name, const std::string& value, TVariableType type = btVariant) {
    Project->Variables->AddVariable(name, "", type, "", value, false, false, false, "", "");
  }
  Variant Value(const std::string& name) { return Project->Variables->GetVariableValue(name); }
  std::string Text(const std::string& name) { return VarToStr(Value(name)); }
  // Renders the recorded lines, one per row with their tag, as the failure message of an
  // assertion.
  std::string Dump() const {
    std::string out;
    for (const auto& l : Context->Lines()) out += "[" + EnumName(l.Tag) + "] " + l.Text + "\n";
    return out;
  }
  // Needs the whole text and the tag to match. A line with the right text under another tag does
  // not count.
  bool Logged(const std::string& text, TStatusTag tag) const {
    for (const auto& l : Context->Lines())
      if (l.Text == text && l.Tag == tag) return true;
    return false;
  }
  // Substring search over lines of every tag. The secrecy tests use it because a leaked value
  // could sit inside a longer message.
  bool AnyLineContains(const std::string& text) const {
    for (const auto& l : Context->Lines())
      if (l.Text.find(text) != std::string::npos) return true;
    return false;
  }

  // Declared before Context, but the default initializers do not link the two; SetUp does that.
  std::shared_ptr<TVarProject> Project = std::make_shared<TVarProject>();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  std::shared_ptr<TProjectContext> Context = std::make_shared<TProjectContext>();
};

TEST(SetVariableTyping, DefaultTypeFollowsTheText) {
  struct Case {
    const char* text;
    TVarType type;
    const char* shown;
  };
  // Integer is expected only for "42". "2147483648" is one above the largest 32-bit signed integer
  // and becomes a double, and "-989898999" is expected as a double although it would fit. Booleans
  // are recognised in any of the casings shown and print as "True" or "False". Empty text stays a
  // string.
  for (const Case& c : {Case{"42", varInteger, "42"}, Case{"4.5", varDouble, "4.5"}, Case{"true", varBoolean, "True"},
                        Case{"FALSE", varBoolean, "False"}, Case{"abc", varUString, "abc"}, Case{"", varUString, ""},
                        Case{"-989898999", varDouble, "-989898999"}, Case{"2147483648", varDouble, "2147483648"}}) {
    Variant v = CreateValueType(Variant(std::string(c.text)));
    EXPECT_EQ(v.VarType(), c.type) << c.text;
    EXPECT_EQ(VarToStr(v), c.shown) << c.text;
  }
  // Null is typed like empty text, as a string, and not left as a null variant.
  EXPECT_EQ(CreateValueType(Variant::Null()).VarType(), varUString);
}

TEST_F(VariableActionTest, ModifiersChangeTheTextAndSayWhatTheyDid) {
  struct Case {
    TKWSetVariableModifier modifier;
    const char* input;
    const char* result;
    const char* message;
  };
  // Each row gives modifier, input, expected value and expected log line. The message is logged
  // even when the text stays the same, as with a path that already ends in a delimiter or quotes
  // that do not pair. Only the last extension counts, so "app.tar.gz" gives ".gz", and a dot in a
  // directory name such as "/src.d/app" is no extension. Incrementing 2147483647 gives 2147483648,
  // so the sum must not wrap at 32 bits.
  const Case cases[] = {
      {smNone, "  a  ", "  a  ", nullptr},
      {smTrim, "  a b  ", "a b", "Value trimmed."},
      {smTrimLeft, "  a  ", "a  ", "Value left trimmed."},
      {smTrimRight, "  a  ", "  a", "Value right trimmed."},
      {smIncludeTrailingBackSlash, "/tmp/x", "/tmp/x/", "Included trailing path delimiter on value."},
      {smIncludeTrailingBackSlash, "/tmp/x/", "/tmp/x/", "Included trailing path delimiter on value."},
      {smExcludeTrailingBackSlash, "/tmp/x/", "/tmp/x", "Excluded trailing path delimiter on value."},
      {smExtractFileName, "/src/app.tar.gz", "app.tar.gz", "Extracted filename from value."},
      {smExtractFilePath, "/src/app.c", "/src/", "Extracted file path from value."},
      {smExtractFileExt, "/src/app.tar.gz", ".gz", "Extracted file extension from value."},
      {smExtractFileExt, "/src.d/app", "", "Extracted file extension from value."},
      {smRemoveFileExt, "/src/app.c", "/src/app", "Removed file extension from value."},
      {smRemoveFileExt, "/src.d/app", "/src.d/app", "Removed file extension from value."},
      {smAddQuotes, "\"abc\"", "'abc'", "Quoted value."},
      {smAddDoubleQuotes, "ab", "\"ab\"", "Double quoted value."},
      {smStripQuotes, "'abc'", "abc", "Quotes stripped from value."},
      {smStripQuotes, "\"\"", "\"\"", "Quotes stripped from value."},
      {smStripQuotes, "'abc\"", "'abc\"", "Quotes stripped from value."},
      {smIncrement, "41", "42", "Value incremented."},
      {smIncrement, "2147483647", "2147483648", "Value incremented."},
      {smDeincrement, "0", "-1", "Value decremented."},
      {smLowerCase, "AbC", "abc", "Converted value to lower case."},
      {smUpperCase, "AbC", "ABC", "Converted value to upper case."},
  };
  Add("V", "old");
  for (const auto& c : cases) {
    auto a = Make<TSetVariableAction>();
    a->FVariableName = "V";
    a->FNewValue = c.input;
    a->FModifier = c.modifier;
    // Forces text so that results such as "42" are not retyped, and so that the final log line
    // reads "(string)" for every row.
    a->FForceType = ftString;
    // Takes the input literally, so the row tests the modifier alone and not variable expansion.
    a->FDoExpandExpression = false;
    ASSERT_TRUE(Run(a)) << c.input << "\n" << Dump();
    EXPECT_EQ(Text("V"), c.result) << EnumName(c.modifier) << " " << c.input;
    // The smNone row has a null message, and building a std::string from null would be undefined,
    // hence the test first.
    if (c.message) { EXPECT_TRUE(Logged(c.message, TStatusTag::Information)) << Dump(); }
    EXPECT_TRUE(Logged(std::string("Variable V set to (string): ") + c.result, TStatusTag::Information)) << Dump();
    EXPECT_TRUE(Logged("Success", TStatusTag::Success));
  }
}

// A value that cannot be counted up or down is not an error: the action warns, stores the text
// unchanged and still succeeds. "-653268" is treated like "abc", in line with the typing test,
// where a negative number does not come out as an integer.
TEST_F(VariableActionTest, IncrementOfANonIntegerWarnsAndKeepsTheText) {
  Add("V", "");
  for (const char* text : {"abc", "-653268"}) {
    for (auto modifier : {smIncrement, smDeincrement}) {
      auto a = Make<TSetVariableAction>();
      a->FVariableName = "V";
      a->FNewValue = text;
      a->FModifier = modifier;
      ASSERT_TRUE(Run(a)) << Dump();
      EXPECT_EQ(Text("V"), text);
      EXPECT_TRUE(Logged(modifier == smIncrement ? "Value not incremented as it does not seem to be an integer"
                                                 : "Value not decremented as it does not seem to be an integer",
                         TStatusTag::Warning))
          << Dump();
      EXPECT_TRUE(Logged("Success", TStatusTag::Success));
    }
  }
}

// The modifier treats the value as a list separated by semicolons and handles it element by
// element until it meets an empty one.
TEST_F(VariableActionTest, ShortFileNameListStopsAtTheFirstEmptyElement) {
  const KWTest::TTempFolder folder;
  const std::filesystem::path dir = folder.Path();
  // The directories have to exist, because the end of this test shows that a missing path yields
  // an empty result.
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  Add("V", "");
  auto a = Make<TSetVariableAction>();
  a->FVariableName = "V";
  a->FModifier = smShortFileName;
  a->FForceType = ftString;
  // Builds "<dir>/a;;<dir>/b". The empty element between the two semicolons ends the list, so only
  // the first path is expected even though the second exists.
  a->FNewValue = (dir / "a").string() + ";;" + (dir / "b").string();
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(Text("V"), (dir / "a").string());
  a->FNewValue = (dir / "missing").string();
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(Text("V"), "") << "a path that does not exist has no short name";
}

TEST_F(VariableActionTest, SingleReferenceCopiesDateTimesAndReadsUndefinedAsEmpty) {
  // A TDateTime counts days, with the time of day as the fraction, so adding the two parts gives 6
  // May 2024, 07:08:09.
  const TDateTime when = EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 0);
  Add("WHEN", "");
  Project->Variables->SetVariableValue("WHEN", Variant::FromDate(when));
  Add("V", "old");
  // Both spellings of a reference must take the copying path. That path keeps the date type
  // instead of going through text, which is why the stored value can be compared as a date and a
  // number.
  for (const char* reference : {"%WHEN%", "$(WHEN)"}) {
    auto a = Make<TSetVariableAction>();
    a->FVariableName = "V";
    a->FNewValue = reference;
    a->FForceType = ftDateTime;
    a->FModifier = smUpperCase; // ignored for a copied date-time
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_EQ(Value("V").VarType(), varDate) << reference;
    EXPECT_DOUBLE_EQ(Value("V").AsDateTime(), when);
    EXPECT_FALSE(Logged("Success", TStatusTag::Success)) << "the copy returns before the success line";
    EXPECT_FALSE(Logged("Converted value to upper case.", TStatusTag::Information));
  }

  // A reference to an unknown name does not fail the action. It reads as empty text and goes the
  // ordinary way, so here the success line is logged, unlike for the copied date-time.
  auto a = Make<TSetVariableAction>();
  a->FVariableName = "V";
  a->FNewValue = "%NOT_DEFINED_ANYWHERE%";
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(Text("V"), "");
  EXPECT_TRUE(Logged("Success", TStatusTag::Success));
}

// With FApplyToExisting on, the modifier works on what the variable holds and FNewValue is left
// out of it: "abc" becomes "ABC".
TEST_F(VariableActionTest, ApplyToExistingModifiesTheCurrentValue) {
  Add("V", "abc");
  auto a = Make<TSetVariableAction>();
  a->FVariableName = "V";
  a->FNewValue = "ignored";
  a->FApplyToExisting = true;
  a->FModifier = smUpperCase;
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(Text("V"), "ABC");
}

// A message may wait on a full message queue; posting it while the variable is held would make
// every other branch touching that variable wait too.
TEST_F(VariableActionTest, ApplyToExistingPostsItsMessagesAfterReleasingTheVariable) {
  // Context that checks, at the moment a message is posted, whether the watched variable's lock is
  // free. Texts posted while it was held are collected, so the test can name the offender.
  class TLockProbe : public TProjectContext {
  public:
    std::shared_ptr<IVariable> Watched;
    std::vector<std::string> PostedWhileHeld;
    void SendMessage(const std::shared_ptr<IKWAction>& action, const std::string& text, TStatusTag tag) override {
      auto& lock = ValueLockOf(*Watched);
      // The attempt is made on another thread because the posting thread may itself own the lock.
      // Trying again from the owner is undefined for a plain mutex and succeeds for a recursive
      // one, so neither would give an answer. The get() waits for the result before the message
      // goes on.
      const bool free = std::async(std::launch::async, [&lock] {
                          if (!lock.try_lock()) return false;
                          lock.unlock();
                          return true;
                        }).get();
      if (!free) PostedWhileHeld.push_back(text);
      // Still forwards the message, so it is recorded and the test can check below that the
      // modifier lines really were posted.
      TProjectContext::SendMessage(action, text, tag);
    }
  };
  Add("V", "41");
  auto probe = std::make_shared<TLockProbe>();
  probe->Project = Project;
  probe->Watched = Project->Variables->ResolveVariable("V");
  // The runs build on each other: the increment turns 41 into 42, then the trim finds nothing to
  // remove and leaves 42.
  for (auto modifier : {smIncrement, smTrim}) {
    auto a = Make<TSetVariableAction>();
    a->FVariableName = "V";
    a->FApplyToExisting = true;
    a->FModifier = modifier;
    // Calls the three steps directly because Run would put a new context in place of the probe.
    a->StartAction(probe);
    ASSERT_TRUE(a->Execute());
    a->EndAction(true);
  }
  EXPECT_EQ(Text("V"), "42");
  // The streamed front() is evaluated only when the expectation fails, which means the vector has
  // an element by then.
  EXPECT_TRUE(probe->PostedWhileHeld.empty()) << probe->PostedWhileHeld.front();
  // Guards against an empty pass: if the modifiers posted nothing, no message could have been
  // posted under the lock either. The order is checked as well.
  std::vector<std::string> modifierLines;
  for (const auto& text : probe->Texts())
    if (text == "Value incremented." || text == "Value trimmed.") modifierLines.push_back(text);
  EXPECT_EQ(modifierLines, (std::vector<std::string>{"Value incremented.", "Value trimmed."}));
}

TEST_F(VariableActionTest, ForcedTypesConvertStrictlyAndFailuresKeepTheOldValue) {
  Add("V", "old");
  struct Case {
    TKWSetVariableForceType type;
    const char* text;
    bool ok;
    TVarType varType;
    const char* kind;
  };
  // In failing rows the last two fields are unused, since there is neither a new type nor a
  // success line to compare. ftDefault picks the type from the text, so "12" becomes an integer,
  // and its log line names no type.
  for (const Case& c : {Case{ftInteger, "12", true, varInteger, " set to (integer): "},
                        Case{ftFloat, "1.25", true, varDouble, " set to (float): "},
                        Case{ftBoolean, "true", true, varBoolean, " set to (boolean): "},
                        Case{ftString, "12", true, varUString, " set to (string): "},
                        Case{ftDefault, "12", true, varInteger, " set to: "},
                        Case{ftInteger, "twelve", false, varEmpty, nullptr},
                        Case{ftFloat, "x1", false, varEmpty, nullptr},
                        Case{ftBoolean, "maybe", false, varEmpty, nullptr},
                        Case{ftDateTime, "not a date", false, varEmpty, nullptr}}) {
    // Puts the old value back before every row. Without this, a failing row would find the value
    // of the row before it and not "old".
    Project->Variables->SetVariableValue("V", Variant("old"));
    auto a = Make<TSetVariableAction>();
    a->FVariableName = "V";
    a->FNewValue = c.text;
    a->FForceType = c.type;
    EXPECT_EQ(Run(a), c.ok) << c.text << "\n" << Dump();
    if (c.ok) {
      EXPECT_EQ(Value("V").VarType(), c.varType) << c.text;
      EXPECT_TRUE(Logged(std::string("Variable V") + c.kind + c.text, TStatusTag::Information)) << Dump();
    } else {
      EXPECT_EQ(Text("V"), "old");
      EXPECT_TRUE(Logged(std::string("Unable to Set Variable : V to : ") + c.text, TStatusTag::Error)) << Dump();
      EXPECT_EQ(Context->Lines().back().Tag, TStatusTag::Error) << "the reason follows as a second error";
    }
  }
}

// An empty name and an unknown name are told apart: the first is reported as not specified, the
// second as no longer defined. The value was never set, so the message for GONE ends right after
// "to : ".
TEST_F(VariableActionTest, PreconditionsFailWithTwoErrorLines) {
  auto a = Make<TSetVariableAction>();
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("No Variable specified", TStatusTag::Error)) << Dump();
  a->FVariableName = "GONE";
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Unable to Set Variable : GONE to : ", TStatusTag::Error)) << Dump();
  EXPECT_TRUE(Logged("Variable GONE no longer defined.", TStatusTag::Error)) << Dump();
}

TEST_F(VariableActionTest, EncryptAndDecryptModifiersRoundTripWithTheConfiguredPhrase) {
  Add("V", "");
  Add("PLAIN", "");
  auto enc = Make<TSetVariableAction>();
  enc->FVariableName = "V";
  enc->FNewValue = "open sesame";
  enc->FModifier = smEncrypt;
  // Keeps the cipher text a string, whatever its characters look like, so that it can be read back
  // unchanged for decryption.
  enc->FForceType = ftString;
  ASSERT_TRUE(Run(enc)) << Dump();
  const std::string cipher = Text("V");
  EXPECT_NE(cipher, "open sesame");
  EXPECT_FALSE(cipher.empty());

  auto dec = Make<TSetVariableAction>();
  dec->FVariableName = "PLAIN";
  // Feeds the cipher text in through expansion, so the second action decrypts exactly what the
  // first one stored in V.
  dec->FNewValue = "%V%";
  dec->FModifier = smDecrypt;
  dec->FForceType = ftString;
  ASSERT_TRUE(Run(dec)) << Dump();
  EXPECT_EQ(Text("PLAIN"), "open sesame");
  EXPECT_FALSE(AnyLineContains("open sesame")) << "a decrypted value is a secret\n" << Dump();
  EXPECT_TRUE(Logged("Variable PLAIN set to (string): *****", TStatusTag::Information)) << Dump();

  // Another phrase does not give the text back.
  TSetVariableAction::SetModifierPassPhrase("another phrase here");
  // The result is ignored on purpose: a wrong phrase may make the run fail or yield other text.
  // What counts is that the original text does not show up in the log.
  Run(dec);
  // The phrase is set through a static method and already affected an action created before the
  // change, so it is reset before the next check and before other tests run.
  TSetVariableAction::ResetModifierPassPhrase();
  EXPECT_FALSE(AnyLineContains("open sesame")) << Dump();
  // An empty phrase is rejected with an exception and does not stand for "no phrase".
  EXPECT_THROW(TSetVariableAction::SetModifierPassPhrase(""), Exception);
}

TEST_F(VariableActionTest, PasswordValuesNeverAppearInTheLogOrTheStoredProperties) {
  const std::string secret = "s3cr3t-Value";
  Add("PWD", "", btPassword);
  Add("TEXT", "");
  auto a = Make<TSetVariableAction>();
  a->FVariableName = "PWD";
  a->FNewValue = secret;
  a->FForceType = ftPassword;
  ASSERT_TRUE(Run(a)) << Dump();
  // This line masks with four stars, while the description and the other masked lines use five.
  // The texts are compared exactly, so the difference matters.
  EXPECT_TRUE(Logged("Variable PWD set to (password): ****", TStatusTag::Information)) << Dump();
  EXPECT_EQ(a->GetFormattedDescription(), "Set Variable PWD to [ ***** ]");

  // Stored: Token (encrypted), never NewValue.
  bool token = false;
  // Walks the properties as they would be saved. The secret must not occur in the text of any of
  // them, and the encrypted Token must be present, or the password would be lost on saving.
  for (const auto& sp : StoredProperties(*a, PropertyEncryptor(static_cast<int>(TCryptoAlgorithm::Blowfish)))) {
    EXPECT_NE(sp.Prop->Name, "NewValue");
    EXPECT_EQ(sp.Text.find(secret), std::string::npos) << sp.Prop->Name;
    if (sp.Prop->Name == "Token") token = true;
  }
  EXPECT_TRUE(token);
  auto copy = MakeObject<TSetVariableAction>();
  // Loading goes through the token: a second instance given the first one's token recovers the
  // clear value in FNewValue.
  copy->SetToken(a->GetToken());
  EXPECT_EQ(copy->FNewValue, secret);
  copy->SetToken("not a token");
  EXPECT_EQ(copy->FNewValue, "") << "a token that does not decrypt reads as empty";

  // A plain Set Variable into a password variable, one copying out of it, and a failed one.
  auto into = Make<TSetVariableAction>();
  into->FVariableName = "PWD";
  into->FNewValue = secret;
  ASSERT_TRUE(Run(into)) << Dump();
  EXPECT_FALSE(AnyLineContains(secret)) << Dump();
  // The target is a plain variable here, so masking has to follow from the source of the value and
  // not from the type of the variable being set.
  auto outOf = Make<TSetVariableAction>();
  outOf->FVariableName = "TEXT";
  outOf->FNewValue = "%PWD%";
  ASSERT_TRUE(Run(outOf)) << Dump();
  EXPECT_FALSE(AnyLineContains(secret)) << Dump();
  auto failed = Make<TSetVariableAction>();
  failed->FVariableName = "PWD";
  failed->FNewValue = secret;
  // A password cannot convert to an integer, which forces the error path. The error lines must
  // mask the value just as the success line does.
  failed->FForceType = ftInteger;
  EXPECT_FALSE(Run(failed));
  EXPECT_TRUE(Logged("Unable to Set Variable : PWD to : *****", TStatusTag::Error)) << Dump();
  EXPECT_FALSE(AnyLineContains(secret)) << "not even in the conversion error\n" << Dump();
}

// A value that is one reference to a password is copied in the clear into a plain variable: the
// copy is masked wherever it is expanded later, as the expansion of the password is.
TEST_F(VariableActionTest, ACopyOfAPasswordByItsReferenceJoinsTheBuildsSecrets) {
  const std::string secret = "c0py-of-Secret";
  Add("PWD", secret, btPassword);
  Add("TEXT", "");
  // Empties the shared list first, so that the masking seen below can only come from this copy.
  TBuildSecrets::Clear();
  auto copy = Make<TSetVariableAction>();
  copy->FVariableName = "TEXT";
  copy->FNewValue = "%PWD%";
  ASSERT_TRUE(Run(copy)) << Dump();
  // The variable itself holds the clear text; only output that passes through Mask hides it.
  EXPECT_EQ(Text("TEXT"), secret);
  EXPECT_EQ(TBuildSecrets::Mask("copied " + secret), "copied *****");
  // Leaves no entry behind that could mask text in a later test.
  TBuildSecrets::Clear();
}

// The wording depends on the fields alone, so no parent, context or run is needed. The fields
// build up from step to step: FApplyToExisting stays on after it is set, which is why the last two
// texts speak of the variable and not of the value "x".
TEST(SetVariableText, DescriptionsFollowTheSettings) {
  auto a = MakeObject<TSetVariableAction>();
  a->FVariableName = "V";
  a->FNewValue = "x";
  EXPECT_EQ(a->GetFormattedDescription(), "Set Variable V to [ x ]");
  a->FModifier = smTrim;
  EXPECT_EQ(a->GetFormattedDescription(), "Set Variable V to Trim[ x ]");
  a->FApplyToExisting = true;
  EXPECT_EQ(a->GetFormattedDescription(), "Set Variable [ Trim variable V ]");
  a->FModifier = smNone;
  a->FForceType = ftInteger;
  EXPECT_EQ(a->GetFormattedDescription(), "Force variable V to a Integer");
}

TEST_F(VariableActionTest, AppendAddsTheSeparatorOnlyAfterText) {
  struct Case {
    const char* start;
    TAppendSeparator separator;
    const char* result;
  };
  Add("V", "");
  // The separator goes between existing text and new text. "a" with a tab gives "a\tb", while an
  // empty start gives just "b", with no line break in front.
  for (const Case& c : {Case{"a", sepCRLF, "a\r\nb"}, Case{"a", sepTab, "a\tb"}, Case{"a", sepNone, "ab"},
                        Case{"", sepCRLF, "b"}}) {
    Project->Variables->SetVariableValue("V", Variant(std::string(c.start)));
    auto a = Make<TAppendToVariableAction>();
    a->FVariableName = "V";
    a->FNewValue = "b";
    a->FSeparator = c.separator;
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_EQ(Text("V"), c.result);
    EXPECT_TRUE(Logged("Value appended to variable : V", TStatusTag::Success));
  }
  // The value is expanded unless switched off.
  Add("W", "x");
  // The two runs add up: "v" plus the expanded "-x" gives "v-x", and with expansion off the
  // literal "-%W%" follows, giving "v-x-%W%".
  Project->Variables->SetVariableValue("V", Variant("v"));
  auto a = Make<TAppendToVariableAction>();
  a->FVariableName = "V";
  a->FNewValue = "-%W%";
  ASSERT_TRUE(Run(a));
  a->FExpandVariables = false;
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(Text("V"), "v-x-%W%");

  // Expansion is still off from the run before, so the error text shows the value unexpanded.
  a->FVariableName = "NOPE";
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Unable to Append to Variable : NOPE to : -%W%", TStatusTag::Error)) << Dump();
  EXPECT_TRUE(Logged("Variable NOPE is not defined or in scope.", TStatusTag::Error)) << Dump();
}

TEST(AppendToVariableStorage, OlderFlagsMapToTheSeparatorAndValidationNamesBothGaps) {
  InitCore();
  struct Case {
    bool crlf, tab;
    TAppendSeparator stored, expected;
  };
  // The CRLF flag wins when both are set. With neither set, the separator that was stored stays,
  // as the last row shows with sepTab.
  for (const Case& c : {Case{true, false, sepNone, sepCRLF}, Case{false, true, sepNone, sepTab},
                        Case{true, true, sepNone, sepCRLF}, Case{false, false, sepTab, sepTab}}) {
    auto a = MakeObject<TAppendToVariableAction>();
    SetPropAsString(*a, "SeparateWithCRLF", c.crlf ? "True" : "False");
    SetPropAsString(*a, "SeparateWithTAB", c.tab ? "True" : "False");
    a->FSeparator = c.stored;
    // The old flags take effect here and not when they are set, so Loaded has to run after all
    // properties have been read.
    a->Loaded();
    EXPECT_EQ(a->FSeparator, c.expected);
  }
  auto a = MakeObject<TAppendToVariableAction>();
  // The older property name still reads into FVariableName. Like the two flags it is accepted on
  // loading but not written again, which the loop below checks.
  SetPropAsString(*a, "TheVariable", "OLD");
  EXPECT_EQ(a->FVariableName, "OLD");
  for (const auto& sp : StoredProperties(*a, nullptr))
    for (const char* never : {"SeparateWithCRLF", "SeparateWithTAB", "TheVariable"}) EXPECT_NE(sp.Prop->Name, never);

  auto errors = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
  a->FVariableName.clear();
  EXPECT_FALSE(a->Validate(errors));
  // One error for the missing variable name and one for the missing value: validation goes on
  // after the first problem.
  EXPECT_EQ(errors->GetErrors().Count(), 2);
}

TEST_F(VariableActionTest, ResetSetsTheDefaultBack) {
  Add("V", "default text");
  Project->Variables->SetVariableValue("V", Variant("changed"));
  auto a = Make<TKWResetVariableAction>();
  a->FKWVariable = "V";
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(Text("V"), "default text");
  // A successful reset logs nothing, unlike the other three actions.
  EXPECT_TRUE(Context->Lines().empty());
  EXPECT_EQ(a->GetFormattedDescription(), "Reset variable V to default");
}

TEST_F(VariableActionTest, DefineAddsAProjectVariableOrReportsTheExistingOne) {
  auto a = Make<TKWDefineVariableAction>();
  a->FKWVariable = "NEWVAR";
  a->FDefaultValue = "one";
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(Text("NEWVAR"), "one");
  EXPECT_TRUE(Logged("New project variable NEWVAR defined.", TStatusTag::Success)) << Dump();
  EXPECT_TRUE(Logged("Default value : one", TStatusTag::Success));
  // Keeps hold of the variable itself, so the later steps can see that defining it again changes
  // this object and does not replace it.
  auto v = Project->Variables->ResolveVariable("NEWVAR");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->GetGroupName(), "Runtime Defined");
  EXPECT_TRUE(Project->RuntimeDefined.empty()) << "only an included project records it";

  // Defined again: a warning, the default replaced, and the value too while it was the default.
  a->FDefaultValue = "two";
  a->FSetOptionsIfDefined = true;
  // With FSetOptionsIfDefined on, the options are applied to the existing variable too. Each is
  // set to the action's value, so the environment option, which the test never touched, is logged
  // as False.
  a->FMacro = true;
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("Warning: Variable NEWVAR is already defined.", TStatusTag::Warning));
  EXPECT_TRUE(Logged("Setting default to two", TStatusTag::Information));
  EXPECT_TRUE(Logged("Setting \"Make Available as Environment\" to False", TStatusTag::Information)) << Dump();
  EXPECT_EQ(v->GetDefaultValue(), "two");
  EXPECT_EQ(Text("NEWVAR"), "two");
  EXPECT_TRUE(v->GetIsMacro());
  v->SetIsMacro(false);
  a->FSetOptionsIfDefined = false;

  // A value changed away from the default stays.
  Project->Variables->SetVariableValue("NEWVAR", Variant("mine"));
  a->FDefaultValue = "three";
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(Text("NEWVAR"), "mine");
  EXPECT_EQ(v->GetDefaultValue(), "three");

  // Turns the same situation from a warning into an error and makes the action fail.
  a->FFailIfAlreadyDefined = true;
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Error: Variable NEWVAR is already defined.", TStatusTag::Error));

  // Included project: the variable is also handed back to the caller.
  Project->Included = true;
  auto b = Make<TKWDefineVariableAction>();
  b->FKWVariable = "FROMINCLUDE";
  // Expanded before it is stored, so the project is handed the value NEWVAR has by now:
  // "FROMINCLUDE=mine".
  b->FDefaultValue = "%NEWVAR%";
  b->FExpandExpressionBeforeSetting = true;
  ASSERT_TRUE(Run(b)) << Dump();
  EXPECT_EQ(Project->RuntimeDefined, std::vector<std::string>{"FROMINCLUDE=mine"});
}

TEST_F(VariableActionTest, DefineRefusesTheNameOfAProjectObjectAndAnEmptyName) {
  for (const char* category : {"PropertySetObject", "FileSetObject", "ListObject"}) {
    // Leaves only the object of the current category in the list, so a refusal cannot come from an
    // object of the round before.
    Project->List->Clear();
    Project->List->AddObject(std::make_shared<TNamedObject>(category, "Shared"));
    auto a = Make<TKWDefineVariableAction>();
    a->FKWVariable = "Shared";
    EXPECT_FALSE(Run(a)) << category;
    EXPECT_TRUE(Logged("A project object named Shared is already defined in this project.", TStatusTag::Error)) << Dump();
    // The refusal has to come before the variable is added; a failed define leaves nothing behind.
    EXPECT_FALSE(Project->Variables->IsVariableDefined("Shared"));
  }
  auto a = Make<TKWDefineVariableAction>();
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Variable Name is empty", TStatusTag::Error)) << Dump();
}

// Each action is found in two ways: by its stored name in the serialization registry and by its
// display name in the action service. The names are written out as literals, so changing either
// one shows up here.
TEST(VariableActionRegistration, TheFourActionsAreRegisteredUnderTheirStoredNames) {
  InitCore();
  struct Case {
    const char* stored;
    const char* name;
  };
  for (const Case& c : {Case{"action.variable.set", "Set Variable"}, Case{"action.variable.append", "Append To Variable"},
                        Case{"action.variable.reset", "Reset Variable to Default"},
                        Case{"action.variable.define", "Define Variable (Deprecated)"}}) {
    auto cls = TSerializationRegistry::FindClass(c.stored);
    ASSERT_NE(cls, nullptr) << c.stored;
    ASSERT_NE(ActionService()->FindActionClass(c.name), nullptr) << c.name;
  }
}

} // namespace
