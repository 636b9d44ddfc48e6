/*
 * Gives tests two small projects to hand to code that expects an `IKWProject`. Setters discard
 * their argument and the plain getters answer constants, so the state that matters sits in the
 * public members. A test can work on those members directly while the code under test reaches the
 * same objects through the interface getters.
 */
#pragma once
// A project with a name and a project namespace, and no services: enough for expansions.
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Service.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

namespace KWTest {

class TTestProject : public Orvel::TWeakReferencedObject, public virtual Orvel::IKWProject {
public:
  TTestProject() : Variables(Orvel::MakeObject<Orvel::TVariableNamespace>()) {
    // Name and scope are set here, before `GetVariables` can hand the namespace to a caller.
    Variables->SetName("Project");
    Variables->SetNameSpaceScope(Orvel::vtProject);
  }
  std::string GetName() const override { return "/builds/demo.kwp"; }
  void SetName(const std::string&) override {}
  // Name and file name are the same full path, so both give "/builds/demo.kwp".
  std::string GetFileName() const override { return GetName(); }
  std::shared_ptr<Orvel::IVariableNameSpace> GetVariables() override { return Variables; }
  Orvel::TCryptoAlgorithm GetCryptoAlgorithm() const override { return Orvel::TCryptoAlgorithm::Blowfish; }
  void SetCryptoAlgorithm(Orvel::TCryptoAlgorithm) override {}

  // Held by its concrete type, so tests can use more than the interface offers.
  std::shared_ptr<Orvel::TVariableNamespace> Variables;
};

// A project with its own project-object list and project-object service, as the design and
// script services of property sets and file sets read them.
class TListProject : public Orvel::TWeakReferencedObject,
                     public virtual Orvel::IKWProject,
                     public virtual Orvel::IGetProjectObjListPriv {
public:
  std::string GetName() const override { return "p"; }
  void SetName(const std::string&) override {}
  std::string GetFileName() const override { return {}; }
  // Null here, unlike in `TTestProject`: code run on this project must cope without project
  // variables.
  std::shared_ptr<Orvel::IVariableNameSpace> GetVariables() override { return nullptr; }
  Orvel::TCryptoAlgorithm GetCryptoAlgorithm() const override { return Orvel::TCryptoAlgorithm::Blowfish; }
  void SetCryptoAlgorithm(Orvel::TCryptoAlgorithm) override {}
  std::shared_ptr<Orvel::IKWProjectObjectListPrvIntf> GetProjObjListPriv() override { return List; }
  std::shared_ptr<Orvel::IProjectObjectService> GetProjectObjectService() override { return Service; }

  // Must stay declared before `Service`: members initialize in declaration order, and the
  // initializer of `Service` reads `List`.
  std::shared_ptr<Orvel::TKWProjectObjectList> List = Orvel::MakeObject<Orvel::TKWProjectObjectList>();
  std::shared_ptr<Orvel::TKWProjectObjectServiceImpl> Service =
      std::make_shared<Orvel::TKWProjectObjectServiceImpl>(List, nullptr);
};

} // namespace KWTest
