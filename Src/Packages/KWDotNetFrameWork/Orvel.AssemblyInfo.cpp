#include "Packages/KWDotNetFrameWork/Orvel.AssemblyInfo.h"

#include <sys/stat.h>

#include <filesystem>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Packages/KWDotNetFrameWork/KWDotNetTypes.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"

namespace Orvel {

namespace fs = std::filesystem;

IOrvelAssemblyInfoCallBack::~IOrvelAssemblyInfoCallBack() = default;

namespace {

constexpr const char* kAttributePattern =
    "(?<begin>[\\[|\\<]*\\s*[a|A]ssembly\\s*\\:\\s*)(?<attr>[\\w|\\.]+)\\s*\\(\\s*(?<val>.*)\\s*\\)(?<end>\\s*[\\]|\\>|]*;?)";
constexpr const char* kJSharpPattern =
    "(?<begin>/\\*\\*\\s*@assembly\\s*)(?<attr>[\\w|\\.]+)\\s*\\(\\s*(?<val>.*)\\s*\\)(?<end>\\s*\\*/)";

std::string Group(const std::shared_ptr<IMatch>& m, const char* name) {
  auto g = m->Groups()->Item(Variant(std::string(name)));
  return g && g->Success() ? g->Value() : std::string();
}

bool IsReadOnly(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

ORVEL_DEFINE_CLASS(TOrvelAssemblyInfo, b) {
  b.Method("AddEntry", &TOrvelAssemblyInfo::AddEntry);
  b.Method("RemoveEntry", &TOrvelAssemblyInfo::RemoveEntry);
}

const TClassInfo& AssemblyInfoClassInfo() { return TOrvelAssemblyInfo::StaticClassInfo(); }

TOrvelAssemblyInfo::TOrvelAssemblyInfo() = default;
TOrvelAssemblyInfo::~TOrvelAssemblyInfo() = default;

void TOrvelAssemblyInfo::Message(const std::string& text) {
  if (FCallBack) FCallBack->AssemblyInfoProcessMessage(text);
}

int TOrvelAssemblyInfo::FindEntry(const std::string& name) const {
  for (size_t i = 0; i < FNewEntries.size(); ++i)
    if (SameText(FNewEntries[i].Name, name)) return static_cast<int>(i);
  return -1;
}

void TOrvelAssemblyInfo::AddEntry(const std::string& name, const std::string& value, bool isQuoted) {
  if (!value.empty()) {
    if (int i = FindEntry(name); i >= 0) {
      FNewEntries[i].Value = value;
      FNewEntries[i].Quoted = isQuoted;
      return;
    }
  }
  FNewEntries.push_back({name, value, isQuoted});
}

void TOrvelAssemblyInfo::RemoveEntry(const std::string& name) {
  if (int i = FindEntry(name); i >= 0) FNewEntries.erase(FNewEntries.begin() + i);
}

void TOrvelAssemblyInfo::SetLanguage(const std::string& fileName) {
  FQuoteChar = "\"";
  FFirstChar = "[";
  FLastChar = "]";
  FAssembly = "assembly: ";
  FIsCurrentLineQuoted = true;
  FIsCurrentLineVerbatim = false;
  const auto dot = fileName.find_last_of('.');
  const auto slash = fileName.find_last_of('/');
  FFileExt = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : LowerCase(fileName.substr(dot));
  const std::string marker = "// Assembly Information Added By Kilnworth";
  const std::string endMarker = "// End Assembly Information Added By Kilnworth\r\n";
  if (FFileExt == ".pas" || FFileExt == ".dpr" || FFileExt == ".dpk") {
    FLanguage = alPascal;
    FQuoteChar = "'";
    FInsertLine = -1;
    FOpenComment = "{$REGION 'Program/Assembly Information Added By Kilnworth'}";
    FCloseComment = "{$ENDREGION}\r\n";
  } else if (FFileExt == ".cs") {
    FLanguage = alCSharp;
    FOpenComment = "#region Assembly Information Added By Kilnworth";
    FCloseComment = "#endregion\r\n";
  } else if (FFileExt == ".vb") {
    FLanguage = alVB;
    FFirstChar = "<";
    FLastChar = ">";
    FOpenComment = "#region \"Assembly Information Added By Kilnworth\"";
    FCloseComment = "#end region\r\n";
  } else if (FFileExt == ".cpp") {
    FLanguage = alCPP;
    FLastChar = "];";
    FAssembly = "assembly:";
    FOpenComment = marker;
    FCloseComment = endMarker;
  } else if (FFileExt == ".jsl" || FFileExt == ".java") {
    FLanguage = alJSharp;
    FFirstChar = "/** ";
    FLastChar = " */";
    FAssembly = "@assembly ";
    FOpenComment = marker;
    FCloseComment = endMarker;
  } else if (FFileExt == ".fs") {
    FLanguage = alFSharp;
    FFirstChar = "[<";
    FLastChar = ">]";
    FOpenComment = marker;
    FCloseComment = endMarker;
  } else {
    FLanguage = alOther;
  }
  FRegEx = RegEx::NewRegularExpression(FLanguage == alJSharp ? kJSharpPattern : kAttributePattern,
                                       RegExOptions{RegExOption::IgnoreCase});
  const std::string comment = FLanguage == alVB ? "'" : "//";
  FCommentRegEx = RegEx::NewRegularExpression("(?<![\":])" + comment + ".*(?!\")$", RegExOptions{RegExOption::IgnoreCase});
}

bool TOrvelAssemblyInfo::GetNameValue(const std::string& line, TLineParts& parts) const {
  if (FLanguage == alNil) throw Exception("Must Call SetLangauge First!");
  std::string part = line;
  if (auto comment = FCommentRegEx->Match(line); comment && comment->Success()) part = line.substr(0, comment->Index());
  auto m = FRegEx->Match(part);
  if (!m || !m->Success()) return false;
  parts.Name = Trim(Group(m, "attr"));
  parts.Value = Trim(Group(m, "val"));
  parts.Begin = Group(m, "begin");
  parts.End = Group(m, "end");
  return true;
}

bool TOrvelAssemblyInfo::ProcessEntry(std::string& name, std::string& value) {
  const std::string old = value;
  int i = FindEntry(name);
  if (i < 0) {
    if (auto m = RegEx::Match(name, "(.*)attribute", RegExOptions{RegExOption::IgnoreCase}); m && m->Success()) {
      auto g = m->Groups()->Item(Variant(1));
      if (g) {
        name = g->Value();
        i = FindEntry(name);
      }
    }
  }
  if (i >= 0) {
    bool currentQuoted = !old.empty() && old.compare(0, FQuoteChar.size(), FQuoteChar) == 0;
    FIsCurrentLineVerbatim = FLanguage == alCSharp && old.compare(0, 1 + FQuoteChar.size(), "@" + FQuoteChar) == 0;
    if (FIsCurrentLineVerbatim) currentQuoted = true;
    value = FNewEntries[i].Value;
    FIsCurrentLineQuoted = FNewEntries[i].Quoted || currentQuoted;
    FNewEntries.erase(FNewEntries.begin() + i);
  }
  if (FCallBack) FCallBack->AssemblyInfoProcessEntry(FFileName, name, value);
  return value != old;
}

std::string TOrvelAssemblyInfo::Quote(const std::string& value) const {
  if (value.empty()) return FQuoteChar + FQuoteChar;
  std::string out = value.compare(0, FQuoteChar.size(), FQuoteChar) == 0 ? value : FQuoteChar + value;
  if (out.size() < FQuoteChar.size() * 2 || out.compare(out.size() - FQuoteChar.size(), FQuoteChar.size(), FQuoteChar) != 0)
    out += FQuoteChar;
  return out;
}

std::string TOrvelAssemblyInfo::BuildLine(const std::string& name, const std::string& value, const std::string& end,
                                          const std::string& begin, const std::string& prefix, bool verbatim,
                                          bool quoted) {
  std::string line = (begin.empty() ? FFirstChar + FAssembly : begin) + name + "(";
  const std::string closing = end.empty() ? FLastChar : end;
  if (!quoted) line += value + ")" + closing;
  else if (verbatim) line += "@" + Quote(value) + ")" + closing;
  else line += Quote(value) + ")" + closing;
  Message(prefix + line);
  return line;
}

void TOrvelAssemblyInfo::CheckForInsertionLine(int i) {
  const std::string line = FFile[i];
  if (line.empty() || line[0] == '{') return;
  if (FFileExt == ".dpr" || FFileExt == ".dpk") {
    const std::string trimmed = Trim(line);
    if (!trimmed.empty() && trimmed[0] == '[') FInsertLine = i;
    else if (FFileExt == ".dpk" && LowerCase(line) == "end.") FInsertLine = i;
  } else if (FFileExt == ".pas" && LowerCase(line).find("implementation") != std::string::npos) {
    FInsertLine = i;
  }
}

bool TOrvelAssemblyInfo::InternalProcessFile() {
  bool changed = false;
  for (int i = 0; i < FFile.Count(); ++i) {
    TLineParts parts;
    if (GetNameValue(FFile[i], parts)) {
      std::string name = parts.Name, value = parts.Value;
      if (ProcessEntry(name, value)) {
        changed = true;
        FFile.Put(i, BuildLine(parts.Name, value, parts.End, parts.Begin, "Setting Attribute : ", FIsCurrentLineVerbatim,
                               FIsCurrentLineQuoted));
      }
      if (FLanguage == alPascal && FFileExt != ".pas" && FInsertLine == -1) CheckForInsertionLine(i);
    } else if (FLanguage == alPascal && FInsertLine == -1) {
      CheckForInsertionLine(i);
    }
  }
  return changed;
}

void TOrvelAssemblyInfo::Place(const std::string& line) {
  if (FLanguage == alPascal && FInsertLine != -1) FFile.Insert(FInsertLine++, line);
  else FFile.Add(line);
}

bool TOrvelAssemblyInfo::InternalAddNewEntries() {
  if (FNewEntries.empty()) return false;
  Message("Processing new Attributes...");
  Place(FOpenComment);
  for (const auto& e : FNewEntries) Place(BuildLine(e.Name, e.Value, "", "", "Adding Entry : ", false, e.Quoted));
  FNewEntries.clear();
  Place(FCloseComment);
  return true;
}

bool TOrvelAssemblyInfo::ProcessFile(const std::string& fileName, bool backupFile, bool readOnly, bool updateOnly) {
  if (!FCallBack) throw Exception("No Callback assigned");
  Message("Processing AssemblyInfo File : " + fileName);
  FFileName = fileName;
  if (!KWDotNetUtils::FileExists(fileName)) {
    Message("File : " + fileName + "- does not exist!");
    return false;
  }
  if (!readOnly && IsReadOnly(fileName)) {
    Message("File : " + fileName + "- is read only!");
    return false;
  }
  if (backupFile && !readOnly) {
    const std::string backup = fileName + ".bak";
    Message("Backing up AssemblyInfo File : " + fileName + " to :" + backup);
    std::error_code ec;
    fs::remove(backup, ec);
    // Writing without the backup the user asked for could lose the only good copy.
    if (!fs::copy_file(fileName, backup, ec) || ec)
      throw Exception("Could not back up AssemblyInfo File : " + fileName + " to :" + backup);
  }
  FCallBack->OnProcessFile(fileName, *this);
  FFile.Clear();
  FFile.LoadFromFile(fileName);
  SetLanguage(fileName);
  bool changed = InternalProcessFile();
  if (!readOnly && !updateOnly) changed = InternalAddNewEntries() || changed;
  if (changed) FFile.SaveToFile(fileName);
  return true;
}

bool TOrvelAssemblyInfo::TestFile(TStringList& lines, const std::string& fileName, bool updateOnly) {
  FFile.Assign(lines);
  SetLanguage(fileName);
  bool changed = InternalProcessFile();
  if (!updateOnly && !changed) changed = InternalAddNewEntries();
  lines.Assign(FFile);
  return changed;
}

bool TOrvelAssemblyInfo::TestLine(const std::string& text, const std::string& fileName, bool updateOnly) {
  TStringList lines;
  lines.SetText(text);
  return TestFile(lines, fileName, updateOnly);
}

} // namespace Orvel
