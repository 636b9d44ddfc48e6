/*
 * Expands the selected paths and masks into one file list, then passes each file to a single
 * TOrvelAssemblyInfo that has this action as its callback. The entries to write are built again
 * before every file, so expressions and the version property set are read afresh each time. The
 * callbacks become the script events OnProcessFile and OnProcessEntry, and the second can replace
 * the value being written. The file list and the updater live only as long as Execute runs. The
 * first failure or a termination request ends the run with false, and files already processed are
 * not rolled back.
 */
#include "Packages/KWDotNetFrameWork/KWAssemblyInfoUpdaterAction.h"

#include <filesystem>

#include "Core/FileSets/Orvel.Core.FileSets.Scan.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Packages/KWDotNetFrameWork/KWDotNetTypes.h"

namespace Orvel {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOnProcessFile = "OnProcessFile";
constexpr const char* kOnProcessEntry = "OnProcessEntry";

// Accepts both slash styles; npos means that the path has no folder part.
size_t LastDelimiter(const std::string& path) { return path.find_last_of("/\\"); }

// The search resumes after the inserted text, so a replacement that contains the search text, such
// as A to AA, cannot loop for ever. An empty search text would match at every position, hence the
// early return.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
}

} // namespace

ORVEL_DEFINE_CLASS(TKWAssemblyInfoUpdaterAction, b) {
  using C = TKWAssemblyInfoUpdaterAction;
  KWActionInfo(b, "AssemblyInfo Updater");
  b.ClassAttr<SerializeAsAttribute>("action.assemblyinfo.update");
  b.Strings("Selection", &C::FSelection);
  b.Prop("BackupFiles", &C::FBackupFiles).Default(true);
  b.Prop("Recurse", &C::FRecurse);
  b.Strings("Attributes", &C::FAttributes);
  b.Prop("FullyQualifyPropSet", &C::FFullyQualifyPropSet);
  b.Prop("UpdateOnly", &C::FUpdateOnly);
  b.Prop("UpdateAssemblyVersion", &C::FUpdateAssemblyVersion);
  b.Prop("UpdateAssemblyFileVersion", &C::FUpdateAssemblyFileVersion);
  b.Prop("PropertySetForVersion", &C::FPropertySetForVersion);
}

const TClassInfo* AssemblyInfoUpdaterActionClass() { return &TKWAssemblyInfoUpdaterAction::StaticClassInfo(); }

TKWAssemblyInfoUpdaterAction::TKWAssemblyInfoUpdaterAction() { SetCanTerminate(true); }
TKWAssemblyInfoUpdaterAction::~TKWAssemblyInfoUpdaterAction() = default;

void TKWAssemblyInfoUpdaterAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  InitialiseScriptParams(AddScript(kOnProcessFile));
  InitialiseScriptParams(AddScript(kOnProcessEntry));
}

// The base class sets up every script first; only the two events of this action then get a
// parameter list of their own. RunEvent finds the parameters by these names, so both places must
// change together.
void TKWAssemblyInfoUpdaterAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  if (!script) return;
  const bool file = SameText(script->GetName(), kOnProcessFile);
  if (!file && !SameText(script->GetName(), kOnProcessEntry)) return;
  auto params = script->GetParams();
  // Drops what the base class or an earlier call put there, so that repeated initialisation does
  // not add the parameters twice.
  params->Clear();
  params->AddParam("Action", ptConst);
  params->AddParam("FileName", ptConst);
  if (file) {
    params->AddParam("AssemblyInfo", ptConst);
  } else {
    params->AddParam("EntryName", ptConst);
    // A var parameter, because AssemblyInfoProcessEntry reads it back after the script has run.
    params->AddParam("EntryValue", ptVar);
  }
}

// An event with no script, no parameters or only blank text counts as not run, which tells the
// caller to leave its own values alone. A value whose parameter the script does not declare is
// skipped.
bool TKWAssemblyInfoUpdaterAction::RunEvent(const std::string& name,
                                            const std::vector<std::pair<const char*, Variant>>& values) {
  auto script = GetScriptByName(name);
  if (!script || script->GetParams()->GetCount() == 0 || Trim(script->GetScript()).empty()) return false;
  auto params = script->GetParams();
  Variant self;
  if (auto scripting = CoreScriptingService()) scripting->WrapObject(std::dynamic_pointer_cast<IInterface>(Self()), false, self);
  if (auto p = params->GetParamByName("Action")) p->SetValue(self);
  for (const auto& [param, value] : values)
    if (auto p = params->GetParamByName(param)) p->SetValue(value);
  Variant result;
  ExecuteScript(name, result);
  // Clears the reference to this action, so the script's parameter does not go on pointing at it
  // after the event.
  if (auto p = params->GetParamByName("Action")) p->SetValue(Variant());
  return true;
}

