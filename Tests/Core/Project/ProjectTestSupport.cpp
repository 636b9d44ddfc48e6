/*
 * Gives the project tests their stored-form helpers and their one-time setup. Write and Read pass
 * the same argument to the encryptor and the decryptor, so a tree written by one can be read by
 * the other.
 */
#include "ProjectTestSupport.h"

#include "Core/Orvel.Core.Init.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"

using namespace Orvel;

namespace KWProjectTest {

TStoredNode Write(const std::shared_ptr<ISerializable>& obj) { return KWTest::WriteStored(obj, PropertyEncryptor(0)); }

std::shared_ptr<TSerializableObject> Read(const TStoredNode& node, const std::shared_ptr<ISerializable>& parent,
                                          const std::shared_ptr<ISerializable>& root) {
  return KWTest::ReadStored(node, parent, root, PropertyDecryptor(0));
}

std::shared_ptr<TKWFileSetObject> NewFileSet(const std::string& name) {
  auto set = std::make_shared<TKWFileSetObject>();
  set->Set_Name(name);
  return set;
}

ORVEL_DEFINE_CLASS(TPlainAction, b) {
  KWActionInfo(b, "Plain (test)");
  b.ClassAttr<SerializeAsAttribute>("action.test.projectplain");
}

ORVEL_DEFINE_CLASS(TInvalidAction, b) {
  KWActionInfo(b, "Invalid (test)");
  b.ClassAttr<SerializeAsAttribute>("action.test.projectinvalid");
}

void InitProjectTests() {
  InitCore();
  // The flag lets every suite's setup call this without registering the two actions again;
  // InitCore, above it, runs on each call.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterAction<TPlainAction>("Tests");
  RegisterAction<TInvalidAction>("Tests");
}

} // namespace KWProjectTest
