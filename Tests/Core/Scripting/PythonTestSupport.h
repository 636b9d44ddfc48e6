#pragma once
// What the Python runtime and engine tests share: a gate that a script opens from inside a call,
// and a hand-written automation object with one member of each kind.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace KWPythonTest {

using namespace Orvel;

// A gate a script opens from inside a call and a test waits on (no sleeping).
class TGate {
public:
  void Open() {
    std::lock_guard guard(FLock);
    ++FCount;
    FChanged.notify_all();
  }
  // False when `count` openings did not come within the limit.
  bool WaitFor(int count, std::chrono::seconds limit = std::chrono::seconds(20)) {
    std::unique_lock guard(FLock);
    return FChanged.wait_for(guard, limit, [&] { return FCount >= count; });
  }

private:
  std::mutex FLock;
  std::condition_variable FChanged;
  int FCount = 0;
};

// A hand-written automation object with one member of each kind:
//   Add(a, b) method; Name property; Item(i) indexed property, also the default member (DISPID 0);
//   Fail() raises a native error; Meet() waits until two callers are in it; Started() opens a gate.
class TSample : public TKWInterfacedDispatchWrapper {
public:
  std::string Name = "first";
  std::vector<Variant> Items{Variant("zero"), Variant("one"), Variant("two")};
  TGate Gate;
  TGate Meeting;

protected:
  TDispID GetIDOfName(const std::string& name) override {
    static const std::vector<std::string> names{"Add", "Name", "Item", "Fail", "Meet", "Started"};
    for (size_t i = 0; i < names.size(); ++i)
      if (SameText(names[i], name)) return static_cast<TDispID>(i + 1);
    return DISPID_UNKNOWN;
  }
  TDispMemberKind MemberKind(TDispID id) override {
    if (id == 2) return TDispMemberKind::dmkProperty;
    if (id == 3 || id == 0) return TDispMemberKind::dmkIndexedProperty;
    return TDispMemberKind::dmkMethod;
  }
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override {
    switch (id) {
    case 1:
      if (argCount != 2) throw EArgumentException("Add takes two arguments");
      result = Variant(args[0].AsInt64() + args[1].AsInt64());
      return true;
    case 2:
      result = Variant(Name);
      return true;
    case 0:
    case 3:
      result = Items.at(static_cast<size_t>(args.at(0).AsInteger()));
      return true;
    case 4:
      throw EConvertError("native failure");
    case 5:
      // Both callers meet here only if neither holds the interpreter lock while waiting.
      Meeting.Open();
      result = Variant(Meeting.WaitFor(2));
      return true;
    case 6:
      Gate.Open();
      return true;
    }
    return false;
  }
  bool InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& index) override {
    if (id == 2) Name = value.AsString();
    else if (id == 3 || id == 0) Items.at(static_cast<size_t>(index.at(0).AsInteger())) = value;
    else return false;
    return true;
  }
};

inline Variant AsValue(const std::shared_ptr<TSample>& sample) {
  return Variant(std::static_pointer_cast<IInterface>(std::static_pointer_cast<IDispatch>(sample)));
}

} // namespace KWPythonTest
