#pragma once
// What the directory walk knows of one entry, handed to the include/exclude tests and to every
// filter: its name, attribute flags, size and times. Times are TDateTime in local time (the walk
// fills them from lstat; the creation time is the status-change time where the file system keeps
// no birth time).
#include <cstdint>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace Orvel {

// Attribute flags with the values the stored forms and scripts use.
constexpr uint32_t faReadOnly = 0x0001;
constexpr uint32_t faHidden = 0x0002;  // the name starts with "."
constexpr uint32_t faSysFile = 0x0004;
constexpr uint32_t faDirectory = 0x0010;
constexpr uint32_t faArchive = 0x0020;
constexpr uint32_t faNormal = 0x0080;
constexpr uint32_t faTemporary = 0x0100;
constexpr uint32_t faSymLink = 0x0400;
constexpr uint32_t faCompressed = 0x0800;
constexpr uint32_t faEncrypted = 0x4000;

struct TKWSearchRec {
  std::string Name;          // the entry's own name, no folder
  uint32_t Attr = 0;         // fa* flags
  int64_t Size = 0;          // bytes; 0 for folders
  TDateTime LastWriteTime = 0;
  TDateTime CreationTime = 0;
  TDateTime LastAccessTime = 0;
};

} // namespace Orvel
