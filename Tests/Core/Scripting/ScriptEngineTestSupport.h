/*
 * Builds the surroundings of a script by hand: four linked namespaces with a few text variables,
 * an action that answers the innermost one, and a script definition with its parameters. The
 * parent links lead from Local up to System, so the action reaches the whole chain through its one
 * namespace. The script definition keeps its parameters in a plain vector and hands out a view
 * that reads and changes this same vector, so a test may fill it directly or go through the
 * interface.
 */
#pragma once
// What the engine, provider and variables-object tests share: an action over a chain of
// namespaces (local, parameters, project, system) that logs what it is told.
#include <memory>
#include <string>
#include <vector>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.Types.h"
#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Contracts/Orvel.Core.Scripting.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

namespace KWScriptingTest {

// An action whose namespace is NS and whose log is Log ("Information text").
class TScriptAction : public Orvel::TKWAction {
public:
  std::shared_ptr<Orvel::IVariableNameSpace> GetVariableNameSpace() const override { return NS; }
  // An entry is the tag's name, a blank and the text: "x" sent with the tag Error is kept as
  // "Error x".
  void SendMessage(const std::string& text, Orvel::TStatusTag tag) override { Log.push_back(Orvel::EnumName(tag) + " " + text); }
  std::shared_ptr<Orvel::IVariableNameSpace> NS;
  std::vector<std::string> Log;
};

inline std::shared_ptr<Orvel::TVariableNamespace> NewNamespace(const std::string& name, Orvel::TVariableScope scope,
                                                               const std::shared_ptr<Orvel::IVariableNameSpace>& parent) {
  auto ns = Orvel::MakeObject<Orvel::TVariableNamespace>();
  ns->SetName(name);
  ns->SetNameSpaceScope(scope);
  // Without a parent the namespace is the top of its chain, as System is.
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
  // The order of these members matters: they are initialised from top to bottom and a namespace
  // takes the one above it as its parent. The constructor body runs after them, when the whole
  // chain stands.
  std::shared_ptr<Orvel::TVariableNamespace> System = NewNamespace("System", Orvel::vtSystem, nullptr);
  std::shared_ptr<Orvel::TVariableNamespace> Project = NewNamespace("Project", Orvel::vtProject, System);
  std::shared_ptr<Orvel::TVariableNamespace> Params = NewNamespace("Params", Orvel::vtParameters, Project);
  std::shared_ptr<Orvel::TVariableNamespace> Local = NewNamespace("Local", Orvel::vtLocal, Params);
  std::shared_ptr<TScriptAction> Action = Orvel::MakeObject<TScriptAction>();
};

// A definition script's parameter and list, as a user-defined action's package would hold them;
// tests fill Params directly.
class TParamDef : public Orvel::TKWUserActionScriptParamDef {
public:
  TParamDef(std::string name, Orvel::Variant value, Orvel::TKWEventParamType type)
      : Orvel::TKWUserActionScriptParamDef(std::move(name), type) {
    SetValue(value);
  }
};

class TScriptDef : public Orvel::TKWUserScriptDef {
public:
  // The view gets a reference to Params, not a copy, so what a test adds to Params later shows
  // through GetParams.
  explicit TScriptDef(std::string script) : Orvel::TKWUserScriptDef("OnExecute"), FView(std::make_shared<TParamsView>(Params)) {
    SetScript(script);
    SetScriptType(Orvel::TKWScriptType::stProcedure);
  }
  std::vector<std::shared_ptr<TParamDef>> Params;
  std::shared_ptr<Orvel::IKWUserActionScriptParamsDef> GetParams() const override { return FView; }
  // Weak, so that the definition does not keep itself alive. NewScriptDef sets it, since the
  // shared pointer exists only after construction.
  std::weak_ptr<TScriptDef> Self;

private:
  // The parameter list over Params.
  class TParamsView : public virtual Orvel::IKWUserActionScriptParamsDef {
  public:
    explicit TParamsView(std::vector<std::shared_ptr<TParamDef>>& params) : FParams(params) {}
    int GetCount() const override { return static_cast<int>(FParams.size()); }
    std::shared_ptr<Orvel::IKWUserActionScriptParamDef> GetParam(int index) const override {
      // An index outside 0 to count - 1 gives null instead of raising.
      return index >= 0 && index < GetCount() ? FParams[static_cast<size_t>(index)] : nullptr;
    }
    std::shared_ptr<Orvel::IKWUserActionScriptParamDef> FindParam(const std::string& name) const override {
      for (const auto& p : FParams)
        if (Orvel::SameText(p->GetName(), name)) return p;
      return nullptr;
    }
    std::shared_ptr<Orvel::IKWUserActionScriptParamsDef> Clone() const override {
      // Fills a separate list, so parameters added to Params later do not show in the copy.
      auto copy = std::make_shared<Orvel::TKWUserActionScriptParamsDef>();
      for (const auto& p : FParams) copy->AddParam(p->GetName(), p->GetParamType())->SetValue(p->GetValue());
      return copy;
    }
    std::shared_ptr<Orvel::IKWUserActionScriptParamDef> AddParam(const std::string& name, Orvel::TKWEventParamType type) override {
      // A name already present, whatever its case, is not added twice: the entry gets the new type
      // and this method leaves its value alone.
      if (auto p = FindParam(name)) {
        p->SetParamType(type);
        return p;
      }
      FParams.push_back(std::make_shared<TParamDef>(name, Orvel::Variant(), type));
      return FParams.back();
    }
    void RemoveParam(const std::shared_ptr<Orvel::IKWUserActionScriptParamDef>& param) override {
      // Compares by identity, not by name. An unknown name comes here from RemoveParamByName as
      // null and matches no entry.
      std::erase_if(FParams, [&](const auto& p) { return p == param; });
    }
    void RemoveParamByName(const std::string& name) override { RemoveParam(FindParam(name)); }

  private:
    // Refers into the owning TScriptDef, so the view must not be used after that definition is
    // gone.
    std::vector<std::shared_ptr<TParamDef>>& FParams;
  };
  std::shared_ptr<TParamsView> FView;
};

inline std::shared_ptr<TScriptDef> NewScriptDef(const std::string& script) {
  auto def = std::make_shared<TScriptDef>(script);
  def->Self = def;
  return def;
}

} // namespace KWScriptingTest
