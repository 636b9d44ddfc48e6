#include "Packages/KWDotNetFrameWork/KWDotNetComRefAction.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

namespace Orvel {

namespace {

std::string Replace(const std::string& pattern, const std::string& name) {
  std::string out = pattern;
  out.replace(out.find("%s"), 2, name);
  return out;
}

int HexOrZero(const std::string& text) {
  try {
    size_t used = 0;
    const int value = std::stoi(text, &used, 16);
    return used == text.size() ? value : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

// The minor number ranks as a decimal fraction: 1.2 is 1.2 and 1.a (ten) is 1.10.
double Rank(int major, int minor) { return major + std::stod("0." + std::to_string(minor)); }

bool IsReadOnly(const std::string& file) {
  struct stat info{};
  return ::stat(file.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

ORVEL_DEFINE_CLASS(TKWDotNetComReferenceFixAction, b) {
  using C = TKWDotNetComReferenceFixAction;
  KWActionInfo(b, "Fix TlbImp Project Reference");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.comreference.fix");
  b.Prop("ProgID", &C::FProgID);
  b.Prop("ReferenceName", &C::FReferenceName);
  b.Prop("ProjectFile", &C::FProjectFile);
}

TKWDotNetComReferenceFixAction::TKWDotNetComReferenceFixAction() = default;
TKWDotNetComReferenceFixAction::~TKWDotNetComReferenceFixAction() = default;

std::string TKWDotNetComReferenceFixAction::ProjectTypeFromFileExt(const std::string& fileName) {
  const std::string extension = LowerCase(std::filesystem::path(fileName).extension().string());
  const char* language = extension == ".csproj"    ? "CSHARP"
                         : extension == ".vbproj"  ? "VisualBasic"
                         : extension == ".vjsproj" ? "VISUALJSHARP"
                                                   : nullptr;
  if (!language) return {};
  return std::string("/VisualStudioProject/") + language + "/Build/References/Reference[@Name='%s' and @WrapperTool='tlbimp']";
}

bool TKWDotNetComReferenceFixAction::FindVersion(const std::string& key, std::string& major, std::string& minor) {
  std::string list;
  RegEnumKeys(HKEY::HKEY_CLASSES_ROOT, key, list);
  if (list.empty()) {
    SendMessage("No version keys found under : " + key, TStatusTag::Error);
    SendMessage("Unable to update reference!", TStatusTag::Error);
    return false;
  }
  double best = 0;
  std::string winner;
  std::istringstream lines(list);
  for (std::string name; std::getline(lines, name);) {
    if (!name.empty() && name.back() == '\r') name.pop_back();
    SendMessage("Processing Key : " + name, TStatusTag::Information);
    const auto dot = name.find('.');
    if (dot == std::string::npos) continue;
    const int high = HexOrZero(name.substr(0, dot)), low = HexOrZero(name.substr(dot + 1));
    if (const double rank = Rank(high, low); rank > best) {
      best = rank;
      major = std::to_string(high);
      minor = std::to_string(low);
      winner = name;
    }
  }
  if (best > 0) {
    SendMessage("Found current version : " + winner, TStatusTag::Information);
    return true;
  }
  SendMessage("Unable to determine current version of TypeLib...", TStatusTag::Error);
  SendMessage("Unable to update reference!", TStatusTag::Error);
  return false;
}

bool TKWDotNetComReferenceFixAction::Execute() {
  std::string progID, reference, file;
  if (!TryExpandExpression("ProgID", FProgID, progID, true)) return false;
  if (!TryExpandExpression("ReferenceName", FReferenceName, reference, true)) return false;
  if (!TryExpandExpression("ProjectFile", FProjectFile, file, true)) return false;
  if (ProjectTypeFromFileExt(file).empty()) {
    SendMessage("Project type is not supported by this action!", TStatusTag::Error);
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    SendMessage("Project file not found : " + file, TStatusTag::Error);
    return false;
  }
  if (IsReadOnly(file)) {
    SendMessage("Cannot update project file, file is read only", TStatusTag::Error);
    return false;
  }
  SendMessage("Checking registry for CLSID...", TStatusTag::Information);
  std::string clsid, guid;
  if (!RegGetString(HKEY::HKEY_CLASSES_ROOT, progID + "\\Clsid\\", clsid)) {
    SendMessage("Unable to find ProgID : " + progID + " in Registry.", TStatusTag::Error);
    return false;
  }
  SendMessage("Found CLSID : " + clsid, TStatusTag::Information);
  SendMessage("Checking for TypeLib Guid...", TStatusTag::Information);
  if (!RegGetString(HKEY::HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\TypeLib\\", guid)) {
    SendMessage("Unable to find TypeLib Entry for : " + progID + " in Registry.", TStatusTag::Error);
    return false;
  }
  SendMessage("Found typelib guid : " + guid, TStatusTag::Information);
  const std::string key = "TypeLib\\" + guid;
  if (!RegKeyExists(HKEY::HKEY_CLASSES_ROOT, key + "\\")) {
    SendMessage("Unable to update reference!", TStatusTag::Error);
    return false;
  }
  SendMessage("Checking for current version of TypeLib in registry  key : " + key, TStatusTag::Information);
  std::string major, minor;
  if (!FindVersion(key, major, minor)) return false;
  SendMessage("Found TypeLib information, updating project reference..", TStatusTag::Information);
  return UpdateProject(file, reference, guid, major, minor);
}

bool TKWDotNetComReferenceFixAction::UpdateProject(const std::string& file, const std::string& reference,
                                                   const std::string& guid, const std::string& major,
                                                   const std::string& minor) {
  auto document = CoDOMDocument60::Create();
  document->set_preserveWhiteSpace(true);
  if (!document->load(file)) {
    SendMessage("Error Loading project file", TStatusTag::Error);
    SendMessage(document->parseError().reason, TStatusTag::Error);
    return false;
  }
  auto done = [&] {
    // The DOM saves through a temporary file and a rename.
    document->save(file);
    SendMessage("Project Reference for " + reference + " Updated OK.", TStatusTag::Success);
    return true;
  };
  if (auto node = std::dynamic_pointer_cast<IXMLDOMElement>(document->selectSingleNode(Replace(ProjectTypeFromFileExt(file), reference)))) {
    node->setAttribute("Guid", Variant(guid));
    node->setAttribute("VersionMajor", Variant(major));
    node->setAttribute("VersionMinor", Variant(minor));
    return done();
  }
  document->setProperty("SelectionNamespaces", Variant(std::string("xmlns:b='http://schemas.microsoft.com/developer/msbuild/2003'")));
  auto item = document->selectSingleNode(Replace(GetMSBuildString(), reference));
  if (!item) item = document->selectSingleNode(Replace("/b:Project/b:ItemGroup/b:COMReference[@Include=\"%s\"]", reference));
  if (!item) {
    SendMessage("Unable to locate reference in project file!", TStatusTag::Error);
    return false;
  }
  auto child = [&](const char* name) {
    auto node = item->selectSingleNode(name);
    return node ? node : item->selectSingleNode(std::string("b:") + name);
  };
  if (auto node = child("Guid")) node->set_text(guid);
  else SendMessage("Unable to locate guid key in reference!", TStatusTag::Error);
  auto majorNode = child("VersionMajor"), minorNode = child("VersionMinor");
  if (!minorNode) {
    SendMessage("Unable to locate VersionMinor key in reference!", TStatusTag::Error);
    return false;
  }
  if (!majorNode) {
    SendMessage("Unable to locate VersionMajor key in reference!", TStatusTag::Error);
    return false;
  }
  majorNode->set_text(major);
  minorNode->set_text(minor);
  return done();
}

} // namespace Orvel
