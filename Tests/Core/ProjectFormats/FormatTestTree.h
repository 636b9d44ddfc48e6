#pragma once
// A small tree of stored objects shaped like a project: a root stored as "project" with texts,
// a string list, an encrypted value and flags, variables, action-like children with scripts and
// nested children, and a global script. The format tests read and write it.
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Orvel.Core.Types.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace KWFmtTest {

// A stored object that keeps its children in a list.
class TFmtNode : public Orvel::TSerializableObject {
  ORVEL_CLASS(TFmtNode, Orvel::TSerializableObject)
public:
  std::vector<std::shared_ptr<Orvel::ISerializable>> Children;
  int LoadedCalls = 0;
  void GetChildren(const Orvel::TSerializeChildProc& proc) override {
    for (auto& c : Children) proc(c);
  }
  void AddChildObject(const std::shared_ptr<Orvel::ISerializable>& child) override { Children.push_back(child); }
  void Loaded() override { ++LoadedCalls; }
  template <class T>
  std::shared_ptr<T> Child(size_t index) const {
    return index < Children.size() ? std::dynamic_pointer_cast<T>(Children[index]) : nullptr;
  }
};

class TFmtProject : public TFmtNode, public virtual Orvel::IKWProject, public virtual Orvel::ISerializeAs {
  ORVEL_CLASS(TFmtProject, TFmtNode)
public:
  std::string Name;
  std::string ProjectNotes;
  std::string EncryptedEditPassword;
  std::string Secret;
  std::string KeyedSecret; // encrypted with the key its attribute names, not the default one
  std::string OldSecret;   // older projects stored it in plain text
  Orvel::TStringList Tags;
  int Count = 0;
  bool Enabled = true;
  int Level = 0; // 1: AES256
  std::string Rejecting; // its setter refuses "bad"

  int GetCryptoLevel() const { return Level; }
  void SetCryptoLevel(int v) { Level = v == 1 ? 1 : 0; }
  bool IsCryptoLevelStored() const { return Level == 1; }
  std::string GetRejecting() const { return Rejecting; }
  void SetRejecting(const std::string& v) {
    if (v == "bad") throw Orvel::Exception("Rejecting refuses bad");
    Rejecting = v;
  }

  std::string GetSerializeAs() const override { return "project"; }
  std::string GetName() const override { return Name; }
  void SetName(const std::string& name) override { Name = name; }
  std::string GetFileName() const override { return {}; }
  std::shared_ptr<Orvel::IVariableNameSpace> GetVariables() override { return nullptr; }
  Orvel::TCryptoAlgorithm GetCryptoAlgorithm() const override {
    return Level == 1 ? Orvel::TCryptoAlgorithm::AES256 : Orvel::TCryptoAlgorithm::Blowfish;
  }
  void SetCryptoAlgorithm(Orvel::TCryptoAlgorithm a) override { Level = a == Orvel::TCryptoAlgorithm::AES256 ? 1 : 0; }
};

class TFmtVariable : public TFmtNode {
  ORVEL_CLASS(TFmtVariable, TFmtNode)
public:
  std::string Name;
  std::string DefaultValue;
  Orvel::TVariableType VariableType = Orvel::btString;
};

class TFmtAction : public TFmtNode {
  ORVEL_CLASS(TFmtAction, TFmtNode)
public:
  std::string ActionName;
  std::string Script;
  std::string Description;
  bool Enabled = true;
  Orvel::TStringList Lines;
  std::string Password; // stored encrypted
};

class TFmtGlobalScript : public TFmtNode {
  ORVEL_CLASS(TFmtGlobalScript, TFmtNode)
public:
  std::string Script;
  std::string ScriptLanguage;
};

// Keeps its values in a store of its own: written as "as." properties.
class TFmtCustom : public TFmtNode, public virtual Orvel::ICustomPropertyObject {
  ORVEL_CLASS(TFmtCustom, TFmtNode)
public:
  struct TItem {
    std::string Name;
    Orvel::TCustomPropType Type;
    std::string Value;
  };
  std::vector<TItem> Items{{"path", Orvel::ptString, ""}, {"count", Orvel::ptInteger, ""}}; // in reporting order
  void UpdateProperty(const std::string& name, const std::string& value) override {
    for (auto& i : Items)
      if (i.Name == name) i.Value = value;
  }
  bool HasProperty(const std::string& name) override {
    for (auto& i : Items)
      if (i.Name == name) return true;
    return false;
  }
  void WriteProperties(Orvel::ICustomPropertyWriter& writer) override {
    for (auto& i : Items) writer.WriteProperty(i.Name, i.Type, i.Value);
  }
};

// Registers the classes once: the root (written as "project", read by naming its class),
// "test.variable", "action.fmt", "test.globalscript", "custom.props" (whose instances know the
// properties "path" (string) and "count" (integer)).
void RegisterFormatTestClasses();

// A project with the values the formats have to keep: a variable whose default holds "=", a
// string list, multi-line notes, an encrypted value, a JavaScript global script and actions
// with scripts, one nested.
std::shared_ptr<TFmtProject> MakeSampleProject();

// A generated project with `actions` actions (for the benchmarks and size tests).
std::shared_ptr<TFmtProject> MakeLargeProject(int actions);

} // namespace KWFmtTest
