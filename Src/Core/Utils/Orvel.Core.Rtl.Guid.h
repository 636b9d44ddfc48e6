#pragma once
// GUIDs: 16 bytes, written in registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with
// upper-case hexadecimal digits.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Orvel {

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  std::array<uint8_t, 8> D4{};

  bool IsEmpty() const;
  friend bool operator==(const TGUID&, const TGUID&) = default;
  friend auto operator<=>(const TGUID&, const TGUID&) = default;
};

// A new random (version 4) GUID from the system's random source.
TGUID CreateGUID();
// A new time-ordered (version 7) GUID: 48 bits of Unix time in milliseconds, a 42-bit counter
// that starts at a random value each millisecond and counts up within it, and 32 random bits.
// The GUIDs one process makes compare in the order they were made, as values and as text, so
// the rows an archive keys on them go into its indexes in order instead of all over them. For
// identifiers only: the time in them can be read, and the counter guessed.
TGUID CreateOrderedGUID();
std::string GUIDToString(const TGUID& g);
// The registry form's 38 characters, written into `out` (no terminator): a comparison needs no heap.
void GUIDToChars(const TGUID& g, char (&out)[38]);
// Accepts the registry form, braces required; EConvertError "'%s' is not a valid GUID value".
TGUID StringToGUID(std::string_view s);
bool TryStringToGUID(std::string_view s, TGUID& g);

} // namespace Orvel
