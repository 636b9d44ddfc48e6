/*
 * Compares two buffered file streams with plain unbuffered I/O, then checks page sizes, seek
 * limits, shrinking, committing and descriptor ownership. The main check drives a buffered and an
 * unbuffered stream through the same random operations on files with equal content; sizes and
 * reads must agree at each step, and the files must be equal once the buffered stream is closed.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

#include "Core/Utils/Orvel.Core.Classes.BufferedFileStream.h"
#include "Core/Utils/Orvel.Core.Classes.BufferedFileStreamRTL.h"
#include "TempFolder.h"

using namespace Orvel;
using KWTest::ReadAll;
using KWTest::TTempFolder;
using KWTest::WriteAll;

namespace {

// The same length and seed give the same bytes, so both files can start out alike and a failure
// can be repeated.
std::string Pattern(size_t n, unsigned seed) {
  std::string s(n, '\0');
  std::mt19937 rng(seed);
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

// The same random seeks, reads, writes and size changes on a buffered stream and on a plain
// unbuffered file stream: every read and the final files must agree.
void CompareWithUnbuffered(TStream& buffered, const std::string& bufferedName, const std::string& plainName,
                           const std::function<void()>& closeBuffered) {
  TFileStream plain(plainName, fmOpenReadWrite);
  std::mt19937 rng(20240611);
  int64_t pos = 0;
  for (int step = 0; step < 5000; ++step) {
    const int64_t size = plain.Size();
    ASSERT_EQ(buffered.Size(), size) << "step " << step;
    // Of ten values, 0 to 2 seek, 3 to 5 read, 6 to 8 write and 9 changes the size.
    const int op = static_cast<int>(rng() % 10);
    if (op < 3) {
      // Half the seeks land near the position, where a window or page is likely loaded.
      int64_t to = rng() % 2 ? static_cast<int64_t>(rng() % (size + 1)) : pos + static_cast<int64_t>(rng() % 4001) - 2000;
      // Keeps the target within the stream, because the page-buffered stream raises on a seek
      // outside it. With size 4000 and position 500, an offset of -2000 gives -1500 and becomes 0.
      to = std::clamp<int64_t>(to, 0, size);
      ASSERT_EQ(buffered.Seek(to, TSeekOrigin::soBeginning), plain.Seek(to, TSeekOrigin::soBeginning));
      pos = to;
    } else if (op < 6) {
      int64_t n = 1 + rng() % 2500;
      std::string a(n, '\0'), b(n, '\0');
      int64_t ra = buffered.Read(a.data(), n), rb = plain.Read(b.data(), n);
      ASSERT_EQ(ra, rb) << "step " << step;
      // Near the end a read returns fewer bytes than asked for, so just the part that was read is
      // compared.
      ASSERT_EQ(a.substr(0, ra), b.substr(0, rb)) << "step " << step;
      pos += rb;
    } else if (op < 9) {
      std::string data = Pattern(1 + rng() % 2500, step);
      buffered.WriteBuffer(data);
      plain.WriteBuffer(data);
      pos += static_cast<int64_t>(data.size());
    } else {
      int64_t to = static_cast<int64_t>(rng() % 8000);
      buffered.SetSize(to);
      plain.SetSize(to);
      // Shrinking below the position pulls it back: at 3000, a new size of 100 leaves 100. Growing
      // leaves it where it is.
      pos = std::min(pos, to);
    }
  }
  // Destroys the buffered stream so that pending writes reach the file before the comparison; the
  // reference must not be used after this.
  closeBuffered();
  EXPECT_EQ(ReadAll(bufferedName), ReadAll(plainName));
}

} // namespace

TEST(BufferedFileStreamTest, PageSizeIsAMultipleOf1024UpTo32768) {
  TTempFolder tmp;
  // Sizes are rounded up to the next multiple, so 5000 becomes 5 * 1024 = 5120 and 1 becomes 1024,
  // while 100000 is cut to the maximum.
  const std::pair<int, int> cases[] = {{5000, 5120}, {100000, 32768}, {1024, 1024}, {1, 1024}, {32768, 32768}};
  for (const auto& [requested, page] : cases) {
    TpsBufferedFileStream s(tmp / "f", requested, fmCreate);
    EXPECT_EQ(s.PageSize(), page) << requested;
  }
}

TEST(BufferedFileStreamTest, PageBufferedReadsAndWritesMatchUnbufferedIO) {
  TTempFolder tmp;
  const std::string seed = Pattern(4000, 1);
  WriteAll(tmp / "buffered", seed);
  WriteAll(tmp / "plain", seed);
  // With 1024-byte pages, the transfers of up to 2500 bytes regularly cross page borders.
  auto s = std::make_unique<TpsBufferedFileStream>(tmp / "buffered", 1024, fmOpenReadWrite);
  EXPECT_EQ(s->Size(), 4000);
  CompareWithUnbuffered(*s, tmp / "buffered", tmp / "plain", [&] { s.reset(); });
}

TEST(BufferedFileStreamTest, PlatformBufferedStreamMatchesUnbufferedIO) {
  TTempFolder tmp;
  const std::string seed = Pattern(4000, 2);
  WriteAll(tmp / "buffered", seed);
  WriteAll(tmp / "plain", seed);
  // A buffer smaller than many of the reads and writes, so both paths are taken.
  auto s = std::make_unique<TBufferedFileStream>(tmp / "buffered", fmOpenReadWrite, 1500);
  CompareWithUnbuffered(*s, tmp / "buffered", tmp / "plain", [&] { s.reset(); });
}

TEST(BufferedFileStreamTest, SeeksOutsideTheStreamRaise) {
  TTempFolder tmp;
  TpsBufferedFileStream s(tmp / "f", 1024, fmCreate);
  s.WriteBuffer(std::string(100, 'x'));
  EXPECT_THROW(s.Seek(101, TSeekOrigin::soBeginning), EOSError);
  EXPECT_THROW(s.Seek(-1, TSeekOrigin::soBeginning), EOSError);
  EXPECT_EQ(s.Seek(-10, TSeekOrigin::soEnd), 90);
  EXPECT_EQ(s.Position(), 90);
}

TEST(BufferedFileStreamTest, ShrinkingDropsTheDirtyTailAndCommitReachesTheFile) {
  TTempFolder tmp;
  const std::string name = tmp / "f";
  {
    TpsBufferedFileStream s(name, 4096, fmCreate);
    s.WriteBuffer(std::string(3000, 'a')); // all in one dirty page
    s.SetSize(100);
    // The position was 3000 and follows the new end, so "end" lands at offset 100 and the file has
    // 103 bytes.
    EXPECT_EQ(s.Position(), 100);
    s.WriteBuffer(std::string("end"));
    s.Commit();
    // Read while the stream is still open, so it is Commit and not the destructor that wrote the
    // data.
    EXPECT_EQ(ReadAll(name), std::string(100, 'a') + "end");
  }
  EXPECT_EQ(ReadAll(name).size(), 103u);

  // Over a descriptor the stream does not own.
  int fd = open(name.c_str(), O_RDWR);
  {
    TpsBufferedHandleStream h(fd, 1024);
    h.Seek(0, TSeekOrigin::soEnd);
    h.WriteBuffer(std::string("!"));
  }
  EXPECT_EQ(write(fd, "", 0), 0); // still open
  close(fd);
  EXPECT_EQ(ReadAll(name), std::string(100, 'a') + "end!");
}

TEST(BufferedFileStreamTest, WriteOnlyPlatformStreamWritesThroughItsWindow) {
  TTempFolder tmp;
  const std::string name = tmp / "f";
  WriteAll(name, "0123456789");
  {
    TBufferedFileStream s(name, fmOpenWrite, 64);
    s.Seek(2, TSeekOrigin::soBeginning);
    s.WriteBuffer(std::string("ab"));
    s.WriteBuffer(std::string("cd"));
    // Both writes stay inside the file: "ab" covers offsets 2 and 3, "cd" covers 4 and 5, and the
    // length remains 10.
    EXPECT_EQ(s.Size(), 10);
  }
  EXPECT_EQ(ReadAll(name), "01abcd6789");
  EXPECT_THROW(TBufferedFileStream(tmp / "missing/f", fmOpenRead), EFOpenError);
}
