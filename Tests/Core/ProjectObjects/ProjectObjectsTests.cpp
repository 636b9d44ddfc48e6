#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "Core/Orvel.Core.Init.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.DesignService.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Service.h"
#include "Core/Utils/Orvel.Core.Diagnostics.h"

using namespace Orvel;
using namespace std::chrono_literals;

namespace {

class TTestObject : public TWeakReferencedObject, public virtual IProjectObject {
public:
  TTestObject(std::string name, std::string category) : FName(std::move(name)), FCategory(std::move(category)) {}
  std::string Get_Category() override { return FCategory; }
  std::string Get_Name() override { return FName; }
  void Set_Name(const std::string& name) override { FName = name; }
  void Reset() override { ++Resets; }
  int Resets = 0;

private:
  std::string FName, FCategory;
};

std::shared_ptr<TTestObject> Obj(const std::string& name, const std::string& category = "PropertySetObject") {
  return std::make_shared<TTestObject>(name, category);
}

// A project with only what the project objects need of it: its list and its service.
class TTestProject : public TWeakReferencedObject, public virtual IKWProject, public virtual IGetProjectObjListPriv {
public:
  TTestProject()
      : List(MakeObject<TKWProjectObjectList>()),
        Service(std::make_shared<TKWProjectObjectServiceImpl>(List, nullptr)) {}
  std::string GetName() const override { return "test"; }
  void SetName(const std::string&) override {}
  std::string GetFileName() const override { return {}; }
  std::shared_ptr<IVariableNameSpace> GetVariables() override { return nullptr; }
  TCryptoAlgorithm GetCryptoAlgorithm() const override { return TCryptoAlgorithm::Blowfish; }
  void SetCryptoAlgorithm(TCryptoAlgorithm) override {}
  std::shared_ptr<IProjectObjectService> GetProjectObjectService() override { return Service; }
  std::shared_ptr<IKWProjectObjectListPrvIntf> GetProjObjListPriv() override { return List; }

