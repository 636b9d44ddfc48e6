/*
 * Groups file extensions, each with its leading dot, into three compile-time arrays; adding an
 * entry also means raising the array's size, because surplus initialisers do not compile.
 */
#pragma once
// File extensions the engine recognises.
#include <array>
#include <string_view>

namespace Orvel {

inline constexpr std::array<std::string_view, 3> cCurrentProjectFileExtensionSet = {".kwp8", ".kwx8", ".kwz8"};
inline constexpr std::array<std::string_view, 14> cOldProjectFileExtensionsSet = {
    ".kwp7", ".kwz7", ".kwp6", ".kwz6", ".kwp5", ".kwz5", ".kwp4", ".kwz4", ".kwp3", ".kwz3", ".kwp2", ".kwz2", ".kwp", ".kwz"};
inline constexpr std::array<std::string_view, 3> cOtherProjectFileExtensionsSet = {".kwpInf", ".kw8lck", ".kwl8"};

} // namespace Orvel
