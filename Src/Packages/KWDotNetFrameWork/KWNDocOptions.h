/*
 * Defines the interface through which pages and actions read and change the NDoc settings, and the
 * options class that holds them. Getters read through Get and setters write through Set, while
 * saving and loading use the same three fields. NDocOptions looks up the registered object.
 */
#pragma once
// The machine-wide NDoc options: where the NDoc 1.2 and 1.3 console programs live and the version
// the option page prefers.
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// SaveOptions writes the numeric value, so reordering or inserting entries would change the
// meaning of settings already stored.
ORVEL_ENUM(TNDocVersion, NDoc12, NDoc13)

struct IKWNDocOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWNDocOptions);
  ~IKWNDocOptions() override;
  virtual std::string GetNDocLocation() const = 0;
  virtual void SetNDocLocation(const std::string& value) = 0;
  virtual std::string GetNDoc13Location() const = 0;
  virtual void SetNDoc13Location(const std::string& value) = 0;
  virtual TNDocVersion GetDefaultNDocVer() const = 0;
  virtual void SetDefaultNDocVer(TNDocVersion value) = 0;
};

class TKWNDocOptions : public TKWOptionsObjectOf<TKWNDocOptions>, public virtual IKWNDocOptions {
public:
  // Name and category together are the key NDocOptions uses to find the object.
  static std::string GetName() { return "NDoc"; }
  static std::string GetCategory() { return "Help Compilers"; }
  std::string GetOptionKey() const override { return "NDoc"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  std::string GetNDocLocation() const override { return Get(FNDocLocation); }
  void SetNDocLocation(const std::string& value) override;
  std::string GetNDoc13Location() const override { return Get(FNDoc13Location); }
  void SetNDoc13Location(const std::string& value) override;
  TNDocVersion GetDefaultNDocVer() const override { return Get(FDefaultNDocVer); }
  void SetDefaultNDocVer(TNDocVersion value) override;

private:
  std::string FNDocLocation, FNDoc13Location;
  // Applies until LoadOptions finds a stored version.
  TNDocVersion FDefaultNDocVer = NDoc12;
};

std::shared_ptr<IKWNDocOptions> NDocOptions();

namespace KWNDocOptions {
// Call before NDocOptions is used; isIDE also adds the option page.
void RegisterOptions(bool isIDE);
} // namespace KWNDocOptions

} // namespace Orvel
