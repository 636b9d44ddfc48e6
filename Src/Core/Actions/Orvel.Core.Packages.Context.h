#pragma once
// What an action package sees while it registers, and the two routines every package exports.
//
// A package is a shared library that exports, with C linkage:
//   void Initialize();                              sets the package up (required)
//   void KWRegister(Orvel::IPackageLoadContext*);   registers its actions, options and scripts
// KW_PACKAGE_EXPORT makes a routine visible from a package built with hidden symbols.
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

#define KW_PACKAGE_EXPORT extern "C" __attribute__((visibility("default")))

namespace Orvel {

struct IPackageLoadContext : virtual IInterface {
  ORVEL_INTERFACE(IPackageLoadContext);
  ~IPackageLoadContext() override;
  // True in the interactive editor: only then do packages register pages, editors and wizards.
  virtual bool GetIsIDE() = 0;
  // Adds (or replaces) a variable of the group "System" in the system variable namespace.
  virtual void AddSystemVariable(const std::string& name, const std::string& value, const std::string& comment) = 0;
  virtual bool IsSystemVariableDefined(const std::string& name) = 0;
};

class TPackageLoadContext : public virtual IPackageLoadContext {
public:
  explicit TPackageLoadContext(bool isIDE) : FIsIDE(isIDE) {}
  bool GetIsIDE() override { return FIsIDE; }
  void AddSystemVariable(const std::string& name, const std::string& value, const std::string& comment) override;
  bool IsSystemVariableDefined(const std::string& name) override;

private:
  bool FIsIDE;
};

using TPackageInitializeProc = void (*)();
using TPackageRegisterProc = void (*)(IPackageLoadContext*);

} // namespace Orvel
