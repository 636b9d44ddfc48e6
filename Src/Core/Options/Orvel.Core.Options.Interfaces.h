#pragma once
// Option stores and option objects. A store is a short-lived cursor on the in-memory image of one
// of the two option files (per user, machine-wide); an option object is a typed record of settings
// that lives in one section of one of them. The options service (Orvel.Core.Options.Def) keeps the
// registered option classes and the process-wide option list.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"

namespace Orvel {

// Which option file: the per-user one or the machine-wide one.
enum TKWOptionType : int { ktUser = 0, ktMachine = 1 };

// Raised by the stores for misuse ("Key Name not set!", names that cannot be stored).
ORVEL_DECLARE_EXCEPTION(EKWOptionsException, Exception);

struct IKWOptionStore : virtual IInterface {
  ORVEL_INTERFACE(IKWOptionStore);
  ~IKWOptionStore() override;
  // Makes the section current; with erase, removes it (and its entries) from the image first.
  virtual void SetKey(const std::string& name, bool erase) = 0;
  // Saves the current section and makes "<current>_<name>" current (SetKey without a current
  // section); with erase, the section that is now current is removed.
  virtual void PushKey(const std::string& name, bool erase) = 0;
  // Back to the most recently saved section; with nothing saved, no section is current.
  virtual void PopKey() = 0;
  virtual TKWOptionType GetOptionType() const = 0;
  virtual bool HasKey(const std::string& name) = 0;
  // Writes the whole image back to its file under the file lock (atomically: a temporary file and
  // a rename) and clears the modified flag when that succeeded.
  virtual void Commit() = 0;
};

struct IKWOptionsReader : virtual IKWOptionStore {
  ORVEL_INTERFACE(IKWOptionsReader);
  ~IKWOptionsReader() override;
  virtual bool ReadBool(const std::string& name, bool def) = 0;
  virtual TDateTime ReadDate(const std::string& name, TDateTime def) = 0;
  virtual TDateTime ReadDateTime(const std::string& name, TDateTime def) = 0;
  virtual double ReadFloat(const std::string& name, double def) = 0;
  virtual int ReadInteger(const std::string& name, int def) = 0;
  virtual std::string ReadString(const std::string& name, const std::string& def) = 0;
  virtual TDateTime ReadTime(const std::string& name, TDateTime def) = 0;
  // The entry names of the current section, in file order.
  virtual void ReadCurrentSectionNames(TStringList* list) = 0;
  // Every section name of the file, in file order.
  virtual void GetSectionNames(TStringList* list) = 0;
  virtual bool ValueExists(const std::string& name) = 0;
};

struct IKWOptionsWriter : virtual IKWOptionStore {
  ORVEL_INTERFACE(IKWOptionsWriter);
  ~IKWOptionsWriter() override;
  virtual void WriteBool(const std::string& name, bool value) = 0;
  virtual void WriteDate(const std::string& name, TDateTime value) = 0;
  virtual void WriteDateTime(const std::string& name, TDateTime value) = 0;
  virtual void WriteFloat(const std::string& name, double value) = 0;
  virtual void WriteInteger(const std::string& name, int value) = 0;
  virtual void WriteString(const std::string& name, const std::string& value) = 0;
  virtual void WriteTime(const std::string& name, TDateTime value) = 0;
  virtual std::string GetFilename() const = 0;
};

// New stores on the shared image of the kind (the file is read on first use in the process).
std::shared_ptr<IKWOptionsReader> NewOptionsReader(TKWOptionType optionType);
std::shared_ptr<IKWOptionsWriter> NewOptionsWriter(TKWOptionType optionType);

class TKWOptionsObject;

struct IKWOptionsObject : virtual IInterface {
  ORVEL_INTERFACE(IKWOptionsObject);
  ~IKWOptionsObject() override;
  virtual TKWOptionsObject* GetImplementation() = 0;
  virtual std::string GetOptionsName() const = 0;
  virtual std::string GetScriptOptionsName() const = 0;
  virtual std::string GetOptionsCategory() const = 0;
  virtual void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) = 0;
  virtual void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) = 0;
  virtual bool IsModified() const = 0;
  virtual bool GetWasUpgraded() const = 0;
  virtual void SetWasUpgraded(bool value) = 0;
  virtual TKWOptionType GetOptionType() const = 0;
  virtual std::string GetOptionKey() const = 0;
  virtual std::string GetOldVersionOptionKey() const = 0;
  virtual std::string GetSearchKeyWords() const = 0;
};

