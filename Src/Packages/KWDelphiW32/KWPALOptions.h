/*
 * Declares the options as an interface for the actions and a class that stores them. The actions
 * reach the object through PALOptions and see only the interface, while loading, saving and the
 * option's category and name belong to the class.
 */
#pragma once
// The Pascal analyser's machine-wide options (section "PAL"): where palcmd lives and the defaults
// of new actions.
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Packages/KWDelphiW32/KWPALConst.h"

namespace Orvel {

// The virtual base lets TPALOptions combine this interface with its other bases while sharing one
// IInterface from the virtual paths.
struct IKWPALOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWPALOptions);
  static constexpr const char* kIID = "{8012C596-1641-4AC6-8DD9-FEAAF8F81CB3}";
  // A plain int rather than the enum, because the stored number may lie outside it; check it
  // before casting.
  virtual int GetDefaultCompiler() const = 0;
  virtual std::string GetPALLocation() const = 0;
  virtual void SetPALLocation(const std::string& value) = 0;
  virtual bool GetQuiet() const = 0;
  virtual void SetQuiet(bool value) = 0;
  virtual bool GetPALDebugLogging() const = 0;
  // Selects the spelling of the scope switch: 2 uses the two-way form, other values the three-way
  // form.
  virtual int GetPALVersion() const = 0;
  virtual void SetDefaultCompiler(int value) = 0;
  virtual void SetPALDebugLogging(bool value) = 0;
  virtual void SetPALVersion(int value) = 0;
};

class TPALOptions : public TKWOptionsObjectOf<TPALOptions>, public TObject, public virtual IKWPALOptions {
  ORVEL_CLASS(TPALOptions, TObject)
public:
  // Together with GetCategory this is the key PALOptions looks the object up by.
  static std::string GetName() { return "Pascal Analyzer"; }
  static std::string GetCategory() { return "Source Code Tools"; }
  TKWOptionType GetOptionType() const override { return ktMachine; }
  std::string GetOptionKey() const override { return "PAL"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;

  // The accessors go through the inherited Get and Set rather than touching the fields directly; a
  // new option should follow the same pattern.
  int GetDefaultCompiler() const override { return Get(FDefaultCompiler); }
  void SetDefaultCompiler(int value) override { Set(FDefaultCompiler, value); }
  std::string GetPALLocation() const override { return Get(FPALLocation); }
  void SetPALLocation(const std::string& value) override { Set(FPALLocation, value); }
  bool GetQuiet() const override { return Get(FQuiet); }
  void SetQuiet(bool value) override { Set(FQuiet, value); }
  bool GetPALDebugLogging() const override { return Get(FPALDebugLogging); }
  void SetPALDebugLogging(bool value) override { Set(FPALDebugLogging, value); }
  int GetPALVersion() const override { return Get(FPALVersion); }
  void SetPALVersion(int value) override { Set(FPALVersion, value); }

private:
  // Empty means not configured, which makes the action's Validate fail.
  std::string FPALLocation;
  bool FPALDebugLogging = true;
  bool FQuiet = false;
  int FPALVersion = 9;
  int FDefaultCompiler = CD11W32;
};

// The registered options, or none.
std::shared_ptr<IKWPALOptions> PALOptions();
// Registers the class under the same PAL text that GetOptionKey returns.
void RegisterPALOptions();

} // namespace Orvel
