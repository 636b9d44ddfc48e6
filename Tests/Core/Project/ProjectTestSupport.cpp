#include "ProjectTestSupport.h"

#include "Core/Orvel.Core.Init.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"

using namespace Orvel;

namespace KWProjectTest {

namespace {

class TTreeSink : public ISerializationSink {
public:
  void BeginObject(ISerializable&, const std::string& typeName) override { Stack.push_back({typeName, {}, {}}); }
  void WriteProperty(ISerializable&, const TStoredProperty& p) override { Stack.back().Props.emplace_back(p.Prop->Name, p.Text); }
  ICustomPropertyWriter* CustomPropertyWriter() override { return nullptr; }
  void EndObject(ISerializable&) override {
    auto node = std::move(Stack.back());
    Stack.pop_back();
    if (Stack.empty())
      Root = std::move(node);
    else
      Stack.back().Children.push_back(std::move(node));
  }
  std::vector<TStoredNode> Stack;
  TStoredNode Root;
};

} // namespace

TStoredNode Write(const std::shared_ptr<ISerializable>& obj) {
  TTreeSink sink;
  WriteObject(obj, sink, PropertyEncryptor(0));
  return sink.Root;
}

std::shared_ptr<TSerializableObject> Read(const TStoredNode& node, const std::shared_ptr<ISerializable>& parent,
                                          const std::shared_ptr<ISerializable>& root) {
  auto obj = CreateStoredChild(node.Type, parent, root, node.Type, "unknown " + node.Type);
  if (!obj) throw Exception("not registered: " + node.Type);
  auto self = obj->SharedAs<ISerializable>();
  const auto theRoot = root ? root : self;
  for (const auto& [name, text] : node.Props) ReadStoredProperty(*obj, name, text, PropertyDecryptor(0));
  for (const auto& child : node.Children) obj->AddChildObject(Read(child, self, theRoot)->SharedAs<ISerializable>());
  obj->Loaded();
  return obj;
}

std::shared_ptr<TKWFileSetObject> NewFileSet(const std::string& name) {
  auto set = std::make_shared<TKWFileSetObject>();
  set->Set_Name(name);
  return set;
}

ORVEL_DEFINE_CLASS(TPlainAction, b) {
  KWActionInfo(b, "Plain (test)");
  b.ClassAttr<SerializeAsAttribute>("action.test.projectplain");
}

ORVEL_DEFINE_CLASS(TInvalidAction, b) {
  KWActionInfo(b, "Invalid (test)");
  b.ClassAttr<SerializeAsAttribute>("action.test.projectinvalid");
}

void InitProjectTests() {
  InitCore();
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterAction<TPlainAction>("Tests");
  RegisterAction<TInvalidAction>("Tests");
}

} // namespace KWProjectTest
