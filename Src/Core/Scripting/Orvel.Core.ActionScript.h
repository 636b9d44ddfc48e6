#pragma once
// The persisted script of an action (a script event such as BeforeAction, or a condition) with its
// language, text and breakpoint lines, and its run-time parameter list.
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

class TScriptParam : public virtual IKWActionScriptParameter {
public:
  ~TScriptParam() override;
  void SetName(const std::string& value) override { FName = value; }
  std::string GetName() const override { return FName; }
  void SetParamType(TScriptParamType value) override { FParamType = value; }
  TScriptParamType GetParamType() const override { return FParamType; }
  Variant GetValue() const override { return FParamValue; }
  void SetValue(const Variant& value) override { FParamValue = value; }
  std::string GetTypeInfo() const override { return FParamTypeInfo; }
  void SetTypeInfo(const std::string& value) override { FParamTypeInfo = value; }
  std::string GetTypeName() const override { return FParamTypeName; }
  void SetTypeName(const std::string& value) override { FParamTypeName = value; }

private:
  std::string FName;
  TScriptParamType FParamType = ptConst;
  Variant FParamValue;
  std::string FParamTypeInfo;
  std::string FParamTypeName;
};

class TScriptParams : public virtual IKWActionScriptParams {
public:
  ~TScriptParams() override;
  int GetCount() const override { return static_cast<int>(FParams.size()); }
  std::shared_ptr<IKWActionScriptParameter> GetParam(int index) const override;
  std::shared_ptr<IKWActionScriptParameter> GetParamByName(const std::string& name) const override;
  TScriptType GetScriptType() const override { return FScriptType; }
  void SetScriptType(TScriptType value) override { FScriptType = value; }
  std::shared_ptr<IKWActionScriptParameter> AddParam() override;
  std::shared_ptr<IKWActionScriptParameter> AddParam(const std::string& name, TScriptParamType type) override;
  void Delete(int index) override;
  void Clear() override { FParams.clear(); }

private:
  std::vector<std::shared_ptr<IKWActionScriptParameter>> FParams;
  TScriptType FScriptType = stProcedure;
};

// Stored as "action.script" with Name, Script, ScriptLanguage and BreakPointsStore.
class TBuildScript : public TSerializableObject, public virtual IKWActionScript {
  ORVEL_CLASS(TBuildScript, TSerializableObject)
public:
  TBuildScript();
  ~TBuildScript() override;
  std::string GetName() const override { return FName; }
  void SetName(const std::string& value) override { FName = value; }
  std::string GetScript() const override { return FScript; }
  // A single trailing CR LF is dropped.
  void SetScript(const std::string& value) override;
  std::string GetScriptLanguage() const override { return FScriptLanguage; }
  void SetScriptLanguage(const std::string& value) override { FScriptLanguage = value; }
  void AddBreakPoint(int line) override;
  void RemoveBreakPoint(int line) override;
  int GetBreakPointCount() const override { return static_cast<int>(FBreakPoints.size()); }
  int GetBreakPoint(int index) const override;
  // Made when first asked for (see DeferParams).
  std::shared_ptr<IKWActionScriptParams> GetParams() const override;
  std::string GetBreakPointsStore() const override;
  void SetBreakPointsStore(const std::string& value) override;
  void ClearBreakPoints() override { FBreakPoints.clear(); }

  // The parameters are filled by `fill(params, kind)` when first asked for, instead of now: an
  // action carries several scripts that most builds never run, and their parameters were most
  // of a large project's memory. Parameters already made are dropped.
  using TParamsFill = void (*)(IKWActionScriptParams& params, int kind);
  void DeferParams(TParamsFill fill, int kind);

private:
  std::string FName;
  std::string FScript;
  std::string FScriptLanguage = "JavaScript";
  std::vector<int> FBreakPoints;
  mutable std::shared_ptr<IKWActionScriptParams> FParams; // guarded by one lock of all scripts
  TParamsFill FParamsFill = nullptr;
  int FParamsKind = 0;
};

// A new script: language "JavaScript", no name, no text, no breakpoints, no parameters.
std::shared_ptr<IKWActionScript> CreateScriptObject();

} // namespace Orvel

namespace Orvel::ActionScript {

// Registers the script class with the serialization registry (once).
void RegisterClasses();

} // namespace Orvel::ActionScript
