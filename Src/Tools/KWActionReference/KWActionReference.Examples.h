#pragma once
// The page's examples, each made by the code it shows: objects built through the registered
// classes and written by the project writers, file-selection lines by the selection class, and
// the text forms of file sets by the file-set functions.
#include <string>
#include <utility>
#include <vector>

#include "KWActionReference.Facts.h"

namespace Orvel::ActionReference {

struct TExamples {
  std::string ProjectText; // a small project in the text format
  std::string ActionXml;   // its If action in the XML format
  // The disc actions' file list: the actions that hold one, a folder and a file line, and an
  // action holding both as the text format writes it.
  std::vector<std::string> DiscActions;
  std::string DiscFolderLine, DiscFileLine, DiscActionText;
  // A file set as the define action stores it.
  std::string FileSetText;
  // The text forms of a file set's list: each quote and separator value with its text.
  std::vector<std::pair<std::string, std::string>> Quotes, Separators;
  std::string FileListText; // two names, double-quoted and comma-separated
  // The routine JavaScript and VBScript wrap around an event's text (BeforeAction's), by language.
  std::vector<std::pair<std::string, std::string>> EventRoutines;
};

TExamples MakeExamples(const std::vector<TPackageFact>& packages);

// Every GUID in registry form becomes {00000000-0000-0000-0000-00000000000N}, numbered in the
// order they appear, so a text with new IDs reads the same each time.
std::string NumberGuids(const std::string& text);

} // namespace Orvel::ActionReference
