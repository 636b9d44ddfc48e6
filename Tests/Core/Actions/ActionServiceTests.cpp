/*
 * Exercises the action service, which finds action types by name or key, groups them in
 * categories, hands out image slots and tells notifiers of changes. Small action classes feed a
 * fresh service in each fixture test, and a recording notifier logs its calls as strings so that
 * their order can be compared as one list. Built-in images fill the first slots, so the image
 * tests reckon from index 15 upward. The serialization registry, the image resources, the shared
 * service and the editor flag are process-wide, so changes to them can outlast a test's own
 * service.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Core/Utils/Orvel.Core.Resources.h"

#include <atomic>
#include <stdexcept>
#include <thread>

#include "ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace {

class TSvcGroupAction : public TKWAction {
  ORVEL_CLASS(TSvcGroupAction, TKWAction)
};
// The only class here that gives itself a serialization name, which the registry lookup of
// "action.test.svcgroup" relies on. The words "block nest" come back as the type's keywords.
ORVEL_DEFINE_CLASS(TSvcGroupAction, b) {
  KWActionInfo(b, "Group", "block nest");
  b.ClassAttr<SerializeAsAttribute>("action.test.svcgroup");
}

class TSvcCommentAction : public TKWAction {
  ORVEL_CLASS(TSvcCommentAction, TKWAction)
};
// Has no serialization name: a class registration works without one, while a custom registration
// is refused if its record lacks it.
ORVEL_DEFINE_CLASS(TSvcCommentAction, b) { KWActionInfo(b, "Comment"); }

class TSvcSetVariableAction : public TKWAction {
  ORVEL_CLASS(TSvcSetVariableAction, TKWAction)
};
ORVEL_DEFINE_CLASS(TSvcSetVariableAction, b) { KWActionInfo(b, "Set Variable"); }

// Inherits from a class that has property pages but registers none of its own.
class TSvcDerivedGroupAction : public TSvcGroupAction {
  ORVEL_CLASS(TSvcDerivedGroupAction, TSvcGroupAction)
};
ORVEL_DEFINE_CLASS(TSvcDerivedGroupAction, b) { KWActionInfo(b, "Derived Group"); }

// The class behind user-defined custom actions; each definition gives it its own name and key.
class TSvcCustomAction : public TKWAction {
  ORVEL_CLASS(TSvcCustomAction, TKWAction)
};
ORVEL_DEFINE_CLASS(TSvcCustomAction, b) { KWActionInfo(b, "Custom"); }

// Records what the service tells the host; can be made to raise on a registration.
class TRecordingNotifier : public IActionRegistrationNotifier {
public:
  std::vector<std::string> Calls;
  bool RaiseOnRegistered = false;
  void BeginRegistration() override { Calls.push_back("BeginRegistration"); }
  void BeginUpdate() override { Calls.push_back("BeginUpdate"); }
  void ActionTypeRegistered(const TKWActionTypeData& t) override {
    Calls.push_back("Registered " + t.Name);
    // Raised after the entry is logged, so the failing call still shows up in Calls.
    if (RaiseOnRegistered) throw std::runtime_error("host failed");
  }
  void ActionTypeUnregistered(const std::string& key) override { Calls.push_back("Unregistered " + key); }
  void EndUpdate() override { Calls.push_back("EndUpdate"); }
  void EndRegistration() override { Calls.push_back("EndRegistration"); }
};

// Builds a record whose key and serialization name both come from id: "{A1}" gives the key "{A1}"
// and the name "custom.{A1}". The records share one action class, so only name and key tell the
// types apart. Without a bitmap the type takes no image slot.
TCustomActionRegoRec Custom(const std::string& name, const std::string& id, std::shared_ptr<TKWBitmap> bitmap = {}) {
  TCustomActionRegoRec rec;
  rec.Name = name;
  rec.Category = "Custom Actions";
  rec.Package = "defs.kwapx";
  rec.ActionClass = &TSvcCustomAction::StaticClassInfo();
  rec.Bitmap = std::move(bitmap);
  rec.CustomActionID = id;
  rec.SerializeAs = "custom." + id;
  rec.SearchKeyWords = "user";
  return rec;
}

std::shared_ptr<TKWBitmap> Icon(int w, int h) { return std::make_shared<TKWBitmap>(TKWBitmap::Blank(w, h)); }

// Keeps the order the service returns, so comparing the result also checks the sorting.
std::vector<std::string> CategoryNames(const TCoreActionService& svc) {
  std::vector<std::string> names;
  for (const auto& c : svc.GetCategories()) names.push_back(c->GetName());
  return names;
}

// Each test works on its own service, so registrations do not leak between them.
class ActionServiceTest : public testing::Test {
protected:
  void SetUp() override { InitTestActions(); }
  // Built together with the fixture object, which gtest constructs before it calls SetUp.
  std::shared_ptr<TCoreActionService> Svc = std::make_shared<TCoreActionService>();
};

// A type answers to its name, here "Group", and to its type ID, which for a class registration is
// the class name. Both match whatever the case, and an unknown one gives nullptr, an empty string
// or -1 instead of an exception.
TEST_F(ActionServiceTest, LookupsIgnoreCaseAndAnswerNothingForUnknownTypes) {
  Svc->RegisterActionClass("Flow Control", &TSvcGroupAction::StaticClassInfo(), "GROUP");
  const auto* group = &TSvcGroupAction::StaticClassInfo();
  EXPECT_EQ(Svc->FindActionClass("Group"), group);
  EXPECT_EQ(Svc->FindActionClass("gROUP"), group);
  EXPECT_EQ(Svc->GetActionPackage("group"), "Core");
  EXPECT_EQ(Svc->GetActionNameByTypeID("tsvcgroupaction"), "Group");
  EXPECT_EQ(Svc->GetActionPackageByTypeID("TSVCGROUPACTION"), "Core");
  // Outside the interactive editor, images named by class registrations are not loaded.
  EXPECT_EQ(Svc->GetImageIndexByClass(group), -1);

  EXPECT_EQ(Svc->FindActionClass("Nope"), nullptr);
  EXPECT_EQ(Svc->GetActionPackage("Nope"), "");
  EXPECT_EQ(Svc->GetActionPackageByTypeID("Nope"), "");
  EXPECT_EQ(Svc->GetActionNameByTypeID("Nope"), "");
  EXPECT_EQ(Svc->GetImageIndexByTypeID("Nope"), -1);
  EXPECT_EQ(Svc->GetImageIndexByClass(nullptr), -1);
  EXPECT_EQ(Svc->CreateAction("Nope"), nullptr);

  // Registered classes can be found by the serialization registry and created by name or key.
  EXPECT_EQ(TSerializationRegistry::FindClass("action.test.svcgroup"), group);
  for (const std::string key : {"group", "TSvcGroupAction"}) {
    auto action = Svc->CreateAction(key);
    ASSERT_NE(action, nullptr) << key;
    // Class infos are compared by address, so this checks that the object made is exactly the
    // registered class and not a base of it.
    EXPECT_EQ(&action->GetObjectImplmentation()->ClassType(), group) << key;
  }
}

TEST_F(ActionServiceTest, CategoriesAreSortedOrdinallyAndKeepTheirFirstTextAndOrder) {
  // Categories are registered out of alphabetical order, so the sorted list expected below cannot
  // come from insertion order.
  Svc->RegisterActionClass("Variables", &TSvcSetVariableAction::StaticClassInfo(), "");
  Svc->RegisterActionClass("Misc", &TSvcCommentAction::StaticClassInfo(), "");
  // Differs from "Misc" only in case, so it joins that category, whose first spelling stays as the
  // category's name.
  Svc->RegisterActionClass("misc", &TSvcGroupAction::StaticClassInfo(), "");
  Svc->RegisterActionClass("Kilnworth IDE", &TSvcDerivedGroupAction::StaticClassInfo(), "");
  Svc->RegisterActionClass("Stacks & Queues", &TSvcCustomAction::StaticClassInfo(), "");
  // A second registration, even under another category, is ignored and makes no category.
  Svc->RegisterActionClass("Windows", &TSvcGroupAction::StaticClassInfo(), "");

  // Six registrations give four categories: "misc" folds into "Misc", and "Windows" is never made
  // because Group was already registered.
  EXPECT_EQ(CategoryNames(*Svc), (std::vector<std::string>{"Kilnworth IDE", "Misc", "Stacks & Queues", "Variables"}));
  auto cats = Svc->GetCategories();
  auto misc = cats[1]->GetActions();
  // Ends the test on a wrong size, before misc[0] and misc[1] could read past the end.
  ASSERT_EQ(misc.size(), 2u);
  EXPECT_EQ(misc[0]->GetName(), "Comment");
  EXPECT_EQ(misc[1]->GetName(), "Group");
  EXPECT_EQ(misc[1]->GetCategory(), "misc") << "the record keeps the text it was registered with";
  EXPECT_EQ(misc[1]->GetActionClassName(), "TSvcGroupAction");
  EXPECT_EQ(misc[1]->GetKeywords(), "block nest");
  EXPECT_EQ(misc[1]->GetPackage(), "Core");
}

TEST_F(ActionServiceTest, TypesCarryThePackageCurrentWhenTheyWereRegistered) {
  Svc->RegisterActionClass("Misc", &TSvcCommentAction::StaticClassInfo(), "");
  Svc->SetCurrentPackage("/opt/kw/packages/extra.kwap");
  Svc->RegisterActionClass("Misc", &TSvcGroupAction::StaticClassInfo(), "");
  // An empty package does not bring "Core" back. The package is taken at the moment of
  // registration, so this change leaves the two earlier types as they were.
  Svc->SetCurrentPackage("");
  Svc->RegisterActionClass("Misc", &TSvcSetVariableAction::StaticClassInfo(), "");
  EXPECT_EQ(Svc->GetActionPackage("Comment"), "Core");
  EXPECT_EQ(Svc->GetActionPackage("Group"), "/opt/kw/packages/extra.kwap");
  EXPECT_EQ(Svc->GetActionPackage("Set Variable"), "");
}

TEST_F(ActionServiceTest, PagesBelongToExactlyTheirClass) {
  const auto* group = &TSvcGroupAction::StaticClassInfo();
  const auto* pageA = &TSvcCommentAction::StaticClassInfo(); // any class stands in for a page class
  const auto* pageB = &TSvcSetVariableAction::StaticClassInfo();
  Svc->RegisterActionPages(group, {pageA});
  // A second call for the same class adds to its pages and does not replace them, so the class
  // ends up with pageA and then pageB.
  Svc->RegisterActionPages(group, {pageB});
  // Starts with an entry in it to show that GetActionPages replaces the contents: appending would
  // give pageA, pageA, pageB.
  std::vector<TPropertyPageClass> pages{pageA};
  Svc->GetActionPages(group, pages);
  EXPECT_EQ(pages, (std::vector<TPropertyPageClass>{pageA, pageB}));
  // Pages are not inherited: the derived class gets none, and the two entries left in the vector
  // by the previous call are cleared.
  Svc->GetActionPages(&TSvcDerivedGroupAction::StaticClassInfo(), pages);
  EXPECT_TRUE(pages.empty());
}

TEST_F(ActionServiceTest, CustomTypesAreFoundByKeyAndImagesReuseTheFreedSlot) {
  ASSERT_EQ(Svc->GetImageList().Count(), KWBuiltInImageCount);
  EXPECT_EQ(Svc->GetBuiltInImageIndex(TKWImageType::aiExecuteCondition), 14);

  // The built-in images take slots 0 to 14, so the first custom image lands in 15 and the second
  // in 16.
  Svc->RegisterCustomAction(Custom("Zip It", "{A1}", Icon(16, 16)));
  Svc->RegisterCustomAction(Custom("Mail It", "{B2}", Icon(16, 16)));
  EXPECT_EQ(Svc->GetImageIndexByTypeID("{a1}"), 15);
  EXPECT_EQ(Svc->GetImageIndexByTypeID("{B2}"), 16);
  EXPECT_EQ(Svc->GetActionNameByTypeID("{a1}"), "Zip It");
  EXPECT_EQ(Svc->GetActionPackageByTypeID("{A1}"), "defs.kwapx");
  EXPECT_EQ(Svc->FindActionClass("zip it"), &TSvcCustomAction::StaticClassInfo());
  EXPECT_EQ(TSerializationRegistry::FindClass("custom.{A1}"), &TSvcCustomAction::StaticClassInfo());

  // A second registration of a key is ignored.
  Svc->RegisterCustomAction(Custom("Other Name", "{A1}"));
  EXPECT_EQ(Svc->GetActionNameByTypeID("{A1}"), "Zip It");

  // Removing one frees its image slot; the next custom image fills it.
  Svc->UnregisterCustomAction("Zip It", "Custom Actions", "{A1}");
  EXPECT_EQ(Svc->FindActionClass("Zip It"), nullptr);
  EXPECT_EQ(Svc->GetImageIndexByTypeID("{A1}"), -1);
  Svc->RegisterCustomAction(Custom("Tar It", "{C3}", Icon(16, 16)));
  EXPECT_EQ(Svc->GetImageIndexByTypeID("{C3}"), 15);
  // 15 built-in images plus slots 15 and 16: reusing slot 15 for "{C3}" did not lengthen the list.
  EXPECT_EQ(Svc->GetImageList().Count(), 17);

  // A bitmap of another size gets no image and loses the freed slot.
  Svc->UnregisterCustomAction("", "Custom Actions", "{C3}");
  Svc->RegisterCustomAction(Custom("Big Icon", "{D4}", Icon(32, 32)));
  EXPECT_EQ(Svc->GetImageIndexByTypeID("{D4}"), -1);
  // Slot 15 was given up when the 32 by 32 bitmap was turned down, so this image is appended as
  // 17.
  Svc->RegisterCustomAction(Custom("Next", "{E5}", Icon(16, 16)));
  EXPECT_EQ(Svc->GetImageIndexByTypeID("{E5}"), 17);
}

// The answer by class is remembered per thread: each change to the type must still show.
TEST_F(ActionServiceTest, AClassImageIndexFollowsChangesToItsType) {
  const auto* cls = &TSvcCustomAction::StaticClassInfo();
  EXPECT_EQ(Svc->GetImageIndexByClass(cls), -1);
  // A class's image is found through the type whose key equals the class name, which is why this
  // custom type is keyed "TSvcCustomAction".
  Svc->RegisterCustomAction(Custom("Keyed By Class", "TSvcCustomAction", Icon(16, 16)));
  EXPECT_EQ(Svc->GetImageIndexByClass(cls), 15);
  Svc->UnregisterCustomAction("Keyed By Class", "Custom Actions", "TSvcCustomAction");
  EXPECT_EQ(Svc->GetImageIndexByClass(cls), -1);
  // Takes the freed slot 15, which pushes the class's next image to 16. An answer still remembered
  // from the first registration would be 15 and fail the last check.
  Svc->RegisterCustomAction(Custom("Small", "{F6}", Icon(16, 16)));
  Svc->RegisterCustomAction(Custom("Keyed Again", "TSvcCustomAction", Icon(16, 16)));
  EXPECT_EQ(Svc->GetImageIndexByClass(cls), 16);
}

TEST_F(ActionServiceTest, CustomRegistrationWithoutSerializeNameRegistersNothing) {
  auto rec = Custom("Broken", "{F6}");
  rec.SerializeAs.clear();
  try {
    Svc->RegisterCustomAction(rec);
    // FAIL records the failure and returns from the test, so reaching it is not mistaken for the
    // expected exception.
    FAIL() << "expected an exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Action [Broken] had no serialize as value");
  }
  // The record must be checked before anything is stored: neither the type nor an empty "Custom
  // Actions" category may be left behind.
  EXPECT_EQ(Svc->GetActionNameByTypeID("{F6}"), "");
  EXPECT_TRUE(Svc->GetCategories().empty());
}

// Removal by name, or naming the wrong category, must remove exactly that record once and
// leave every other type (class-registered ones included) where it was.
TEST_F(ActionServiceTest, UnregisteringRemovesOnlyTheRecordFound) {
  // Shares its category with the custom types, so a removal that took out a neighbour or the whole
  // category would show.
  Svc->RegisterActionClass("Custom Actions", &TSvcGroupAction::StaticClassInfo(), "");
  Svc->RegisterCustomAction(Custom("Zip It", "{A1}"));
  Svc->RegisterCustomAction(Custom("Mail It", "{B2}"));

  // With an empty key the record is found by name, whatever its case.
  Svc->UnregisterCustomAction("zip it", "Custom Actions", "");
  // The key finds the record even though the category named is not the one it lives in.
  Svc->UnregisterCustomAction("Mail It", "Some Other Category", "{B2}");
  // Removing something unknown does nothing and does not throw.
  Svc->UnregisterCustomAction("Never There", "Custom Actions", "{ZZ}");

  EXPECT_EQ(Svc->FindActionClass("Zip It"), nullptr);
  EXPECT_EQ(Svc->FindActionClass("Mail It"), nullptr);
  EXPECT_EQ(Svc->FindActionClass("Group"), &TSvcGroupAction::StaticClassInfo());
  auto cats = Svc->GetCategories();
  ASSERT_EQ(cats.size(), 1u);
  auto actions = cats[0]->GetActions();
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0]->GetName(), "Group");
}

TEST_F(ActionServiceTest, CategoryViewsAreCopiesThatOutliveRemoval) {
  Svc->RegisterCustomAction(Custom("Zip It", "{A1}", Icon(16, 16)));
  // Taken before the removal: the records in it still answer, slot 15 included, after the service
  // has dropped the type.
  auto cats = Svc->GetCategories();
  Svc->UnregisterCustomAction("Zip It", "Custom Actions", "{A1}");
  auto info = cats.at(0)->GetActions().at(0);
  EXPECT_EQ(info->GetName(), "Zip It");
  EXPECT_EQ(info->GetActionTypeID(), "{A1}");
  EXPECT_EQ(info->GetImageIndex(), 15);
  EXPECT_EQ(info->GetActionClass(), &TSvcCustomAction::StaticClassInfo());
}

TEST_F(ActionServiceTest, NotifiersHearOfRegistrationsAndReplayInCategoryOrder) {
  Svc->RegisterActionClass("Variables", &TSvcSetVariableAction::StaticClassInfo(), "");
  Svc->RegisterActionClass("Misc", &TSvcGroupAction::StaticClassInfo(), "");
  Svc->RegisterActionClass("Misc", &TSvcCommentAction::StaticClassInfo(), "");

  auto n = std::make_shared<TRecordingNotifier>();
  // Passing true replays the types already registered inside one update pair. Misc comes before
  // Variables although it was registered later, because categories are sorted; within Misc, Group
  // stays ahead of Comment in registration order.
  Svc->AddRegistrationNotifier(n, true);
  EXPECT_EQ(n->Calls, (std::vector<std::string>{"BeginUpdate", "Registered Group", "Registered Comment",
                                                "Registered Set Variable", "EndUpdate"}));

  n->Calls.clear();
  // Wraps the whole batch in BeginRegistration and EndRegistration, while each change inside still
  // gets its own update pair.
  Svc->BeginCustomActionRegistration();
  Svc->RegisterCustomAction(Custom("Zip It", "{A1}"));
  Svc->UnregisterCustomAction("Zip It", "Custom Actions", "{A1}");
  Svc->UnregisterCustomAction("Zip It", "Custom Actions", "{A1}"); // gone already: nothing to tell
  Svc->EndCustomActionRegistration();
  EXPECT_EQ(n->Calls, (std::vector<std::string>{"BeginRegistration", "BeginUpdate", "Registered Zip It", "EndUpdate",
                                                "BeginUpdate", "Unregistered {A1}", "EndUpdate", "EndRegistration"}));

  n->Calls.clear();
  Svc->RemoveRegistrationNotifier(n);
  Svc->RegisterActionClass("Misc", &TSvcDerivedGroupAction::StaticClassInfo(), "");
  EXPECT_TRUE(n->Calls.empty());
}

TEST_F(ActionServiceTest, AFailingNotifierStillEndsItsUpdate) {
  Svc->RegisterActionClass("Misc", &TSvcGroupAction::StaticClassInfo(), "");
  auto n = std::make_shared<TRecordingNotifier>();
  n->RaiseOnRegistered = true;
  // The host's exception reaches the caller, but only after EndUpdate has closed the update that
  // was begun.
  EXPECT_THROW(Svc->AddRegistrationNotifier(n, true), std::runtime_error);
  EXPECT_EQ(n->Calls, (std::vector<std::string>{"BeginUpdate", "Registered Group", "EndUpdate"}));

  n->Calls.clear();
  // The failed replay did not drop the notifier: it still hears of this registration and raises
  // again.
  EXPECT_THROW(Svc->RegisterActionClass("Misc", &TSvcCommentAction::StaticClassInfo(), ""), std::runtime_error);
  EXPECT_EQ(n->Calls, (std::vector<std::string>{"BeginUpdate", "Registered Comment", "EndUpdate"}));
  // The type is stored before notifiers are told, so an exception from one of them does not undo
  // the registration.
  EXPECT_EQ(Svc->FindActionClass("Comment"), &TSvcCommentAction::StaticClassInfo());
}

// A notifier may ask the service while it is being told: the service holds no lock then.
TEST_F(ActionServiceTest, ANotifierMayQueryTheService) {
  struct TQueryingNotifier : TRecordingNotifier {
    // Does not own the service; the fixture's Svc keeps it alive for the length of the test.
    TCoreActionService* Svc = nullptr;
    void ActionTypeRegistered(const TKWActionTypeData& t) override {
      // Logs the answer instead of the name: "Core" shows that the type can already be looked up
      // when the notifier hears of it. A lock still held by the service could deadlock here.
      Calls.push_back(Svc->GetActionPackage(t.Name));
    }
  };
  auto n = std::make_shared<TQueryingNotifier>();
  n->Svc = Svc.get();
  Svc->AddRegistrationNotifier(n, false);
  Svc->RegisterActionClass("Misc", &TSvcGroupAction::StaticClassInfo(), "");
  EXPECT_EQ(n->Calls, (std::vector<std::string>{"BeginUpdate", "Core", "EndUpdate"}));
}

TEST_F(ActionServiceTest, TheSharedServiceIsReachedThroughEveryAccessor) {
  auto svc = ActionService();
  ASSERT_NE(svc, nullptr);
  auto* impl = dynamic_cast<TCoreActionService*>(svc.get());
  ASSERT_NE(impl, nullptr);
  // The accessors return different interfaces, whose addresses may differ within one object, so
  // each is cast to the implementing class before comparing.
  EXPECT_EQ(dynamic_cast<TCoreActionService*>(ActionServiceInternal().get()), impl);
  EXPECT_EQ(dynamic_cast<TCoreActionService*>(ActionImageManager().get()), impl);
  EXPECT_NE(std::dynamic_pointer_cast<ICoreActionServiceEx>(svc), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<ICoreCustomActionRegister>(svc), nullptr);
  // The core's own types registered during start-up belong to the core.
  EXPECT_EQ(ActionServiceInternal()->GetActionPackage("scripted action"), "Core");
}

TEST_F(ActionServiceTest, BuiltInImagesComeFromResourcesPngFirstAndNarrowOnesAreWidened) {
  TKWBitmap png = TKWBitmap::Blank(16, 16);
  // Each image gets its own marker pixel, so the checks below can tell which one was loaded.
  png.Pixels[0] = 0xFF0000FF;
  TKWBitmap bmp = TKWBitmap::Blank(16, 16);
  bmp.Pixels[0] = 0xFF00FF00;
  TKWBitmap narrow = TKWBitmap::Blank(10, 16);
  narrow.Pixels[9] = 0xFFFFFFFF;
  ActionImageResources::AddPng("BUILD", png);
  ActionImageResources::AddBitmap("BUILD", bmp);
  ActionImageResources::AddBitmap("WARNING", narrow);
  // Images are read in the constructor, so they must be added before this line. The service keeps
  // its own copies, which is why the resources can be cleared straight after. The fixture's Svc
  // was built earlier and does not see them.
  TCoreActionService svc;
  ActionImageResources::Clear();

  ASSERT_EQ(svc.GetImageList().Count(), KWBuiltInImageCount);
  EXPECT_EQ(svc.GetImageList().Get(0)->Pixels[0], 0xFF0000FFu) << "PNG wins over a bitmap of the same name";
  const TKWBitmap* warning = svc.GetImageList().Get(svc.GetBuiltInImageIndex(TKWImageType::aiWarning));
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->Width, 16);
  // The 10-pixel row is padded on the right, not stretched: its last pixel stays in column 9, and
  // column 15 holds 0. With a width of 16, both indexes lie in the first row.
  EXPECT_EQ(warning->Pixels[9], 0xFFFFFFFFu);
  EXPECT_EQ(warning->Pixels[15], 0u);
  // Valid indexes end at the count less one; the next one gives nullptr.
  EXPECT_EQ(svc.GetImageList().Get(KWBuiltInImageCount), nullptr);
}

TEST_F(ActionServiceTest, TheLibraryCarriesEveryBuiltInImage) {
  TCoreActionService svc;
  ASSERT_EQ(svc.GetImageList().Count(), KWBuiltInImageCount);
  for (int i = 0; i < KWBuiltInImageCount; ++i) {
    const TKWBitmap* image = svc.GetImageList().Get(i);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width, 16);
    EXPECT_EQ(image->Height, 16);
    // A 16 by 16 image has 256 pixels, so 256 zeros would mean it is entirely blank.
    EXPECT_NE(std::count(image->Pixels.begin(), image->Pixels.end(), 0u), 256) << KWBuiltInImageResourceNames()[i];
  }
  // The error image is red in its centre: pixels are 0xAARRGGBB.
  const uint32_t centre = svc.GetImageList().Get(svc.GetBuiltInImageIndex(TKWImageType::aiStatusError))->Pixels[8 * 16 + 8];
  // Index 8 * 16 + 8 = 136 is row 8, column 8. Shifting by 24 leaves alpha and by 16 brings red
  // into the low byte, while the unshifted low byte is blue: the pixel must be opaque, with strong
  // red and weak blue.
  EXPECT_EQ(centre >> 24, 0xFFu);
  EXPECT_GT((centre >> 16) & 0xFF, 0x80u);
  EXPECT_LT(centre & 0xFF, 0x80u);
}

TEST(EmbeddedResourceTest, UnknownNamesAndBrokenImagesGiveNothing) {
  EXPECT_FALSE(FindEmbeddedResource("Images/NOPE.png"));
  EXPECT_FALSE(FindEmbeddedResource("images/build.png")) << "names are exact";
  auto bytes = FindEmbeddedResource("Images/BUILD.png");
  ASSERT_TRUE(bytes);
  // Half of the data still begins with a PNG signature, unlike the text below, so a truncated
  // image and one that is no PNG at all are both covered.
  EXPECT_FALSE(DecodePng(bytes->substr(0, bytes->size() / 2)));
  EXPECT_FALSE(DecodePng("not a png"));
}

TEST_F(ActionServiceTest, ShutdownDropsTheSharedServiceAndALaterCallMakesANewOne) {
  auto before = ActionService();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(ActionService(), before);
  Actions::Service::Shutdown();
  auto after = ActionService();
  ASSERT_NE(after, nullptr);
  // The test still holds the old service through before, so the new one cannot reuse its address
  // and the comparison is sound.
  EXPECT_NE(after, before);
  EXPECT_EQ(after->FindActionClass("scripted action"), nullptr) << "the new service starts empty";
}

// In the interactive editor, class registrations load their named image; only 16 by 16 ones are kept.
// The editor flag cannot be cleared again; the tests after this one do not depend on it.
TEST_F(ActionServiceTest, InTheEditorClassImagesAreLoadedWhenSixteenBySixteen) {
  ActionImageResources::AddPng("GROUP", TKWBitmap::Blank(16, 16));
  ActionImageResources::AddBitmap("COMMENT", TKWBitmap::Blank(16, 16));
  ActionImageResources::AddPng("SETVAR", TKWBitmap::Blank(24, 24));
  // Must come before the registrations, because a class's image is loaded while it is being
  // registered; that is also why the resources can be cleared afterwards.
  SetIsIDE();
  Svc->RegisterActionClass("Misc", &TSvcGroupAction::StaticClassInfo(), "GROUP");
  Svc->RegisterActionClass("Misc", &TSvcCommentAction::StaticClassInfo(), "COMMENT");
  Svc->RegisterActionClass("Misc", &TSvcSetVariableAction::StaticClassInfo(), "SETVAR");
  Svc->RegisterActionClass("Misc", &TSvcDerivedGroupAction::StaticClassInfo(), "MISSING");
  Svc->RegisterActionClass("Misc", &TSvcCustomAction::StaticClassInfo(), "");
  ActionImageResources::Clear();
  // Only the two 16 by 16 images get slots, 15 and 16 in registration order. The 24 by 24 image,
  // the name with no resource and the empty name each leave their type at -1.
  EXPECT_EQ(Svc->GetImageIndexByClass(&TSvcGroupAction::StaticClassInfo()), 15);
  EXPECT_EQ(Svc->GetImageIndexByClass(&TSvcCommentAction::StaticClassInfo()), 16);
  EXPECT_EQ(Svc->GetImageIndexByClassName("TSvcSetVariableAction"), -1);
  EXPECT_EQ(Svc->GetImageIndexByClass(&TSvcDerivedGroupAction::StaticClassInfo()), -1);
  EXPECT_EQ(Svc->GetImageIndexByClass(&TSvcCustomAction::StaticClassInfo()), -1);

  // An action made of a registered class is given its type's image.
  auto action = Svc->CreateAction("Comment");
  ASSERT_NE(action, nullptr);
  // Cleared first so that the 16 below can only come from AssignImageIndex, whatever index
  // CreateAction gave the action.
  action->SetimageIndex(-1);
  Svc->AssignImageIndex(action);
  EXPECT_EQ(action->GetImageIndex(), 16);
}

// Builds look types up while the host adds and removes custom types; neither may see a torn index.
TEST_F(ActionServiceTest, LookupsFromOtherThreadsDuringCustomRegistrationsAreSafe) {
  Svc->RegisterActionClass("Misc", &TSvcGroupAction::StaticClassInfo(), "");
  std::atomic<bool> done{false};
  std::atomic<int> misses{0};
  std::thread reader([&] {
    while (!done.load()) {
      // Group is never removed, so a single miss is an error. The other lookups race with the loop
      // below and may rightly find something or nothing, so their results are dropped.
      if (Svc->FindActionClass("Group") != &TSvcGroupAction::StaticClassInfo()) ++misses;
      Svc->GetImageIndexByTypeID("{A1}");
      Svc->GetActionNameByTypeID("{B2}");
      Svc->GetCategories();
    }
  });
  // Each round adds and removes both types. Only "Zip It" has a bitmap, so one slot is taken and
  // freed each time, and the list ends one longer than the built-in images instead of 500.
  for (int i = 0; i < 500; ++i) {
    Svc->RegisterCustomAction(Custom("Zip It", "{A1}", Icon(16, 16)));
    Svc->RegisterCustomAction(Custom("Mail It", "{B2}"));
    Svc->UnregisterCustomAction("Zip It", "Custom Actions", "{A1}");
    Svc->UnregisterCustomAction("Mail It", "Custom Actions", "{B2}");
  }
  // Must precede the join, since the reader loops until it sees the flag. Misses are read only
  // after the thread has ended.
  done.store(true);
  reader.join();
  EXPECT_EQ(misses.load(), 0);
  EXPECT_EQ(Svc->GetImageList().Count(), KWBuiltInImageCount + 1) << "every re-registration reused the freed slot";
}

} // namespace
