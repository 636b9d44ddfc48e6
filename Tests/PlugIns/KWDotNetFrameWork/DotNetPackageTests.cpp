// The package as a whole: every row that has its class registers in the table's order under the
// table's category, the option objects of the registered tools are there, and a project with one
// action of each registered type keeps them, under their stored names, through the text and the
// XML project formats.
#include "DotNetTestSupport.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Support/ProjectBuild.h"

namespace {

// Class is the key given to FindClassInfo. Category is the part before the slash in the
// "category/name" strings that the recorder holds.
struct TRegistered {
  std::string Class, Category;
};

// Used for the project being built and for the one read back, so both sides of a round trip are
// looked at from the same list: the start action list.
std::shared_ptr<IKWAction> RootOf(const std::shared_ptr<IKWProject>& project) {
  return project->GetActionLists()->GetStartActionList()->GetRootAction();
}

// All 43 rows, in the table's order.
std::vector<TRegistered> RegisteredRows() {
  const char* tools = ".Net Tools";
  const char* compilers = "Compilers";
  return {{"TKWAssemblyInfoUpdaterAction", compilers}, {"TAssemblyInfoToPropSetAction", "Property Sets"},
          {"TKWCSharpCompilerAction", compilers},      {"TKWCSProjCompilerAction", compilers},
          {"TKWVBDotNetCompilerAction", compilers},    {"TKWVBProjCompilerAction", compilers},
          {"TKWJSharpCompilerAction", compilers},      {"TKWJSProjCompilerAction", compilers},
          {"TKWMageAction", tools},          {"TSNGenerateKeyPair", tools},       {"TSNVerifyAssembly", tools},
          {"TSNInstallKeyPair", tools},      {"TSNExtractPublicKey", tools},      {"TSNResignAssembly", tools},
          {"TTLBImportAction", tools},       {"TTLBExportAction", tools},         {"TSNGenericSN", tools},
          {"TALGenericAL", tools},           {"TMSBuildAction", "Build Tools"},
          {"TKWBorlandCSBuilderProjCompilerAction", compilers}, {"TKWNUnitAction", "Unit Testing"},
          {"TNAntAction", "Build Tools"},    {"TKWNDocAction", "Help Compilers"}, {"TKWResGenAction", tools},          {"TKWFxCopAction", tools},
          {"TKWDotfuscatorAction", "Obfuscation"}, {"TKWDemeanorAction", "Obfuscation"}, {"TKWXenoCodeAction", "Obfuscation"},
          {"TKWDotNetComReferenceFixAction", tools},
          {"TKWNGen20InstallAction", tools}, {"TKWNGen20UninstallAction", tools}, {"TKWNGen20UpdateAction", tools},
          {"TKWSandCastleXslTransformAction", "Help Compilers"}, {"TKWSandCastleBuildAssemblerAction", "Help Compilers"},
          {"TKWSandCastleMRefBuilderAction", "Help Compilers"},
          {"TKWMSILAssemblerAction", tools}, {"TASPIISRegGeneric", tools},        {"TASPNetCompilerAction", tools},
          {"TGACInstallAction", tools},
          {"TGACUninstallAction", tools},    {"TGACListAction", tools},           {"TKWRegasmAction", tools},
          {"TRegsvcsAction", tools}};
}

TEST_F(DotNetTest, EveryBuiltRowRegistersInTableOrder) {
  // The expected names are built from this table and foreign names are filtered out below, so a
  // row dropped from the table would go unnoticed without this count.
  ASSERT_EQ(RegisteredRows().size(), 43u);
  std::vector<std::string> expected;
  for (const auto& row : RegisteredRows()) {
    // The classes are found by name in the class registry, so a class that is not built in shows
    // up here with its own name in the failure message.
    const TClassInfo* info = FindClassInfo(row.Class);
    ASSERT_TRUE(info) << row.Class;
    auto action = std::dynamic_pointer_cast<TKWAction>(info->CreateInstance());
    ASSERT_TRUE(action) << row.Class;
    // The shown name is asked of a fresh instance, so the table holds no display names. A row
    // becomes a string such as ".Net Tools/Serviced Components Installation Tool  [REGSVCS]".
    expected.push_back(row.Category + "/" + action->GetActionName());
  }
  std::vector<std::string> ours;
  // The recorder may hold names of other packages, so they are skipped, while the recorded order
  // is kept. A missing row makes the result shorter and a row registered twice makes it longer;
  // both fail the comparison, as does a swapped pair.
  for (const auto& name : gRecorder->Names)
    if (std::find(expected.begin(), expected.end(), name) != expected.end()) ours.push_back(name);
  EXPECT_EQ(ours, expected);
  Variant constant;
  // The value is read on the next line, so the lookup has to succeed first.
  ASSERT_TRUE(CoreScriptingService()->FindConstant("XenoCode2008", constant));
  EXPECT_EQ(constant.AsInteger(), 4);
  // The name of the serviced-components row has two blanks before its bracket.
  EXPECT_NE(std::find(expected.begin(), expected.end(), ".Net Tools/Serviced Components Installation Tool  [REGSVCS]"), expected.end());
  for (const auto& [category, name] : {std::pair<const char*, const char*>{"Unit Testing", "NUnit"}, {"Build Tools", "NAnt"}, {"Help Compilers", "NDoc"},
                                       {".Net Tools", "FxCop"}, {".Net Tools", "Dotfuscator"},
                                       {".Net Tools", "Demeanor"}, {".Net Tools", "XenoCode"}, {".Net Tools", "SandCastle"}})
    EXPECT_TRUE(OptionsService()->GetOptionsObject(category, name)) << name;
}

TEST_F(DotNetTest, AProjectWithOneActionOfEachTypeRoundTripsInBothFormats) {
  // The file name is all that the writer and the reader factory get besides the project, so the
  // extension is what tells the two formats apart.
  for (const std::string extension : {".kwp8", ".kwx8"}) {
    SCOPED_TRACE(extension);
    auto project = MakeObject<TKWProject>();
    auto root = RootOf(project);
    const auto rows = RegisteredRows();
    for (const auto& row : rows) {
      auto action = std::dynamic_pointer_cast<TKWAction>(FindClassInfo(row.Class)->CreateInstance());
      // The class name in the description makes each text different, so a description that ends up
      // on another action is noticed after loading.
      action->SetDescription("a " + row.Class);
      // Setting the parent is what puts the action into the tree; no other call here adds it to
      // the root. The children therefore stand in the order of the table.
      action->SetParent(root);
      action->SetRootObject(root->GetRootObject());
    }
    const std::string file = P("all" + extension);
    KWTest::WriteProjectFile(project, file);
    // The XML form is UTF-16: its ASCII names read once the zero bytes are gone.
    std::string text = ReadFile(file);
    std::erase(text, '\0');
    // A round trip would still pass if writer and reader both changed a stored name. Looking for
    // the literal text in the file catches that, and the spelling must match letter for letter,
    // since saved projects hold these strings.
    for (const char* stored : {"action.donet.csharp", "action.dotnet.msil.assember", "action.dotnet.sn.keypair.generate", "action.fxcop"})
      EXPECT_NE(text.find(stored), std::string::npos) << stored;
    auto loaded = TProjectReaderFactory::CreateReader(file)->LoadFromFile(file);
    ASSERT_TRUE(loaded);
    auto loadedRoot = RootOf(loaded);
    // This must stop the test on a mismatch, because the loop uses the child index to read from
    // the rows.
    ASSERT_EQ(loadedRoot->GetChildActionCount(), static_cast<int>(rows.size()));
    for (int i = 0; i < loadedRoot->GetChildActionCount(); ++i) {
      auto action = std::dynamic_pointer_cast<TKWAction>(loadedRoot->GetChildAction(i));
      ASSERT_TRUE(action);
      // Type and description are compared at the same index, so the order of the actions has to
      // survive as well as their content.
      EXPECT_EQ(action->ClassType().Name(), rows[i].Class);
      EXPECT_EQ(action->GetDescription(), "a " + rows[i].Class);
    }
  }
}

TEST_F(DotNetTest, ACertificatePasswordIsStoredEncrypted) {
  for (const std::string extension : {".kwp8", ".kwx8"}) {
    SCOPED_TRACE(extension);
    auto project = MakeObject<TKWProject>();
    auto root = RootOf(project);
    // The class the package registered (the test's own copy of the units is not).
    auto mage = std::dynamic_pointer_cast<TKWAction>(FindClassInfo("TKWMageAction")->CreateInstance());
    mage->SetParent(root);
    mage->SetRootObject(root->GetRootObject());
    // The property is set by name, so the test works on the general action type and needs no cast
    // to the registered class.
    SetPropAsString(*mage, "CertPassword", "pfx-s3cret");
    const std::string file = P("mage" + extension);
    KWTest::WriteProjectFile(project, file);
    std::string text = ReadFile(file);
    // Needed for the next check to mean anything: in UTF-16 a zero byte stands between the
    // letters, so the plain password would never be found even if it were written openly.
    std::erase(text, '\0');
    EXPECT_EQ(text.find("pfx-s3cret"), std::string::npos);
    // Without this, a writer that dropped the property altogether would satisfy the check above.
    EXPECT_NE(text.find("certpassword"), std::string::npos) << "stored, in its encrypted form";
    auto loaded = TProjectReaderFactory::CreateReader(file)->LoadFromFile(file);
    // The project was given a single action, so it is the first child of the loaded root.
    auto read = std::dynamic_pointer_cast<TKWAction>(RootOf(loaded)->GetChildAction(0));
    ASSERT_TRUE(read);
    // Reading must give back the clear text, so the stored form has to be reversible and not a
    // one-way digest.
    EXPECT_EQ(GetPropAsString(*read, "CertPassword"), "pfx-s3cret");
  }
}

} // namespace
