/*
 * Reads the attributes of an AssemblyInfo file and copies them into the properties of the same
 * name in a property set. The scanner calls back once per attribute, and the callbacks gather
 * name=value lines in FValues. Only after the whole file is read are the lines assigned, so a scan
 * that fails changes no property. FValues exists just for the length of one DoPropertySetOperation
 * call.
 */
#include "Packages/KWDotNetFrameWork/KWAssemblyInfoToPropertySetAction.h"

#include <regex>

#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Packages/KWDotNetFrameWork/KWDotNetTypes.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TAssemblyInfoToPropSetAction, b) {
  using C = TAssemblyInfoToPropSetAction;
  KWActionInfo(b, "PropertySet load from AssemblyInfo");
  b.ClassAttr<SerializeAsAttribute>("action.propertyset.loadfrom.assemblyinfo");
  b.Prop("AssemblyInfoPath", &C::FAssemblyInfoPath);
  b.Prop("FailIncompleteVersion", &C::FFailIncompleteVersion).Default(true);
  b.Prop("FailNoProperties", &C::FFailNoProperties).Default(true);
}

const TClassInfo* AssemblyInfoToPropSetActionClass() { return &TAssemblyInfoToPropSetAction::StaticClassInfo(); }

TAssemblyInfoToPropSetAction::TAssemblyInfoToPropSetAction() = default;
TAssemblyInfoToPropSetAction::~TAssemblyInfoToPropSetAction() = default;

std::string TAssemblyInfoToPropSetAction::GetFormattedDescription() const {
  return "Load [ " + FAssemblyInfoPath + " ] to [ " + GetPropertySetName() + " ]";
}

bool TAssemblyInfoToPropSetAction::DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) {
  FValues = std::make_unique<TStringList>();
  // Its destructor drops the values on every way out, including an exception from reading or
  // assigning.
  struct TRelease {
    std::unique_ptr<TStringList>& Values;
    ~TRelease() { Values.reset(); }
  } release{FValues};
  ReadAssemblyInfoFile();
  AssignToPropertySet(*propertySet);
  return true;
}

void TAssemblyInfoToPropSetAction::ReadAssemblyInfoFile() {
  std::string path;
  try {
    path = ExpandExpression(FAssemblyInfoPath, true);
  } catch (const std::exception& e) {
    throw EFailAction(std::string("Could not expand AssemblyInfo Path : ") + e.what());
  }
  if (!KWDotNetUtils::FileExists(path)) throw EFailAction("AssemblyInfo file not found : " + path);
  SendMessage("Scanning AssemblyInfo file " + path, TStatusTag::Information);
  auto updater = MakeObject<TOrvelAssemblyInfo>();
  // The action itself receives the entries. The callback is taken back on both the normal and the
  // failing path, so the scanner does not hold it beyond the scan.
  updater->SetCallBack(std::dynamic_pointer_cast<IOrvelAssemblyInfoCallBack>(Self()));
  try {
    updater->ProcessFile(path, false, true, false);
  } catch (...) {
    updater->SetCallBack(nullptr);
    throw;
  }
  updater->SetCallBack(nullptr);
  // MajorVersion comes from the AssemblyVersion attribute; the file version is stored as
  // FileMajorVersion and does not satisfy this test.
  if (FFailIncompleteVersion && FValues->IndexOfName("MajorVersion") < 0)
    throw EFailAction("No AssemblyVersion attribute was found.");
}

void TAssemblyInfoToPropSetAction::AssemblyInfoProcessMessage(const std::string& text) {
  SendMessage(text, TStatusTag::Information);
}

void TAssemblyInfoToPropSetAction::AssemblyInfoProcessEntry(const std::string&, const std::string& entryName,
                                                            std::string& value) {
  // The lazy group leaves an optional "Attribute" ending out of the name: both "AssemblyTitle" and
  // "AssemblyTitleAttribute" give "Title".
  static const std::regex attribute("^Assembly(.+?)(?:Attribute)?$");
  std::smatch m;
  // Entries are ignored outside a running operation, when FValues is null, and when the name does
  // not start with "Assembly".
  if (!FValues || entryName.find("Assembly") == std::string::npos || !std::regex_match(entryName, m, attribute)) return;
  const std::string suffix = m[1].str();
  if (suffix == "Version" || suffix == "VersionAttribute") ReadAssemblyVersion(value, false);
  else if (suffix == "FileVersion" || suffix == "FileVersionAttribute") ReadAssemblyVersion(value, true);
  else if (!suffix.empty()) FValues->Add(suffix + "=" + value);
}

// Splits a version into four values. With FFailIncompleteVersion off, missing parts become 0:
// "1.2" gives 1, 2, 0, 0. With it on, fewer than four numbers raise an error.
void TAssemblyInfoToPropSetAction::ReadAssemblyVersion(const std::string& value, bool fileVersion) {
  static const std::regex numbers("(\\d+)\\.(\\d+)\\.?(\\d+)?\\.?(\\d+)?", std::regex::icase);
  const std::string label = fileVersion ? "AssemblyFileVersion" : "AssemblyVersion";
  std::string text = StripQuotes(value);
  // Wildcards count as missing parts: "1.0.*" is cut to "1.0", which holds two numbers.
  for (size_t p; (p = text.find(".*")) != std::string::npos;) text.erase(p, 2);
  std::smatch m;
  if (!std::regex_search(text, m, numbers)) throw EFailAction("Unable to parse " + label + " string : " + value);
  int found = 0;
  for (size_t i = 1; i <= 4; ++i)
    if (m[i].matched) ++found;
  if (FFailIncompleteVersion && found < 4)
    throw EFailAction("Failing because " + label + " string is not a complete version number : " + value);
  const std::string prefix = fileVersion ? "File" : "";
  const char* names[] = {"MajorVersion", "MinorVersion", "BuildVersion", "RevisionVersion"};
  for (size_t i = 0; i < 4; ++i) FValues->Add(prefix + names[i] + "=" + (m[i + 1].matched ? m[i + 1].str() : "0"));
}

void TAssemblyInfoToPropSetAction::AssignToPropertySet(IPropertySet& set) {
  SendMessage("Assigning values to PropertySet " + set.Get_Name(), TStatusTag::Information);
  bool any = false;
  // Lines are applied in file order, so when an attribute occurs twice the later value stays.
  for (int i = 0; i < FValues->Count(); ++i) {
    const std::string name = FValues->Names(i), value = FValues->ValueFromIndex(i);
    // A value the set has no property for is skipped without a message.
    if (!set.HasProperty(name)) continue;
    any = true;
    SendMessage("Setting " + name + " to \"" + value + "\"", TStatusTag::Information);
    try {
      set.SetPropertyAsString(name, value, true);
    } catch (const std::exception& e) {
      // Properties set before the failing one keep their new values.
      throw EFailAction(std::string("Failed to set property : ") + e.what());
    }
  }
  if (any) return;
  // Reached only when no name matched; the option decides between failing the action and a
  // warning.
  if (FFailNoProperties) throw EFailAction("No properties were found to update.");
  SendMessage("Warning : No properties were found to update.", TStatusTag::Warning);
}

} // namespace Orvel
