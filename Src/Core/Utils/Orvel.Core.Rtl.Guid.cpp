#include "Core/Utils/Orvel.Core.Rtl.Guid.h"

#include <pthread.h>
#include <sys/random.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

bool TGUID::IsEmpty() const { return *this == TGUID{}; }

namespace {

// Random bytes from the kernel, taken a page at a time per thread: a GUID costs no system call of
// its own. A forked child throws away what its parent's thread had left, so parent and child never
// hand out the same bytes.
std::atomic<uint64_t> gForkGeneration{0};

void FillRandom(uint8_t* bytes, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = getrandom(bytes + got, size - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseLastOSError(errno);
    }
    got += static_cast<size_t>(n);
  }
}

struct TRandomPool {
  static constexpr size_t kSize = 4096;
  uint8_t Bytes[kSize];
  size_t Used = kSize;
  uint64_t Generation = 0;

  void Take(uint8_t* out, size_t n) {
    const uint64_t generation = gForkGeneration.load(std::memory_order_relaxed);
    if (Used + n > kSize || Generation != generation) {
      FillRandom(Bytes, kSize);
      Used = 0;
      Generation = generation;
    }
    std::memcpy(out, Bytes + Used, n);
    // Bytes handed out are not kept in memory longer than needed.
    std::memset(Bytes + Used, 0, n);
    Used += n;
  }
};

} // namespace

TGUID CreateGUID() {
  [[maybe_unused]] static const bool forkHandler =
      pthread_atfork(nullptr, nullptr, [] { gForkGeneration.fetch_add(1, std::memory_order_relaxed); }) == 0;
  thread_local TRandomPool pool;
  uint8_t bytes[16];
  pool.Take(bytes, sizeof bytes);
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
  TGUID g;
  g.D1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
  g.D2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  g.D3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  std::memcpy(g.D4.data(), bytes + 8, 8);
  return g;
}

TGUID CreateOrderedGUID() {
  constexpr uint64_t kCounterBits = 42, kCounterMask = (uint64_t(1) << kCounterBits) - 1;
  uint8_t random[10];
  { // the pool of CreateGUID's thread: a forked child draws fresh bytes there too
    TGUID fresh = CreateGUID();
    std::memcpy(random, &fresh.D1, 4);
    std::memcpy(random + 4, fresh.D4.data() + 2, 6);
  }
  const uint64_t now = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count()) &
                       ((uint64_t(1) << 48) - 1);
  uint64_t ms, counter;
  {
    static std::mutex lock;
    static uint64_t lastMs = 0, lastCounter = 0;
    std::lock_guard guard(lock);
    // A clock set back keeps the last millisecond, so the order holds; the counter running out
    // moves on to the next one.
    if (now > lastMs) {
      lastMs = now;
      // Its top bit clear leaves room to count on in the same millisecond.
      lastCounter = (uint64_t(random[4]) << 34 | uint64_t(random[5]) << 26 | uint64_t(random[6]) << 18 |
                     uint64_t(random[7]) << 10 | uint64_t(random[8]) << 2 | (random[9] & 3)) &
                    (kCounterMask >> 1);
    } else if (++lastCounter > kCounterMask) {
      ++lastMs;
      lastCounter = 0;
    }
    ms = lastMs;
    counter = lastCounter;
  }
  TGUID g;
  g.D1 = static_cast<uint32_t>(ms >> 16);
  g.D2 = static_cast<uint16_t>(ms & 0xFFFF);
  g.D3 = static_cast<uint16_t>(0x7000 | ((counter >> 30) & 0x0FFF));
  g.D4[0] = static_cast<uint8_t>(0x80 | ((counter >> 24) & 0x3F));
  g.D4[1] = static_cast<uint8_t>(counter >> 16);
  g.D4[2] = static_cast<uint8_t>(counter >> 8);
  g.D4[3] = static_cast<uint8_t>(counter);
  std::memcpy(g.D4.data() + 4, random, 4);
  return g;
}

void GUIDToChars(const TGUID& g, char (&out)[38]) {
  // Two digits a byte, from a table: the runner compares an action's ID at each of its starts.
  static constexpr auto kDigits = [] {
    std::array<char, 512> digits{};
    constexpr char kHex[] = "0123456789ABCDEF";
    for (size_t b = 0; b < 256; ++b) {
      digits[2 * b] = kHex[b >> 4];
      digits[2 * b + 1] = kHex[b & 0xF];
    }
    return digits;
  }();
  char* at = out;
  auto put = [&](uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
      const size_t b = (value >> (8 * i)) & 0xFF;
      *at++ = kDigits[2 * b];
      *at++ = kDigits[2 * b + 1];
    }
  };
  *at++ = '{';
  put(g.D1, 4);
  *at++ = '-';
  put(g.D2, 2);
  *at++ = '-';
  put(g.D3, 2);
  *at++ = '-';
  put(g.D4[0], 1);
  put(g.D4[1], 1);
  *at++ = '-';
  for (int i = 2; i < 8; ++i) put(g.D4[i], 1);
  *at = '}';
}

std::string GUIDToString(const TGUID& g) {
  char text[38];
  GUIDToChars(g, text);
  return std::string(text, sizeof text);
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
