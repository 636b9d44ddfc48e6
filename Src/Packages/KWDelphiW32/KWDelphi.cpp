#include "Packages/KWDelphiW32/KWDelphi.h"

#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Packages/KWDelphiW32/KWDelphiIDEVariables.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"

namespace Orvel {

namespace {

int VersionOrdinal(const std::string& name) { return EnumInfoOf<TCompilerVersion>().ValueOf(name); }

} // namespace

std::string TDelphiGlobalWrapper::DelphiToKestrumCompilerVersionString(const std::string& value) {
  int v = VersionOrdinal(value);
  if (v < 0) return {};
  if (v < DelphiXE2) throw Exception("Invalid Delphi Compiler Version : " + value);
  switch (v) {
  case Delphi10Seattle: return "10.0";
  case Delphi10Berlin: return "10.1";
  case Delphi10Tokyo: return "10.2";
  default: break;
  }
  std::string rest = EnumName(static_cast<TCompilerVersion>(v)).substr(6);
  size_t underscore = rest.find('_');
  if (underscore != std::string::npos) rest[underscore] = '.';
  return rest;
}

int TDelphiGlobalWrapper::KestrumCompilerToDelphiCompilerVersion(const std::string& value) {
  if (value == "10.0") return Delphi10Seattle;
  if (value == "10.1") return Delphi10Berlin;
  if (value == "10.2") return Delphi10Tokyo;
  if (value == "10.3") return Delphi10_3;
  if (value == "10.4") return Delphi10_4;
  return VersionOrdinal("Delphi" + value);
}

int TDelphiGlobalWrapper::StringToDelphiCompilerVersion(const std::string& value) { return VersionOrdinal(value); }

int TDelphiGlobalWrapper::StringToDelphiPlatform(const std::string& value) {
  return EnumInfoOf<TPlatform>().ValueOf(value);
}

ORVEL_DEFINE_CLASS(TDelphiGlobalWrapper, b) {
  b.Method("DelphiToKestrumCompilerVersionString", &TDelphiGlobalWrapper::DelphiToKestrumCompilerVersionString)
      .Params({"value"});
  b.Method("KestrumCompilerToDelphiCompilerVersion", &TDelphiGlobalWrapper::KestrumCompilerToDelphiCompilerVersion)
      .Params({"value"});
  b.Method("StringToDelphiCompilerVersion", &TDelphiGlobalWrapper::StringToDelphiCompilerVersion).Params({"value"});
  b.Method("StringToDelphiPlatform", &TDelphiGlobalWrapper::StringToDelphiPlatform).Params({"value"});
}

} // namespace Orvel

namespace Orvel::KWDelphi {

void RegisterActions(IPackageLoadContext* context) {
  InitSystemVariables(context);
  // The compile action, its editors and its script methods come with the action.
  auto scripting = CoreScriptingService();
  const std::pair<const char*, int> constants[] = {{"mfNone", 0},        {"mfSegments", 1},     {"mfPublics", 2},
                                                   {"mfDetailed", 3},    {"fa1", 0},            {"fa2", 1},
                                                   {"fa4", 2},           {"fa8", 3},            {"loGenerateDCU", 0},
                                                   {"loGenerateCOBJ", 1}, {"loGenerateCPlusObj", 2}};
  for (const auto& [name, value] : constants) scripting->RegisterConstant(name, Variant(value));
}

} // namespace Orvel::KWDelphi