  std::shared_ptr<TKWProjectObjectList> List;
  std::shared_ptr<TKWProjectObjectServiceImpl> Service;
};

// Keeps what is reported to the diagnostics log while a test runs.
class TCaptureLog : public TNullLogger {
public:
  void Error(std::string_view message) override { Add(std::string(message)); }
  void Error(std::string_view format, std::initializer_list<TFormatArg> args) override { Add(Format(format, args)); }
  std::vector<std::string> Errors() {
    std::lock_guard<std::mutex> guard(FLock);
    return FErrors;
  }

private:
  void Add(std::string s) {
    std::lock_guard<std::mutex> guard(FLock);
    FErrors.push_back(std::move(s));
  }
  std::mutex FLock;
  std::vector<std::string> FErrors;
};

class ProjectObjectReleaseTest : public testing::Test {
protected:
  void SetUp() override { TDiagnostics::SetLog(Log); }
  void TearDown() override { TDiagnostics::SetLog(nullptr); }
  std::shared_ptr<TCaptureLog> Log = std::make_shared<TCaptureLog>();
};

// Waits (at most five seconds) until the condition holds.
template <class F>
bool Eventually(F condition) {
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

Variant Call(IDispatch& target, const std::string& name, std::vector<Variant> args, HRESULT* hr = nullptr) {
  std::vector<TDispID> ids;
  HRESULT r = target.GetIDsOfNames({name}, ids);
  Variant result;
  if (Succeeded(r)) r = DispatchInvoke(target, ids[0], DISPATCH_METHOD, args, &result, nullptr);
  if (hr) *hr = r;
  return result;
}

} // namespace

TEST(ProjectObjectListTest, NamesAndCategoriesIdentifyObjects) {
  auto list = MakeObject<TKWProjectObjectList>();
  auto a = Obj("Alpha"), b = Obj("Beta"), other = Obj("alpha", "FileSetObject"), unnamed = Obj("");
  list->AddObject(a);
  list->AddObject(Obj("ALPHA", "propertysetobject"));
  list->AddObject(other);
  list->AddObject(b);
  list->AddObject(unnamed);
  list->AddObject(nullptr);
  EXPECT_EQ(list->GetCount(), 4) << "the same name and category in another case is not added again";

  std::shared_ptr<IProjectObject> found;
  EXPECT_EQ(list->GetObjectByName("BETA", "PropertySetObject", found), 2);
  EXPECT_EQ(found, b);
  EXPECT_EQ(list->GetObjectByName("Gamma", "PropertySetObject", found), -1);
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(list->IsDuplicateObject("alpha", "FILESETOBJECT"));
  EXPECT_FALSE(list->IsDuplicateObject("", "PropertySetObject")) << "an empty name is never a duplicate";
  EXPECT_EQ(list->FindObjectByName("ALPHA"), a) << "the first of that name in any category";

  list->ResetObjects();
  EXPECT_EQ(a->Resets + b->Resets + other->Resets + unnamed->Resets, 4);
  list->DeleteObject("alpha", "PropertySetObject");
  EXPECT_EQ(list->ProjectObjects(0), other);
  EXPECT_THROW(list->ProjectObjects(3), EListError);
  list->Clear();
  EXPECT_EQ(list->Get_Count(), 0);
}

TEST(ProjectObjectListTest, ScriptMembers) {
  auto list = MakeObject<TKWProjectObjectList>();
  auto a = Obj("a");
  list->AddObject(a);
  EXPECT_EQ(Call(*list, "count", {}).AsInteger(), 1);
  EXPECT_EQ(Call(*list, "Get_Count", {}).AsInteger(), 1);
  EXPECT_EQ(Call(*list, "FindObjectByName", {Variant("A")}).AsInterface(), a);
  EXPECT_EQ(Call(*list, "projectobjects", {Variant(0)}).AsInterface(), a);
  HRESULT hr;
  Call(*list, "ProjectObjects", {Variant(1)}, &hr);
  EXPECT_TRUE(Failed(hr)) << "an index past the end fails";
  Call(*list, "Items", {}, &hr);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
}

TEST(ProjectObjectLockTest, TwoThreadsAcquiringOneObjectAreSerialised) {
  auto list = MakeObject<TKWProjectObjectList>();
  auto shared = Obj("Shared");
  list->AddObject(shared);
  ASSERT_EQ(list->AquireObject("shared", "PropertySetObject"), shared);

  std::atomic<bool> acquired{false};
  auto second = std::async(std::launch::async, [&] {
    auto object = list->AquireObject("SHARED", "PropertySetObject");
    acquired = true;
    return list->ReleaseObject(object);
  });
  ASSERT_TRUE(Eventually([&] { return list->LockRefCount("Shared", "PropertySetObject") == 2; })) << "the second waits";
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(acquired) << "not while the first holds it";
  EXPECT_TRUE(list->ReleaseObject(shared));
  ASSERT_EQ(second.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(second.get());
  EXPECT_EQ(list->LockRefCount("Shared", "PropertySetObject"), 0) << "after both released there is no lock object";

  // Many threads, never two inside at once; a holder may acquire again.
  std::atomic<int> inside{0}, most{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        auto object = list->AquireObject("Shared", "PropertySetObject");
        list->AquireObject("Shared", "PropertySetObject");
        int now = ++inside;
        most = std::max(most.load(), now);
        --inside;
        list->ReleaseObject(object);
        list->ReleaseObject(object);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(most, 1);
  EXPECT_EQ(list->LockRefCount("Shared", "PropertySetObject"), 0);
  EXPECT_EQ(list->AquireObject("Missing", "PropertySetObject"), nullptr);
}

TEST_F(ProjectObjectReleaseTest, AReleaseByAThreadThatDoesNotHoldTheObjectIsRefusedAndReported) {
  auto list = MakeObject<TKWProjectObjectList>();
  auto shared = Obj("Shared"), idle = Obj("Idle");
  list->AddObject(shared);
  list->AddObject(idle);
  list->AquireObject("Shared", "PropertySetObject");

  bool released = std::async(std::launch::async, [&] { return list->ReleaseObject(shared); }).get();
  EXPECT_FALSE(released);
  ASSERT_EQ(Log->Errors().size(), 1u);
  EXPECT_EQ(Log->Errors()[0],
            "Release of project object \"Shared\" (PropertySetObject) refused: the calling thread does not hold it");
  EXPECT_EQ(list->LockRefCount("Shared", "PropertySetObject"), 1) << "the holder still holds it";

  // So another thread still has to wait for the holder.
  std::atomic<bool> acquired{false};
  auto waiter = std::async(std::launch::async, [&] {
    auto object = list->AquireObject("Shared", "PropertySetObject");
    acquired = true;
    list->ReleaseObject(object);
  });
  ASSERT_TRUE(Eventually([&] { return list->LockRefCount("Shared", "PropertySetObject") == 2; }));
  EXPECT_FALSE(acquired);
  EXPECT_TRUE(list->ReleaseObject(shared));
  ASSERT_EQ(waiter.wait_for(5s), std::future_status::ready);

  // Releasing what nobody holds, or what is not listed, does nothing and is no refusal.
  EXPECT_FALSE(list->ReleaseObject(shared));
  EXPECT_FALSE(list->ReleaseObject(idle));
  EXPECT_FALSE(list->ReleaseObject(Obj("Stranger")));
  EXPECT_EQ(Log->Errors().size(), 1u);
}

TEST(ProjectObjectLockTest, AnObjectRemovedWhileHeldStaysReleasable) {
  auto list = MakeObject<TKWProjectObjectList>();
  auto shared = Obj("Shared");
  list->AddObject(shared);
  list->AquireObject("Shared", "PropertySetObject");
  std::atomic<bool> acquired{false};
  auto waiter = std::async(std::launch::async, [&] {
    auto object = list->AquireObject("Shared", "PropertySetObject");
    acquired = true;
    return list->ReleaseObject(object);
  });
  ASSERT_TRUE(Eventually([&] { return list->LockRefCount("Shared", "PropertySetObject") == 2; }));
  list->Clear();
  list->AddObject(shared); // listed again: a new entry without a lock
  EXPECT_FALSE(acquired);
  EXPECT_TRUE(list->ReleaseObject(shared)) << "the hold is on the removed entry";
  ASSERT_EQ(waiter.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(waiter.get());
  EXPECT_FALSE(list->ReleaseObject(shared));
}

TEST(ProjectObjectServiceTest, AProxyServiceFallsBackOnItsRootProject) {
  auto root = std::make_shared<TTestProject>();
  auto rootOnly = Obj("Defined"), both = Obj("Both");
  root->Service->RegisterObject(rootOnly);
  root->Service->RegisterObject(both);
  auto ownList = MakeObject<TKWProjectObjectList>();
  auto proxy = std::make_shared<TKWProjectObjectServiceImpl>(ownList, root);
  auto own = Obj("Own");
  proxy->RegisterObject(own);
  proxy->RegisterObject(both);

  EXPECT_EQ(proxy->GetRegisteredObject("defined", "PropertySetObject"), rootOnly);
  EXPECT_FALSE(proxy->IsDuplicateObject("Defined", "PropertySetObject")) << "the root is not asked";
  EXPECT_TRUE(proxy->IsDuplicateObject("Own", "PropertySetObject"));

  EXPECT_EQ(proxy->AquireProjectObject("Defined", "PropertySetObject"), rootOnly);
  EXPECT_EQ(root->List->LockRefCount("Defined", "PropertySetObject"), 1);
  proxy->ReleaseObject(rootOnly);
  EXPECT_EQ(root->List->LockRefCount("Defined", "PropertySetObject"), 0) << "released through the proxy";

  // Held through each list: one release gives up one hold, not both.
  proxy->AquireProjectObject("Both", "PropertySetObject");
  root->Service->AquireProjectObject("Both", "PropertySetObject");
  proxy->ReleaseObject(both);
  EXPECT_EQ(ownList->LockRefCount("Both", "PropertySetObject"), 0);
  EXPECT_EQ(root->List->LockRefCount("Both", "PropertySetObject"), 1);
  root->Service->ReleaseObject(both);

  proxy->UnRegisterObject(own);
  EXPECT_EQ(proxy->GetRegisteredObject("Own", "PropertySetObject"), nullptr);
}

TEST(ProjectObjectServiceTest, ScriptMembers) {
  auto project = std::make_shared<TTestProject>();
  IDispatch& service = *project->Service;
  auto a = Obj("a");
  HRESULT hr;
  Call(service, "registerobject", {Variant("not an object")}, &hr);
  EXPECT_EQ(hr, E_FAIL);
  Call(service, "RegisterObject", {Variant(std::shared_ptr<IInterface>(std::make_shared<TKWProjectObjectList>()))}, &hr);
  EXPECT_EQ(hr, E_FAIL) << "only project objects";
  Call(service, "RegisterObject", {Variant(std::shared_ptr<IInterface>(a))}, &hr);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(Call(service, "GetRegisteredObject", {Variant("A"), Variant("PropertySetObject")}).AsInterface(), a);
  EXPECT_TRUE(Call(service, "IsDuplicateObject", {Variant("a"), Variant("PropertySetObject")}).AsBoolean());
  EXPECT_EQ(Call(service, "AquireProjectObject", {Variant("a"), Variant("PropertySetObject")}).AsInterface(), a);
  Call(service, "ReleaseObject", {Variant(std::shared_ptr<IInterface>(a))}, &hr);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(project->List->LockRefCount("a", "PropertySetObject"), 0);
  Call(service, "UnRegisterObject", {Variant(std::shared_ptr<IInterface>(a))}, &hr);
  EXPECT_EQ(project->List->GetCount(), 0);
  Call(service, "Count", {}, &hr);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
}

TEST(ProjectObjectDesignServiceTest, ListsAProjectsObjectsOfOneCategory) {
  auto design = std::make_shared<TKWProjectObjectDesignServiceImpl>(nullptr);
  try {
    design->GetObjectList("FileSetObject");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "FProject is nil in TKWProjectObjectDesignServiceImpl.GetObjectList");
  }
  EXPECT_EQ(design->GetRegisteredObject("x", "FileSetObject"), nullptr);

  auto project = std::make_shared<TTestProject>();
  auto f1 = Obj("f1", "FileSetObject"), p = Obj("p"), f2 = Obj("f2", "filesetobject");
  for (auto& o : {f1, p, f2}) project->Service->RegisterObject(o);
  design->SetProject(project);
  auto files = design->GetObjectList("FILESETOBJECT");
  ASSERT_EQ(files->Get_Count(), 2);
  EXPECT_EQ(files->ProjectObjects(0), f1);
  EXPECT_EQ(files->ProjectObjects(1), f2);
  EXPECT_EQ(design->GetRegisteredObject("P", "PropertySetObject"), p);
  auto listed = Call(*design, "getobjectlist", {Variant("PropertySetObject")}).AsInterface();
  EXPECT_EQ(std::dynamic_pointer_cast<IProjectObjectList>(listed)->Get_Count(), 1);
  EXPECT_EQ(Call(*design, "GetRegisteredObject", {Variant("f2"), Variant("FileSetObject")}).AsInterface(), f2);
}
