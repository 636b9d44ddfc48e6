/*
 * Splits each settings group into an interface for callers and a class that stores the values and
 * knows how to load and save them. LoadOptions fills the fields from a reader, callers read and
 * change them through the interface, and SaveOptions writes them back. The free accessors near the
 * end ask the options service for the object on each call, so RegisterGeneralOptions has to run
 * before they can find anything. Two helpers convert the set of listed name kinds to and from its
 * stored text.
 */
#pragma once
// The core's variable, validation and script settings (all in the per-user option file).
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"

namespace Orvel {

// The kinds of names the editor lists for the reference language.
ORVEL_ENUM(TKWKennetListType, ovLocal, ovParameters, ovProject, ovSystem, ovEnvironment, ovPropertySet, ovFileSet,
           ovActionListParameters)
using TKWKennetListTypes = TSet<TKWKennetListType>;

// "[ovLocal,ovProject]"; members in ordinal order.
std::string KennetListTypesToString(TKWKennetListTypes value);
// Drops "ovUser" (an old member) and, with a warning to the diagnostics log, any other name that
// is no member, so a hand-edited file cannot stop the options from loading.
TKWKennetListTypes StringToKennetListTypes(const std::string& text);

struct IKWVariableOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWVariableOptions);
  ~IKWVariableOptions() override;
  // The two widths and the comment position are plain integers that the implementing class passes
  // on without a range check, so a caller has to cope with whatever the file or another caller
  // supplied.
  virtual int GetVariablesEditDlgProjectWidth() const = 0;
  virtual void SetVariablesEditDlgProjectWidth(int value) = 0;
  virtual int GetVariablesEditDlgSystemWidth() const = 0;
  virtual void SetVariablesEditDlgSystemWidth(int value) = 0;
  virtual int GetVariablesEditDlgCommentPos() const = 0;
  virtual void SetVariablesEditDlgCommentPos(int value) = 0;
  virtual void SetResetVarsOnRunSelected(bool value) = 0;
  virtual bool GetResetVarsOnRunSelected() const = 0;
  virtual void SetResetVarsOnRunSelectedAndChild(bool value) = 0;
  virtual bool GetResetVarsOnRunSelectedAndChild() const = 0;
  virtual void SetResetVarsOnRunFromCurrent(bool value) = 0;
  virtual bool GetResetVarsOnRunFromCurrent() const = 0;
  // The set comes back by value. Including or excluding members in the returned copy changes
  // nothing until the copy is given to SetKennetListTypes.
  virtual TKWKennetListTypes GetKennetListTypes() const = 0;
  virtual void SetKennetListTypes(TKWKennetListTypes value) = 0;
  virtual bool GetEnableKennet() const = 0;
  virtual void SetEnableKennet(bool value) = 0;
  virtual void SetShowCurrentValueInTooltips(bool value) = 0;
  virtual bool GetShowCurrentValueInTooltips() const = 0;
};

struct IKWValidateOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWValidateOptions);
  ~IKWValidateOptions() override;
  virtual bool GetAutoValidation() const = 0;
  virtual bool GetValidateOnRun() const = 0;
  // The one setting in the three groups that LoadOptions and SaveOptions leave alone. A change
  // made through its setter lasts no longer than the object, and loading again into the same
  // object does not reset it.
  virtual bool GetValidateOnRunFrom() const = 0;
  virtual bool GetValidateOnRunSel() const = 0;
  virtual void SetAutoValidation(bool value) = 0;
  virtual void SetValidateOnRun(bool value) = 0;
  virtual void SetValidateOnRunFrom(bool value) = 0;
  virtual void SetValidateOnRunSel(bool value) = 0;
};

