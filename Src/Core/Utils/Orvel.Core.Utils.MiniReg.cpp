/*
 * Keeps a registry in text files, one per root key, under RegistryStoreFolder. Nothing is cached:
 * each operation takes gRegLock, then a THiveLock, loads the whole hive into a map and, for a
 * change, writes the whole hive back before the locks go. The typed setters turn their value into
 * bytes for SetValue; the typed getters fetch through GetValue, check the type and decode. Key
 * paths and value names are looked up in lower case but stored as first written or last set.
 */
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Utils/Orvel.Core.Rtl.IniFiles.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace fs = std::filesystem;

namespace {

// A value as stored: the name in the caller's spelling, the type number and the raw data bytes,
// which only the typed getters interpret.
struct TRegValue {
  std::string Name;
  uint32_t Type = REG_NONE;
  std::string Bytes;
};
struct TRegKey {
  std::string Path; // as first written
  std::map<std::string, TRegValue> Values; // lower-cased name
};
using THive = std::map<std::string, TRegKey>; // lower-cased key path

// Taken before THiveLock in every operation, so the threads of this process go one at a time,
// readers included. It is not recursive: code that holds it must not call another function here
// that takes it.
std::mutex gRegLock;

const char* HiveName(HKEY root) {
  switch (root) {
    case HKEY::HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY::HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY::HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY::HKEY_USERS: return "HKEY_USERS";
    case HKEY::HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
  }
  return "HKEY_UNKNOWN";
}

// Makes a path or name one blank-free word, because LoadHive splits lines at white space. "My Key"
// becomes "My%20Key" and "100%" becomes "100%25". As a real "%" is always written "%25", the lone
// "%" can't be mistaken for a name.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= ' ' || c == '%') out += "%" + IntToHex(u, 2);
    else out += c;
  }
  return out.empty() ? "%" : out; // a lone "%" stands for the empty name
}

std::string Unescape(const std::string& s) {
  if (s == "%") return {};
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Needs two characters after the "%"; a "%" without them, or with two that are no hexadecimal
    // number, is kept as it stands.
    if (s[i] == '%' && i + 2 < s.size()) {
      int v = 0;
      if (TryStrToInt("$" + s.substr(i + 1, 2), v)) {
        out += static_cast<char>(v);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Gives a key path its one stored form: "/Software/App/" becomes "Software\App". The root itself
// becomes the empty string.
std::string NormaliseKey(std::string path) {
  for (auto& c : path)
    if (c == '/') c = '\\';
  while (!path.empty() && path.back() == '\\') path.pop_back();
  while (!path.empty() && path.front() == '\\') path.erase(path.begin());
  return path;
}

fs::path HiveFile(HKEY root) { return fs::path(RegistryStoreFolder()) / (std::string(HiveName(root)) + ".kwreg"); }

// The store is shared with other processes: reads take a shared lock, writes an exclusive one.
class THiveLock {
public:
  // Waits until the lock is granted. The lock sits on a ".lock" file of its own, apart from the
  // hive file that SaveHive replaces, so all processes meet on the same file. The folder is
  // created first, since open() does not create it, and is then restricted to its owner.
  THiveLock(HKEY root, bool exclusive) {
    std::error_code ec;
    fs::create_directories(RegistryStoreFolder(), ec);
    fs::permissions(RegistryStoreFolder(), fs::perms::owner_all, fs::perm_options::replace, ec);
    std::string lock = HiveFile(root).string() + ".lock";
    FFd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FFd >= 0) flock(FFd, exclusive ? LOCK_EX : LOCK_SH);
  }
  ~THiveLock() {
    // Closing the descriptor also releases the flock. A lock object must therefore outlive both
    // the load and the save of a change, or another process could write in between and lose its
    // update.
    if (FFd >= 0) ::close(FFd);
  }
  bool Ok() const { return FFd >= 0; }

private:
  int FFd = -1;
};

// Reads "K path" lines, each followed by the "V name type hex" lines of its values. A missing file
// gives an empty hive, and lines with another tag, or a V before the first K, are skipped. The
// caller holds the lock.
THive LoadHive(HKEY root) {
  THive hive;
  std::ifstream in(HiveFile(root));
  std::string line;
  TRegKey* current = nullptr;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "K") {
      std::string path;
      ls >> path;
      path = Unescape(path);
      auto& k = hive[LowerCase(path)];
      k.Path = path;
      // The pointer stays good while more keys are added, because inserting into a std::map does
      // not move its elements.
      current = &k;
    } else if (tag == "V" && current) {
      std::string name, hex;
      uint32_t type = 0;
      ls >> name >> type >> hex;
      TRegValue v;
      v.Name = Unescape(name);
      v.Type = type;
      // Takes digits in pairs, so the single "-" that SaveHive writes for empty data yields no
      // bytes.
      for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int b = 0;
        TryStrToInt("$" + hex.substr(i, 2), b);
        v.Bytes += static_cast<char>(b);
      }
      current->Values[LowerCase(v.Name)] = v;
    }
  }
  return hive;
}

