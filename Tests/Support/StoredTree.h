#pragma once
// An in-memory stored form: what the writers' walk hands to a file format, kept as a tree, and
// read back the way a format's reader does (create under the parent, properties, children,
// Loaded). Tests of stored objects use it in place of a real file format.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace KWTest {

struct TStoredNode {
  std::string Type;
  std::vector<std::pair<std::string, std::string>> Props;
  std::vector<TStoredNode> Children;
  bool operator==(const TStoredNode&) const = default;

  // The value of a stored property, or nullptr when it was not written.
  const std::string* Prop(const std::string& name) const {
    for (const auto& p : Props)
      if (p.first == name) return &p.second;
    return nullptr;
  }
  // The value as text, "<absent>" when it was not written.
  std::string Value(const std::string& name) const {
    const std::string* v = Prop(name);
    return v ? *v : "<absent>";
  }
  std::vector<std::string> ChildTypes() const {
    std::vector<std::string> out;
    for (const auto& c : Children) out.push_back(c.Type);
    return out;
  }
};

class TStoredTreeSink : public Orvel::ISerializationSink {
public:
  void BeginObject(Orvel::ISerializable&, const std::string& typeName) override { FStack.push_back({typeName, {}, {}}); }
  void WriteProperty(Orvel::ISerializable&, const Orvel::TStoredProperty& p) override {
    FStack.back().Props.emplace_back(p.Prop->Name, p.Text);
  }
  Orvel::ICustomPropertyWriter* CustomPropertyWriter() override { return nullptr; }
  void EndObject(Orvel::ISerializable&) override {
    auto node = std::move(FStack.back());
    FStack.pop_back();
    if (FStack.empty())
      Root = std::move(node);
    else
      FStack.back().Children.push_back(std::move(node));
  }
  TStoredNode Root;

private:
  std::vector<TStoredNode> FStack;
};

inline TStoredNode WriteStored(const std::shared_ptr<Orvel::ISerializable>& obj, const Orvel::TPropertyCryptFunc& encrypt) {
  TStoredTreeSink sink;
  Orvel::WriteObject(obj, sink, encrypt);
  return sink.Root;
}

// Creates the node's object under `parent`; the root object is `root`, or the object itself.
inline std::shared_ptr<Orvel::TSerializableObject> ReadStored(const TStoredNode& node,
                                                              const std::shared_ptr<Orvel::ISerializable>& parent,
                                                              const std::shared_ptr<Orvel::ISerializable>& root,
                                                              const Orvel::TPropertyCryptFunc& decrypt) {
  auto obj = Orvel::CreateStoredChild(node.Type, parent, root, node.Type, "unknown " + node.Type);
  if (!obj) throw Orvel::Exception("not registered: " + node.Type);
  auto self = obj->SharedAs<Orvel::ISerializable>();
  const auto theRoot = root ? root : self;
  for (const auto& [name, text] : node.Props) Orvel::ReadStoredProperty(*obj, name, text, decrypt);
  for (const auto& child : node.Children)
    obj->AddChildObject(ReadStored(child, self, theRoot, decrypt)->SharedAs<Orvel::ISerializable>());
  obj->Loaded();
  return obj;
}

} // namespace KWTest