// Code that needs just the memory limit can call ScriptMemoryLimit() instead, which converts it to
// bytes and copes with a missing settings object.
struct IKWScriptOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWScriptOptions);
  ~IKWScriptOptions() override;
  virtual bool GetOptionExplicit() const = 0;
  virtual void SetOptionExplicit(bool value) = 0;
  virtual void SetScriptDebugging(bool value) = 0;
  virtual bool GetScriptDebugging() const = 0;
  virtual std::string GetPythonLibraryDir() const = 0;
  virtual bool GetAddVariablesToGlobalScope() const = 0;
  virtual void SetAddVariablesToGlobalScope(bool value) = 0;
  virtual void SetPythonLibraryDir(const std::string& value) = 0;
  // What one script engine (the VBScript interpreter, a JavaScript heap) may hold, in MiB; 0 is
  // no limit.
  virtual int GetScriptMemoryLimitMB() const = 0;
  // A negative value is not rejected but stored as 0, so passing -5 lifts the limit altogether.
  virtual void SetScriptMemoryLimitMB(int value) = 0;
};

// The getters and setters go through Get and Set of the base instead of touching the fields, while
// LoadOptions and SaveOptions use the fields directly under Lock(). A new stored setting needs a
// field, an accessor pair and a line in both of those methods with the same entry name.
class TKWVariableOptions : public TKWOptionsObjectOf<TKWVariableOptions>, public virtual IKWVariableOptions {
public:
  // Static, so that VariableOptions() can ask for the object without having an instance. Category
  // and name together identify the registration, here "Kilnworth\Variables", so the pair has to
  // differ from that of any other option class.
  static std::string GetName() { return "Variables"; }
  static std::string GetCategory() { return "Kilnworth"; }
  TKWOptionType GetOptionType() const override { return ktUser; }
  std::string GetOptionKey() const override { return "Variables"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;

  int GetVariablesEditDlgProjectWidth() const override { return Get(FProjectWidth); }
  void SetVariablesEditDlgProjectWidth(int value) override { Set(FProjectWidth, value); }
  int GetVariablesEditDlgSystemWidth() const override { return Get(FSystemWidth); }
  void SetVariablesEditDlgSystemWidth(int value) override { Set(FSystemWidth, value); }
  int GetVariablesEditDlgCommentPos() const override { return Get(FCommentPos); }
  void SetVariablesEditDlgCommentPos(int value) override { Set(FCommentPos, value); }
  void SetResetVarsOnRunSelected(bool value) override { Set(FResetSelected, value); }
  bool GetResetVarsOnRunSelected() const override { return Get(FResetSelected); }
  void SetResetVarsOnRunSelectedAndChild(bool value) override { Set(FResetSelectedAndChild, value); }
  bool GetResetVarsOnRunSelectedAndChild() const override { return Get(FResetSelectedAndChild); }
  void SetResetVarsOnRunFromCurrent(bool value) override { Set(FResetFromCurrent, value); }
  bool GetResetVarsOnRunFromCurrent() const override { return Get(FResetFromCurrent); }
  TKWKennetListTypes GetKennetListTypes() const override { return Get(FKennetListTypes); }
  void SetKennetListTypes(TKWKennetListTypes value) override { Set(FKennetListTypes, value); }
  bool GetEnableKennet() const override { return Get(FEnableKennet); }
  void SetEnableKennet(bool value) override { Set(FEnableKennet, value); }
  void SetShowCurrentValueInTooltips(bool value) override { Set(FShowCurrentValue, value); }
  bool GetShowCurrentValueInTooltips() const override { return Get(FShowCurrentValue); }

private:
  // These initial values hold until the first LoadOptions. Loading assigns each of the fields, and
  // a missing entry takes the default written in LoadOptions, not the value given here:
  // FCommentPos, for example, goes from 0 to 85.
  bool FResetSelected = true;
  bool FResetSelectedAndChild = true;
  bool FResetFromCurrent = false;
  bool FShowCurrentValue = false;
  int FProjectWidth = 0;
  int FSystemWidth = 0;
  int FCommentPos = 0;
  bool FEnableKennet = true;
  TKWKennetListTypes FKennetListTypes{ovLocal, ovProject, ovSystem, ovEnvironment, ovPropertySet, ovFileSet,
                                      ovActionListParameters};
};

class TKWValidateOptions : public TKWOptionsObjectOf<TKWValidateOptions>, public virtual IKWValidateOptions {
public:
  static std::string GetName() { return "Validation"; }
  static std::string GetCategory() { return "Kilnworth"; }
  TKWOptionType GetOptionType() const override { return ktUser; }
  std::string GetOptionKey() const override { return "Validation"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;

  bool GetAutoValidation() const override { return Get(FAutoValidation); }
  bool GetValidateOnRun() const override { return Get(FValidateOnRun); }
  bool GetValidateOnRunFrom() const override { return Get(FValidateOnRunFrom); }
  bool GetValidateOnRunSel() const override { return Get(FValidateOnRunSel); }
  void SetAutoValidation(bool value) override { Set(FAutoValidation, value); }
  void SetValidateOnRun(bool value) override { Set(FValidateOnRun, value); }
  void SetValidateOnRunFrom(bool value) override { Set(FValidateOnRunFrom, value); }
  void SetValidateOnRunSel(bool value) override { Set(FValidateOnRunSel, value); }

private:
  bool FAutoValidation = true;
  bool FValidateOnRun = true;
  bool FValidateOnRunFrom = true; // not stored: true in every new process
  bool FValidateOnRunSel = true;
};

class TKWScriptDebuggerOptions : public TKWOptionsObjectOf<TKWScriptDebuggerOptions>, public virtual IKWScriptOptions {
public:
  // Unlike in the two classes above, the name and the key from GetOptionKey differ, "Script
  // Options" against "Scripting". ScriptOptions() looks the object up by the name, not by the key.
  static std::string GetName() { return "Script Options"; }
  static std::string GetCategory() { return "Kilnworth"; }
  TKWOptionType GetOptionType() const override { return ktUser; }
  std::string GetOptionKey() const override { return "Scripting"; }
  std::string GetOldVersionOptionKey() const override { return "Kilnworth_General"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;

  bool GetOptionExplicit() const override { return Get(FOptionExplicit); }
  void SetOptionExplicit(bool value) override { Set(FOptionExplicit, value); }
  void SetScriptDebugging(bool value) override { Set(FScriptDebugging, value); }
  bool GetScriptDebugging() const override { return Get(FScriptDebugging); }
  std::string GetPythonLibraryDir() const override { return Get(FPythonLibraryDir); }
  bool GetAddVariablesToGlobalScope() const override { return Get(FAddGlobalVars); }
  void SetAddVariablesToGlobalScope(bool value) override { Set(FAddGlobalVars, value); }
  void SetPythonLibraryDir(const std::string& value) override { Set(FPythonLibraryDir, value); }
  int GetScriptMemoryLimitMB() const override { return Get(FMemoryLimitMB); }
  // Clamps as LoadOptions does, so the field does not fall below 0 whichever way it is filled.
  // ScriptMemoryLimit() depends on this, because a negative int cast to uint64_t would turn into
  // an enormous limit.
  void SetScriptMemoryLimitMB(int value) override { Set(FMemoryLimitMB, value < 0 ? 0 : value); }

  // Public because ScriptMemoryLimit(), a free function, falls back on it. It is also the initial
  // value of the field and the default for a missing entry, so one change here moves all three.
  // 1024 MiB is 1 GiB per engine.
  static constexpr int kDefaultMemoryLimitMB = 1024;

private:
  bool FOptionExplicit = false;
  bool FScriptDebugging = false;
  std::string FPythonLibraryDir;
  bool FAddGlobalVars = true;
  int FMemoryLimitMB = kDefaultMemoryLimitMB;
};

// Registers the variable, validation and script settings, in this order.
void RegisterGeneralOptions();

// The registered objects; none when the class is not registered.
std::shared_ptr<IKWVariableOptions> VariableOptions();
// Null can also mean that the object found does not offer the interface: this accessor and
// VariableOptions() return the failed cast as it is, where ScriptOptions() raises.
std::shared_ptr<IKWValidateOptions> ValidateOptions();
// Raises when the object found does not offer IKWScriptOptions.
std::shared_ptr<IKWScriptOptions> ScriptOptions();
// The script settings' memory limit of one engine in bytes (0: none); the default when there are
// no script settings.
uint64_t ScriptMemoryLimit();

} // namespace Orvel
