#pragma once
// What the two side files share: the file mutex held for a scope, the existence test, and the
// text of an element that holds text only.
#include <filesystem>
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Utils/Orvel.Core.Classes.FileMutex.h"

namespace Orvel::SideFiles {

// Holds the mutex of a side file's path while a scope reads or writes it.
class TFileLockScope {
public:
  TFileLockScope(TFileMutex& mutex, const std::string& path) : FMutex(mutex) { FMutex.Acquire(path); }
  ~TFileLockScope() {
    try {
      FMutex.Release();
    } catch (...) {
    }
  }
  TFileLockScope(const TFileLockScope&) = delete;
  TFileLockScope& operator=(const TFileLockScope&) = delete;

private:
  TFileMutex& FMutex;
};

inline bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The text and CDATA children joined, blanks at the ends kept (the DOM's text() trims them).
inline std::string ElementText(const std::shared_ptr<IXMLDOMNode>& node) {
  std::string text;
  if (!node) return text;
  auto children = node->childNodes();
  for (int i = 0; i < children->length(); ++i) {
    auto child = children->item(i);
    if (child->nodeType() == NODE_TEXT || child->nodeType() == NODE_CDATA_SECTION) text += VarToStr(child->nodeValue());
  }
  return text;
}

} // namespace Orvel::SideFiles
