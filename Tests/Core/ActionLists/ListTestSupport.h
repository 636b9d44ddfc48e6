#pragma once
// What the action-list tests share: an in-memory stored form (what the writers' walk hands to a
// format, read back as a reader does), a project that is a stored object with variables, and
// small actions.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "Support/StoredTree.h"

namespace KWListTest {

using TStoredNode = KWTest::TStoredNode;

TStoredNode Write(const std::shared_ptr<Orvel::ISerializable>& obj);
// Reads a node as the readers do: create under the parent, properties, children, Loaded.
std::shared_ptr<Orvel::TSerializableObject> Read(const TStoredNode& node, const std::shared_ptr<Orvel::ISerializable>& parent,
                                                 const std::shared_ptr<Orvel::ISerializable>& root);

// A project that is a stored object (so it can be the root object of lists and actions) and
// writes the lists of its collection as its children, as the project model does.
class TStoredProject : public Orvel::TSerializableObject, public virtual Orvel::IKWProject {
  ORVEL_CLASS(TStoredProject, Orvel::TSerializableObject)
public:
  TStoredProject();
  // The collection, made on first use and linked to the project.
  std::shared_ptr<Orvel::ITargetCollection> Lists();
  void GetChildren(const Orvel::TSerializeChildProc& proc) override;
  std::string GetName() const override { return "demo"; }
  void SetName(const std::string&) override {}
  std::string GetFileName() const override { return "/builds/demo.kwp8"; }
  std::shared_ptr<Orvel::IVariableNameSpace> GetVariables() override { return Variables; }
  Orvel::TCryptoAlgorithm GetCryptoAlgorithm() const override { return Orvel::TCryptoAlgorithm::Blowfish; }
  void SetCryptoAlgorithm(Orvel::TCryptoAlgorithm) override {}
  std::shared_ptr<Orvel::TVariableNamespace> Variables;

private:
  std::shared_ptr<Orvel::ITargetCollection> FLists;
};

// A plain action that succeeds.
class TPlainAction : public Orvel::TKWAction {
  ORVEL_CLASS(TPlainAction, Orvel::TKWAction)
public:
  bool Execute() override { return true; }
};

// A comment for the sibling walks.
class TNoteAction : public Orvel::TKWAction {
  ORVEL_CLASS(TNoteAction, Orvel::TKWAction)
public:
  Orvel::TKWActionType GetActionType() const override { return Orvel::atCommentAction; }
};

// Starts the core once and registers the test actions.
void InitListTests();

// A new action of type T under `parent`, with a description and the parent's project, as the
// editor places one.
template <class T>
std::shared_ptr<T> AddAction(const std::shared_ptr<Orvel::IKWAction>& parent, const std::string& description = {}) {
  auto a = Orvel::MakeObject<T>();
  if (!description.empty()) a->SetDescription(description);
  a->SetParent(parent);
  a->SetRootObject(parent->GetRootObject());
  return a;
}

} // namespace KWListTest
