#include "Packages/KWDotNetFrameWork/KWDotNetFrameWorkReg.h"

#include <iterator>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Packages/KWDotNetFrameWork/KWAssemblyInfoFrames.h"
#include "Packages/KWDotNetFrameWork/KWCSharpCompilerAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetCompilerFrames.h"
#include "Packages/KWDotNetFrameWork/KWDotNetProjectCompilers.h"
#include "Packages/KWDotNetFrameWork/KWDotNetTypes.h"
#include "Packages/KWDotNetFrameWork/KWJSharpDotNetCompilerAction.h"
#include "Packages/KWDotNetFrameWork/KWMSBuildAction.h"
#include "Packages/KWDotNetFrameWork/KWMSBuildFrames.h"
#include "Packages/KWDotNetFrameWork/KWNUnitAction.h"
#include "Packages/KWDotNetFrameWork/KWNUnitFrames.h"
#include "Packages/KWDotNetFrameWork/KWNUnitOptions.h"
#include "Packages/KWDotNetFrameWork/KWVBDotNetCompilerAction.h"
#include "Packages/KWDotNetFrameWork/Orvel.MSBuild.Locator.h"

namespace Orvel::KWDotNetFrameWorkReg {

namespace {

template <class T>
const TClassInfo* ClassOf() {
  return &T::StaticClassInfo();
}

constexpr const char* kCompilers = "Compilers";
constexpr const char* kTools = ".Net Tools";

const TActionRow kRows[] = {
    {kCompilers, "TKWAssemblyInfoUpdaterAction", "ASSEMBLYUPATER", &AssemblyInfoUpdaterActionClass},
    {"Property Sets", "TAssemblyInfoToPropSetAction", "ASSEMBLYINFOPROPSET", &AssemblyInfoToPropSetActionClass},
    {kCompilers, "TKWCSharpCompilerAction", "CSHARP", &ClassOf<TKWCSharpCompilerAction>},
    {kCompilers, "TKWCSProjCompilerAction", "CSHARP", &ClassOf<TKWCSProjCompilerAction>},
    {kCompilers, "TKWVBDotNetCompilerAction", "VBDOTNET", &ClassOf<TKWVBDotNetCompilerAction>},
    {kCompilers, "TKWVBProjCompilerAction", "VBDOTNET", &ClassOf<TKWVBProjCompilerAction>},
    {kCompilers, "TKWJSharpCompilerAction", "JSHARP", &ClassOf<TKWJSharpCompilerAction>},
    {kCompilers, "TKWJSProjCompilerAction", "JSHARP", &ClassOf<TKWJSProjCompilerAction>},
    {kTools, "TKWMageAction", "MAGEICON", nullptr},
    {kTools, "TSNGenerateKeyPair", "GENKEYPAIR", nullptr},
    {kTools, "TSNVerifyAssembly", "VERIFYSN", nullptr},
    {kTools, "TSNInstallKeyPair", "INSTALLKEY", nullptr},
    {kTools, "TSNExtractPublicKey", "EXTRACTKEY", nullptr},
    {kTools, "TSNResignAssembly", "RESIGNASS", nullptr},
    {kTools, "TTLBImportAction", "RUNTLBIMPORT", nullptr},
    {kTools, "TTLBExportAction", "RUNTLBEXPORT", nullptr},
    {kTools, "TSNGenericSN", "RUNSN", nullptr},
    {kTools, "TALGenericAL", "RUNAL", nullptr},
    {"Build Tools", "TMSBuildAction", "MSBUILDICON", &ClassOf<TMSBuildAction>},
    {kCompilers, "TKWBorlandCSBuilderProjCompilerAction", "BDSPROJ", &ClassOf<TKWBorlandCSBuilderProjCompilerAction>},
    {"Unit Testing", "TKWNUnitAction", "NUNIT", &ClassOf<TKWNUnitAction>},
};

// The pages of a row, registered right after its class by an editor host.
struct TPageRow {
  size_t Row;
  std::vector<TPropertyPageClass> (*Pages)();
};

using TPages = std::vector<TPropertyPageClass>;

const TPageRow kPageRows[] = {
    {1, [] { return TPages{ClassOf<TAssemblyInfoUpdaterFrame>(), ClassOf<TAssemblyInfoUpdaterEntriesFrame>()}; }},
    {2, [] { return TPages{ClassOf<TAssemblyInfoToPropSetFrame>()}; }},
    {19, [] { return TPages{ClassOf<TMSBuildProjectFrame>(), ClassOf<TMSBuildPropertyFrame>()}; }},
    {21, [] { return TPages{ClassOf<TNUnitActionFrame>(), ClassOf<TNUnitActionOptionFrame>()}; }},
};

bool gIsIDE = false;

void RegisterRow(size_t number) {
  if (number > std::size(kRows)) return;
  const auto& row = kRows[number - 1];
  if (!row.Class) return;
  ActionService()->RegisterActionClass(row.Category, row.Class(), row.Icon);
  if (!gIsIDE) return;
  for (const auto& pages : kPageRows)
    if (pages.Row == number) ActionService()->RegisterActionPages(row.Class(), pages.Pages());
}

void RegisterRows(size_t first, size_t last) {
  for (size_t i = first; i <= last; ++i) RegisterRow(i);
}

} // namespace

const TActionRow* ActionRows(size_t& count) {
  count = std::size(kRows);
  return kRows;
}

void Register(bool isIDE) {
  gIsIDE = isIDE;
  auto scripting = CoreScriptingService();
  RegisterRow(1);
  scripting->RegisterMethod(&AssemblyInfoClassInfo(), "AddEntry", "");
  scripting->RegisterMethod(&AssemblyInfoClassInfo(), "RemoveEntry", "");
  RegisterRows(2, 3);
  scripting->RegisterEnumConstants(EnumInfoOf<TDotNetDebugOptions>());
  scripting->RegisterEnumConstants(EnumInfoOf<TDotNetTarget>());
  scripting->RegisterEnumConstants(EnumInfoOf<TDotNetWarningLevels>());
  scripting->RegisterEnumConstants(EnumInfoOf<TMSBuildVersion>());
  RegisterRow(4);
  if (isIDE)
    ActionService()->RegisterActionPropertyEditor(&typeid(std::string), &TKWCSProjCompilerAction::StaticClassInfo(),
                                                  "ProjectFile", &TKWCSharpProjectEditor::StaticClassInfo());
  RegisterRows(5, 20);
  KWNUnitOptions::RegisterOptions(isIDE);
  RegisterRow(21);
  // Rows 22 to 43 and their options come with the later parts of the package.
}

} // namespace Orvel::KWDotNetFrameWorkReg

using namespace Orvel;

KW_PACKAGE_EXPORT void Initialize() {}

// Pages, option pages and property editors are registered only for an editor host.
KW_PACKAGE_EXPORT void KWRegister(IPackageLoadContext* context) { KWDotNetFrameWorkReg::Register(context->GetIsIDE()); }
