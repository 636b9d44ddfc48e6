#pragma once
// What the engine, provider and variables-object tests share: an action over a chain of
// namespaces (local, parameters, project, system) that logs what it is told.
#include <memory>
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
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

} // namespace KWScriptingTest
