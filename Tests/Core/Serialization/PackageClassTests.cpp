/*
 * Loads a shared library at run time, calls the registration function it exports, and then finds,
 * creates and inspects an object of its class purely through the registry and property names.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"

using namespace Orvel;

TEST(PackageClassTest, APackageRegistersAStoredClassReadersFind) {
  std::string path = std::string(KW_TEST_BIN_DIR) + "/KWTestIoCPackage.so";
  // RTLD_LOCAL keeps the library's symbols out of the global scope, so the function has to be
  // looked up through this handle.
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto registerClass = reinterpret_cast<void (*)()>(dlsym(lib, "KWTestRegisterPackageClass"));
  ASSERT_NE(registerClass, nullptr);
  registerClass();

  auto cls = TSerializationRegistry::FindClass("Package.Stored");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->Name(), "TPackageStored");
  auto obj = TSerializationRegistry::CreateObject(cls, nullptr, "");
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(GetPropAsString(*obj, "note"), "from package");
  EXPECT_EQ(GetSerializeName(*obj), "package.stored");
  obj.reset();
  // The package stays loaded: its class records are in the registry for the life of the process.
}
