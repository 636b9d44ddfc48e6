#include "KWExtractFileVersionInfoAction.h"

#include <filesystem>
#include <regex>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWExtractFileVerInfoAction, b) {
  KWActionInfo(b, "Extract Version Info");
  b.ClassAttr<SerializeAsAttribute>("action.file.versioninfo.extract");
  b.Prop("FileName", &TKWExtractFileVerInfoAction::FFileName);
  b.Strings("VerInfoList", &TKWExtractFileVerInfoAction::GetVerInfoList);
  b.Prop("IgnoreIfNotFound", &TKWExtractFileVerInfoAction::FIgnoreIfNotFound).Default(true);
  b.Prop("IgnoreVerBlockMissing", &TKWExtractFileVerInfoAction::FIgnoreVerBlockMissing);
}

TKWExtractFileVerInfoAction::~TKWExtractFileVerInfoAction() = default;

bool TKWExtractFileVerInfoAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!FFileName.empty()) return true;
  error->AddError("File Name", "Filename has not been set");
  return false;
}

void TKWExtractFileVerInfoAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"FileName=Filename", "VerInfoList=Version Info List", "IgnoreIfNotFound=Ignore If Not Found"})
    list.Add(line);
}

void TKWExtractFileVerInfoAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  for (const char* line : {"FileName=The name of the file to query for version information",
                           "VerInfoList=Name=Value pairs of the information to retrieve and the variable to set",
                           "IgnoreIfNotFound=Set to true to ignore any version information names that aren't found in the file."})
    list.Add(line);
}

void TKWExtractFileVerInfoAction::RenameVariableReference(const TStringList& renames) {
  for (int r = 0; r < renames.Count(); ++r) {
    const std::string from = renames.Names(r), to = renames.ValueFromIndex(r);
    for (int i = 0; i < FVerInfoList.Count(); ++i)
      if (SameText(FVerInfoList.ValueFromIndex(i), from)) FVerInfoList.SetValueFromIndex(i, to);
  }
}

void TKWExtractFileVerInfoAction::GetFileVersionInfo(const std::string& fileName, TVersionRec& rec) {
  try {
    rec = TVersionInfo::GetVersion(fileName, this, FIgnoreVerBlockMissing ? TStatusTag::Warning : TStatusTag::Error);
  } catch (const std::exception& e) {
    SendMessage(std::string("GetFileVersionInfo failed : ") + e.what(), TStatusTag::Error);
    rec = TVersionRec{};
  }
}

bool TKWExtractFileVerInfoAction::GetFileVersionStrings(const std::string& fileName, const TStringList& fields,
                                                        const TVersionRec& rec, bool ignoreIfNotFound,
                                                        std::vector<std::string>& values) {
  static const std::regex fileVersion("file\\s*version", std::regex::icase);
  static const std::regex productVersion("product\\s*version", std::regex::icase);
  bool ok = true;
  values.clear();
  try {
    for (int i = 0; i < fields.Count(); ++i) {
      const std::string field = fields.Names(i);
      const std::pair<const char*, const std::string*> exact[] = {
          {"FileVersion", &rec.FileVersion},         {"ProductVersion", &rec.ProductVersion},
          {"CompanyName", &rec.CompanyName},         {"ProductName", &rec.ProductName},
          {"FileDescription", &rec.FileDescription}, {"LegalCopyright", &rec.LegalCopyright},
          {"LegalTrademarks", &rec.LegalTrademarks}, {"InternalName", &rec.InternalName},
          {"OriginalFilename", &rec.OriginalFilename}, {"Comments", &rec.Comments},
          {"Signature", &rec.Signature}};
      const std::string* known = nullptr;
      for (const auto& [name, value] : exact)
        if (field == name) known = value;
      std::string value;
      if (known) value = *known;
      else if (std::regex_search(field, fileVersion)) value = rec.FileVersion;
      else if (std::regex_search(field, productVersion)) value = rec.ProductVersion;
      else value = TVersionInfo::GetCustomValue(fileName, field);
      if (!value.empty()) {
        SendMessage(field + " is " + value, TStatusTag::Information);
      } else {
        SendMessage("Version Information " + field + " not found", ignoreIfNotFound ? TStatusTag::Warning : TStatusTag::Error);
        if (!ignoreIfNotFound) ok = false;
      }
      values.push_back(value);
    }
  } catch (const std::exception& e) {
    SendMessage("GetFileVersionStrings failed", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  return ok;
}

bool TKWExtractFileVerInfoAction::Execute() {
  std::string path;
  if (!TryExpandExpression("Filename", FFileName, path, true)) return false;
  for (int i = 0; i < FVerInfoList.Count(); ++i) {
    const std::string name = FVerInfoList.ValueFromIndex(i);
    if (!IsVariableDefined(name)) {
      SendMessage("Variable : " + name + " - is not defined", TStatusTag::Error);
      return false;
    }
  }
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    SendMessage("File " + path + " does not exist", TStatusTag::Error);
    return false;
  }
  if (FVerInfoList.Count() == 0) {
    SendMessage("No version info fields configured", TStatusTag::Error);
    return false;
  }
  SendMessage("Getting file version information for " + path, TStatusTag::Information);
  TVersionRec rec;
  GetFileVersionInfo(path, rec);
  std::vector<std::string> values;
  if (!rec.Loaded) {
    if (!FIgnoreVerBlockMissing) {
      SendMessage("Getting file version information failed", TStatusTag::Error);
      return false;
    }
    values.assign(static_cast<size_t>(FVerInfoList.Count()), std::string());
  } else if (!GetFileVersionStrings(path, FVerInfoList, rec, FIgnoreIfNotFound, values)) {
    SendMessage("Getting file version information failed", TStatusTag::Error);
    return false;
  }
  for (int i = 0; i < FVerInfoList.Count(); ++i)
    SetVariable(FVerInfoList.ValueFromIndex(i), Variant(values[static_cast<size_t>(i)]));
  SendMessage("Version information successfully retrieved", TStatusTag::Success);
  return true;
}

} // namespace Orvel
