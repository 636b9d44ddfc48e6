// The project proxy: its own project objects merged over the root project's, forwarding of
// everything else, and objects that go with the proxy.
#include <gtest/gtest.h>

#include <thread>

#include "Core/FileSets/Orvel.Core.FileSets.List.h"
#include "Core/Project/Orvel.Core.Project.Proxy.h"
#include "Core/Kennet/Orvel.Core.ExpressionExpander.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Classes.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "ProjectTestSupport.h"

using namespace Orvel;
using namespace KWProjectTest;

namespace {

class ProjectProxyTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { InitProjectTests(); }
  std::shared_ptr<TKWProject> Root = MakeObject<TKWProject>();
  std::shared_ptr<TProjectProxy> Proxy = TProjectProxy::CreateProxy(Root);
};

std::vector<std::string> NamesOf(const std::shared_ptr<IProjectObjectList>& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list->Get_Count(); ++i) names.push_back(list->ProjectObjects(i)->Get_Name());
  return names;
}

} // namespace

TEST_F(ProjectProxyTest, FileSetOfTheProxyGoesWithIt) {
  auto set = NewFileSet("Temp");
  std::weak_ptr<TKWFileSetObject> weak = set;
  Proxy->GetProjectObjectService()->RegisterObject(set);
  set.reset();
  EXPECT_EQ(Proxy->GetFileSetByName("temp"), weak.lock());
  EXPECT_NE(Proxy->GetFileSetByName("Temp"), nullptr);
  EXPECT_EQ(Root->GetFileSetByName("Temp"), nullptr);
  EXPECT_EQ(Root->GetProjectObjectList()->Get_Count(), 0);
  Proxy.reset();
  EXPECT_TRUE(weak.expired()) << "the proxy's objects disappear with it";
}

TEST_F(ProjectProxyTest, ProxyObjectHidesTheRootsOfTheSameNameAndCategory) {
  auto rootSet = NewFileSet("Sources");
  auto rootOnly = NewFileSet("Docs");
  auto rootList = std::make_shared<TCountingObject>("Sources", "ListObject");
  Root->GetProjectObjectService()->RegisterObject(rootSet);
  Root->GetProjectObjectService()->RegisterObject(rootOnly);
  Root->GetProjectObjectService()->RegisterObject(rootList);
  auto proxySet = NewFileSet("SOURCES");
  Proxy->GetProjectObjectService()->RegisterObject(proxySet);

  auto merged = Proxy->GetProjectObjectList();
  EXPECT_EQ(NamesOf(merged), (std::vector<std::string>{"SOURCES", "Docs", "Sources"}))
      << "the root's file set is hidden, its list of the same name is not";
  EXPECT_EQ(merged->ProjectObjects(0), proxySet);
  EXPECT_EQ(merged->ProjectObjects(2), rootList);

  EXPECT_EQ(Proxy->GetFileSetByName("Sources"), proxySet);
  EXPECT_EQ(Proxy->GetFileSetByName("docs"), rootOnly) << "root file sets show through";
  EXPECT_EQ(Root->GetFileSetByName("Sources"), rootSet);
  auto list = Proxy->GetFileSetList();
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetFileSet(0), proxySet);
  EXPECT_EQ(list->GetFileSet(1), rootOnly);
  EXPECT_EQ(Proxy->GetFileSetAPI()->GetFileSetIndex("docs"), 1);
  EXPECT_EQ(Proxy->GetFileSetByIndex(0), proxySet);
  EXPECT_EQ(Proxy->GetFileSetByIndex(2), nullptr) << "a list object";
  EXPECT_EQ(Proxy->GetFileSetIndex("missing"), -1);
}

TEST_F(ProjectProxyTest, IndexesPastTheMergedListContinueIntoTheRoot) {
  auto set = NewFileSet("Late");
  Root->GetProjectObjectService()->RegisterObject(set);
  EXPECT_EQ(Proxy->GetFileSetByIndex(1), set) << "index 1 past a merged list of 1 is the root's 0";
  EXPECT_EQ(Proxy->GetFileSetByIndex(-1), nullptr);
}

TEST_F(ProjectProxyTest, EverythingElseIsTheRootProjects) {
  Root->SetModified(false);
  Proxy->SetModified(true);
  EXPECT_TRUE(Root->GetModified());
  Proxy->SetName("Renamed");
  EXPECT_EQ(Root->GetName(), "Renamed");
  EXPECT_EQ(Proxy->GetVariables(), Root->GetVariables());
  EXPECT_EQ(Proxy->GetActionLists(), Root->GetActionLists());
  EXPECT_EQ(Proxy->GetProjectGlobalScript("VBScript"), Root->GetProjectGlobalScript("vbscript"));
  EXPECT_EQ(Proxy->GetProjectID(), Root->GetProjectID());
  EXPECT_EQ(Proxy->ProjectDebuggingInfo(), Root->ProjectDebuggingInfo());
  Proxy->ProjectInfoActionPersistValue("{A}", "n", "1");
  EXPECT_EQ(Root->ProjectInfoActionRetrieveValue("{A}", "n"), "1");

  auto asProject = std::static_pointer_cast<IKWProject>(Proxy);
  auto proxyIntf = Supports<IKWProjectProxy>(asProject);
  ASSERT_TRUE(proxyIntf);
  EXPECT_EQ(proxyIntf->RootProject(), Root);
  EXPECT_EQ(Supports<IKWProjectProxy>(std::static_pointer_cast<IKWProject>(Root)), nullptr);

  const int rootCount = Root->GetMyRefCount();
  const int proxyCount = Proxy->GetMyRefCount();
  auto extra = Proxy;
  EXPECT_EQ(Proxy->GetMyRefCount(), proxyCount + 1);
  EXPECT_EQ(Root->GetMyRefCount(), rootCount) << "its own count, not the root's";
}

