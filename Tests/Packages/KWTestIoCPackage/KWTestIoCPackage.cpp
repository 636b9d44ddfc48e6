// A package built only for the tests: it resolves services through the core's container and
// registers one of its own, to show that a package loaded with dlopen shares the core's store.
#include "Core/Orvel.Core.IoC.h"
#include "Core/Utils/Orvel.Core.Classes.InterfacedStringList.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"

using namespace Orvel;

namespace {
class TPackageObject : public TWeakReferencedObject {};
} // namespace

extern "C" __attribute__((visibility("default"))) bool KWTestResolveAndAdd(const char* text,
                                                                           std::shared_ptr<IInterface>* out) {
  auto list = TCoreIoC::Resolve<IInterfacedStringList>();
  // The object was made by the core; its class is the core's.
  auto* impl = dynamic_cast<TBaseInterfacedStringList*>(list.get());
  if (!impl) return false;
  impl->Add(text);
  *out = list;
  return true;
}

extern "C" __attribute__((visibility("default"))) void KWTestRegisterPackageObject() {
  TCoreIoCRegister::RegisterType<IWeakReferenceableObject, TPackageObject>("package");
}

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace {
// A stored class that lives in the package.
class TPackageStored : public TSerializableObject {
  ORVEL_CLASS(TPackageStored, TSerializableObject)
public:
  std::string Note = "from package";
};
} // namespace

ORVEL_DEFINE_CLASS(TPackageStored, b) {
  b.ClassAttr<SerializeAsAttribute>("package.stored");
  b.Prop("Note", &TPackageStored::Note);
}

extern "C" __attribute__((visibility("default"))) void KWTestRegisterPackageClass() {
  TSerializationRegistry::RegisterClass(&TPackageStored::StaticClassInfo());
}
