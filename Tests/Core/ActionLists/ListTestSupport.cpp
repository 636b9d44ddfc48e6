#include "ListTestSupport.h"

#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"
#include "Core/Orvel.Core.Init.h"

using namespace Orvel;

namespace KWListTest {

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

const TPropertyCryptFunc kEncrypt = [](const std::string& t, const std::string&) { return "enc:" + t; };
const TPropertyCryptFunc kDecrypt = [](const std::string& t, const std::string&) { return t.substr(4); };

} // namespace

TStoredNode Write(const std::shared_ptr<ISerializable>& obj) {
  TTreeSink sink;
  WriteObject(obj, sink, kEncrypt);
  return sink.Root;
}

std::shared_ptr<TSerializableObject> Read(const TStoredNode& node, const std::shared_ptr<ISerializable>& parent,
                                          const std::shared_ptr<ISerializable>& root) {
  auto obj = CreateStoredChild(node.Type, parent, root, node.Type, "unknown " + node.Type);
  if (!obj) throw Exception("not registered: " + node.Type);
  for (const auto& [name, text] : node.Props) ReadStoredProperty(*obj, name, text, kDecrypt);
  auto self = obj->SharedAs<ISerializable>();
  for (const auto& child : node.Children) obj->AddChildObject(Read(child, self, root)->SharedAs<ISerializable>());
  obj->Loaded();
  return obj;
}

ORVEL_DEFINE_CLASS(TStoredProject, b) { b.ClassAttr<SerializeAsAttribute>("test.project"); }

TStoredProject::TStoredProject() : Variables(MakeObject<TVariableNamespace>()) {
  Variables->SetName("Project");
  Variables->SetNameSpaceScope(vtProject);
}

std::shared_ptr<ITargetCollection> TStoredProject::Lists() {
  if (!FLists) {
    FLists = MakeObject<TTargetCollection>();
    FLists->SetProject(SharedAs<IKWProject>());
  }
  return FLists;
}

void TStoredProject::GetChildren(const TSerializeChildProc& proc) {
  if (!FLists) return;
  if (auto s = std::dynamic_pointer_cast<ISerializable>(FLists)) s->GetChildren(proc);
}

ORVEL_DEFINE_CLASS(TPlainAction, b) {
  KWActionInfo(b, "Plain");
  b.ClassAttr<SerializeAsAttribute>("action.test.plain");
}

ORVEL_DEFINE_CLASS(TNoteAction, b) {
  KWActionInfo(b, "Note", "", true);
  b.ClassAttr<SerializeAsAttribute>("action.test.note");
}

void InitListTests() {
  InitCore();
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterAction<TPlainAction>("Tests");
  RegisterAction<TNoteAction>("Tests");
}

} // namespace KWListTest
