#pragma once
// Shared pieces of the option tests: option files in a temporary folder, a recording scripting
// service, an option-set definition of a test package and a store of raw file text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <functional>
#include <sstream>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Types.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/CustomActions/Orvel.Core.Options.Custom.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Options/Orvel.Core.Options.Store.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/TempFolder.h"

namespace KWTest {

// Records every constant and global wrapper registered, in order (repeats included).
class TRecordingScriptingService : public virtual Orvel::ICoreScriptingService {
public:
  Orvel::Variant GetDispatchWrapper(const std::shared_ptr<Orvel::TObject>& instance, bool owned) override {
    Orvel::Variant v;
    WrapObject(std::dynamic_pointer_cast<Orvel::IInterface>(instance), owned, v);
    return v;
  }
  Orvel::Variant GetDispatchWrapper2(const std::shared_ptr<Orvel::TObject>& instance, bool owned) override {
    return GetDispatchWrapper(instance, owned);
  }
  Orvel::Variant GetDispatchWrapper3(const std::shared_ptr<Orvel::TObject>& instance, bool owned) override {
    return GetDispatchWrapper(instance, owned);
  }
  std::shared_ptr<Orvel::TObject> ObjectFromVar(const Orvel::Variant& value) override {
    return std::dynamic_pointer_cast<Orvel::TObject>(value.AsInterface());
  }
  void RegisterEnumConstants(const Orvel::TEnumInfo&) override {}
  void RegisterSetConstants(const Orvel::TEnumInfo&) override {}
  void RegisterScriptProc(const Orvel::TClassInfo* cls, const std::string& name, const std::string& alias) override {
    RegisterMethod(cls, name, alias);
  }
  void RegisterScriptFunction(const Orvel::TClassInfo* cls, const std::string& name, const std::string& alias) override {
    RegisterMethod(cls, name, alias);
  }
  void RegisterGlobalObject(const std::string&, const std::shared_ptr<Orvel::IDispatch>&) override {}
  void WrapObject(const std::shared_ptr<Orvel::IInterface>& obj, bool owned, Orvel::Variant& result) override {
    Wrapped.push_back({obj, owned});
    result = obj ? Orvel::Variant(obj) : Orvel::Variant();
  }
  void RegisterConstant(const std::string& name, const Orvel::Variant& value) override {
    Constants.emplace_back(name, value.AsString());
  }
  bool FindConstant(const std::string& name, Orvel::Variant& value) const override {
    for (auto it = Constants.rbegin(); it != Constants.rend(); ++it)
      if (it->first == name) {
        value = Orvel::Variant(it->second);
        return true;
      }
    return false;
  }
  void RegisterGlobalWrapper(const Orvel::TClassInfo* wrapperClass) override { Wrappers.push_back(wrapperClass); }
  void RegisterMethod(const Orvel::TClassInfo*, const std::string& methodName, const std::string&) override {
    Methods.push_back(methodName);
  }
  const Orvel::TMethodInfo* FindMethod(const Orvel::TClassInfo*, const std::string&) const override { return nullptr; }

  int CountOf(const std::string& name) const {
    int n = 0;
    for (const auto& c : Constants) n += c.first == name;
    return n;
  }

