#pragma once
// File selections: one file, or one folder with a wildcard mask or regular expression, whether
// to take its subfolders, and the destination folder of the selected files. A list of them is
// stored as text, one seven-field quoted line per selection, in actions and in selection files,
// and is expanded at run time into the files it covers.
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel::KWForms {

// A line that is no selection, or an index outside the list.
ORVEL_DECLARE_EXCEPTION(EFileSelectionError, Exception);

class TFileSelection {
public:
  TFileSelection() = default;
  // An empty line gives the defaults; a line without seven fields raises.
  explicit TFileSelection(const std::string& line);

  std::string Path;
  bool IsFolder = false;
  bool Recurse = false;
  // Display text of the size; never interpreted.
  std::string Size;
  std::string RegExprPattern;
  bool IsRegExpr = false;
  // Relative, starting with "\".
  std::string Destination = "\\";

  // The selection line. A field holding a double quote has it doubled, as the reader reads it.
  std::string AsString();
  // Clears the pattern of a file; gives a folder without one "*.*".
  std::string GetRegExprPattern();
  // The display and identity text.
  std::string GetSelection() { return GenerateSelectionString(Path, GetRegExprPattern()); }
  static std::string GenerateSelectionString(const std::string& path, const std::string& pattern);

  // Appends the files the selection covers; the list must be given.
  void ProcessSelection(TStringList* list);
  // Appends the matching files of `folder` (and with `recurse` of its subfolders, never through a
  // folder link). Folders that cannot be read are passed over.
  static void ProcessFolder(TStringList* list, const std::string& folder, bool includeHidden, bool isRegularExpression,
                            bool recurse, const std::string& pattern);
};

// The dialog's check of a destination: empty when it is acceptable, else the reason.
std::string DestinationError(const std::string& destination);
// What code that places files checks before it puts anything below a root: the dialog's rules,
// and no ".." part, so a stored destination cannot leave the root.
bool ValidateDestination(const std::string& destination, std::string& reason);

class TFileSelectionList {
public:
  TFileSelectionList() = default;
  // One selection per line; when a line raises, the list is left empty and the error passes on.
  explicit TFileSelectionList(const TStringList& lines);
  // Reads a selection file (any byte-order mark; without one UTF-8 or the ANSI code page).
  explicit TFileSelectionList(const std::string& fileName);

  TFileSelection& AddSelection(const std::string& line);
  void SaveSelections(TStringList& lines);
  // UTF-16 little-endian with a byte-order mark, CR LF after every line.
  void SaveSelectionsToFile(const std::string& fileName);

  bool DoesSelectionExist(const std::string& selection, const std::string& destination);
  TFileSelection* FindSelection(const std::string& selection, const std::string& destination);
  // Removes the first match and hands it to the caller; null without one.
  std::unique_ptr<TFileSelection> DeleteSelection(const std::string& selection, const std::string& destination);
  // Rebuilt from the lines, so patterns pass through GetRegExprPattern.
  std::unique_ptr<TFileSelectionList> Clone();
  TFileSelection& GetSelectionAtIndex(int index);
  int GetSelectionCount() const { return static_cast<int>(FItems.size()); }

private:
  void AddLines(const TStringList& lines);
  std::vector<std::unique_ptr<TFileSelection>> FItems;
};

} // namespace Orvel::KWForms