void TKWAssemblyInfoUpdaterAction::OnProcessFile(const std::string& fileName, TOrvelAssemblyInfo& updater) {
  Variant wrapped;
  // The wrapper is made from the shared pointer, not from the reference passed in, so it is used
  // only when both are the same object. Otherwise the script receives an empty AssemblyInfo.
  if (auto scripting = CoreScriptingService(); scripting && FUpdater.get() == &updater)
    wrapped = scripting->GetDispatchWrapper(FUpdater, false);
  RunEvent(kOnProcessFile, {{"FileName", Variant(fileName)}, {"AssemblyInfo", wrapped}});
}

void TKWAssemblyInfoUpdaterAction::AssemblyInfoProcessMessage(const std::string& text) {
  SendMessage(text, TStatusTag::Information);
}

void TKWAssemblyInfoUpdaterAction::AssemblyInfoProcessEntry(const std::string& fileName, const std::string& entryName,
                                                            std::string& value) {
  if (!RunEvent(kOnProcessEntry,
                {{"FileName", Variant(fileName)}, {"EntryName", Variant(entryName)}, {"EntryValue", Variant(value)}}))
    return;
  // Takes over the parameter's value after the script has run, whether or not the script changed
  // it. The script is known to exist here, since RunEvent returned true.
  if (auto p = GetScriptByName(kOnProcessEntry)->GetParams()->GetParamByName("EntryValue")) value = p->GetValue().AsString();
}

bool TKWAssemblyInfoUpdaterAction::Execute() {
  FFileList.clear();
  // A stop request during the scan still makes BuildFileList return true with a partial list, so
  // the termination check below must come before any file is touched.
  if (!BuildFileList()) return false;
  if (GetTerminated()) return false;
  FUpdater = MakeObject<TOrvelAssemblyInfo>();
  FUpdater->SetCallBack(std::dynamic_pointer_cast<IOrvelAssemblyInfoCallBack>(Self()));
  // The updater holds this action as its callback: it goes at the end of the run, however the
  // run ends (a property set's text can raise), so the two never keep each other alive.
  struct TEndOfRun {
    TKWAssemblyInfoUpdaterAction& Action;
    ~TEndOfRun() {
      Action.FUpdater->SetCallBack(nullptr);
      Action.FUpdater.reset();
      Action.FFileList.clear();
    }
  } endOfRun{*this};
  for (const auto& file : FFileList) {
    SendMessage("Processing File : " + file, TStatusTag::Information);
    if (!AddEntriesToUpdater(*FUpdater)) return false;
    // Only errors raised by ProcessFile become messages here. An exception from
    // AddEntriesToUpdater leaves Execute, and endOfRun still cleans up on the way out.
    try {
      if (!FUpdater->ProcessFile(file, FBackupFiles, false, FUpdateOnly)) return false;
    } catch (const std::exception& e) {
      SendMessage("Could not update AssemblyInfo file.", TStatusTag::Error);
      SendMessage(e.what(), TStatusTag::Error);
      return false;
    }
    if (GetTerminated()) return false;
  }
  // Also reached with an empty list: masks that match nothing count as success.
  return true;
}

// A line without wildcards goes into the list as it stands, without a check that the file exists.
// Lines are not compared with each other, so a file named by two of them is processed twice. Empty
// lines are skipped, and an expression that cannot be expanded fails the whole list.
bool TKWAssemblyInfoUpdaterAction::BuildFileList() {
  for (int i = 0; i < FSelection.Count() && !GetTerminated(); ++i) {
    if (FSelection[i].empty()) continue;
    std::string line;
    if (!TryExpandExpression("Selection", FSelection[i], line, false)) return false;
    if (line.find_first_of("*?") == std::string::npos) {
      FFileList.push_back(line);
      continue;
    }
    // Only the last path part is the mask: "src/Assembly*.cs" gives "Assembly*.cs".
    const size_t cut = LastDelimiter(line);
    const std::string mask = cut == std::string::npos ? line : line.substr(cut + 1);
    ProcessWildCard(line, mask);
  }
  return true;
}