// Builds the whole text first, then replaces the file and limits it to its owner. An exception
// from either step becomes false, so callers report a failed save by their result. The caller
// holds the exclusive lock from before its LoadHive.
bool SaveHive(HKEY root, const THive& hive) {
  std::string text;
  for (const auto& [key, k] : hive) {
    text += "K " + Escape(k.Path) + "\n";
    for (const auto& [n, v] : k.Values) {
      std::string hex;
      for (char c : v.Bytes) hex += IntToHex(static_cast<unsigned char>(c), 2);
      text += "V " + Escape(v.Name) + " " + std::to_string(v.Type) + " " + (hex.empty() ? "-" : hex) + "\n";
    }
  }
  try {
    WriteTextFileAtomic(HiveFile(root).string(), text, TIniEncoding::UTF8, false);
    fs::permissions(HiveFile(root), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    return true;
  } catch (...) {
    return false;
  }
}

// Splits at the last separator: "Software\App\Size" gives key "Software\App" and name "Size". A
// path that ends in a separator gives the empty name, which is why the path is not normalised
// before the split. A path without a separator is refused.
bool SplitPath(const std::string& path, std::string& key, std::string& name) {
  std::string p = path;
  for (auto& c : p)
    if (c == '/') c = '\\';
  auto slash = p.find_last_of('\\');
  if (slash == std::string::npos) return false;
  key = NormaliseKey(p.substr(0, slash));
  name = p.substr(slash + 1);
  return true;
}

// Encodes as UTF-16 with the low byte first, whatever the byte order of the machine, and adds the
// given number of two-byte NULs. "A" with one NUL becomes 41 00 00 00.
std::string Utf16Bytes(const std::string& text, int nuls) {
  std::u16string u = Utf8ToUtf16(text);
  std::string out;
  for (char16_t c : u) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  out.append(static_cast<size_t>(2 * nuls), '\0');
  return out;
}

// Decodes at most the given number of units and stops at the end of the data; an odd last byte is
// ignored.
std::string FromUtf16Bytes(const std::string& bytes, size_t units) {
  std::u16string u;
  for (size_t i = 0; i < units && 2 * i + 1 < bytes.size(); ++i)
    u += static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return Utf16ToUtf8(u);
}

bool SetValue(HKEY root, const std::string& path, uint32_t type, std::string bytes) {
  std::string key, name;
  if (!SplitPath(path, key, name)) return false;
  std::lock_guard guard(gRegLock);
  THiveLock lock(root, true);
  if (!lock.Ok()) return false;
  THive hive = LoadHive(root);
  // Creating a key creates its parents, as the system does.
  std::string partial;
  // Walks the separators and the end of the path: "A\B" adds "A" at p = 1 and "A\B" at p = 3.
  // RegEnumKeys needs the parents, as it refuses a key that has no entry. Existing keys keep their
  // spelling.
  for (size_t p = 0; p <= key.size(); ++p) {
    if (p == key.size() || key[p] == '\\') {
      partial = key.substr(0, p);
      if (!partial.empty() && !hive.count(LowerCase(partial))) hive[LowerCase(partial)].Path = partial;
    }
  }
  // With an empty key the value belongs to the root itself, kept under the empty path; the loop
  // above adds no entry for it.
  auto& k = hive[LowerCase(key)];
  if (k.Path.empty()) k.Path = key;
  // Replaces a value of the same name whole, with its type and its spelling.
  k.Values[LowerCase(name)] = TRegValue{name, type, std::move(bytes)};
  return SaveHive(root, hive);
}

// The output is assigned only when the value is found, so the caller's variable is otherwise
// untouched.
bool GetValue(HKEY root, const std::string& path, TRegValue& value) {
  std::string key, name;
  if (!SplitPath(path, key, name)) return false;
  std::lock_guard guard(gRegLock);
  THiveLock lock(root, false);
  THive hive = LoadHive(root);
  auto k = hive.find(LowerCase(key));
  if (k == hive.end()) return false;
  auto v = k->second.Values.find(LowerCase(name));
  if (v == k->second.Values.end()) return false;
  value = v->second;
  return true;
}

} // namespace

