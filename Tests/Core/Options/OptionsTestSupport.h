#pragma once
// Shared pieces of the option tests: option files in a temporary folder, a recording scripting
// service, an option-set definition of a test package and a store of raw file text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Core/Options/Orvel.Core.Options.Custom.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Options/Orvel.Core.Options.Store.h"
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
    TKWOptionsStore::SetLockTimeouts(500, 500, 500);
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

// A property of the test package's option set.
class TTestPropertyDef : public virtual Orvel::IKWUserOptionsPropertyDef {
public:
  TTestPropertyDef(std::string name, Orvel::TCustomPropertyType type, std::string def, bool encrypted)
      : FName(std::move(name)), FType(type), FDefault(std::move(def)), FEncrypted(encrypted) {}
  std::string GetName() const override { return FName; }
  std::string GetDefaultValue() const override { return FDefault; }
  Orvel::TCustomPropertyType GetPropertyType() const override { return FType; }
  bool GetEncrypted() const override { return FEncrypted; }

private:
  std::string FName;
  Orvel::TCustomPropertyType FType;
  std::string FDefault;
  bool FEncrypted;
};

// The option set of a test action-definition package.
class TTestOptionsDef : public virtual Orvel::IKWUserOptionsDef {
public:
  std::string GetTitle() const override { return Title; }
  std::string GetCategory() const override { return Category; }
  std::string GetOptionTypeID() const override { return ID; }
  Orvel::TKWOptionsSaveLocation GetSaveLocation() const override { return Location; }
  int GetPropertyCount() const override { return static_cast<int>(Properties.size()); }
  std::shared_ptr<Orvel::IKWUserOptionsPropertyDef> GetProperty(int index) const override {
    return index >= 0 && index < GetPropertyCount() ? Properties[static_cast<size_t>(index)] : nullptr;
  }
  std::shared_ptr<Orvel::IKWUserOptionsPropertyDef> GetPropertyByName(const std::string& name) const override {
    for (const auto& p : Properties)
      if (Orvel::SameText(p->GetName(), name)) return p;
    return nullptr;
  }
  void Add(const std::string& name, Orvel::TCustomPropertyType type, const std::string& def, bool encrypted = false) {
    Properties.push_back(std::make_shared<TTestPropertyDef>(name, type, def, encrypted));
  }

  std::string Title = "Deploy Tools";
  std::string Category = "Test Package";
  std::string ID = "{6A1D7C3E-0000-4000-8000-000000000001}";
  Orvel::TKWOptionsSaveLocation Location = Orvel::olMachine;
  std::vector<std::shared_ptr<Orvel::IKWUserOptionsPropertyDef>> Properties;
};

} // namespace KWTest
