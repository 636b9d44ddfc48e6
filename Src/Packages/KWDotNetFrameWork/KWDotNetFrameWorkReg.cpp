/*
 * Makes the package's actions, their editor pages, scripting constants and options known to the
 * host. Two static tables drive it: kRows lists the actions and kPageRows ties property pages to
 * them by position. KWRegister asks the load context whether the host is an editor and passes the
 * answer to Register, which walks the rows in a fixed order and slips option and scripting
 * registrations in between. Positions count from 1 and are written out as plain numbers in both
 * kPageRows and Register, so inserting, removing or moving a row in kRows means renumbering both.
 */
#include "Packages/KWDotNetFrameWork/KWDotNetFrameWorkReg.h"

#include <iterator>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Packages/KWDotNetFrameWork/KWASPNetCompilerAction.h"
#include "Packages/KWDotNetFrameWork/KWAssemblyInfoFrames.h"
#include "Packages/KWDotNetFrameWork/KWCSharpCompilerAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetALAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetASPdotNETIISRegAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetComRefAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetCompilerFrames.h"
#include "Packages/KWDotNetFrameWork/KWDotNetGACAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetLanguagePages.h"
#include "Packages/KWDotNetFrameWork/KWDotNetMageAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetProjectCompilers.h"
#include "Packages/KWDotNetFrameWork/KWDotNetRegSvcsAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetRegasmAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetSDKToolFrames.h"
#include "Packages/KWDotNetFrameWork/KWDotNetSNAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetTLBExpAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetTLBImpAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolFrames2.h"
#include "Packages/KWDotNetFrameWork/KWDotNetTypes.h"
#include "Packages/KWDotNetFrameWork/KWDotfuscatorOptions.h"
#include "Packages/KWDotNetFrameWork/KWFxCopAction.h"
#include "Packages/KWDotNetFrameWork/KWFxCopFrames.h"
#include "Packages/KWDotNetFrameWork/KWFxCopOptions.h"
#include "Packages/KWDotNetFrameWork/KWJSharpDotNetCompilerAction.h"
#include "Packages/KWDotNetFrameWork/KWMSBuildAction.h"
#include "Packages/KWDotNetFrameWork/KWMSBuildFrames.h"
#include "Packages/KWDotNetFrameWork/KWMSILAssembler.h"
#include "Packages/KWDotNetFrameWork/KWNAnt.h"
#include "Packages/KWDotNetFrameWork/KWNAntFrames.h"
#include "Packages/KWDotNetFrameWork/KWNAntOptions.h"
#include "Packages/KWDotNetFrameWork/KWNDocAction.h"
#include "Packages/KWDotNetFrameWork/KWNDocFrames.h"
#include "Packages/KWDotNetFrameWork/KWNDocOptions.h"
#include "Packages/KWDotNetFrameWork/KWNGen20Actions.h"
#include "Packages/KWDotNetFrameWork/KWNUnitAction.h"
#include "Packages/KWDotNetFrameWork/KWNUnitFrames.h"
#include "Packages/KWDotNetFrameWork/KWNUnitOptions.h"
#include "Packages/KWDotNetFrameWork/KWObfuscatorActions.h"
#include "Packages/KWDotNetFrameWork/KWObfuscatorFrames.h"
#include "Packages/KWDotNetFrameWork/KWResgenAction.h"
#include "Packages/KWDotNetFrameWork/KWSandCastleActions.h"
#include "Packages/KWDotNetFrameWork/KWSandCastleOptions.h"
#include "Packages/KWDotNetFrameWork/KWVBDotNetCompilerAction.h"
#include "Packages/KWDotNetFrameWork/KWXenoCodeAction.h"
#include "Packages/KWDotNetFrameWork/KWXenoCodeOptions.h"
#include "Packages/KWDotNetFrameWork/Orvel.MSBuild.Locator.h"