// The first variable that is set and not empty decides; KW_REGISTRY_HOME is used as it stands, the
// others get a subfolder. The environment is read anew on each call.
std::string RegistryStoreFolder() {
  std::string v;
  if (TProcessEnvironment::Get("KW_REGISTRY_HOME", v) && !v.empty()) return v;
  if (TProcessEnvironment::Get("XDG_CONFIG_HOME", v) && !v.empty()) return v + "/kilnworth/registry";
  std::string home = TProcessEnvironment::Get("HOME");
  return (home.empty() ? std::string("/tmp") : home) + "/.config/kilnworth/registry";
}

bool RegSetString(HKEY root, const std::string& path, const std::string& value) {
  return SetValue(root, path, REG_SZ, Utf16Bytes(value, 1));
}
bool RegSetExpandString(HKEY root, const std::string& path, const std::string& value) {
  return SetValue(root, path, REG_EXPAND_SZ, Utf16Bytes(value, 1));
}
// The text is stored with any NULs it holds between its strings; the two added here end the last
// string and the list.
bool RegSetMultiString(HKEY root, const std::string& path, const std::string& value) {
  return SetValue(root, path, REG_MULTI_SZ, Utf16Bytes(value, 2));
}
bool RegSetDWORD(HKEY root, const std::string& path, uint32_t value) {
  std::string bytes(4, '\0');
  // Stored low byte first: 0x01020304 becomes 04 03 02 01. RegGetDWORD reads from the last of
  // these bytes back to rebuild the number.
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return SetValue(root, path, REG_DWORD, bytes);
}

bool RegGetString(HKEY root, const std::string& path, std::string& value) {
  TRegValue v;
  if (!GetValue(root, path, v) || v.Type != REG_SZ) return false;
  std::string text = FromUtf16Bytes(v.Bytes, v.Bytes.size() / 2);
  auto nul = text.find('\0');
  value = nul == std::string::npos ? text : text.substr(0, nul); // up to the first NUL, never past the data
  return true;
}

bool RegGetExpandString(HKEY root, const std::string& path, std::string& value) {
  TRegValue v;
  if (!GetValue(root, path, v) || v.Type != REG_EXPAND_SZ) return false;
  // Leaves out the final unit: "ab" is stored in 6 bytes, and (6 - 1) / 2 gives the 2 units before
  // the NUL. The empty test keeps the unsigned size from wrapping round.
  value = FromUtf16Bytes(v.Bytes, v.Bytes.empty() ? 0 : (v.Bytes.size() - 1) / 2);
  auto nul = value.find('\0');
  if (nul != std::string::npos) value.resize(nul);
  return true;
}

bool RegGetMultiString(HKEY root, const std::string& path, std::string& value) {
  TRegValue v;
  if (!GetValue(root, path, v) || v.Type != REG_MULTI_SZ) return false;
  // Drops only the last unit and does not cut at a NUL, since NULs separate the strings. A value
  // stored by RegSetMultiString thus comes back with one of its two closing NULs.
  value = FromUtf16Bytes(v.Bytes, v.Bytes.empty() ? 0 : (v.Bytes.size() - 1) / 2);
  return true;
}

bool RegGetDWORD(HKEY root, const std::string& path, uint32_t& value) {
  TRegValue v;
  if (!GetValue(root, path, v) || v.Type != REG_DWORD || v.Bytes.size() < 4) return false;
  value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(v.Bytes[static_cast<size_t>(i)]);
  return true;
}

bool RegValueExists(HKEY root, const std::string& path) {
  TRegValue v;
  return GetValue(root, path, v);
}

bool RegGetValueType(HKEY root, const std::string& path, uint32_t& type) {
  TRegValue v;
  type = 0;
  if (!GetValue(root, path, v)) return false;
  type = v.Type;
  return true;
}

// Tests the part before the last separator and ignores what follows: "A\B" asks for "A", while
// "A\B\" asks for "A\B".
bool RegKeyExists(HKEY root, const std::string& path) {
  std::string key, name;
  if (!SplitPath(path, key, name)) return false;
  std::lock_guard guard(gRegLock);
  THiveLock lock(root, false);
  return LoadHive(root).count(LowerCase(key)) != 0;
}

