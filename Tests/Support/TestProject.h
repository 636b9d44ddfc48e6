#pragma once
// A project with a name and a project namespace, and no services: enough for expansions.
#include <memory>
#include <string>

#include "Core/Orvel.Core.Interfaces.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

namespace KWTest {

class TTestProject : public Orvel::TWeakReferencedObject, public virtual Orvel::IKWProject {
public:
  TTestProject() : Variables(Orvel::MakeObject<Orvel::TVariableNamespace>()) {
    Variables->SetName("Project");
    Variables->SetNameSpaceScope(Orvel::vtProject);
  }
  std::string GetName() const override { return "/builds/demo.kwp"; }
  void SetName(const std::string&) override {}
  std::string GetFileName() const override { return GetName(); }
  std::shared_ptr<Orvel::IVariableNameSpace> GetVariables() override { return Variables; }
  Orvel::TCryptoAlgorithm GetCryptoAlgorithm() const override { return Orvel::TCryptoAlgorithm::Blowfish; }
  void SetCryptoAlgorithm(Orvel::TCryptoAlgorithm) override {}

  std::shared_ptr<Orvel::TVariableNamespace> Variables;
};

} // namespace KWTest