// How the option list configures an option object of an action-definition package's option set.
struct ICustomOptionsObjectConfigure : virtual IInterface {
  ORVEL_INTERFACE(ICustomOptionsObjectConfigure);
  ~ICustomOptionsObjectConfigure() override;
  virtual void SetOptionTypeID(const std::string& optionTypeID) = 0;
  virtual void SetOptionType(TKWOptionType optionType) = 0;
};

// Base of every option object. Subclasses keep their values in fields and read and write them
// under Lock(): the engine reads option objects on build threads while the host edits them.
class TKWOptionsObject : public virtual IKWOptionsObject {
public:
  TKWOptionsObject();
  ~TKWOptionsObject() override;

  TKWOptionsObject* GetImplementation() override { return this; }
  // Base clears the modified flag; subclasses call it first.
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  TKWOptionType GetOptionType() const override { return FOptionType; }
  bool IsModified() const override;
  // "|" + GetOptionsName() + "|".
  std::string GetScriptOptionsName() const override;
  std::string GetOldVersionOptionKey() const override { return {}; }
  std::string GetSearchKeyWords() const override { return {}; }
  bool GetWasUpgraded() const override;
  void SetWasUpgraded(bool value) override;
  std::string GetRegistryKey() const { return GetOptionKey(); }

  void SetModified(bool value);

  // The text encrypted (decrypted) with the process-wide default algorithm of option objects.
  std::string EncryptString(const std::string& value) const;
  std::string DecryptString(const std::string& value) const;
  static TCryptoAlgorithm DefaultCryptoAlgorithm();
  static void SetDefaultCryptoAlgorithm(TCryptoAlgorithm algorithm);

protected:
  std::recursive_mutex& Lock() const { return FLock; }
  // Reads a field under the lock.
  template <class T>
  T Get(const T& field) const {
    std::lock_guard guard(FLock);
    return field;
  }
  // Stores a value and marks the object modified, only when the value differs.
  template <class T>
  void Set(T& field, const T& value) {
    std::lock_guard guard(FLock);
    if (field == value) return;
    field = value;
    FModfied = true;
  }

  mutable std::recursive_mutex FLock;
  bool FModfied = false;
  bool FWasUpgraded = false;
  TKWOptionType FOptionType = ktMachine;
};

// What the options service knows of an option class: the class functions of the class (name,
// category, search keywords) and its constructor.
struct TKWOptionsObjectClass {
  std::string Name;
  std::string Category;
  std::string SearchKeyWords;
  std::function<std::shared_ptr<IKWOptionsObject>()> Create;
  explicit operator bool() const { return static_cast<bool>(Create); }
};

// The class record of an option class T with static GetName(), GetCategory() and, optionally,
// RegGetSearchKeyWords().
template <class T>
TKWOptionsObjectClass OptionsClassOf() {
  TKWOptionsObjectClass c;
  c.Name = T::GetName();
  c.Category = T::GetCategory();
  if constexpr (requires { T::RegGetSearchKeyWords(); }) c.SearchKeyWords = T::RegGetSearchKeyWords();
  c.Create = [] { return std::static_pointer_cast<IKWOptionsObject>(MakeObject<T>()); };
  return c;
}

// The name and category of an option class come from its class functions.
template <class Derived, class Base = TKWOptionsObject>
class TKWOptionsObjectOf : public Base {
public:
  std::string GetOptionsName() const override { return Derived::GetName(); }
  std::string GetOptionsCategory() const override { return Derived::GetCategory(); }
  std::string GetSearchKeyWords() const override {
    if constexpr (requires { Derived::RegGetSearchKeyWords(); }) return Derived::RegGetSearchKeyWords();
    else return {};
  }
};

// Registers the options script wrapper with the scripting service (called by InitCore).
void InitOptionsService();
// Discards the option list (called by ShutDownCore).
void ShutDownOptionsService();

} // namespace Orvel

namespace Orvel::Options::Interfaces {

void UnitInitialization();

} // namespace Orvel::Options::Interfaces
