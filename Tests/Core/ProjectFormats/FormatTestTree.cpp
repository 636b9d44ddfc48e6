/*
 * Binds the fields of the test classes to stored property names, registers the classes and builds
 * sample trees for the format tests. The property tables decide what a writer emits and what a
 * reader can fill in, so a field without an entry is lost in a round trip. Both tree builders
 * register the classes before they create an object, so a test can call them without any setup.
 * The registry is shared by the whole process, which is why registration is guarded to run once.
 */
#include "FormatTestTree.h"

#include <mutex>

using namespace Orvel;

namespace KWFmtTest {

namespace {
// A key taken from a setting when a value is written or read, as the site-key attributes do.
class TFmtSiteKeyAttribute : public SerializeEncryptedAttribute {
public:
  // Differs from the default key, so a reader that ignored the attribute would not get the value
  // back.
  std::string Key() const override { return "site key"; }
};
} // namespace

ORVEL_DEFINE_CLASS(TFmtNode, b) { (void)b; }

ORVEL_DEFINE_CLASS(TFmtProject, b) {
  // Stored at level 1 only. A level 0 project has no entry for it and reads back with the field's
  // initial 0, so both levels survive a round trip.
  b.Prop("CryptoLevel", &TFmtProject::GetCryptoLevel, &TFmtProject::SetCryptoLevel).Stored(&TFmtProject::IsCryptoLevelStored);
  b.Prop("EncryptedEditPassword", &TFmtProject::EncryptedEditPassword);
  b.Prop("Name", &TFmtProject::Name);
  b.Prop("ProjectNotes", &TFmtProject::ProjectNotes);
  b.Prop("Secret", &TFmtProject::Secret).Attr<SerializeEncryptedAttribute>("");
  b.Prop("KeyedSecret", &TFmtProject::KeyedSecret).Attr<TFmtSiteKeyAttribute>();
  b.Prop("OldSecret", &TFmtProject::OldSecret).Attr<SerializeEncryptedOrPlainAttribute>();
  b.Strings("Tags", &TFmtProject::Tags);
  // The default has to equal the field's initial value: a count of 0 is left out of the file, and
  // the reader then keeps what the constructor set.
  b.Prop("Count", &TFmtProject::Count).Default(0);
  b.Prop("Enabled", &TFmtProject::Enabled).Default(true);
  b.Prop("Rejecting", &TFmtProject::GetRejecting, &TFmtProject::SetRejecting);
}

ORVEL_DEFINE_CLASS(TFmtVariable, b) {
  b.Prop("Name", &TFmtVariable::Name);
  b.Prop("DefaultValue", &TFmtVariable::DefaultValue);
  b.Prop("VariableType", &TFmtVariable::VariableType).Default(btString);
}

ORVEL_DEFINE_CLASS(TFmtAction, b) {
  b.Prop("ActionName", &TFmtAction::ActionName);
  b.Script("Script", &TFmtAction::Script);
  b.Prop("Description", &TFmtAction::Description);
  b.Prop("Enabled", &TFmtAction::Enabled).Default(true);
  b.Strings("Lines", &TFmtAction::Lines);
  b.Prop("Password", &TFmtAction::Password).Attr<SerializeEncryptedAttribute>("");
}

ORVEL_DEFINE_CLASS(TFmtGlobalScript, b) {
  b.Script("Script", &TFmtGlobalScript::Script);
  b.Prop("ScriptLanguage", &TFmtGlobalScript::ScriptLanguage);
}

ORVEL_DEFINE_CLASS(TFmtCustom, b) { (void)b; }

void RegisterFormatTestClasses() {
  static std::once_flag once;
  // Tests, the tree builders and the program's global environment call this repeatedly; the flag
  // lets the first call register and turns the rest into no-ops.
  std::call_once(once, [] {
    // The root is written as "project" (its own stored name) but read by naming its class, so the
    // real project keeps the registry's "project".
    TSerializationRegistry::RegisterClass(&TFmtProject::StaticClassInfo(), "test.project");
    // The child types have a dot in their names. Readers use it to tell an unknown type from an
    // unknown property.
    TSerializationRegistry::RegisterClass(&TFmtVariable::StaticClassInfo(), "test.variable");
    TSerializationRegistry::RegisterClass(&TFmtAction::StaticClassInfo(), "action.fmt");
    TSerializationRegistry::RegisterClass(&TFmtGlobalScript::StaticClassInfo(), "test.globalscript");
    TSerializationRegistry::RegisterClass(&TFmtCustom::StaticClassInfo(), "custom.props");
  });
}

namespace {

std::shared_ptr<TFmtVariable> Variable(const std::string& name, const std::string& value) {
  auto v = std::make_shared<TFmtVariable>();
  v->Name = name;
  v->DefaultValue = value;
  return v;
}

std::shared_ptr<TFmtAction> Action(const std::string& name, const std::string& script) {
  auto a = std::make_shared<TFmtAction>();
  a->ActionName = name;
  a->Script = script;
  return a;
}

} // namespace

std::shared_ptr<TFmtProject> MakeSampleProject() {
  RegisterFormatTestClasses();
  auto p = std::make_shared<TFmtProject>();
  p->Name = "Demo Build";
  p->ProjectNotes = "First line\r\nSecond \"quoted\" line\r\n";
  p->Tags.SetText("alpha\r\nbeta gamma\r\nx=y\r\n");
  p->Secret = "s3cret";
  p->Count = 3;
  // The text format uses "=" between name and value, so this value has to be escaped there: a\=b.
  p->Children.push_back(Variable("OUTDIR", "a=b"));
  p->Children.push_back(Variable("Greeting", "Hello + world > all"));
  auto group = Action("Group", "");
  // The word "end" also closes a block in the text format, so the value checks that it is read as
  // data.
  group->Description = "end";
  group->Children.push_back(Action("Inner", "function OnExecute() {\r\n  return \"ok\";\r\n}\r\n"));
  // Departs from the default of true; otherwise the flag would not be written and the round trip
  // would not cover it.
  group->Enabled = false;
  p->Children.push_back(group);
  auto gs = std::make_shared<TFmtGlobalScript>();
  gs->ScriptLanguage = "JavaScript";
  gs->Script = "var x = 1;\r\nfunction f(a) {\r\n    return a > x;\r\n}\r\n";
  p->Children.push_back(gs);
  return p;
}

// Gives one "Main" action with the requested number of children, plus a variable. Zero or a
// negative count leaves "Main" empty.
std::shared_ptr<TFmtProject> MakeLargeProject(int actions) {
  RegisterFormatTestClasses();
  auto p = std::make_shared<TFmtProject>();
  p->Name = "Large";
  p->ProjectNotes = "Generated\r\nproject";
  auto list = Action("Main", "");
  for (int i = 0; i < actions; ++i) {
    // Actions 0, 10, 20 and so on get a script, the others an empty one: 25 actions carry 3
    // scripts.
    auto a = Action("Action " + std::to_string(i), i % 10 == 0 ? "function f() {\r\n  return " + std::to_string(i) + ";\r\n}\r\n" : "");
    a->Description = "Copies files <" + std::to_string(i) + "> & more";
    list->Children.push_back(a);
  }
  p->Children.push_back(list);
  p->Children.push_back(Variable("ROOT", "/builds/root"));
  return p;
}

} // namespace KWFmtTest
