#include "Packages/KWDotNetFrameWork/KWDotNetToolDetect.h"

#include <unistd.h>

#include <cstdlib>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::KWDotNetToolDetect {

std::string FromInstallerAssemblies(HKEY root, const std::string& key, const std::string& fileName) {
  std::string keys;
  if (!RegEnumKeys(root, key, keys)) return {};
  TStringList list;
  list.SetText(keys);
  const std::string wanted = LowerCase(fileName);
  for (int i = 0; i < list.Count(); ++i) {
    std::string name = list[i];
    if (LowerCase(name).find(wanted) == std::string::npos) continue;
    for (char& c : name)
      if (c == '|') c = '/';
    return name;
  }
  return {};
}

std::string EnvironmentValue(const std::string& name) {
  if (const char* value = std::getenv(name.c_str())) return value;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string line = *entry;
    const auto equals = line.find('=');
    if (equals != std::string::npos && SameText(line.substr(0, equals), name)) return line.substr(equals + 1);
  }
  return {};
}

} // namespace Orvel::KWDotNetToolDetect
