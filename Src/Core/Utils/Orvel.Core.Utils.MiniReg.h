#pragma once
// A small registry API that addresses a value by one path ("Key\Sub\Value"), over the engine's
// own file-backed registry store: one file per root key in a folder (the setting
// KW_REGISTRY_HOME, else $XDG_CONFIG_HOME/kilnworth/registry, else ~/.config/kilnworth/registry).
// Key and value names ignore ASCII case; values keep the type they were written with. Every
// routine returns whether it succeeded and never raises.
#include <cstdint>
#include <string>

namespace Orvel {

enum class HKEY : uint32_t {
  HKEY_CLASSES_ROOT = 0x80000000u,
  HKEY_CURRENT_USER = 0x80000001u,
  HKEY_LOCAL_MACHINE = 0x80000002u,
  HKEY_USERS = 0x80000003u,
  HKEY_CURRENT_CONFIG = 0x80000005u,
};

constexpr uint32_t REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4, REG_MULTI_SZ = 7;

bool RegSetString(HKEY root, const std::string& path, const std::string& value);
bool RegSetExpandString(HKEY root, const std::string& path, const std::string& value);
// Entries separated by NUL characters.
bool RegSetMultiString(HKEY root, const std::string& path, const std::string& value);
bool RegSetDWORD(HKEY root, const std::string& path, uint32_t value);
bool RegGetString(HKEY root, const std::string& path, std::string& value);
bool RegGetExpandString(HKEY root, const std::string& path, std::string& value);
bool RegGetMultiString(HKEY root, const std::string& path, std::string& value);
bool RegGetDWORD(HKEY root, const std::string& path, uint32_t& value);
bool RegValueExists(HKEY root, const std::string& path);
bool RegGetValueType(HKEY root, const std::string& path, uint32_t& type);
// The key part of the path (before the last backslash) exists.
bool RegKeyExists(HKEY root, const std::string& path);
bool RegDelValue(HKEY root, const std::string& path);
// Deletes the last part's key from the key before it; it must have no subkeys.
bool RegDelKey(HKEY root, const std::string& path);
// Creates the key and its missing parents; true when it exists afterwards.
bool RegCreateKey(HKEY root, const std::string& keyPath);
// Deletes the key with every key and value below it; an empty path is refused.
bool RegDelKeyTree(HKEY root, const std::string& keyPath);
// Names joined by CR LF.
bool RegEnumValues(HKEY root, const std::string& keyPath, std::string& list);
bool RegEnumKeys(HKEY root, const std::string& keyPath, std::string& list);

// The folder of the store (created on first write, mode 0700).
std::string RegistryStoreFolder();

} // namespace Orvel