  std::vector<std::pair<std::string, std::string>> Constants;
  std::vector<const Orvel::TClassInfo*> Wrappers;
  std::vector<std::string> Methods;
  std::vector<std::pair<std::shared_ptr<Orvel::IInterface>, bool>> Wrapped;
};

// The recording service as the process's scripting service (registered once per test program).
inline std::shared_ptr<TRecordingScriptingService> RecordingScripting() {
  using namespace Orvel;
  if (!TCoreIoCRegister::IsRegistered<ICoreScriptingService>())
    TCoreIoCRegister::RegisterSingleton<ICoreScriptingService>(
        TActivatorDelegate<ICoreScriptingService>([] { return std::make_shared<TRecordingScriptingService>(); }));
  auto service = std::dynamic_pointer_cast<TRecordingScriptingService>(CoreScriptingService());
  if (!service) throw std::runtime_error("another scripting service is registered");
  return service;
}

// Both option files in a temporary folder, read afresh by each test; a new options service.
class TOptionFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    using namespace Orvel;
    UserFile = Folder / "user/Kilnworth8/Kilnworth8.ini";
    MachineFile = Folder / "machine/Orvel/Kilnworth8/Kilnworth8.ini";
    TKWOptionsStore::SetFileName(ktUser, UserFile);
    TKWOptionsStore::SetFileName(ktMachine, MachineFile);
    // The store's own lock limits: a commit waits for the other threads' commits, which take
    // what the machine's load makes them take. The tests of timing out set short limits of their
    // own while they hold the lock themselves.
    TKWOptionsStore::ResetLockTimeouts();
    TKWOptionsStore::ResetImages();
    if (!TCoreIoCRegister::IsRegistered<IOptionsService>()) Options::Def::RegisterTypes();
    ResetRegisteredOptionsList();
    TCoreIoC::ReleaseSingleton<IOptionsService>();
    TKWOptionsList::SetMachineFileWritableCheck([] { return true; });
    TKWOptionsObject::SetDefaultCryptoAlgorithm(TCryptoAlgorithm::Blowfish);
  }
  void TearDown() override {
    using namespace Orvel;
    ResetRegisteredOptionsList();
    TCoreIoC::ReleaseSingleton<IOptionsService>();
    TKWOptionsList::SetMachineFileWritableCheck(nullptr);
    TKWOptionsStore::ResetImages();
    TKWOptionsStore::SetFileName(ktUser, "");
    TKWOptionsStore::SetFileName(ktMachine, "");
    TKWOptionsStore::ResetLockTimeouts();
    TKWOptionsObject::SetDefaultCryptoAlgorithm(TCryptoAlgorithm::Blowfish);
  }

  // Writes a file as another program would, before this process reads it.
  void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteAll(path, text);
  }
  // The file as text, without its byte-order mark.
  std::string FileText(const std::string& path) {
    std::string text = ReadAll(path);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
  }
  // Drops this process's images, as a new process would start.
  void Reopen() { Orvel::TKWOptionsStore::ResetImages(); }

  TTempFolder Folder;
  std::string UserFile, MachineFile;
};

// The option set of a test action-definition package ("Test Package\\Deploy Tools"), loaded
// through the custom-action services as a host loads one: a package with one action and the set,
// whose properties `fill` adds. Answers the services' own definition; the option list is empty
// again afterwards, so a test registers the set itself.
inline std::shared_ptr<Orvel::IKWUserOptionsDef>
LoadTestOptionsPackage(const std::function<void(Orvel::IKWUserOptionsDef&)>& fill) {
  using namespace Orvel;
  const std::string id = "{6A1D7C3E-0000-4000-8000-000000000001}", file = "TestOptionsPackage.kwap";
  Actions::Custom::Types::RegisterTypes();
  Actions::Custom::Service::UnitInitialization();
  InitCustomActionServices();
  if (!TCoreIoCRegister::IsRegistered<ICoreActionService>()) Actions::Service::RegisterTypes();
  auto services = TCoreCustomActions::Services();
  while (services->UnloadActionPackage(file)) {
  }
  auto package = MakeObject<TKWUserActionPackageDef>();
  package->SetName("Test Package");
  auto action = package->NewAction("Deploy");
  action->SetActionImplType(atComObject);
  action->SetSerializeAs("action.test.deploytools");
  auto options = package->GetOptions();
  options->SetOptionTitle("Deploy Tools");
  options->SetCategory("Test Package");
  options->SetOptionGUID(id);
  fill(*options);
  std::stringstream stream;
  package->SaveToStream(stream, "");
  std::shared_ptr<IKWUserActionPackageDef> loaded;
  services->LoadActionPackageFromStream(stream, file, false, loaded);
  ResetRegisteredOptionsList();
  TCoreIoC::ReleaseSingleton<IOptionsService>();
  return services->FindOptionsDef(id);
}

// Adds a property with its default to an option set.
inline void AddOptionProperty(Orvel::IKWUserOptionsDef& def, const std::string& name, Orvel::TCustomPropertyType type,
                              const std::string& value, bool encrypted = false) {
  Orvel::TPropertyDefPtr p;
  def.AddProperty(name, type, false, p);
  p->SetDefaultValue(value);
  p->SetEncrypted(encrypted);
}

} // namespace KWTest
