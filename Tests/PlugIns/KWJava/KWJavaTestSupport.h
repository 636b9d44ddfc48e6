#pragma once
// What the Java package's tests share: the package registered once in this process with its
// option files in a temporary folder and an empty JVM folder (nothing of this machine is
// detected), and a JDK list that each test sets.
#include "Core/Utils/TempFolder.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Packages/KWJava/KWAnt.h"
#include "Packages/KWJava/KWJDKOptions.h"
#include "Packages/KWJava/KWJavaCompiler.h"
#include "Packages/KWJava/KWJavaReg.h"
#include "Support/ToolActionTest.h"

namespace KWJavaTest {

namespace fs = std::filesystem;
using namespace Orvel;
using namespace Orvel::KWJava;
using Orvel::Testing::ReadFile;
using Orvel::Testing::WriteFile;

inline fs::path ProcessFolder() {
  static const KWTest::TProcessFolder folder("kwjava-");
  return folder.Path();
}

inline void RegisterOnce() {
  static bool done = [] {
    fs::create_directories(ProcessFolder() / "jvm");
    ::setenv("KW_JVM_FOLDER", (ProcessFolder() / "jvm").c_str(), 1);
    ::setenv("KW_JAVAC_LINK", (ProcessFolder() / "no-javac").c_str(), 1);
    Orvel::Testing::StartCoreWithOptionsIn(ProcessFolder());
    auto context = std::make_shared<TPackageLoadContext>(false);
    RegisterPackage(context.get());
    return true;
  }();
  ASSERT_TRUE(done);
}

inline TJDKInfoRef NewJDK(const std::string& name, const std::string& home, const std::string& compilerType,
                          const std::string& classPath = {}, bool isDefault = false) {
  auto jdk = MakeObject<TJDKInfo>();
  jdk->setName(name);
  jdk->setJDKDir(home);
  jdk->SetCompilerType(compilerType);
  jdk->setClassPath(classPath);
  jdk->SetIsDefault(isDefault);
  return jdk;
}

class TJavaTest : public Orvel::Testing::TPackageActionTest {
protected:
  void SetUp() override {
    RegisterOnce();
    MakeTestFolder(ProcessFolder());
    SetJDKs({});
  }
  void TearDown() override {
    SetJDKs({});
    RemoveTestFolder();
  }
  static void SetJDKs(const std::vector<TJDKInfoRef>& jdks) {
    auto options = JDKOptions();
    ASSERT_TRUE(options);
    options->Clear();
    for (const auto& jdk : jdks) options->AddJDK(jdk);
  }
  template <class T>
  std::shared_ptr<T> Make() {
    return MakeAction<T>();
  }
};

} // namespace KWJavaTest
