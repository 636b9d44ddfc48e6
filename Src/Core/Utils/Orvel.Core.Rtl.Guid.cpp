#include "Core/Utils/Orvel.Core.Rtl.Guid.h"

#include <pthread.h>
#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

bool TGUID::IsEmpty() const { return *this == TGUID{}; }

namespace {

// Random bytes are drawn in blocks: a system call per GUID cost more than the rest of making a
// stored object (a project load makes tens of thousands). A forked child drops the block it
// inherited, so it never repeats its parent's GUIDs.
std::atomic<unsigned> gForkGeneration{0};

struct TRandomBlock {
  uint8_t Bytes[1024];
  size_t Used = sizeof Bytes;
  unsigned Generation = 0;
};
thread_local TRandomBlock tRandom;

void TakeRandomBytes(uint8_t* out, size_t count) {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, [] { gForkGeneration.fetch_add(1); }); });
  TRandomBlock& block = tRandom;
  unsigned generation = gForkGeneration.load();
  if (block.Generation != generation || sizeof block.Bytes - block.Used < count) {
    size_t got = 0;
    while (got < sizeof block.Bytes) {
      ssize_t n = getrandom(block.Bytes + got, sizeof block.Bytes - got, 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        RaiseLastOSError(errno);
      }
      got += static_cast<size_t>(n);
    }
    block.Used = 0;
    block.Generation = generation;
  }
  std::memcpy(out, block.Bytes + block.Used, count);
  // Bytes handed out are not kept.
  std::memset(block.Bytes + block.Used, 0, count);
  block.Used += count;
}

} // namespace

TGUID CreateGUID() {
  uint8_t bytes[16];
  TakeRandomBytes(bytes, sizeof bytes);
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
  TGUID g;
  g.D1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
  g.D2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  g.D3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  std::memcpy(g.D4.data(), bytes + 8, 8);
  return g;
}

std::string GUIDToString(const TGUID& g) {
  // Filled in place: every new stored object formats its GUID here, a project load thousands.
  static const char hex[] = "0123456789ABCDEF";
  std::string s(38, '-');
  s[0] = '{';
  s[37] = '}';
  auto put = [&](size_t at, uint64_t value, size_t digits) {
    for (size_t i = digits; i-- > 0; value >>= 4) s[at + i] = hex[value & 0xF];
  };
  put(1, g.D1, 8);
  put(10, g.D2, 4);
  put(15, g.D3, 4);
  put(20, g.D4[0], 2);
  put(22, g.D4[1], 2);
  for (size_t i = 2; i < 8; ++i) put(25 + 2 * (i - 2), g.D4[i], 2);
  return s;
}

bool TryStringToGUID(std::string_view s, TGUID& g) {
  if (s.size() != 38 || s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-')
    return false;
  auto hex = [&](size_t from, size_t count, uint64_t& out) {
    out = 0;
    for (size_t i = from; i < from + count; ++i) {
      char c = s[i];
      int v;
      if (c >= '0' && c <= '9') v = c - '0';
      else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
      else return false;
      out = out * 16 + static_cast<uint64_t>(v);
    }
    return true;
  };
  uint64_t v;
  TGUID r;
  if (!hex(1, 8, v)) return false;
  r.D1 = static_cast<uint32_t>(v);
  if (!hex(10, 4, v)) return false;
  r.D2 = static_cast<uint16_t>(v);
  if (!hex(15, 4, v)) return false;
  r.D3 = static_cast<uint16_t>(v);
  const size_t pos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!hex(pos[i], 2, v)) return false;
    r.D4[i] = static_cast<uint8_t>(v);
  }
  g = r;
  return true;
}

TGUID StringToGUID(std::string_view s) {
  TGUID g;
  if (!TryStringToGUID(s, g)) throw EConvertError("'" + std::string(s) + "' is not a valid GUID value");
  return g;
}

} // namespace Orvel
