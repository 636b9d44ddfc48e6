/*
 * Converts file selections to and from lines of seven quoted fields, and expands a selection into
 * the files it covers on disk. The parsing constructor and AsString must keep the same field
 * order, because saving, loading and Clone pass through that text. A list owns its selections by
 * pointer and tells them apart by display text together with destination. GetRegExprPattern
 * normalises the stored pattern, so even calls that look like plain reads, such as FindSelection,
 * can change a selection.
 */
#include "Forms/FileSelections.h"


#include <filesystem>
#include <system_error>

#include "Core/FileSets/Orvel.Core.FileSets.Scan.h"
#include "Core/Utils/Orvel.Core.Rtl.Encoding.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Utils/Orvel.RegularExpression.h"

namespace Orvel::KWForms {

ORVEL_DEFINE_EXCEPTION(EFileSelectionError);

namespace fs = std::filesystem;

namespace {

// Doubling keeps an embedded quote from ending the field: a"b is written as "a""b".
std::string Quoted(const std::string& field) {
  return "\"" + StringReplace(field, "\"", "\"\"", {rfReplaceAll}) + "\"";
}

bool IsYes(const std::string& field) { return SameText(field, "YES"); }

bool IsHidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

} // namespace

TFileSelection::TFileSelection(const std::string& line) {
  if (line.empty()) return;
  TStringList fields;
  fields.SetCommaText(line);
  if (fields.Count() != 7) throw EFileSelectionError("Invalid data, expecting 7 strings: \"" + line + "\"");
  // The kind is compared exactly, so "folder" in lower case makes a file, while the YES fields
  // ignore case.
  IsFolder = fields[0] == "FOLDER";
  Size = fields[1];
  Path = fields[2];
  RegExprPattern = fields[3];
  Recurse = IsYes(fields[4]);
  Destination = fields[5];
  IsRegExpr = IsYes(fields[6]);
}

std::string TFileSelection::AsString() {
  // Fetched before the line is built, so a folder with an empty pattern is written with *.* and a
  // pattern left on a file is dropped.
  const std::string pattern = GetRegExprPattern();
  return Quoted(IsFolder ? "FOLDER" : "FILE") + "," + Quoted(Size) + "," + Quoted(Path) + "," + Quoted(pattern) + "," +
         Quoted(Recurse ? "YES" : "NO") + "," + Quoted(Destination) + "," + Quoted(IsRegExpr ? "YES" : "NO");
}

std::string TFileSelection::GetRegExprPattern() {
  if (!IsFolder)
    RegExprPattern.clear();
  else if (RegExprPattern.empty())
    RegExprPattern = "*.*";
  return RegExprPattern;
}

std::string TFileSelection::GenerateSelectionString(const std::string& path, const std::string& pattern) {
  return pattern.empty() ? path : path + " <" + pattern + ">";
}

// A folder selection takes hidden files too. A file selection adds its path, or nothing when no
// regular file is there.
void TFileSelection::ProcessSelection(TStringList* list) {
  ORVEL_ASSERT(list != nullptr, "FileSelections: ProcessSelection needs a list");
  if (IsFolder) {
    ProcessFolder(list, Path, true, IsRegExpr, Recurse, GetRegExprPattern());
    return;
  }
  std::error_code ec;
  if (fs::is_regular_file(Path, ec)) list->Add(GetSelection());
}

void TFileSelection::ProcessFolder(TStringList* list, const std::string& folder, bool includeHidden,
                                   bool isRegularExpression, bool recurse, const std::string& pattern) {
  ORVEL_ASSERT(list != nullptr, "FileSelections: ProcessFolder needs a list");
  const std::string dir = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
  const auto expression =
      isRegularExpression ? RegEx::NewRegularExpression(pattern, {RegExOption::IgnoreCase}) : nullptr;
  // Subfolders wait here until the loop ends, so the files of a folder come before those of the
  // folders below it.
  std::vector<std::string> subfolders;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  // A read error ends the loop without throwing, and the files found so far stay in the list.
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Skipping a hidden folder here leaves out everything below it as well.
    if (!includeHidden && IsHidden(name)) continue;
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      // A folder link is never walked into: a link to a folder above it would never end.
      if (recurse && !it->is_symlink(typeError)) subfolders.push_back(dir + name);
      continue;
    }
    // The mask or expression sees the bare name, while the full path is added.
    if (expression ? expression->IsMatch(name) : MatchSearchMask(pattern, name)) list->Add(dir + name);
  }
  for (const auto& sub : subfolders) ProcessFolder(list, sub, includeHidden, isRegularExpression, recurse, pattern);
}

