// The .NET tools package loaded by an editor host: a process of its own, since the editor flag is
// set once per process. Each built action gets its pages in order, and the option objects their
// option page; a console host gets none of them (the package's own tests load it so).
#include <gtest/gtest.h>

#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/DesignSupport/Orvel.Core.PluginAPI.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.h"

using namespace Orvel;

namespace {

void LoadAsEditor() {
  static bool loaded = [] {
    SetIsIDE();
    InitCore();
    TCorePackageLoaderService loader;
    return loader.LoadPackage(std::string(KW_TEST_BIN_DIR) + "/KWDotNetFrameWork.so",
                              std::make_shared<TPackageLoadContext>(true)) != nullptr;
  }();
  ASSERT_TRUE(loaded);
}

// Each page's class name and tab caption.
std::vector<std::string> PagesOf(const char* stored) {
  std::vector<TPropertyPageClass> pages;
  ActionServiceInternal()->GetActionPages(TSerializationRegistry::FindClass(stored), pages);
  std::vector<std::string> names;
  for (auto* page : pages) {
    auto object = page->CreateInstance();
    auto* asPage = dynamic_cast<IPropertyPage*>(object.get());
    names.push_back(std::string(page->Name()) + " (" + (asPage ? asPage->PageName() : "no page") + ")");
  }
  return names;
}

TEST(DotNetEditorHost, ActionsGetTheirPagesInOrderAndOptionObjectsTheirOptionPage) {
  LoadAsEditor();
  const struct {
    const char* Action;
    std::vector<std::string> Pages;
  } cases[] = {
      {"action.assemblyinfo.update", {"TAssemblyInfoUpdaterFrame (Options)", "TAssemblyInfoUpdaterEntriesFrame (Attributes)"}},
      {"action.propertyset.loadfrom.assemblyinfo", {"TAssemblyInfoToPropSetFrame (PropertySet from AssemblyInfo)"}},
      {"action.msbuild.execute", {"TMSBuildProjectFrame (MS Build)", "TMSBuildPropertyFrame (Project Properties)"}},
      {"action.nunit.execute", {"TNUnitActionFrame (NUnit Files)", "TNUnitActionOptionFrame (NUnit Options)"}},
      {"action.dotnet.csproj", {"TProjectCompilerFrame (C# Project)"}},
      {"action.vb.net.project", {"TVBProjPropertyPage (VB.NET Project)"}},
      {"action.dotnet.jsharp.proj", {"TJSharpPropertyPage (J# Project)"}},
      {"action.dotnet.comreference.fix", {"TDotNetComRefFrame (Options)"}},
      {"action.dotnet.asp.net.compiler",
       {"TASPNetCompilerFrame (Compiler Options)", "TASPNetTargetFrame (Target)", "TASPNetStrongNameFrame (Strong Name)"}},
      {"action.dotnet.mage", {"TKWMageActionFrame (Mage Options)", "TKWMageModeFrame (Manifest Options)"}},
      {"action.ndoc.execute", {"TNDOCFrame (NDoc Options)", "TNDocDocumenterFrame (Documenter)"}},
      {"action.dotnet.resgen", {"TResGenFrame (Resources)", "TResGenInputFrame (Input Files)"}},
      {"action.fxcop",
       {"TFrameFxCopTargets (Targets)", "TFrameFxCopRules (Rules)", "TFrameFxCopOptions (Options)",
        "TFrameFxCopTypesAndMembers (Types and Members)", "TFrameFxCopAdditional (Directories and Imports)"}},
      {"action.dotfuscator.execute", {"TDotfuscatorFrame (Settings)"}},
      {"action.demeanor.execute", {"TDemeanorPEFrame (Settings)", "TDemeanorExcludeFrame (Excluded Types and Members)"}},
      {"action.xenocode.execute", {"TXenoCodeFrame (Settings)", "TXenoCodeOptFrame (Options)"}},
      {"action.dotnet.ngen.install", {"TNGen20AssemblyFrame (Assembly)", "TNGen20OptionsFrame (Options)"}},
      {"action.dotnet.ngen.uninstall", {"TNGen20AssemblyFrame (Assembly)", "TNGen20OptionsFrame (Options)"}},
      {"action.dotnet.ngen.update", {"TNGen20UpdateFrame (Options)"}},
      {"action.sandcastle.xsltransform",
       {"TSandCastleXslTransformFrame (XslTransform Options)", "TSandCastleXslTransformArgumentsFrame (Arguments)"}},
      {"action.sandcastle.buildassembler", {"TSandCastleBuildAssemblerFrame (BuildAssembler Options)"}},
      {"action.sandcastle.mrefbuilder",
       {"TSandCastleMRefBuilderFrame (Input && Output)", "TSandCastleMRefBuilderOptionsFrame (Options)"}},
      {"action.dotnet.msil.assember", {"TMSILAssemblerFrame (Assembly Source)"}},
      {"action.dotnet.regsvcs.execute",
       {"TRegSvcsFrame (Regsvcs Options)", "TDotNetToolGenericVersionFrame (Framework Version)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(PagesOf(c.Action), c.Pages) << c.Action;

  const struct {
    const char* Options;
    const char* Page;
  } options[] = {{"NUnit", "TNUnitOptionsFrame"}, {"NDoc", "TNDocOptionsFrame"}, {"FxCop", "TFxCopOptionsFrame"},
                    {"Dotfuscator", "TDotfuscatorOptionsFrame"}, {"Demeanor", "TDemeanorOptionsFrame"},
                    {"XenoCode", "TXenoCodeOptionsFrame"}, {"SandCastle", "TSandCastleOptionsFrame"}};
  for (const auto& o : options) {
    std::vector<std::string> optionPages;
    for (int i = 0; i < OptionsDef()->GetOptionInfoCount(); ++i)
      if (OptionsDef()->GetOptionInfo(i)->OptionClass.Name == o.Options)
        for (auto* page : OptionsDef()->GetOptionInfo(i)->PageClasses()) optionPages.push_back(page->Name());
    EXPECT_EQ(optionPages, std::vector<std::string>{o.Page}) << o.Options;
  }
}

} // namespace
