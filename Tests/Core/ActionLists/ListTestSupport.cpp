/*
 * Carries test objects through an in-memory stored tree and back with a reversible text prefix as
 * the cipher, and supplies the project and actions that list tests build on. The project makes its
 * collection only when asked and passes a walk over its children on to that collection.
 */
#include "ListTestSupport.h"

#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"
#include "Core/Orvel.Core.Init.h"

using namespace Orvel;

namespace KWListTest {

namespace {
const TPropertyCryptFunc kEncrypt = [](const std::string& t, const std::string&) { return "enc:" + t; };
// Undoes kEncrypt by dropping its four-character prefix: "enc:abc" gives "abc". Text shorter than
// four characters makes substr throw std::out_of_range.
const TPropertyCryptFunc kDecrypt = [](const std::string& t, const std::string&) { return t.substr(4); };
} // namespace

TStoredNode Write(const std::shared_ptr<ISerializable>& obj) { return KWTest::WriteStored(obj, kEncrypt); }

std::shared_ptr<TSerializableObject> Read(const TStoredNode& node, const std::shared_ptr<ISerializable>& parent,
                                          const std::shared_ptr<ISerializable>& root) {
  return KWTest::ReadStored(node, parent, root, kDecrypt);
}

ORVEL_DEFINE_CLASS(TStoredProject, b) { b.ClassAttr<SerializeAsAttribute>("test.project"); }

TStoredProject::TStoredProject() : Variables(MakeObject<TVariableNamespace>()) {
  Variables->SetName("Project");
  Variables->SetNameSpaceScope(vtProject);
}

std::shared_ptr<ITargetCollection> TStoredProject::Lists() {
  if (!FLists) {
    FLists = MakeObject<TTargetCollection>();
    FLists->SetProject(SharedAs<IKWProject>());
  }
  return FLists;
}

void TStoredProject::GetChildren(const TSerializeChildProc& proc) {
  // Walking a project whose lists were never asked for yields no children and does not create the
  // collection.
  if (!FLists) return;
  if (auto s = std::dynamic_pointer_cast<ISerializable>(FLists)) s->GetChildren(proc);
}

ORVEL_DEFINE_CLASS(TPlainAction, b) {
  KWActionInfo(b, "Plain");
  b.ClassAttr<SerializeAsAttribute>("action.test.plain");
}

ORVEL_DEFINE_CLASS(TNoteAction, b) {
  KWActionInfo(b, "Note", "", true);
  b.ClassAttr<SerializeAsAttribute>("action.test.note");
}

void InitListTests() {
  InitCore();
  // InitCore runs on each call; the flag limits only the two registrations below to once per
  // process.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterAction<TPlainAction>("Tests");
  RegisterAction<TNoteAction>("Tests");
}

} // namespace KWListTest