std::string DestinationError(const std::string& destination) {
  if (destination.empty() || destination.front() != '\\') return "The destination must start with a \"\\\"";
  if (destination.find_first_of("/:*?\"<>|") != std::string::npos)
    return "The destination directory can't contain the following characters:  / : * ? \" < > |";
  return {};
}

bool ValidateDestination(const std::string& destination, std::string& reason) {
  reason = DestinationError(destination);
  if (reason.empty()) {
    // Whole parts are compared: \a\..\b splits into an empty part, a, .. and b and is refused,
    // while \a..b passes.
    TStringList parts;
    parts.SetDelimiter('\\');
    parts.SetStrictDelimiter(true);
    parts.SetDelimitedText(destination);
    for (int i = 0; i < parts.Count() && reason.empty(); ++i)
      if (parts[i] == "..") reason = "The destination can't contain a \"..\" part";
  }
  return reason.empty();
}

TFileSelectionList::TFileSelectionList(const TStringList& lines) { AddLines(lines); }

TFileSelectionList::TFileSelectionList(const std::string& fileName) {
  TStringList lines;
  lines.SetText(TFileReader::LoadFromFile(fileName));
  AddLines(lines);
}

void TFileSelectionList::AddLines(const TStringList& lines) {
  try {
    for (int i = 0; i < lines.Count(); ++i) AddSelection(lines[i]);
  } catch (...) {
    FItems.clear();
    throw;
  }
}

// The reference stays valid while the list grows, since the vector moves only the pointers. A line
// that raises leaves the list as it was.
TFileSelection& TFileSelectionList::AddSelection(const std::string& line) {
  FItems.push_back(std::make_unique<TFileSelection>(line));
  return *FItems.back();
}

void TFileSelectionList::SaveSelections(TStringList& lines) {
  lines.Clear();
  for (const auto& item : FItems) lines.Add(item->AsString());
}

void TFileSelectionList::SaveSelectionsToFile(const std::string& fileName) {
  std::string text;
  for (const auto& item : FItems) text += item->AsString() + "\r\n";
  const TEncoding* utf16 = TEncoding::Unicode();
  TFileWriter::SaveBytesToFile(fileName, std::string(utf16->GetPreamble()) + utf16->GetBytes(text));
}

TFileSelection* TFileSelectionList::FindSelection(const std::string& selection, const std::string& destination) {
  // A blank line loads as a file without a path, whose text is empty; this check keeps such an
  // entry from being found.
  if (selection.empty()) return nullptr;
  for (const auto& item : FItems)
    if (item->GetSelection() == selection && item->Destination == destination) return item.get();
  return nullptr;
}

bool TFileSelectionList::DoesSelectionExist(const std::string& selection, const std::string& destination) {
  return FindSelection(selection, destination) != nullptr;
}

std::unique_ptr<TFileSelection> TFileSelectionList::DeleteSelection(const std::string& selection,
                                                                    const std::string& destination) {
  TFileSelection* found = FindSelection(selection, destination);
  for (auto it = FItems.begin(); found && it != FItems.end(); ++it) {
    if (it->get() != found) continue;
    // Ownership is taken out first, because erasing the slot would otherwise destroy the
    // selection.
    std::unique_ptr<TFileSelection> removed = std::move(*it);
    FItems.erase(it);
    return removed;
  }
  return nullptr;
}

std::unique_ptr<TFileSelectionList> TFileSelectionList::Clone() {
  auto copy = std::make_unique<TFileSelectionList>();
  for (const auto& item : FItems) copy->AddSelection(item->AsString());
  return copy;
}

TFileSelection& TFileSelectionList::GetSelectionAtIndex(int index) {
  // The sign is checked before the cast, which would turn -1 into a huge index.
  if (index < 0 || index >= GetSelectionCount()) throw EFileSelectionError("Index out of bounds");
  return *FItems[static_cast<size_t>(index)];
}

} // namespace Orvel::KWForms