namespace Orvel::KWDotNetFrameWorkReg {

namespace {

// Wraps the class info lookup in a plain function whose address fits the Class field of a row. The
// tables can thus be built from constants, and StaticClassInfo is not called until the row or its
// pages are registered.
template <class T>
const TClassInfo* ClassOf() {
  return &T::StaticClassInfo();
}

// The two categories that recur most in kRows; the other categories are spelled out in their rows.
// ".Net Tools" and "Build Tools" are different categories, so a row has to use the exact text of
// the group it belongs to.
constexpr const char* kCompilers = "Compilers";
constexpr const char* kTools = ".Net Tools";

// A row's place is its identity: the first entry is row 1 and TRegsvcsAction, the last, is row 43.
// RegisterRow hands on category, class and icon but does not read the class name, which is only
// there for callers of ActionRows. An icon may serve several rows, as "CSHARP" does for the file
// and the project compiler.
const TActionRow kRows[] = {
    {kCompilers, "TKWAssemblyInfoUpdaterAction", "ASSEMBLYUPATER", &AssemblyInfoUpdaterActionClass},
    {"Property Sets", "TAssemblyInfoToPropSetAction", "ASSEMBLYINFOPROPSET", &AssemblyInfoToPropSetActionClass},
    {kCompilers, "TKWCSharpCompilerAction", "CSHARP", &ClassOf<TKWCSharpCompilerAction>},
    {kCompilers, "TKWCSProjCompilerAction", "CSHARP", &ClassOf<TKWCSProjCompilerAction>},
    {kCompilers, "TKWVBDotNetCompilerAction", "VBDOTNET", &ClassOf<TKWVBDotNetCompilerAction>},
    {kCompilers, "TKWVBProjCompilerAction", "VBDOTNET", &ClassOf<TKWVBProjCompilerAction>},
    {kCompilers, "TKWJSharpCompilerAction", "JSHARP", &ClassOf<TKWJSharpCompilerAction>},
    {kCompilers, "TKWJSProjCompilerAction", "JSHARP", &ClassOf<TKWJSProjCompilerAction>},
    {kTools, "TKWMageAction", "MAGEICON", &ClassOf<TKWMageAction>},
    {kTools, "TSNGenerateKeyPair", "GENKEYPAIR", &ClassOf<TSNGenerateKeyPair>},
    {kTools, "TSNVerifyAssembly", "VERIFYSN", &ClassOf<TSNVerifyAssembly>},
    {kTools, "TSNInstallKeyPair", "INSTALLKEY", &ClassOf<TSNInstallKeyPair>},
    {kTools, "TSNExtractPublicKey", "EXTRACTKEY", &ClassOf<TSNExtractPublicKey>},
    {kTools, "TSNResignAssembly", "RESIGNASS", &ClassOf<TSNResignAssembly>},
    {kTools, "TTLBImportAction", "RUNTLBIMPORT", &ClassOf<TTLBImportAction>},
    {kTools, "TTLBExportAction", "RUNTLBEXPORT", &ClassOf<TTLBExportAction>},
    {kTools, "TSNGenericSN", "RUNSN", &ClassOf<TSNGenericSN>},
    {kTools, "TALGenericAL", "RUNAL", &ClassOf<TALGenericAL>},
    {"Build Tools", "TMSBuildAction", "MSBUILDICON", &ClassOf<TMSBuildAction>},
    {kCompilers, "TKWBorlandCSBuilderProjCompilerAction", "BDSPROJ", &ClassOf<TKWBorlandCSBuilderProjCompilerAction>},
    {"Unit Testing", "TKWNUnitAction", "NUNIT", &ClassOf<TKWNUnitAction>},
    {"Build Tools", "TNAntAction", "NANTICON", &ClassOf<TNAntAction>},
    {"Help Compilers", "TKWNDocAction", "NDOCICON", &ClassOf<TKWNDocAction>},
    {kTools, "TKWResGenAction", "RESGEN", &ClassOf<TKWResGenAction>},
    {kTools, "TKWFxCopAction", "FXCOPICON", &ClassOf<TKWFxCopAction>},
    {"Obfuscation", "TKWDotfuscatorAction", "DotfuscatorICON", &ClassOf<TKWDotfuscatorAction>},
    {"Obfuscation", "TKWDemeanorAction", "DemeanorICON", &ClassOf<TKWDemeanorAction>},
    {"Obfuscation", "TKWXenoCodeAction", "XenoCodeICON", &ClassOf<TKWXenoCodeAction>},
    {kTools, "TKWDotNetComReferenceFixAction", "ASSEMBLYUPATER", &ClassOf<TKWDotNetComReferenceFixAction>},
    {kTools, "TKWNGen20InstallAction", "NGENINSTALL", &ClassOf<TKWNGen20InstallAction>},
    {kTools, "TKWNGen20UninstallAction", "NGENUNINSTALL", &ClassOf<TKWNGen20UninstallAction>},
    {kTools, "TKWNGen20UpdateAction", "NGENUPDATE", &ClassOf<TKWNGen20UpdateAction>},
    {"Help Compilers", "TKWSandCastleXslTransformAction", "SANDCASTLEXSL", &ClassOf<TKWSandCastleXslTransformAction>},
    {"Help Compilers", "TKWSandCastleBuildAssemblerAction", "SANDCASTLEBUILD", &ClassOf<TKWSandCastleBuildAssemblerAction>},
    {"Help Compilers", "TKWSandCastleMRefBuilderAction", "SANDCASTLEMREF", &ClassOf<TKWSandCastleMRefBuilderAction>},
    {kTools, "TKWMSILAssemblerAction", "MSILASSEMBLER", &ClassOf<TKWMSILAssemblerAction>},
    {kTools, "TASPIISRegGeneric", "RUNASPNETREGIIS", &ClassOf<TASPIISRegGeneric>},
    {kTools, "TASPNetCompilerAction", "ASPNETCOMPILER", &ClassOf<TASPNetCompilerAction>},
    {kTools, "TGACInstallAction", "GACINSTALL", &ClassOf<TGACInstallAction>},
    {kTools, "TGACUninstallAction", "GACUNINSTALL", &ClassOf<TGACUninstallAction>},
    {kTools, "TGACListAction", "GACLIST", &ClassOf<TGACListAction>},
    {kTools, "TKWRegasmAction", "RUNREGASM", &ClassOf<TKWRegasmAction>},
    {kTools, "TRegsvcsAction", "REGSVCS", &ClassOf<TRegsvcsAction>},
};

// The pages of a row, registered right after its class by an editor host.
struct TPageRow {
  // Position in kRows counted from 1, not an array index: 25 means kRows[24], the FxCop action.
  size_t Row;
  std::vector<TPropertyPageClass> (*Pages)();
};

using TPages = std::vector<TPropertyPageClass>;

// Each lambda captures nothing, so it converts to the plain function pointer in Pages, and the
// vector is built only when an editor host asks for it. A row may have several entries: 23 stands
// here twice, so the NDoc action gets its two pages through two separate calls. A page class may
// also serve several rows, as the NGen assembly and options pages do for 30 and 31.
const TPageRow kPageRows[] = {
    {1, [] { return TPages{ClassOf<TAssemblyInfoUpdaterFrame>(), ClassOf<TAssemblyInfoUpdaterEntriesFrame>()}; }},
    {2, [] { return TPages{ClassOf<TAssemblyInfoToPropSetFrame>()}; }},
    {3, [] {
       // The three file compilers, rows 3, 5 and 7, list their pages in the same sequence: main,
       // options, debugging, assemblies, resources. A page added to one language usually has a
       // counterpart to consider in the other two.
       return TPages{ClassOf<TCSharpCompilerMainFrame>(), ClassOf<TCSharpCompilerOptionsFrame>(),
                     ClassOf<TCSharpCompilerDebuggingFrame>(), ClassOf<TCSharpCompilerAssembliesFrame>(),
                     ClassOf<TCSharpCompilerResourcesFrame>()};
     }},
    {4, [] { return TPages{ClassOf<TProjectCompilerFrame>()}; }},
    {5, [] {
       return TPages{ClassOf<TVBDOTNETCompilerMainFrame>(), ClassOf<TVBDotNetCompilerOptionsFrame>(),
                     ClassOf<TVBDotNetDebuggingFrame>(), ClassOf<TVBDotNetCompilerAssembliesFrame>(),
                     ClassOf<TVBDotNetCompilerResourcesFrame>()};
     }},
    {6, [] { return TPages{ClassOf<TVBProjPropertyPage>()}; }},
    {7, [] {
       return TPages{ClassOf<TJSharpCompilerMainFrame>(), ClassOf<TJSharpCompilerOptionsFrame>(),
                     ClassOf<TJSharpCompilerDebuggingFrame>(), ClassOf<TJSharpCompilerAssembliesFrame>(),
                     ClassOf<TJSharpCompilerResourcesFrame>()};
     }},
    {8, [] { return TPages{ClassOf<TJSharpPropertyPage>()}; }},
    {9, [] { return TPages{ClassOf<TKWMageActionFrame>(), ClassOf<TKWMageModeFrame>()}; }},
    {10, [] { return TPages{ClassOf<TSNGenerateKeyPairFrame>()}; }},
    {11, [] { return TPages{ClassOf<TSNVerifySNFrame>()}; }},
    {12, [] { return TPages{ClassOf<TSNInstallKeyPairFrame>()}; }},
    {13, [] { return TPages{ClassOf<TSNExtractKeyFrame>()}; }},
    {14, [] { return TPages{ClassOf<TSNResignFrame>()}; }},
    {15, [] { return TPages{ClassOf<TTLBImportFrame>(), ClassOf<TTLBImportReferencesFrame>(), ClassOf<TTLBImportSNFrame>(),
                            ClassOf<TTLBImpLoggingFrame>()}; }},
    {16, [] { return TPages{ClassOf<TTLBExportFrame>()}; }},
    {17, [] { return TPages{ClassOf<TSNGenericFrame>()}; }},
    {18, [] { return TPages{ClassOf<TALGenericFrame>()}; }},
    {19, [] { return TPages{ClassOf<TMSBuildProjectFrame>(), ClassOf<TMSBuildPropertyFrame>()}; }},
    {20, [] { return TPages{ClassOf<TCSharpBuilderPropertyPage>()}; }},
    {21, [] { return TPages{ClassOf<TNUnitActionFrame>(), ClassOf<TNUnitActionOptionFrame>()}; }},
    {22, [] { return TPages{ClassOf<TNAntFrame>()}; }},
    {23, [] { return TPages{ClassOf<TNDOCFrame>()}; }},
    {23, [] { return TPages{ClassOf<TNDocDocumenterFrame>()}; }},
    {24, [] { return TPages{ClassOf<TResGenFrame>(), ClassOf<TResGenInputFrame>()}; }},
    {25, [] {
       return TPages{ClassOf<TFrameFxCopTargets>(), ClassOf<TFrameFxCopRules>(), ClassOf<TFrameFxCopOptions>(),
                     ClassOf<TFrameFxCopTypesAndMembers>(), ClassOf<TFrameFxCopAdditional>()};
     }},
    {26, [] { return TPages{ClassOf<TDotfuscatorFrame>()}; }},
    {27, [] { return TPages{ClassOf<TDemeanorPEFrame>(), ClassOf<TDemeanorExcludeFrame>()}; }},
    {28, [] { return TPages{ClassOf<TXenoCodeFrame>(), ClassOf<TXenoCodeOptFrame>()}; }},
    {29, [] { return TPages{ClassOf<TDotNetComRefFrame>()}; }},
    {30, [] { return TPages{ClassOf<TNGen20AssemblyFrame>(), ClassOf<TNGen20OptionsFrame>()}; }},
    {31, [] { return TPages{ClassOf<TNGen20AssemblyFrame>(), ClassOf<TNGen20OptionsFrame>()}; }},
    {32, [] { return TPages{ClassOf<TNGen20UpdateFrame>()}; }},
    {33, [] { return TPages{ClassOf<TSandCastleXslTransformFrame>(), ClassOf<TSandCastleXslTransformArgumentsFrame>()}; }},
    {34, [] { return TPages{ClassOf<TSandCastleBuildAssemblerFrame>()}; }},
    {35, [] { return TPages{ClassOf<TSandCastleMRefBuilderFrame>(), ClassOf<TSandCastleMRefBuilderOptionsFrame>()}; }},
    {36, [] { return TPages{ClassOf<TMSILAssemblerFrame>()}; }},
    {37, [] { return TPages{ClassOf<TASPdotNetIISInstallFrame>()}; }},
    {38, [] { return TPages{ClassOf<TASPNetCompilerFrame>(), ClassOf<TASPNetTargetFrame>(), ClassOf<TASPNetStrongNameFrame>()}; }},
    {39, [] { return TPages{ClassOf<TGACInstallFrame>()}; }},
    {40, [] { return TPages{ClassOf<TGACUninstallFrame>()}; }},
    {41, [] { return TPages{ClassOf<TGACListFrame>()}; }},
    {42, [] { return TPages{ClassOf<TKWRegasmActionFrame>()}; }},
    {43, [] { return TPages{ClassOf<TRegSvcsFrame>(), ClassOf<TDotNetToolGenericVersionFrame>()}; }},
};

// Set once at the top of Register and read by RegisterRow, which gets nothing but a row number. It
// has to hold the host's answer before the first row is registered, or the pages of that row would
// be left out.
bool gIsIDE = false;

// Registers one action and, in an editor host, its pages. Numbers start at 1; one beyond the end
// of the table is ignored, so with 43 rows a call with 44 does nothing.
void RegisterRow(size_t number) {
  if (number > std::size(kRows)) return;
  // Turns the position into an array index: row 1 is kRows[0].
  const auto& row = kRows[number - 1];
  // A row without a class function only holds its place, so it must be left before Class is called
  // below.
  if (!row.Class) return;
  // The class goes first, because the pages registered below refer to the same class info.
  ActionService()->RegisterActionClass(row.Category, row.Class(), row.Icon);
  // Outside an editor host the work ends here, so none of the page functions in kPageRows is ever
  // called.
  if (!gIsIDE) return;
  // Runs through the whole table instead of stopping at the first match, because a row can have
  // more than one entry. For row 23 this registers TNDOCFrame and then TNDocDocumenterFrame; a row
  // with no entry simply gets no pages.
  for (const auto& pages : kPageRows)
    if (pages.Row == number) ActionService()->RegisterActionPages(row.Class(), pages.Pages());
}

// Both ends are included: RegisterRows(2, 3) registers rows 2 and 3. When first is greater than
// last nothing happens.
void RegisterRows(size_t first, size_t last) {
  for (size_t i = first; i <= last; ++i) RegisterRow(i);
}

} // namespace

// Gives read access to the table without registering anything. The pointer refers to static
// storage, so the caller must not free it, and count tells how many entries may be read from it.
// Here the index starts at 0, unlike the row numbers used by Register.
const TActionRow* ActionRows(size_t& count) {
  count = std::size(kRows);
  return kRows;
}

// The calls below cover rows 1 to 43 once each, in ascending order, with the other registrations
// placed between them. When a call is split or a range is changed, check that no row is dropped or
// registered twice.
void Register(bool isIDE) {
  // Must come before the first RegisterRow, which reads the flag to decide about pages.
  gIsIDE = isIDE;
  auto scripting = CoreScriptingService();
  RegisterRow(1);
  // Scripts get these two methods on the assembly info class, not on the action of row 1 just
  // registered. Like the enumeration constants further down, they are registered for every host,
  // not just the editor.
  scripting->RegisterMethod(&AssemblyInfoClassInfo(), "AddEntry", "");
  scripting->RegisterMethod(&AssemblyInfoClassInfo(), "RemoveEntry", "");
  RegisterRows(2, 3);
  scripting->RegisterEnumConstants(EnumInfoOf<TDotNetDebugOptions>());
  scripting->RegisterEnumConstants(EnumInfoOf<TDotNetTarget>());
  scripting->RegisterEnumConstants(EnumInfoOf<TDotNetWarningLevels>());
  scripting->RegisterEnumConstants(EnumInfoOf<TMSBuildVersion>());
  RegisterRow(4);
  // The editor applies to the ProjectFile property of the C# project compiler alone, whose class
  // row 4 has just registered; the other project compilers get none here.
  if (isIDE)
    ActionService()->RegisterActionPropertyEditor(&typeid(std::string), &TKWCSProjCompilerAction::StaticClassInfo(),
                                                  "ProjectFile", &TKWCSharpProjectEditor::StaticClassInfo());
  RegisterRows(5, 20);
  // From here to row 28 the tools with options of their own follow one pattern: first the options,
  // then the row of the action. The flag is handed on, so each options unit decides for itself
  // what an editor host needs.
  KWNUnitOptions::RegisterOptions(isIDE);
  RegisterRow(21);
  KWNAntOptions::RegisterOptions(isIDE);
  RegisterRow(22);
  KWNDocOptions::RegisterOptions(isIDE);
  scripting->RegisterEnumConstants(EnumInfoOf<TNDocVersion>());
  RegisterRows(23, 24);
  KWFxCopOptions::RegisterOptions(isIDE);
  RegisterRow(25);
  KWDotfuscatorOptions::RegisterDotfuscatorOptions(isIDE);
  RegisterRow(26);
  // Dotfuscator and Demeanor share one options unit but have separate calls, so that each stands
  // directly before its own row, 26 and 27.
  KWDotfuscatorOptions::RegisterDemeanorOptions(isIDE);
  RegisterRow(27);
  KWXenoCodeOptions::RegisterOptions(isIDE);
  scripting->RegisterEnumConstants(EnumInfoOf<TXenoCodeVersion>());
  RegisterRows(28, 32);
  // The Sandcastle options are registered in two steps around rows 33 to 35: the options before
  // the three actions, the option pages after them.
  KWSandCastleOptions::RegisterOptions(isIDE);
  RegisterRows(33, 35);
  KWSandCastleOptions::RegisterOptionPages(isIDE);
  // Ends at the last row of the table. A row appended to kRows stays unregistered until this upper
  // bound is raised with it.
  RegisterRows(36, 43);
}

} // namespace Orvel::KWDotNetFrameWorkReg

using namespace Orvel;

// Does nothing on purpose: registration needs the load context, which only KWRegister receives.
KW_PACKAGE_EXPORT void Initialize() {}

// Pages, option pages and property editors are registered only for an editor host.
KW_PACKAGE_EXPORT void KWRegister(IPackageLoadContext* context) { KWDotNetFrameWorkReg::Register(context->GetIsIDE()); }