void TKWAssemblyInfoUpdaterAction::ProcessWildCard(const std::string& pattern, const std::string& mask) {
  const size_t cut = LastDelimiter(pattern);
  const std::string folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  // The error code overloads keep a folder that cannot be read from raising; its walk just ends,
  // and files found before that stay in the list.
  for (; !ec && it != fs::directory_iterator() && !GetTerminated(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Kept apart from ec, so an entry whose type cannot be read does not end the loop.
    std::error_code kind;
    // Links to folders are not followed, so a link cannot lead the walk out of the tree or round in a loop.
    if (it->is_directory(kind) && !it->is_symlink(kind)) {
      if (FRecurse) ProcessWildCard(folder + name + "/*", mask);
    } else if (MatchFileMask(mask, name)) {
      FFileList.push_back(folder + name);
    }
  }
}

// List attributes go in first and the property set versions last. A version attribute in the list
// gives way, with a warning, when the matching update option is on. Any expansion failure or
// missing property set returns false, which stops the run.
bool TKWAssemblyInfoUpdaterAction::AddEntriesToUpdater(TOrvelAssemblyInfo& updater) {
  for (int i = 0; i < FAttributes.Count(); ++i) {
    if (FAttributes[i].empty()) continue;
    std::string name, value;
    if (!TryExpandExpression("Attributes", FAttributes.Names(i), name, true)) return false;
    if (!TryExpandExpression("AttributeValue", FAttributes.ValueFromIndex(i), value, false)) return false;
    if (name == "AssemblyVersion" && FUpdateAssemblyVersion) {
      SendMessage("Warning: AssemblyVersion is specified as an attribute to update, and 'Update AssemblyVersion from "
                  "PropertySet' is also enabled. The attribute value will be ignored",
                  TStatusTag::Warning);
    } else if (name == "AssemblyFileVersion" && FUpdateAssemblyFileVersion) {
      SendMessage("Warning: AssemblyFileVersion is specified as an attribute to update, and 'Update AssemblyFileVersion "
                  "from PropertySet' is also enabled. The attribute value will be ignored",
                  TStatusTag::Warning);
    } else {
      // The quotes themselves are removed and only remembered as a flag: "Demo" in quotes is added
      // as Demo with quoted true, while a bare true is added with quoted false.
      const bool quoted = !value.empty() && (value[0] == '"' || value[0] == '\'');
      updater.AddEntry(name, StripQuotes(value), quoted);
    }
  }
  bool ok = true;
  if (FUpdateAssemblyVersion) ok = AddAssemblyVersionToUpdater(updater);
  if (ok && FUpdateAssemblyFileVersion) ok = AddAssemblyFileVersionToUpdater(updater);
  return ok;
}

// Looks the set up by name on each call and reports a missing one itself, so callers only have to
// return false on null.
std::shared_ptr<IPropertySet> TKWAssemblyInfoUpdaterAction::VersionPropertySet() {
  std::shared_ptr<IPropertySet> set;
  if (auto service = GetPropertySetService()) service->GetPropertySetByName(FPropertySetForVersion, set);
  if (!set) SendMessage("PropertySet not found : " + FPropertySetForVersion, TStatusTag::Error);
  return set;
}

bool TKWAssemblyInfoUpdaterAction::AddAssemblyVersionToUpdater(TOrvelAssemblyInfo& updater) {
  auto set = VersionPropertySet();
  if (!set) return false;
  SendMessage("Updating AssemblyVersion from Property Set \"" + FPropertySetForVersion + "\"", TStatusTag::Information);
  // The version is the text of the whole property set, added as a quoted value.
  updater.AddEntry(FFullyQualifyPropSet ? "System.Reflection.AssemblyVersion" : "AssemblyVersion", set->ToString(), true);
  return true;
}

bool TKWAssemblyInfoUpdaterAction::AddAssemblyFileVersionToUpdater(TOrvelAssemblyInfo& updater) {
  auto set = VersionPropertySet();
  if (!set) return false;
  const char* prefix = SameText(set->GetPropertyAsString("LinkFileVersion", false), "True") ? "" : "File";
  std::string version;
  for (const char* part : {"MajorVersion", "MinorVersion", "BuildVersion", "RevisionVersion"}) {
    if (!version.empty()) version += ".";
    version += set->GetPropertyAsString(std::string(prefix) + part, false);
  }
  SendMessage("Updating AssemblyFileVersion from Property Set \"" + FPropertySetForVersion + "\"", TStatusTag::Information);
  updater.AddEntry(FFullyQualifyPropSet ? "System.Reflection.AssemblyFileVersion" : "AssemblyFileVersion", version, true);
  return true;
}

// Handles both spellings of a reference, %name% and $(name), in attribute names and values alike,
// since it works on the whole line. The renames run in order on the same text, so a later one also
// sees what an earlier one inserted.
void TKWAssemblyInfoUpdaterAction::RenameVariableReference(const TStringList& renames) {
  for (int i = 0; i < FAttributes.Count(); ++i) {
    std::string line = FAttributes[i];
    for (int r = 0; r < renames.Count(); ++r) {
      const std::string from = renames.Names(r), to = renames.ValueFromIndex(r);
      ReplaceAll(line, "%" + from + "%", "%" + to + "%");
      ReplaceAll(line, "$(" + from + ")", "$(" + to + ")");
    }
    FAttributes.Put(i, line);
  }
}

// Collects every problem instead of stopping at the first, so the user sees them all at once.
bool TKWAssemblyInfoUpdaterAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = true;
  auto fail = [&](const char* property, const char* text) {
    error->AddError(property, text);
    ok = false;
  };
  if (FSelection.Count() == 0) fail("Files", "No files have been added for updating");
  if (FUpdateAssemblyVersion && FPropertySetForVersion.empty())
    fail("PropertySet Name", "No property set has been specified for the AssemblyVersion.");
  if (FUpdateAssemblyFileVersion && FPropertySetForVersion.empty())
    fail("PropertySet Name", "No property set has been specified for the AssemblyFileVersion.");
  return ok;
}

std::string TKWAssemblyInfoUpdaterAction::GetFormattedDescription() const {
  if (FSelection.Count() == 0) return GetActionName();
  if (FSelection.Count() == 1) return GetActionName() + " [ " + FSelection[0] + " ]";
  return GetActionName() + " [ Files: " + std::to_string(FSelection.Count()) + " ]";
}

} // namespace Orvel
