#pragma once
// Read Registry Value, Set Registry Value and Delete Registry Key/Value: one key of the
// registry store, through TKWRegistry.
#include <cstdint>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

namespace Orvel {

ORVEL_ENUM(TRegValueType, rtInteger, rtString, rtDWord, rtBoolean, rtExpandString)

ORVEL_DECLARE_EXCEPTION(ERegistryException, Exception);

// One open key of the registry store. Every operation takes the store's lock. The 64-bit view
// is the only view, so the access mask changes nothing but what is asked for.
class TRegistry {
public:
  explicit TRegistry(uint32_t access) : FAccess(access) {}
  virtual ~TRegistry();
  void SetRootKey(uint32_t root) { FRoot = root; }
  uint32_t GetAccess() const { return FAccess; }
  // False for a root the store lacks, an empty key, or a missing key without `canCreate`.
  bool OpenKey(const std::string& key, bool canCreate);
  void CloseKey() { FKey.clear(); }
  const std::string& CurrentPath() const { return FKey; }

  bool ValueExists(const std::string& name) const;
  // Raise ERegistryException "Invalid data type for '" + name + "'" for a missing value or one
  // of another type.
  int ReadInteger(const std::string& name) const;
  std::string ReadString(const std::string& name) const;
  void WriteInteger(const std::string& name, int value);
  void WriteString(const std::string& name, const std::string& value);
  void WriteExpandString(const std::string& name, const std::string& value);
  bool DeleteValue(const std::string& name);
  bool HasSubKeys() const;
  // The key with everything below it; `key` is relative to the root.
  bool DeleteKey(const std::string& key);

protected:
  bool RootKnown() const;
  HKEY Root() const { return static_cast<HKEY>(FRoot); }
  std::string ValuePath(const std::string& name) const { return FKey + "\\" + name; }

private:
  uint32_t FAccess;
  uint32_t FRoot = static_cast<uint32_t>(HKEY::HKEY_CURRENT_USER);
  std::string FKey;
};

class TKWRegistry : public TRegistry {
public:
  using TRegistry::TRegistry;
  ~TKWRegistry() override;
  uint32_t ReadDWord(const std::string& name) const;
  void WriteDWord(const std::string& name, uint32_t value);
};

class TCustomRegAction : public TKWAction {
  ORVEL_CLASS(TCustomRegAction, TKWAction)
public:
  ~TCustomRegAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  int GetHelpTopicID() const override { return 1260; }

  virtual uint32_t GetRegAccess() const = 0;
  virtual bool InternalDoRegAction(TKWRegistry& registry, const std::string& valueName) = 0;
  virtual std::string GetExtraDescription() const = 0;

  uint32_t FRegRoot = static_cast<uint32_t>(HKEY::HKEY_LOCAL_MACHINE);
  std::string FRegKey;
  TRegValueType FRegValType = rtString;
  std::string FRegValueName;
  bool FRead64BitKey = false;
  bool FAllowCreateKey = false;

protected:
  // The key as expanded for this run.
  std::string FExpandedKey;
};

class TReadRegValueAction : public TCustomRegAction {
  ORVEL_CLASS(TReadRegValueAction, TCustomRegAction)
public:
  ~TReadRegValueAction() override;
  uint32_t GetRegAccess() const override { return FRead64BitKey ? 0x20119 : 0x20019; }
  bool InternalDoRegAction(TKWRegistry& registry, const std::string& valueName) override;
  std::string GetExtraDescription() const override { return " " + FRegValueName + " into " + FKWVariable; }
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\ReadRegValue.html"; }

  TVariableName FKWVariable;
};

class TSetRegValueAction : public TCustomRegAction {
  ORVEL_CLASS(TSetRegValueAction, TCustomRegAction)
public:
  ~TSetRegValueAction() override;
  uint32_t GetRegAccess() const override { return FRead64BitKey ? 0xF013F : 0xF003F; }
  bool InternalDoRegAction(TKWRegistry& registry, const std::string& valueName) override;
  std::string GetExtraDescription() const override { return " " + FRegValueName + " => " + FRegValue; }
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\SetRegValue.html"; }

  std::string FRegValue;
};

class TDeleteRegValueAction : public TCustomRegAction {
  ORVEL_CLASS(TDeleteRegValueAction, TCustomRegAction)
public:
  ~TDeleteRegValueAction() override;
  uint32_t GetRegAccess() const override { return FRead64BitKey ? 0xF013F : 0xF003F; }
  bool InternalDoRegAction(TKWRegistry& registry, const std::string& valueName) override;
  std::string GetExtraDescription() const override { return FDeleteKey ? std::string() : " - " + FRegValueName; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\DeleteRegValue.html"; }

  bool FDeleteKey = false;
  bool FRecursive = false;
};

} // namespace Orvel