TEST_F(ProjectProxyTest, ResetReachesBothLists) {
  auto rootObject = std::make_shared<TCountingObject>("R", "ListObject");
  auto proxyObject = std::make_shared<TCountingObject>("P", "ListObject");
  Root->GetProjectObjectService()->RegisterObject(rootObject);
  Proxy->GetProjectObjectService()->RegisterObject(proxyObject);
  Proxy->ResetProjectObjects();
  EXPECT_EQ(rootObject->Resets, 1);
  EXPECT_EQ(proxyObject->Resets, 1);
}

TEST_F(ProjectProxyTest, RootObjectsAreTakenAndGivenBackThroughTheProxy) {
  auto rootObject = std::make_shared<TCountingObject>("Shared", "ListObject");
  Root->GetProjectObjectService()->RegisterObject(rootObject);
  auto service = Proxy->GetProjectObjectService();
  auto held = service->AquireProjectObject("shared", "ListObject");
  EXPECT_EQ(held, rootObject);
  auto rootList = std::dynamic_pointer_cast<TKWProjectObjectList>(Root->GetProjObjListPriv());
  ASSERT_TRUE(rootList);
  EXPECT_EQ(rootList->LockRefCount("Shared", "ListObject"), 1);

  // Only the holder gives it back: another thread's release is refused.
  std::thread([&] { service->ReleaseObject(held); }).join();
  EXPECT_EQ(rootList->LockRefCount("Shared", "ListObject"), 1);

  service->ReleaseObject(held);
  EXPECT_EQ(rootList->LockRefCount("Shared", "ListObject"), 0);
  service->ReleaseObject(held); // a second release gives up nothing
  EXPECT_EQ(rootList->LockRefCount("Shared", "ListObject"), 0);
  bool taken = false;
  std::thread([&] {
    auto again = service->AquireProjectObject("Shared", "ListObject");
    taken = again == rootObject;
    service->ReleaseObject(again);
  }).join();
  EXPECT_TRUE(taken) << "free for another thread";
}

TEST_F(ProjectProxyTest, TheProxyKeepsTheRootAlive) {
  std::weak_ptr<TKWProject> weak = Root;
  Root.reset();
  ASSERT_FALSE(weak.expired());
  EXPECT_EQ(Proxy->RootProject(), weak.lock());
  Proxy.reset();
  EXPECT_TRUE(weak.expired());
}

TEST_F(ProjectProxyTest, ExpressionsNameTheProjectsPropertySetsAndFileSets) {
  auto version = MakeObject<TKWWin32VersionNumberPropertySetObject>();
  version->Set_Name("Version");
  version->SetPropertyAsString("MajorVersion", "4", true);
  Root->GetProjectObjectService()->RegisterObject(version);
  Root->GetProjectObjectService()->RegisterObject(NewFileSet("Sources"));
  auto expand = [](const std::shared_ptr<IKWProject>& project, const std::string& text) {
    return TExpressionExpander::ExpandExpression(project, project->GetVariables(), text, true);
  };
  EXPECT_EQ(expand(Root, "v%Version.MajorVersion%/%Sources.Count%"), "v4/0");
  EXPECT_EQ(expand(Proxy, "v%Version.MajorVersion%/%Sources.Count%"), "v4/0") << "root objects through the proxy";

  auto own = MakeObject<TKWWin32VersionNumberPropertySetObject>();
  own->Set_Name("Version");
  own->SetPropertyAsString("MajorVersion", "9", true);
  Proxy->GetProjectObjectService()->RegisterObject(own);
  EXPECT_EQ(expand(Proxy, "%Version.MajorVersion%"), "9");
  EXPECT_EQ(expand(Root, "%Version.MajorVersion%"), "4");
}

TEST_F(ProjectProxyTest, ActionsOfAListClonedUnderTheProxyDefineObjectsInIt) {
  auto list = Root->GetActionLists()->GetStartActionList();
  auto action = AddAction<TPlainAction>(list->GetRootAction(), "defines a file set");
  EXPECT_EQ(action->GetProject(), Root);

  auto copy = list->Clone(Proxy->SharedAs<ISerializable>(), Root->GetVariables());
  auto copied = copy->FindActionByDescription("defines a file set");
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->GetProject(), std::static_pointer_cast<IKWProject>(Proxy));
  copied->GetProjectObjectService()->RegisterObject(NewFileSet("Scratch"));
  EXPECT_NE(Proxy->GetFileSetByName("Scratch"), nullptr);
  EXPECT_EQ(Root->GetFileSetByName("Scratch"), nullptr);
  EXPECT_EQ(action->GetProjectObjectService(), Root->GetProjectObjectService());
}
