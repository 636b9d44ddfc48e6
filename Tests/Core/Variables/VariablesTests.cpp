/*
 * Exercises variables and their namespaces: typed values, macros, resets, lookups, proxies, change
 * messages and parallel use. The fixture installs TestExpand as the expansion hook, so a reset or
 * macro read goes from the namespace into TestExpand and back to the namespace for every name
 * between percent signs, with one anti-recursion guard handed along. Changes travel from a
 * namespace through its channel to a recording dispatcher, whose texts are compared in order. The
 * hook, the process environment and the build's secrets belong to the whole process, so tests that
 * alter them clear them again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <latch>
#include <set>
#include <thread>

#include "Core/Messaging/Orvel.Core.Messaging.Dispatchers.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Messaging/Orvel.Core.Messaging.Secrets.h"
#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Variables/Orvel.Core.Variable.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"
#include "Core/Variables/Orvel.Core.Variables.Exceptions.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "Core/Variables/Orvel.Core.Variables.Utils.h"

using namespace Orvel;

namespace {

// A small stand-in for the expression engine: "%Name%" is the named variable's text.
std::string TestExpand(bool, const std::shared_ptr<IKWProject>&, const std::shared_ptr<IVariableNameSpace>& ns,
                       IVariableAntiRecursion& guard, const std::string& value, bool raise) {
  // Copies the text up to a pair of percent signs, then puts the variable's text in place of the
  // pair. With B holding "c", "%B%\x" gives open 0 and close 2, so out becomes "c", p becomes 3
  // and the tail "\x" is added at the end.
  std::string out;
  size_t p = 0;
  while (p < value.size()) {
    size_t open = value.find('%', p);
    if (open == std::string::npos) break;
    size_t close = value.find('%', open + 1);
    // A percent sign without a partner is ordinary text: p still points before it, so the final
    // substr copies it unchanged.
    if (close == std::string::npos) break;
    out += value.substr(p, open - p);
    std::string name = value.substr(open + 1, close - open - 1);
    auto v = ns ? ns->ResolveVariable(name) : nullptr;
    // A null namespace ends up here too, so a name that cannot be looked up raises an error
    // instead of turning into empty text.
    if (!v) throw Exception("Variable " + name + " does not exist");
    // The caller's guard is passed on, not a new one, so that a reference leading back to a
    // variable still being read can be noticed.
    out += v->GetAsString(guard, raise);
    p = close + 1;
  }
  return out + value.substr(p);
}

// Takes every message at once, in posting order.
class TRecordingDispatcher : public TMessageDispatcherBase {
public:
  // The cast is unchecked, so the channel this listens on must carry variable change messages and
  // no other kind. A reset is marked in the text, which lets one comparison cover name, value,
  // kind and order.
  void PostMessage(const std::shared_ptr<IMessage>& m) override {
    auto* rec = static_cast<const TCoreVariableChangeMessage*>(m->MessagePtr());
    Seen.push_back(rec->Name + "=" + VarToStr(rec->Value) + (rec->IsReset ? " (reset)" : ""));
  }
  std::vector<std::string> Seen;
};

// Gives a namespace the two things the password test needs from a project: its variables and its
// encryption algorithm. The name is fixed and SetName drops its argument.
class TStubProject : public TWeakReferencedObject, public IKWProject {
public:
  std::string GetName() const override { return "P"; }
  void SetName(const std::string&) override {}
  std::string GetFileName() const override { return ""; }
  std::shared_ptr<IVariableNameSpace> GetVariables() override { return Variables; }
  TCryptoAlgorithm GetCryptoAlgorithm() const override { return Algorithm; }
  void SetCryptoAlgorithm(TCryptoAlgorithm a) override { Algorithm = a; }
  std::shared_ptr<IVariableNameSpace> Variables;
  TCryptoAlgorithm Algorithm = TCryptoAlgorithm::AES256;
};

// Without a parent the namespace is the outer end of its own chain; chains are built from the
// outside in, since the parent has to exist first.
std::shared_ptr<TVariableNamespace> NewNamespace(const std::string& name, TVariableScope scope,
                                                 const std::shared_ptr<IVariableNameSpace>& parent = nullptr) {
  auto ns = MakeObject<TVariableNamespace>();
  ns->SetName(name);
  ns->SetNameSpaceScope(scope);
  if (parent) ns->SetParentNamespace(parent);
  return ns;
}

// Adds a plain variable with all three flags off. Tests that need a flag call AddVariable
// directly: the first flag mirrors the value into the environment, the second makes the variable a
// macro.
std::shared_ptr<IVariable> Add(const std::shared_ptr<TVariableNamespace>& ns, const std::string& name, const std::string& def,
                               TVariableType type = btVariant) {
  return ns->AddVariable(name, "", type, "", def, false, false, false, "", "");
}

// The hook is set through a free function and outlives a test, so TearDown clears it and no later
// test outside this fixture expands through TestExpand by accident.
class VariablesTest : public testing::Test {
protected:
  void SetUp() override { SetNamespaceExpansionHook(TestExpand); }
  void TearDown() override { SetNamespaceExpansionHook(nullptr); }
};

// Turns a failure into text that can be compared. A call that does not throw gives a text of its
// own, so a missing error shows up as a readable mismatch; exceptions of other types pass through
// and fail the test.
template <class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no exception";
}

} // namespace

TEST(CreateDefaultValueTest, TextsBecomeTypedValues) {
  struct Case {
    Variant in;
    TVarType type;
    const char* text;
  };
  // Both the type and the text made from the typed value are compared: "1e3" becomes a double and
  // so reads back as 1000, while "FALSE" reads back as "False". Hexadecimal forms and "yes" stay
  // text, and Null becomes an empty string.
  const Case cases[] = {{Variant("42"), varInteger, "42"},        {Variant("4.5"), varDouble, "4.5"},
                        {Variant("1e3"), varDouble, "1000"},      {Variant("0x1F"), varUString, "0x1F"},
                        {Variant("x12"), varUString, "x12"},      {Variant("$FF"), varUString, "$FF"},
                        {Variant("true"), varBoolean, "True"},    {Variant("FALSE"), varBoolean, "False"},
                        {Variant("yes"), varUString, "yes"},      {Variant(""), varUString, ""},
                        {Variant::Null(), varUString, ""},        {Variant("-989898999"), varDouble, "-989898999"},
                        {Variant("-0.989898999"), varUString, "-0.989898999"}};
  for (const auto& c : cases) {
    Variant v = CreateDefaultValue(c.in);
    EXPECT_EQ(v.VarType(), c.type) << VarToStr(c.in);
    EXPECT_EQ(VarToStr(v), c.text);
  }
}

TEST_F(VariablesTest, TypedValuesConvertOrFailWithTheTypeInTheMessage) {
  auto ns = NewNamespace("P", vtProject);
  auto i = Add(ns, "Count", "3", btInteger);
  EXPECT_EQ(i->GetAsVariant().AsInteger(), 3);
  // A failed conversion must throw before anything is stored, which is why the old 3 is read again
  // below. Just the start of the message is compared; what follows the colon is left open.
  std::string msg = MessageOf([&] { i->SetAsVariant(Variant("abc")); });
  EXPECT_TRUE(StartsText("Variable Count Is of Type Integer\r\nFailed to set the value : ", msg)) << msg;
  EXPECT_EQ(i->GetAsVariant().AsInteger(), 3) << "the stored value is unchanged";

  auto path = Add(ns, "Dir", "", btString);
  path->SetCanonicalizePath(true);
  // The path is tidied when it is set as a variant: "." disappears and "b/.." cancels out, leaving
  // "/a/c". The same option has no effect on SetAsString, which keeps "/a/./b" as given.
  path->SetAsVariant(Variant("/a/./b/../c"));
  EXPECT_EQ(path->GetAsString(), "/a/c");
  path->SetAsString("/a/./b");
  EXPECT_EQ(path->GetAsString(), "/a/./b");

  auto when = Add(ns, "When", "", btDateTime);
  when->SetAsVariant(Variant("2016-05-01T10:20:30"));
  EXPECT_DOUBLE_EQ(when->GetAsVariant().AsDateTime(), EncodeDateTime(2016, 5, 1, 10, 20, 30, 0));

  auto fmt = Add(ns, "Num", "7", btInteger);
  // The format applies to the text form: a precision of 3 pads the integer 7 with zeros to "007".
  fmt->SetFormatString("%.3d");
  EXPECT_EQ(fmt->GetAsString(), "007");
  EXPECT_EQ(Add(ns, "D", "2.5", btDouble)->GetAsString(), "2.5");
  EXPECT_EQ(Add(ns, "B", "true", btBoolean)->GetAsString(), "True");

  auto lone = MakeObject<TVariable>();
  // With no namespace the part before the dot is empty, but the dot stays.
  lone->SetName("Alone");
  EXPECT_EQ(lone->GetFullName(), ".Alone");
  EXPECT_EQ(i->GetFullName(), "P.Count");
  // The clone takes the current value with it, so reading works, but a reset has to expand the
  // default value and fails here.
  auto clone = i->Clone();
  EXPECT_EQ(clone->GetAsVariant().AsInteger(), 3);
  EXPECT_THROW(clone->Reset(), EVariableResetException) << "a clone has no expander";
}

TEST_F(VariablesTest, MacrosEnvironmentAndPasswords) {
  auto ns = NewNamespace("P", vtProject);
  auto base = Add(ns, "Base", "one");
  auto macro = ns->AddVariable("M", "", btVariant, "", "%Base%!", false, true, false, "", "");
  EXPECT_EQ(macro->GetAsString(), "one!");
  // A macro's result comes from expanding its default value, so a value set on it never shows. The
  // later change of Base does show, without any reset of the macro.
  macro->SetAsVariant(Variant("ignored"));
  base->SetAsVariant(Variant("two"));
  EXPECT_EQ(VarToStr(macro->GetAsVariant()), "two!") << "a macro is evaluated on every read";

  // The process id makes the name unlikely to match a variable inherited from the shell that
  // started the tests.
  const std::string envName = "KW_TEST_VARIABLE_" + std::to_string(getpid());
  auto envNs = NewNamespace("Environment", vtEnvironment);
  auto env = envNs->AddVariable(envName, "", btVariant, "", "", false, false, false, "", "");
  // The process environment is changed behind the variable's back, and the next read sees it. The
  // type is worked out from the text found at that moment, so "TRUE" reads as a boolean.
  TProcessEnvironment::Set(envName, "TRUE");
  EXPECT_EQ(env->GetAsVariant().VarType(), varBoolean);
  EXPECT_TRUE(env->GetAsVariant().AsBoolean());
  TProcessEnvironment::Set(envName, "a=b=c");
  EXPECT_EQ(env->GetAsString(), "a=b=c") << "all after the first '=' is the value";
  env->SetAsVariant(Variant("set"));
  EXPECT_EQ(TProcessEnvironment::Get(envName), "set");
  env->SetAsVariant(Variant(""));
  // The form of Get with an output argument reports whether the name exists, which tells a removed
  // variable from one that is merely empty.
  std::string left;
  EXPECT_FALSE(TProcessEnvironment::Get(envName, left)) << "an empty value removes it";

  // A password keeps its default encrypted in the file and resets to it unexpanded.
  auto project = std::make_shared<TStubProject>();
  auto pns = NewNamespace("Project", vtProject);
  // The password's encryption gets its algorithm from the namespace's project, so this link has to
  // be in place before the encrypted value is asked for.
  pns->SetProject(project);
  project->Variables = pns;
  auto pw = pns->AddVariable("Pw", "", btPassword, "", "s3cr%Base%", false, false, false, "", "");
  auto* impl = dynamic_cast<TVariable*>(pw.get());
  ASSERT_NE(impl, nullptr);
  auto stored = StoredProperties(*impl, nullptr);
  std::vector<std::string> names;
  for (auto& sp : stored) names.push_back(sp.Prop->Name);
  // If DefaultValue were among the stored properties, the password would be written in plain text
  // beside its encrypted form.
  EXPECT_EQ(std::count(names.begin(), names.end(), "DefaultValue"), 0);
  std::string encrypted = impl->GetEncryptedValue();
  EXPECT_EQ(TCryptoUtils::DecryptString(TCryptoAlgorithm::AES256, encrypted), "s3cr%Base%") << "the project's algorithm";
  // Rebuilds the variable from its type, its namespace and the encrypted text alone, to show that
  // these are enough to get the plain default back.
  auto back = MakeObject<TVariable>();
  back->SetVariableType(btPassword);
  back->SetVariableNamespace(pns);
  back->SetEncryptedValue(encrypted);
  EXPECT_EQ(back->GetDefaultValue(), "s3cr%Base%");
  TVariableAntiRecursion guard;
  // This namespace has no Base, so an attempt to expand the default would throw from TestExpand.
  // Getting the percent signs back unchanged proves that the password is taken literally.
  pw->Reset(pns->ExpandExpressionFunc(), guard, true);
  EXPECT_EQ(pw->GetAsString(guard, true), "s3cr%Base%");
}

// Every program the build starts inherits the environment, so a password mirrored into it is
// handed out in the clear: from then on the build's messages mask it.
TEST_F(VariablesTest, APasswordMirroredIntoTheEnvironmentJoinsTheBuildsSecrets) {
  const std::string name = "KW_TEST_PASSWORD_" + std::to_string(getpid());
  // The list of secrets is shared by the process. Clearing it before and after keeps entries of
  // other tests out of this one, and this one's out of theirs.
  TBuildSecrets::Clear();
  auto ns = NewNamespace("P", vtProject);
  auto pw = ns->AddVariable(name, "", btPassword, "", "", true, false, false, "", "");
  pw->SetAsString("env-S3cret");
  EXPECT_EQ(TProcessEnvironment::Get(name), "env-S3cret");
  // Ten characters are replaced by five asterisks, so the masked text does not give away the
  // length.
  EXPECT_EQ(TBuildSecrets::Mask("got env-S3cret"), "got *****");
  TProcessEnvironment::Unset(name);
  TBuildSecrets::Clear();
}

TEST_F(VariablesTest, ARecursiveResetIsReportedPlainly) {
  auto ns = NewNamespace("P", vtProject);
  auto a = Add(ns, "A", "x");
  TVariableAntiRecursion guard;
  // Puts the guard in the state of a reset of A already under way. Its key is the full name in
  // lower case: namespace P and variable A give "p.a".
  ASSERT_TRUE(guard.TryPushVariable("p.a"));
  try {
    a->Reset(ns->ExpandExpressionFunc(), guard, true);
    FAIL();
  } catch (const EVariableResetException&) {
    // Stands ahead of the general handler so that a wrapped error cannot pass for the plain one.
    FAIL() << "not wrapped";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Reset variable caught recursive variable reference A");
  }
  // The refused reset left the guard as it found it, with the test's own entry still there. A
  // second push of the same name is refused, and so is a pop of a name that is not on it.
  EXPECT_EQ(guard.Depth(), 1u);
  EXPECT_FALSE(guard.TryPushVariable("p.a"));
  EXPECT_FALSE(guard.TryPopVariable("other"));
  EXPECT_TRUE(guard.TryPopVariable("p.a"));
  EXPECT_FALSE(guard.TryPopVariable("p.a"));
}

TEST_F(VariablesTest, LookupsWalkTheChainInnerFirst) {
  auto env = NewNamespace("Environment", vtEnvironment);
  auto app = NewNamespace("Application", vtSystem, env);
  auto project = NewNamespace("Project", vtProject, app);
  auto local = NewNamespace("Local", vtLocal, project);
  Add(project, "X", "outer");
  Add(local, "X", "inner");
  Add(project, "OnlyProject", "p");
  EXPECT_EQ(VarToStr(local->GetVariableValue("x")), "inner");
  EXPECT_EQ(VarToStr(project->GetVariableValue("X")), "outer");
  EXPECT_EQ(VarToStr(local->GetVariableValue("ONLYPROJECT")), "p");
  EXPECT_EQ(local->ResolveNamespace(vtSystem), std::static_pointer_cast<IVariableNameSpace>(app));
  // Naming the namespace goes straight to its variable: "project" finds the outer X even though
  // the search starts in local, where another X would win. Case does not matter in either name.
  EXPECT_EQ(local->ResolveVariable("project", "x")->GetDefaultValue(), "outer");
  EXPECT_TRUE(local->IsVariableOverriding("X"));
  EXPECT_TRUE(project->IsVariableOverridden(local, "X"));
  auto all = local->AllVariables({});
  // Three variables were added, but the X of the project is hidden by the one in local, which
  // leaves two.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->GetDefaultValue(), "inner");
  EXPECT_EQ(VarToStr(local->GetVariableValue("Missing")), "");
  // A namespace that was its own parent would make every walk up the chain endless.
  EXPECT_THROW(local->SetParentNamespace(local), EAssertionFailed);
  // The variable lands in the system namespace found on the chain, here app, not in local where
  // the call is made. A chain without such a namespace has no place for it, hence the exception
  // two lines on.
  EXPECT_EQ(local->AddSystemVariable("Sys", "1", "c")->GetVariableScope(), vtSystem);
  EXPECT_TRUE(app->ContainsVariable("sys"));
  EXPECT_THROW(NewNamespace("Lonely", vtLocal)->AddSystemVariable("S", "", ""), Exception);
}

TEST_F(VariablesTest, ResetsRunInDependencyOrderAndAnnounceInThatOrder) {
  auto app = NewNamespace("Application", vtSystem);
  auto project = NewNamespace("Project", vtProject, app);
  auto channel = TMessageChannelFactory::CreateChannel();
  auto recorder = MakeObject<TRecordingDispatcher>();
  recorder->SetChannel(channel);
  project->SetMessageChannel(channel);
  // A comes first by name but refers to B, so a reset in name order would expand A with a B that
  // has not been reset yet.
  Add(project, "A", "%B%\\x");
  Add(project, "B", "c");
  Add(project, "P", "secret", btPassword);
  TVariableAntiRecursion guard;
  project->ResetVariables(project->ExpandExpressionFunc(), guard, true, {vtEnvironment}, false);
  // B is free of references and goes first, giving "c"; A can then expand "%B%\x" to "c\x". The
  // password is masked with four asterisks here and five in the set below, whatever its length.
  EXPECT_EQ(recorder->Seen, (std::vector<std::string>{"B=c (reset)", "A=c\\x (reset)", "P=**** (reset)"}));
  recorder->Seen.clear();
  project->SetVariableValue("P", Variant("new"));
  EXPECT_EQ(recorder->Seen, std::vector<std::string>{"P=*****"});
  recorder->Seen.clear();
  project->AppendToVariable("B", ";", Variant("d"));
  // Appending joins "c", the separator and "d" and announces the finished value once, without the
  // reset mark.
  EXPECT_EQ(recorder->Seen, std::vector<std::string>{"B=c;d"});

  auto dollar = NewNamespace("Project", vtProject);
  Add(dollar, "A", "$(B)");
  Add(dollar, "B", "b");
  Add(dollar, "C", "$$(B)");
  TVariableAntiRecursion g2;
  dollar->ResetVariables(dollar->ExpandExpressionFunc(), g2, true, {}, true);
  // A dollar reference is rewritten in percent form, inner parentheses included, so "$(A.Func(1))"
  // becomes "%A.Func(1)%". A doubled dollar is an escape: one dollar is dropped and "$(B)" stays
  // as text.
  EXPECT_EQ(FixDollarReferences("$(A.Func(1)) $$(B)", true), "%A.Func(1)% $(B)");

  auto broken = NewNamespace("Project", vtProject);
  Add(broken, "A", "$(B");
  TVariableAntiRecursion g3;
  EXPECT_EQ(MessageOf([&] { broken->ResetVariables(broken->ExpandExpressionFunc(), g3, true, {}, true); }),
            "Missing end ) after : B");

  auto cycle = NewNamespace("Project", vtProject);
  // Each of the two waits for the other, so neither can be reset first and no order exists; the
  // reset has to report this instead of waiting or running on.
  Add(cycle, "A", "%B%");
  Add(cycle, "B", "%A%");
  TVariableAntiRecursion g4;
  try {
    cycle->ResetVariables(cycle->ExpandExpressionFunc(), g4, true, {}, true);
    FAIL();
  } catch (const EKWVariableRecursionException& e) {
    EXPECT_EQ(e.Message(), "Infinite loop in TKWVariablesNameSpace.ResetVariables - probably a recursive variable reference!");
  }
  // Takes the recorder off the channel before both go out of scope at the end of the test.
  recorder->SetChannel(nullptr);
}

// A change announces the macros again, however the variables that are macros came
// and went: made, copied, turned off and on, destroyed. A namespace without one announces only the
// change.
TEST_F(VariablesTest, AChangeAnnouncesTheMacros) {
  auto app = NewNamespace("Application", vtSystem);
  auto project = NewNamespace("Project", vtProject, app);
  auto channel = TMessageChannelFactory::CreateChannel();
  auto recorder = MakeObject<TRecordingDispatcher>();
  recorder->SetChannel(channel);
  project->SetMessageChannel(channel);
  Add(project, "Base", "one");
  project->SetVariableValue("Base", Variant("two"));
  // With no macro in the namespace, one change gives exactly one message.
  EXPECT_EQ(recorder->Seen, std::vector<std::string>{"Base=two"});

  {
    // Makes and toggles macros in an unrelated namespace and then drops them. Any record kept of
    // existing macros must come out even, or the later announcements for project would be wrong.
    auto gone = NewNamespace("Other", vtProject);
    gone->AddVariable("Gone", "", btVariant, "", "x", false, true, false, "", "");
    auto copy = gone->GetVariable("Gone")->Clone();
    copy->SetIsMacro(false);
    copy->SetIsMacro(true);
  } // both macros are destroyed here
  auto macro = project->AddVariable("M", "", btVariant, "", "%Base%!", false, true, false, "", "");
  macro->SetIsMacro(false);
  macro->SetIsMacro(true);
  recorder->Seen.clear();
  project->SetVariableValue("Base", Variant("three"));
  // M appears once although its flag was switched off and on, and after Base, so that its text
  // already holds the new value.
  EXPECT_EQ(recorder->Seen, (std::vector<std::string>{"Base=three", "M=three!"}));
  recorder->SetChannel(nullptr);
}

TEST_F(VariablesTest, ResetFilterSkipsScopesAndSystemAlways) {
  auto env = NewNamespace("Environment", vtEnvironment);
  auto app = NewNamespace("Application", vtSystem, env);
  auto project = NewNamespace("Project", vtProject, app);
  auto local = NewNamespace("Local", vtLocal, project);
  auto e = Add(env, "KW_UNLIKELY_ENV_NAME", "env");
  auto s = app->AddSystemVariable("S", "sys", "");
  auto p = Add(project, "P", "p");
  auto l = Add(local, "L", "l");
  // The environment variable is left out of the loop, because setting it would write to the real
  // process environment.
  for (auto& v : {p, l, s}) v->SetAsVariant(Variant("changed"));
  TVariableAntiRecursion guard;
  // The filter names just the environment scope, yet S keeps "changed" below: system variables are
  // passed over without being listed. The call on local also resets P, which lives one level
  // further out.
  local->ResetVariables(local->ExpandExpressionFunc(), guard, true, {vtEnvironment}, false);
  EXPECT_EQ(VarToStr(p->GetAsVariant()), "p");
  EXPECT_EQ(VarToStr(l->GetAsVariant()), "l");
  EXPECT_EQ(VarToStr(s->GetAsVariant()), "changed") << "system variables are never reset here";
  (void)e;
}

TEST_F(VariablesTest, ProxiesEvaluateTheOuterDefinitionInTheInnerContext) {
  auto project = NewNamespace("Project", vtProject);
  auto local = NewNamespace("Local", vtLocal, project);
  Add(project, "Where", "project");
  Add(local, "Where", "local");
  auto outer = project->AddVariable("Show", "", btVariant, "", "%Where%", false, true, false, "", "");
  EXPECT_EQ(VarToStr(outer->GetAsVariant()), "project");
  // The call returns null here even though the proxy is made, so the proxy has to be fetched by
  // name afterwards.
  EXPECT_EQ(local->InsertProxyOf(outer, vtLocal), nullptr);
  auto proxy = local->GetVariable("Show");
  ASSERT_TRUE(proxy && proxy->GetIsProxy());
  // Both run the same "%Where%", but the proxy looks the name up from local, where the inner Where
  // is found first.
  EXPECT_EQ(VarToStr(proxy->GetAsVariant()), "local");
  local->RemoveProxies();
  // ContainsVariable looks in the namespace itself and not up the chain: Show still exists in
  // project.
  EXPECT_FALSE(local->ContainsVariable("Show"));
}

TEST_F(VariablesTest, NamespacesPersistNameAndVariablesAndCloneIndependently) {
  auto ns = NewNamespace("Project", vtProject);
  Add(ns, "b", "2");
  Add(ns, "A", "1");
  std::vector<std::string> order;
  ns->GetChildren([&](const std::shared_ptr<ISerializable>& c) { order.push_back(std::dynamic_pointer_cast<IVariable>(c)->GetName()); });
  EXPECT_EQ(order, (std::vector<std::string>{"A", "b"}));
  // The clone has variable objects of its own and a new ID, so a change in it does not reach the
  // original. Copy, further down, makes a second namespace over the same objects.
  auto clone = ns->ThreadSafeClone();
  clone->SetVariableValue("A", Variant("changed"));
  EXPECT_EQ(VarToStr(ns->GetVariableValue("A")), "1");
  EXPECT_EQ(clone->GetName(), "Project");
  EXPECT_NE(clone->GetID(), ns->GetID());
  auto copy = ns->Copy();
  copy->SetVariableValue("A", Variant("shared"));
  EXPECT_EQ(VarToStr(ns->GetVariableValue("A")), "shared") << "a copy shares the variable objects";
}

// The index of names follows every change, and listings keep their name order after each one.
TEST_F(VariablesTest, LookupsAndListingsFollowAddsRemovesRenamesAndClears) {
  auto project = NewNamespace("Project", vtProject);
  auto local = NewNamespace("Local", vtLocal, project);
  auto names = [](const TVariableList& list) {
    std::vector<std::string> out;
    for (const auto& v : list) out.push_back(v->GetName());
    return out;
  };
  auto c = Add(project, "Charlie", "c");
  Add(project, "alpha", "a");
  auto b = Add(project, "Bravo", "b");
  // The order ignores case: by character code "alpha" would come last, after both capitalised
  // names.
  EXPECT_EQ(names(project->Variables()), (std::vector<std::string>{"alpha", "Bravo", "Charlie"}));

  c->SetName("Delta");
  EXPECT_EQ(project->GetVariable("delta"), c);
  EXPECT_EQ(project->GetVariable("Charlie"), nullptr) << "the old name no longer finds it";
  EXPECT_EQ(local->ResolveVariable("DELTA"), c);
  b->SetName("Zulu");
  EXPECT_EQ(names(project->Variables()), (std::vector<std::string>{"alpha", "Delta", "Zulu"}));

  // A proxy renamed through its own namespace is found there under the new name as well.
  local->InsertProxyOf(b, vtLocal);
  auto proxy = local->GetVariable("zulu");
  ASSERT_TRUE(proxy && proxy->GetIsProxy());
  // Renaming a proxy renames the variable it stands for, so two namespaces have to update their
  // index: b is now found as "Yankee" in project as well.
  proxy->SetName("Yankee");
  EXPECT_EQ(local->GetVariable("yankee"), proxy);
  EXPECT_EQ(project->GetVariable("Yankee"), b);
  EXPECT_EQ(names(local->AllVariables({})), (std::vector<std::string>{"Yankee", "alpha", "Delta"}))
      << "an inner name hides the same name further out";

  project->RemoveVariable("ALPHA");
  EXPECT_EQ(project->GetVariable("alpha"), nullptr);
  EXPECT_EQ(names(project->Variables()), (std::vector<std::string>{"Delta", "Yankee"}));
  auto unbound = TVariableFactory::Create();
  unbound->SetName("Loose");
  unbound->SetName("Free");
  // Delta and Yankee are what remains after alpha was removed. The loose variable was renamed
  // without a namespace whose index could follow.
  EXPECT_EQ(project->GetCount(), 2) << "a variable of no namespace renames nothing";
  project->Clear();
  EXPECT_EQ(project->GetVariable("Delta"), nullptr);
  EXPECT_TRUE(project->Variables().empty());
  Add(project, "Echo", "e");
  // Clearing project leaves the proxy in local, so Yankee is still listed, ahead of the newly
  // added Echo.
  EXPECT_EQ(names(local->AllVariables({})), (std::vector<std::string>{"Yankee", "Echo"}));
}

// Parallel branches set one variable at once while others read it: every read sees one whole
// value that was set, never a mix of two.
TEST_F(VariablesTest, ParallelSetsAndReadsOfOneVariableSeeWholeValues) {
  auto ns = NewNamespace("P", vtProject);
  for (TVariableType type : {btString, btVariant}) {
    auto v = Add(ns, type == btString ? "Text" : "Any", "", type);
    // The two texts differ in every character and in length, so a mix of them, or one cut to the
    // other's length, equals neither.
    const std::string a(64, 'a'), b(80, 'b');
    std::atomic<bool> torn{false};
    auto writer = [&](const std::string& text) {
      for (int i = 0; i < 2000; ++i) ns->SetVariableValue(v->GetName(), Variant(text));
    };
    std::thread first(writer, a), second(writer, b);
    std::thread reader([&] {
      for (int i = 0; i < 2000; ++i) {
        const std::string seen = v->GetAsString();
        // An empty text is allowed because the reader may run before the first write has happened.
        if (!seen.empty() && seen != a && seen != b) torn = true;
      }
    });
    first.join();
    second.join();
    reader.join();
    EXPECT_FALSE(torn.load());
    const std::string last = v->GetAsString();
    EXPECT_TRUE(last == a || last == b) << last;
  }
}

// Branches append to one project variable and update another through namespaces of their own
// (their locals, a proxy in them, the project's): each read-modify-write is one step, so no
// item and no increment is lost.
TEST_F(VariablesTest, ParallelAppendsAndUpdatesOfOneVariableLoseNothing) {
  constexpr int kThreads = 8, kCalls = 500;
  auto project = NewNamespace("Project", vtProject);
  auto list = Add(project, "ACC", "", btString);
  auto count = Add(project, "COUNT", "0", btInteger);
  std::vector<std::shared_ptr<IVariableNameSpace>> reach;
  for (int t = 0; t < kThreads; ++t) {
    // Spreads the threads over three ways to reach the same variables: 0, 3 and 6 use project
    // itself, 1, 4 and 7 a local that finds them up the chain, 2 and 5 a local with proxies. A
    // lock held per namespace would not be enough to keep these apart.
    if (t % 3 == 0) {
      reach.push_back(project);
      continue;
    }
    auto local = NewNamespace("Local" + std::to_string(t), vtLocal, project);
    if (t % 3 == 2) {
      local->InsertProxyOf(list, vtLocal);
      local->InsertProxyOf(count, vtLocal);
    }
    reach.push_back(local);
  }
  // Holds the threads back until all eight have arrived, so that their calls really overlap. The
  // count must equal the number of threads, or they would wait forever.
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kCalls; ++i) {
        reach[t]->AppendToVariable("ACC", ";", Variant("t" + std::to_string(t) + "." + std::to_string(i)));
        // The callback reads the value and returns the next one; reading before the call and
        // writing after it would let two threads store the same number.
        UpdateVariable(*reach[t], "COUNT", [](IVariable& v) { return Variant(StrToInt64(v.GetAsString()) + 1); });
      }
    });
  for (auto& thread : threads) thread.join();
  const std::string text = list->GetAsString();
  std::vector<std::string> items;
  // Splits at the semicolons. When none is left, at becomes the text's length, the last item is
  // taken and from moves past the end. For "a;b" the items start at 0 and 2, and from = 4 ends the
  // loop.
  for (size_t from = 0, at; from <= text.size(); from = at + 1) {
    at = std::min(text.find(';', from), text.size());
    items.push_back(text.substr(from, at - from));
  }
  // 8 threads with 500 calls each make 4000 items. An append that put a separator before the first
  // item would give 4001, as empty items count too.
  EXPECT_EQ(items.size(), static_cast<size_t>(kThreads * kCalls));
  EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), items.size()) << "each item once";
  EXPECT_EQ(count->GetAsString(), std::to_string(kThreads * kCalls));
  // A missing name gives false and the callback is not run; if it were, its exception would fail
  // the test.
  EXPECT_FALSE(project->UpdateVariable("Missing", [](IVariable&) -> Variant { throw Exception("not called"); }));
  EXPECT_THROW(project->UpdateVariable("COUNT", [](IVariable&) -> Variant { throw Exception("refused"); }), Exception);
  EXPECT_EQ(count->GetAsString(), std::to_string(kThreads * kCalls)) << "a refused update leaves the value";
}

// Many variables reset whatever their number; a chain of references as long as the namespace
// (named against its order) resets in dependency order; a cycle anywhere is still reported.
TEST_F(VariablesTest, ResetsOrderAHundredThousandVariablesAndStillFindCycles) {
  constexpr int kCount = 100000;
  auto project = NewNamespace("Project", vtProject);
  // Padding to six digits makes name order equal number order: 42 becomes "V000042". The number
  // may have at most six digits, since the unsigned subtraction would wrap beyond that.
  auto name = [](int i) {
    std::string digits = std::to_string(i);
    return "V" + std::string(6 - digits.size(), '0') + digits;
  };
  // V000000 refers to V000001, and so on: each is reset after the one it refers to.
  for (int i = 0; i < kCount; ++i) Add(project, name(i), i + 1 < kCount ? "%" + name(i + 1) + "%" : "end");
  TVariableAntiRecursion guard;
  // The variable that must go first, V099999, is last by name. An ordering that made one nested
  // call per reference would go 100000 calls deep here.
  project->ResetVariables(project->ExpandExpressionFunc(), guard, true, {}, true);
  EXPECT_EQ(project->GetVariable(name(0))->GetAsString(), "end");
  EXPECT_EQ(project->GetVariable(name(kCount / 2))->GetAsString(), "end");

  // The last of the chain now refers back to the middle.
  project->GetVariable(name(kCount - 1))->SetDefaultValue("%" + name(kCount / 2) + "%");
  // The loop now runs from V050000 to V099999 and back. The first half merely leads into it, so
  // the check must find a cycle that does not include the variable it starts from.
  EXPECT_EQ(MessageOf([&] { project->ResetVariables(project->ExpandExpressionFunc(), guard, true, {}, true); }),
            "Infinite loop in TKWVariablesNameSpace.ResetVariables - probably a recursive variable reference!");
}
