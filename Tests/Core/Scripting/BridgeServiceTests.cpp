// The scripting service over the bridge: constants from enumerations, wrapping for callers and
// the way back from a script value to the native object.
#include <gtest/gtest.h>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"

using namespace Orvel;

namespace ServiceFixture {

// Starts at 1 while TLater starts at 2, so a value read through a wrapper tells which object was
// reached.
class TPlain : public TWeakReferencedObject {
  ORVEL_CLASS(TPlain, TObject)
public:
  int Value = 1;
};

// An interface ahead of the object part, so that the object does not start the whole; and an
// interface of something that is no object at all.
struct IFirst : public virtual IInterface {
  virtual int First() = 0;
};

class TLater : public IFirst, public TWeakReferencedObject {
  ORVEL_CLASS(TLater, TObject)
public:
  int First() override { return 2; }
  int Value = 2;
};

// Has no TObject part, so there is nothing for the bridge to wrap.
struct TBare : public IFirst {
  int First() override { return 3; }
};

// An object that is its own automation object.
class TOwnDispatch : public TKWInterfacedDispatchWrapper {
  ORVEL_CLASS(TOwnDispatch, TKWInterfacedDispatchWrapper)
};

} // namespace ServiceFixture

using namespace ServiceFixture;

ORVEL_DEFINE_CLASS(TPlain, b) { b.Prop("Value", &TPlain::Value); }
ORVEL_DEFINE_CLASS(TLater, b) { b.Prop("Value", &TLater::Value); }
ORVEL_DEFINE_CLASS(TOwnDispatch, b) { (void)b; }

TEST(ScriptingServiceTest, EnumerationsAsConstantsAndSets) {
  TCoreScriptingService service;
  const TEnumInfo abc("TBridgeAbc", "bridgeA,bridgeB,bridgeC");
  // Two more names than a 32-bit integer has bits, which makes the set values run past the end.
  std::vector<std::string> names;
  for (int i = 0; i < 34; ++i) names.push_back("bridgeMany" + std::to_string(i));
  const TEnumInfo many("TBridgeMany", names);
  service.RegisterEnumConstants(abc);
  Variant v;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(service.FindConstant(abc.Name(i), v));
    EXPECT_EQ(v.VarType(), VT_I4);
    EXPECT_EQ(v.AsInteger(), i);
  }
  service.RegisterSetConstants(abc);
  // The same names now stand for bits: 0, 1, 2 become 1, 2, 4.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(service.FindConstant(abc.Name(i), v));
    EXPECT_EQ(v.AsInteger(), 1 << i) << "a set registration replaces the values";
  }
  service.RegisterSetConstants(many);
  // Position 32 starts again at bit 0, which gives 1, the value that position 0 has.
  ASSERT_TRUE(service.FindConstant("bridgeMany32", v));
  EXPECT_EQ(v.AsInteger(), 1) << "bits repeat from the 33rd value";
  ASSERT_TRUE(service.FindConstant("bridgeMany31", v));
  // Bit 31 is the sign bit of a 32-bit integer, so the value is compared as unsigned.
  EXPECT_EQ(static_cast<uint32_t>(v.AsInteger()), 0x80000000u);
}

TEST(ScriptingServiceTest, ObjectFromVarAndOwnDispatch) {
  TCoreScriptingService service;
  auto plain = std::make_shared<TPlain>();
  Variant wrapped = service.GetDispatchWrapper(plain, false);
  ASSERT_EQ(wrapped.VarType(), VT_DISPATCH);
  EXPECT_EQ(service.ObjectFromVar(wrapped).get(), plain.get());
  // Null and an empty variant mean "no object" and give a null pointer. A number or a text is an
  // error and throws.
  EXPECT_EQ(service.ObjectFromVar(Variant::Null()), nullptr);
  EXPECT_EQ(service.ObjectFromVar(Variant()), nullptr);
  auto own = std::make_shared<TOwnDispatch>();
  EXPECT_EQ(service.ObjectFromVar(Variant(std::static_pointer_cast<IInterface>(own))), nullptr) << "not a bridge wrapper";
  EXPECT_THROW(service.ObjectFromVar(Variant(5)), EVariantTypeCastError);
  EXPECT_THROW(service.ObjectFromVar(Variant("text")), EVariantTypeCastError);

  Variant self = service.GetDispatchWrapper(own, false);
  EXPECT_EQ(self.AsInterface().get(), static_cast<IInterface*>(own.get())) << "its own automation object";
  // GetDispatchWrapper hands back an object that is its own automation object, while
  // GetDispatchWrapper2 puts a bridge wrapper around it. Only the second form can be turned back
  // by ObjectFromVar, as the null result above shows.
  Variant other = service.GetDispatchWrapper2(own, false);
  EXPECT_NE(other.AsInterface().get(), static_cast<IInterface*>(own.get()));
  EXPECT_EQ(service.ObjectFromVar(other).get(), own.get());
  Variant legacy;
  service.WrapObject(std::static_pointer_cast<IInterface>(plain), false, legacy);
  EXPECT_EQ(service.ObjectFromVar(legacy).get(), plain.get()) << "the older name gives a bridge wrapper too";
}

// What WrapObject finds behind an interface is remembered per class: the second round takes the
// remembered answers and must reach the same objects.
TEST(ScriptingServiceTest, WrapObjectReachesEachObjectEveryTime) {
  // One service for both rounds, and the same four objects, so that round 1 meets classes already
  // seen in round 0.
  TCoreScriptingService service;
  auto plain = std::make_shared<TPlain>();
  auto later = std::make_shared<TLater>();
  auto bare = std::make_shared<TBare>();
  auto own = std::make_shared<TOwnDispatch>();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Variant v;
    service.WrapObject(std::static_pointer_cast<IInterface>(later), false, v);
    // The cast gives the address of the TObject part, which in TLater is not where the whole
    // object starts. Comparing with the plain pointer would mix two different addresses.
    EXPECT_EQ(service.ObjectFromVar(v).get(), static_cast<TObject*>(later.get()));
    // Reading the property goes further than comparing pointers: a wrongly adjusted address would
    // not give 2.
    EXPECT_EQ(DispatchGet(*std::dynamic_pointer_cast<IDispatch>(v.AsInterface()), "Value").AsInteger(), 2);
    service.WrapObject(std::static_pointer_cast<IInterface>(plain), false, v);
    EXPECT_EQ(service.ObjectFromVar(v).get(), static_cast<TObject*>(plain.get()));
    service.WrapObject(std::static_pointer_cast<IInterface>(bare), false, v);
    EXPECT_EQ(v.AsInterface().get(), static_cast<IInterface*>(bare.get())) << "no object: the interface as it is";
    // Has a TObject part like the first two, yet must come back unwrapped, so a remembered answer
    // has to keep this case apart from theirs.
    service.WrapObject(std::static_pointer_cast<IInterface>(own), false, v);
    EXPECT_EQ(v.AsInterface().get(), static_cast<IInterface*>(own.get())) << "its own automation object";
  }
}
