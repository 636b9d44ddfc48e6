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

TEST(DotNetEditorHost, ActionsGetTheirPagesInOrderAndTheOptionsTheirPages) {
  LoadAsEditor();
  const struct {
    const char* Action;
    std::vector<std::string> Pages;
  } cases[] = {
      {"action.assemblyinfo.update", {"TAssemblyInfoUpdaterFrame (Options)", "TAssemblyInfoUpdaterEntriesFrame (Attributes)"}},
      {"action.propertyset.loadfrom.assemblyinfo", {"TAssemblyInfoToPropSetFrame (PropertySet from AssemblyInfo)"}},
      {"action.msbuild.execute", {"TMSBuildProjectFrame (MS Build)", "TMSBuildPropertyFrame (Project Properties)"}},
      {"action.nunit.execute", {"TNUnitActionFrame (NUnit Files)", "TNUnitActionOptionFrame (NUnit Options)"}},
      {"action.donet.csharp",
       {"TCSharpCompilerMainFrame (Files && Directories)", "TCSharpCompilerOptionsFrame (Options)",
        "TCSharpCompilerDebuggingFrame (Debugging)", "TCSharpCompilerAssembliesFrame (Assemblies)",
        "TCSharpCompilerResourcesFrame (Resources)"}},
      {"action.nant.execute", {"TNAntFrame (NAnt)"}},
      {"action.dotnet.csproj", {"TProjectCompilerFrame (C# Project)"}},
      {"action.vb.net",
       {"TVBDOTNETCompilerMainFrame (Files && Directories)", "TVBDotNetCompilerOptionsFrame (Options)",
        "TVBDotNetDebuggingFrame (Debugging)", "TVBDotNetCompilerAssembliesFrame (Assemblies)",
        "TVBDotNetCompilerResourcesFrame (Resources && Language)"}},
      {"action.vb.net.project", {"TVBProjPropertyPage (VB.NET Project)"}},
      {"action.dotnet.jsharp",
       {"TJSharpCompilerMainFrame (Files && Directories)", "TJSharpCompilerOptionsFrame (Options)",
        "TJSharpCompilerDebuggingFrame (Debugging)", "TJSharpCompilerAssembliesFrame (Assemblies)",
        "TJSharpCompilerResourcesFrame (Resources)"}},
      {"action.dotnet.jsharp.proj", {"TJSharpPropertyPage (J# Project)"}},
      {"action.borland.csharp.project", {"TCSharpBuilderPropertyPage (C# Builder Project)"}},
      {"action.dotnet.sn.keypair.generate", {"TSNGenerateKeyPairFrame (Generate Key Pair)"}},
      {"action.dotnet.sn.verify", {"TSNVerifySNFrame (Verify Strong Name)"}},
      {"action.dotnet.sn.keypair.install", {"TSNInstallKeyPairFrame (Install Key Pair)"}},
      {"action.dotnet.sn.publickey.extract", {"TSNExtractKeyFrame (Extract Public Key)"}},
      {"action.dotnet.sn.resign", {"TSNResignFrame (Re-sign Assembly)"}},
      {"action.dotnet.tlb.import",
       {"TTLBImportFrame (Files && Options)", "TTLBImportReferencesFrame (References)", "TTLBImportSNFrame (Strong Name)",
        "TTLBImpLoggingFrame (Logging)"}},
      {"action.dotnet.tlb.export", {"TTLBExportFrame (TLB Export Options)"}},
      {"action.dotnet.sn.execute", {"TSNGenericFrame (Run SN.EXE)"}},
      {"action.dotnet.al", {"TALGenericFrame (Run AL.EXE)"}},
      {"action.dotnet.comreference.fix", {"TDotNetComRefFrame (Options)"}},
      {"action.dotnet.aspnet.iis", {"TASPdotNetIISInstallFrame (ASP .Net IIS Install)"}},
      {"action.dotnet.gac.install", {"TGACInstallFrame (GAC Install)"}},
      {"action.dotnet.gac.uninstall", {"TGACUninstallFrame (GAC Uninstall)"}},
      {"action.dotnet.gac.list", {"TGACListFrame (GAC Download Cache)"}},
      {"action.dotnet.regasm", {"TKWRegasmActionFrame (Regasm Options)"}},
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
    std::vector<std::string> Pages;
  } optionCases[] = {{"NUnit", {"TNUnitOptionsFrame"}},           {"NAnt", {"TNAntOptionsFrame"}},
                     {"NDoc", {"TNDocOptionsFrame"}},             {"FxCop", {"TFxCopOptionsFrame"}},
                     {"Dotfuscator", {"TDotfuscatorOptionsFrame"}}, {"Demeanor", {"TDemeanorOptionsFrame"}},
                     {"XenoCode", {"TXenoCodeOptionsFrame"}},     {"SandCastle", {"TSandCastleOptionsFrame"}}};
  for (const auto& c : optionCases) {
    std::vector<std::string> optionPages;
    for (int i = 0; i < OptionsDef()->GetOptionInfoCount(); ++i)
      if (OptionsDef()->GetOptionInfo(i)->OptionClass.Name == c.Options)
        for (auto* page : OptionsDef()->GetOptionInfo(i)->PageClasses()) optionPages.push_back(page->Name());
    EXPECT_EQ(optionPages, c.Pages) << c.Options;
  }
}

} // namespace
