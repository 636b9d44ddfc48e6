/*
 * Turns versions into the names and folders other tools expect. The folder getters share one
 * pattern: a registry value of the user wins and is returned unchanged, otherwise a Windows-style
 * tail is joined to a documents folder. That join relies on PathSeparatorFor, which judges the
 * style from the folder text alone, without looking at the disk.
 */
#include "Packages/KWDelphiW32/KWDelphiUtils.h"

#include "Core/Utils/Orvel.Core.Platform.XdgFolders.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

namespace Orvel {

namespace {

// The C++Builder rows repeat the Delphi prefixes, BCB6 giving "DELPHI6", so a prefix can't be
// turned back into one version.
const char* const kPrefixes[kCompilerVersionCount] = {
    "DELPHI3",         "DELPHI4",        "DELPHI5",       "DELPHI6",        "DELPHI7",     "DELPHI3",
    "DELPHI4",         "DELPHI5",        "DELPHI6",       "DELPHI7",        "DELPHI2005",  "DELPHI2006",
    "DELPHI2007",      "DELPHI2009",     "DELPHI2010",    "DELPHIXE",       "DELPHIXE2",   "DELPHIXE3",
    "DELPHIXE4",       "DELPHIXE5",      "DELPHIXE6",     "DELPHIXE7",      "DELPHIXE8",   "DELPHI10SEATTLE",
    "DELPHI10BERLIN",  "DELPHI10TOKYO",  "DELPHI10RIO",   "DELPHI10SYDNEY", "DELPHI11",    "DELPHI12",
    "DELPHI13"};

// HKEY_CURRENT_USER "...\Environment Variables" value of a version, when it is there.
bool EnvironmentValue(TCompilerVersion version, const std::string& name, std::string& value) {
  std::string key = std::string("Software\\Embarcadero\\BDS\\") + TCompilerVersionToBDSVersionString[version] +
                    "\\Environment Variables\\" + name;
  return RegGetString(HKEY::HKEY_CURRENT_USER, key, value);
}

// No leading separator, because the documents folders it is joined to already end with one.
std::string StudioTail(TCompilerVersion version) {
  return std::string("Embarcadero\\Studio\\") + TCompilerVersionToBDSVersionString[version] + "\\CatalogRepository";
}

} // namespace

std::string PlatformToString(TPlatform platform) { return EnumName(platform); }

std::string CompilerVersionToVariablePrefix(TCompilerVersion version) {
  if (version < 0 || version >= kCompilerVersionCount) throw EArgumentException("Unknown Delphi Version to Name");
  return kPrefixes[version];
}

std::string CompilerVersionToKestrumString(TCompilerVersion version) {
  // This check also limits the default branch below to DelphiXE2 to DelphiXE8, whose names all
  // carry the six letters that branch cuts off.
  if (version < DelphiXE2 || version > Delphi13) throw Exception("Invalid compiler version for Kestrum variables");
  switch (version) {
  case Delphi10Seattle: return "10.0";
  case Delphi10Berlin: return "10.1";
  case Delphi10Tokyo: return "10.2";
  case Delphi10_3: return "10.3";
  case Delphi10_4: return "10.4";
  case Delphi11: return "11.0";
  case Delphi12: return "12.0";
  case Delphi13: return "13.0";
  default: return EnumName(version).substr(6); // "DelphiXE2" -> "XE2"
  }
}

// A leading "/" decides first, then a drive letter or any backslash. "C:/Work" therefore gives a
// backslash, while an empty or plain relative folder such as "build" gives "/".
char PathSeparatorFor(const std::string& root) {
  if (!root.empty() && root[0] == '/') return '/';
  bool drive = root.size() >= 2 && root[1] == ':';
  return drive || root.find('\\') != std::string::npos ? '\\' : '/';
}

// "/opt/ide/" with "\bin\dcc32.exe" gives "/opt/ide/bin/dcc32.exe". No separator is added when
// both sides lack one, so one of them must bring it.
std::string AppendWindowsTail(const std::string& root, const std::string& tail) {
  char sep = PathSeparatorFor(root);
  std::string t = tail;
  if (sep == '/')
    for (auto& c : t)
      if (c == '\\') c = '/';
  // Drops the tail's separator when the root already ends with one, which would otherwise be
  // doubled.
  if (!root.empty() && (root.back() == '/' || root.back() == '\\') && !t.empty() && t[0] == sep) t.erase(0, 1);
  return root + t;
}

// An empty folder comes back as "/".
std::string WithTrailingSeparator(const std::string& folder) {
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder;
  return folder + PathSeparatorFor(folder);
}

std::string UserDocumentsFolder() { return WithTrailingSeparator(TXdgFolders::UserDocuments()); }
std::string PublicDocumentsFolder() { return WithTrailingSeparator(TXdgFolders::CommonDocuments()); }

std::string GetCatalogRepositoryPath(TCompilerVersion version) {
  std::string value;
  if (EnvironmentValue(version, "BDSCatalogRepository", value)) return value;
  return AppendWindowsTail(UserDocumentsFolder(), StudioTail(version));
}

std::string GetCatalogRepositoryAllUsersPath(TCompilerVersion version) {
  std::string value;
  if (EnvironmentValue(version, "BDSCatalogRepositoryAllUsers", value)) return value;
  return AppendWindowsTail(PublicDocumentsFolder(), StudioTail(version));
}

// The default folder holds no version number, so versions without a registry value share it.
std::string GetPlatformSDKsDIR(TCompilerVersion version) {
  std::string value;
  if (EnvironmentValue(version, "BDSPLATFORMSDKSDIR", value)) return value;
  return AppendWindowsTail(UserDocumentsFolder(), "Embarcadero\\Studio\\SDKs");
}

} // namespace Orvel

namespace Orvel {

// Delimiter, quote and strictness are set first because assigning the delimited text parses it at
// once with the settings then in force.
void SplitDelimited(const std::string& text, TStringList& items, bool strict, char delimiter) {
  items.SetDelimiter(delimiter);
  items.SetQuoteChar('"');
  items.SetStrictDelimiter(strict);
  items.SetDelimitedText(text);
}

// Works on a copy so that the caller's list keeps its own delimiter settings. Assign comes before
// the setters, so whatever it carries over can't replace the values set here.
std::string JoinDelimited(const TStringList& items) {
  TStringList copy;
  copy.Assign(items);
  copy.SetDelimiter(';');
  copy.SetQuoteChar('"');
  copy.SetStrictDelimiter(false);
  return copy.DelimitedText();
}

} // namespace Orvel
