#pragma once
// What the project tests share: the core started once, a stored form of an object tree as the
// writers' walk hands it to a format (read back as a reader does), a project object that counts
// its resets, and a plain action.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/FileSets/Orvel.Core.FileSets.Objects.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Support/StoredTree.h"

namespace KWProjectTest {

using TStoredNode = KWTest::TStoredNode;

TStoredNode Write(const std::shared_ptr<Orvel::ISerializable>& obj);
// Creates the node's object under `parent` (the root object being `root`, itself when none).
std::shared_ptr<Orvel::TSerializableObject> Read(const TStoredNode& node, const std::shared_ptr<Orvel::ISerializable>& parent,
                                                 const std::shared_ptr<Orvel::ISerializable>& root);

// A list object that counts its resets.
class TCountingObject : public virtual Orvel::IProjectObject {
public:
  TCountingObject(std::string name, std::string category) : FName(std::move(name)), FCategory(std::move(category)) {}
  std::string Get_Category() override { return FCategory; }
  std::string Get_Name() override { return FName; }
  void Set_Name(const std::string& name) override { FName = name; }
  void Reset() override { ++Resets; }
  int Resets = 0;

private:
  std::string FName, FCategory;
};

std::shared_ptr<Orvel::TKWFileSetObject> NewFileSet(const std::string& name);

// A plain action that succeeds.
class TPlainAction : public Orvel::TKWAction {
  ORVEL_CLASS(TPlainAction, Orvel::TKWAction)
public:
  bool Execute() override { return true; }
};

// An action whose validation fails with one error.
class TInvalidAction : public Orvel::TKWAction {
  ORVEL_CLASS(TInvalidAction, Orvel::TKWAction)
public:
  bool Execute() override { return true; }
  bool Validate(const std::shared_ptr<Orvel::IKWActionValidationError>& error) override {
    error->AddError("Path", "Path is required.");
    return false;
  }
};

void InitProjectTests();

// A new action of type T under `parent`, with a description and the parent's root object, as a
// reader makes it.
template <class T>
std::shared_ptr<T> AddAction(const std::shared_ptr<Orvel::IKWAction>& parent, const std::string& description = {}) {
  auto a = Orvel::MakeObject<T>();
  a->SetRootObject(parent->GetRootObject());
  if (!description.empty()) a->SetDescription(description);
  a->SetParent(parent);
  return a;
}

} // namespace KWProjectTest
