#pragma once
// Our own small reader of compiled Win32 resource files (".res", ".rsb"): the resources with their
// type and name, the icon group saved as an ".ico" file and the manifest's text; and of ".ico"
// files, as the Project page's preview loads them.
#include <cstdint>
#include <string>
#include <vector>

namespace Orvel {

struct TResourceEntry {
  // An ordinal type or name has its number here and an empty text.
  uint16_t TypeId = 0, NameId = 0;
  std::string TypeName, Name;
  uint16_t Language = 0;
  std::string Data;
};

class TResourceFile {
public:
  static constexpr uint16_t RT_ICON = 3, RT_GROUP_ICON = 14, RT_MANIFEST = 24;

  // Raises on a file that cannot be read or is not a resource file.
  void LoadFromFile(const std::string& fileName);
  void LoadFromData(const std::string& data);
  const std::vector<TResourceEntry>& Entries() const { return FEntries; }
  // The first resource of the ordinal type named `name` (compared exactly); null when none.
  const TResourceEntry* Find(uint16_t type, const std::string& name) const;
  const TResourceEntry* FindById(uint16_t type, uint16_t id) const;
  // An ".ico" file made of an icon group and its icons; raises when an icon is missing.
  std::string IconFileOfGroup(const TResourceEntry& group) const;
  // An ".ico" file holding one icon image.
  static std::string IconFileOfIcon(const TResourceEntry& icon);

private:
  std::vector<TResourceEntry> FEntries;
};

// One image of an icon file; a width or height of 256 is stored as 0.
struct TIconImage {
  int Width = 0, Height = 0, BitCount = 0;
};

// The images of an ".ico" file; raises with the reason when the file cannot be read or is not an
// icon whose images lie inside it.
std::vector<TIconImage> LoadIconFile(const std::string& fileName);

} // namespace Orvel
