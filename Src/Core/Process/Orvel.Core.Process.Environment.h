#pragma once
// The environment a started program receives: the inherited environment with an action's
// NAME=value lines applied ("NAME=" removes an inherited name; a line without "=" is ignored).
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

struct IEnvironmentBlock : virtual IInterface {
  ORVEL_INTERFACE(IEnvironmentBlock);
  ~IEnvironmentBlock() override;
  virtual void Clear() = 0;
  // The calling process's environment, in the order the system keeps it.
  virtual void LoadCurrentEnvironmentBlock() = 0;
  // Names are found exactly first, then without regard to case. An empty value removes an
  // existing entry; a new name with an empty value is added as "NAME=".
  virtual void AddOrSet(const std::string& name, const std::string& value) = 0;
  // AddOrSet for each line holding "="; no list changes nothing.
  virtual void ApplyValues(const TStringList* list) = 0;
  virtual void RemoveVariable(const std::string& name) = 0;
  // The entries as a null-terminated array of "NAME=value" texts, as a new program takes them;
  // valid until the next change.
  virtual char* const* GetEnvironmentBlock() = 0;
  virtual std::vector<std::string> GetEntries() const = 0;
  // The entries, each followed by CR LF.
  virtual std::string GetEnvironmentBlockText() const = 0;
};

class TEnvBlock : public virtual IEnvironmentBlock {
public:
  void Clear() override;
  void LoadCurrentEnvironmentBlock() override;
  void AddOrSet(const std::string& name, const std::string& value) override;
  void ApplyValues(const TStringList* list) override;
  void RemoveVariable(const std::string& name) override;
  char* const* GetEnvironmentBlock() override;
  std::vector<std::string> GetEntries() const override { return FVariables; }
  std::string GetEnvironmentBlockText() const override;

private:
  int IndexOfName(const std::string& name) const;

  bool FChanged = true;
  std::vector<char*> FData;
  std::vector<std::string> FVariables;
};

class TEnvironmentBlockFactory {
public:
  // The current environment with the list applied.
  static std::shared_ptr<IEnvironmentBlock> Create(const TStringList* list);
};

} // namespace Orvel