bool RegDelValue(HKEY root, const std::string& path) {
  std::string key, name;
  if (!SplitPath(path, key, name)) return false;
  std::lock_guard guard(gRegLock);
  THiveLock lock(root, true);
  THive hive = LoadHive(root);
  auto k = hive.find(LowerCase(key));
  // An absent key or value gives false and the file is not rewritten. A key that loses its last
  // value stays.
  if (k == hive.end() || !k->second.Values.erase(LowerCase(name))) return false;
  return SaveHive(root, hive);
}

// Removes one key with its values, but refuses while it has subkeys; RegDelKeyTree removes those
// too.
bool RegDelKey(HKEY root, const std::string& path) {
  std::string parent, sub;
  if (!SplitPath(path, parent, sub)) return false;
  std::string full = LowerCase(NormaliseKey(parent.empty() ? sub : parent + "\\" + sub));
  std::lock_guard guard(gRegLock);
  THiveLock lock(root, true);
  THive hive = LoadHive(root);
  if (!hive.count(full)) return false;
  // The separator test tells a subkey from a longer name: "a\b" blocks deleting "a", "ab" does
  // not. The whole map is searched because names such as "a b" sort between "a" and "a\b".
  for (const auto& [key, k] : hive)
    if (key.size() > full.size() && key.compare(0, full.size(), full) == 0 && key[full.size()] == '\\') return false;
  hive.erase(full);
  return SaveHive(root, hive);
}

bool RegEnumValues(HKEY root, const std::string& keyPath, std::string& list) {
  std::lock_guard guard(gRegLock);
  THiveLock lock(root, false);
  THive hive = LoadHive(root);
  auto k = hive.find(LowerCase(NormaliseKey(keyPath)));
  if (k == hive.end()) return false;
  list.clear();
  for (const auto& [n, v] : k->second.Values) list += (list.empty() ? "" : "\r\n") + v.Name;
  return true;
}

// Lists the direct subkeys, separated by line breaks, in the order of their lower-cased names. An
// empty path means the root, which is accepted even when the hive has no entry for it.
bool RegEnumKeys(HKEY root, const std::string& keyPath, std::string& list) {
  std::lock_guard guard(gRegLock);
  THiveLock lock(root, false);
  THive hive = LoadHive(root);
  std::string base = LowerCase(NormaliseKey(keyPath));
  if (!base.empty() && !hive.count(base)) return false;
  list.clear();
  std::string prefix = base.empty() ? std::string() : base + "\\";
  for (const auto& [key, k] : hive) {
    // Also skips the root's own entry, whose empty path is no longer than the empty prefix.
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
    // Cuts the path as written, to return the original spelling, at the length of the lower-cased
    // prefix; both must have the same length in bytes.
    std::string rest = k.Path.substr(prefix.size());
    if (rest.find('\\') != std::string::npos) continue;
    list += (list.empty() ? "" : "\r\n") + rest;
  }
  return true;
}

bool RegCreateKey(HKEY root, const std::string& keyPath) {
  const std::string key = NormaliseKey(keyPath);
  if (key.empty()) return false;
  std::lock_guard guard(gRegLock);
  THiveLock lock(root, true);
  if (!lock.Ok()) return false;
  THive hive = LoadHive(root);
  bool added = false;
  for (size_t p = 0; p <= key.size(); ++p) {
    if (p != key.size() && key[p] != '\\') continue;
    const std::string partial = key.substr(0, p);
    if (partial.empty() || hive.count(LowerCase(partial))) continue;
    hive[LowerCase(partial)].Path = partial;
    added = true;
  }
  // When the key and its parents were already there, this succeeds without rewriting the file.
  return !added || SaveHive(root, hive);
}

bool RegDelKeyTree(HKEY root, const std::string& keyPath) {
  const std::string full = LowerCase(NormaliseKey(keyPath));
  if (full.empty()) return false; // never the root itself
  std::lock_guard guard(gRegLock);
  THiveLock lock(root, true);
  if (!lock.Ok()) return false;
  THive hive = LoadHive(root);
  if (!hive.count(full)) return false;
  // Erasing returns the next element, so the walk goes on from there. For "a\b" it removes "a\b"
  // and "a\b\c" but keeps "a\bc".
  for (auto it = hive.begin(); it != hive.end();) {
    const bool below = it->first.size() > full.size() && it->first.compare(0, full.size(), full) == 0 && it->first[full.size()] == '\\';
    if (it->first == full || below) it = hive.erase(it);
    else ++it;
  }
  return SaveHive(root, hive);
}

} // namespace Orvel
