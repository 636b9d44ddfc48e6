#pragma once
// Archives of zeros for the zip tests and benchmarks, made with libzip from a source that makes
// the zeros as they are read, so a member of any size never sits in memory.
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace KWFmtTest {

constexpr uint64_t MiB = uint64_t{1} << 20;

struct TZeros {
  uint64_t Size;
  uint64_t Done = 0;
  zip_error_t Error;
};

inline zip_int64_t ZeroSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* z = static_cast<TZeros*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      z->Done = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      uint64_t n = std::min<uint64_t>(length, z->Size - z->Done);
      std::memset(data, 0, n);
      z->Done += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = z->Size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof *st;
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&z->Error, data, length);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&z->Error);
      delete z;
      return 0;
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&z->Error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// An archive whose member "project.kwp8" is `size` zeros, deflated at the fastest level.
inline void WriteZeroArchive(const std::string& file, uint64_t size) {
  int code = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) throw std::runtime_error("zip_open failed");
  auto* zeros = new TZeros{size, 0, {}};
  zip_error_init(&zeros->Error);
  zip_source_t* source = zip_source_function(zip, ZeroSource, zeros);
  zip_int64_t index = source ? zip_file_add(zip, "project.kwp8", source, 0) : -1;
  if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) != 0 ||
      zip_close(zip) != 0) {
    zip_discard(zip);
    throw std::runtime_error("writing the archive failed");
  }
}

} // namespace KWFmtTest
