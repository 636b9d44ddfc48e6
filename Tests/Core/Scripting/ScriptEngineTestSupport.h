#pragma once
// What the engine, provider and variables-object tests share: an action over a chain of
// namespaces (local, parameters, project, system) that logs what it is told.
#include <memory>
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Scripting/Orvel.Core.Scripting.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

namespace KWScriptingTest {

// An action whose namespace is NS and whose log is Log ("Information text").
class TScriptAction : public Orvel::TKWAction {
public:
  std::shared_ptr<Orvel::IVariableNameSpace> GetVariableNameSpace() const override { return NS; }
  void SendMessage(const std::string& text, Orvel::TStatusTag tag) override { Log.push_back(Orvel::EnumName(tag) + " " + text); }
  std::shared_ptr<Orvel::IVariableNameSpace> NS;
  std::vector<std::string> Log;
};

inline std::shared_ptr<Orvel::TVariableNamespace> NewNamespace(const std::string& name, Orvel::TVariableScope scope,
                                                               const std::shared_ptr<Orvel::IVariableNameSpace>& parent) {
  auto ns = Orvel::MakeObject<Orvel::TVariableNamespace>();
  ns->SetName(name);
  ns->SetNameSpaceScope(scope);
  if (parent) ns->SetParentNamespace(parent);
  return ns;
}

inline void AddText(const std::shared_ptr<Orvel::IVariableNameSpace>& ns, const std::string& name, const std::string& value) {
  ns->AddVariable(name, "", Orvel::btString, "", value, false, false, false, "", "");
}

// System (SYSVAR) <- project (MYVAR "one", OTHER "two") <- parameters (PARAM "p") <- local
// (LOCALVAR "l"), the action bound to the local one.
struct TVariableChain {
  TVariableChain() {
    AddText(System, "SYSVAR", "s");
    AddText(Project, "MYVAR", "one");
    AddText(Project, "OTHER", "two");
    AddText(Params, "PARAM", "p");
    AddText(Local, "LOCALVAR", "l");
    Action->NS = Local;
  }
  std::shared_ptr<Orvel::TVariableNamespace> System = NewNamespace("System", Orvel::vtSystem, nullptr);
  std::shared_ptr<Orvel::TVariableNamespace> Project = NewNamespace("Project", Orvel::vtProject, System);
  std::shared_ptr<Orvel::TVariableNamespace> Params = NewNamespace("Params", Orvel::vtParameters, Project);
  std::shared_ptr<Orvel::TVariableNamespace> Local = NewNamespace("Local", Orvel::vtLocal, Params);
  std::shared_ptr<TScriptAction> Action = Orvel::MakeObject<TScriptAction>();
};

// A definition script's parameter and list, as a user-defined action's package would hold them.
class TParamDef : public virtual Orvel::IKWUserActionScriptParamDef {
public:
  TParamDef(std::string name, Orvel::Variant value, Orvel::TKWEventParamType type) : FName(std::move(name)), FValue(std::move(value)), FType(type) {}
  std::string GetName() const override { return FName; }
  Orvel::Variant GetValue() const override { return FValue; }
  void SetValue(const Orvel::Variant& value) override { FValue = value; }
  Orvel::TKWEventParamType GetParamType() const override { return FType; }

private:
  std::string FName;
  Orvel::Variant FValue;
  Orvel::TKWEventParamType FType;
};

class TScriptDef : public virtual Orvel::IKWUserScriptDef, public virtual Orvel::IKWUserActionScriptParamsDef {
public:
  explicit TScriptDef(std::string script) : FScript(std::move(script)) {}
  std::vector<std::shared_ptr<TParamDef>> Params;
  std::string GetName() const override { return "OnExecute"; }
  std::string GetScript() const override { return FScript; }
  std::shared_ptr<Orvel::IKWUserActionScriptParamsDef> GetParams() const override {
    return std::dynamic_pointer_cast<Orvel::IKWUserActionScriptParamsDef>(std::const_pointer_cast<TScriptDef>(Self.lock()));
  }
  Orvel::TKWScriptType GetScriptType() const override { return Orvel::TKWScriptType::stProcedure; }
  int GetCount() const override { return static_cast<int>(Params.size()); }
  std::shared_ptr<Orvel::IKWUserActionScriptParamDef> GetParam(int index) const override { return Params.at(static_cast<size_t>(index)); }
  std::shared_ptr<Orvel::IKWUserActionScriptParamDef> FindParam(const std::string& name) const override {
    for (const auto& p : Params)
      if (Orvel::SameText(p->GetName(), name)) return p;
    return nullptr;
  }
  std::weak_ptr<TScriptDef> Self;

private:
  std::string FScript;
};

inline std::shared_ptr<TScriptDef> NewScriptDef(const std::string& script) {
  auto def = std::make_shared<TScriptDef>(script);
  def->Self = def;
  return def;
}

} // namespace KWScriptingTest
