/*
 * Reads and writes zipped project files through libzip. Opening picks one member, holds its
 * declared size against the limits and returns a stream that unpacks one buffer at a time, so the
 * archive must stay open as long as that stream lives. A failure during reading looks like a plain
 * end of data, which is why a caller has to ask CheckRead once it reaches the end. Writing goes
 * the other way: the archive is built in memory, read back as bytes and saved last. Password and
 * limits are shared by the whole process and copied out under one lock.
 */
#include "Core/Project/Formats/Orvel.Core.ZipStreams.h"

#include <zip.h>

#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

IKWProjectZipStream::~IKWProjectZipStream() = default;

namespace {

struct TArchiveSettings {
  std::mutex Lock;
  std::string Password = "qk7rtbnvpezh;";
  TZipUnpackLimits Limits;
};

// A function-local static is built on first use, and the language makes that thread-safe, so no
// start-up order has to be kept.
TArchiveSettings& Settings() {
  static TArchiveSettings settings;
  return settings;
}

// The text belongs to the error object, so it is copied before zip_error_fini frees it.
std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

std::string ReadFailure(const std::string& fileName, const std::string& reason) {
  return "Cannot read the archive " + fileName + ": " + reason;
}

// Below this many unpacked bytes the compression ratio is not judged.
constexpr uint64_t kRatioGrace = uint64_t{1} << 20;

// Why a member that unpacks to `size` bytes (so far) out of `packed` is refused; empty when it is not.
std::string LimitBreach(const TZipUnpackLimits& limits, const std::string& member, uint64_t size, uint64_t packed,
                        bool packedKnown) {
  // Exactly the limit still passes. So does exactly the ratio below: with 20000 packed bytes and a
  // ratio of 100, a size of 2000000 gives 1999999 / 100 = 19999 and passes, while 2000001 gives
  // 20000 and is refused.
  if (limits.MaxBytes != 0 && size > limits.MaxBytes)
    return "the member " + member + " unpacks to more than the limit of " + std::to_string(limits.MaxBytes) + " bytes";
  // size > packed * ratio, without overflowing.
  if (limits.MaxRatio != 0 && packedKnown && size > kRatioGrace && (size - 1) / limits.MaxRatio >= packed)
    return "the member " + member + " is compressed more than " + std::to_string(limits.MaxRatio) +
           " to 1, the limit of the compression ratio";
  return {};
}

using TArchive = std::shared_ptr<zip_t>;

} // namespace

// Unpacks one member through a fixed buffer, counting against the limits as it goes.
class TZipMemberReader : public std::streambuf {
public:
  // Takes over `file`. A size libzip does not mark as valid counts as 0, and an unknown packed
  // size switches the ratio test off instead of being judged as 0.
  TZipMemberReader(TArchive archive, zip_file_t* file, std::string fileName, std::string member, const zip_stat_t& st,
                   const TZipUnpackLimits& limits)
      : FArchive(std::move(archive)), FFile(file), FFileName(std::move(fileName)), FMember(std::move(member)),
        FLimits(limits), FPacked((st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0),
        FPackedKnown((st.valid & ZIP_STAT_COMP_SIZE) != 0), FDeclared((st.valid & ZIP_STAT_SIZE) ? st.size : 0) {}
  // FFile is already null when reading reached an end. Otherwise it is closed here, before the
  // members go, because FArchive may hold the last reference to the archive the file belongs to.
  ~TZipMemberReader() override {
    if (FFile) zip_fclose(FFile);
  }
  uint64_t Declared() const { return FDeclared; }
  // FError is set only by underflow, so this stays silent until a read has actually hit the
  // problem.
  void CheckRead() const {
    if (!FError.empty()) throw Exception(ReadFailure(FFileName, FError));
  }

protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // Once the file is closed, each further call ends here; the closed handle is not touched
    // again.
    if (!FFile) return traits_type::eof();
    zip_int64_t n = zip_fread(FFile, FBuffer, sizeof FBuffer);
    if (n <= 0) {
      // The message is taken first, since closing frees the handle that owns it.
      if (n < 0) FError = zip_file_strerror(FFile);
      // Closing checks the member's checksum.
      int closed = zip_fclose(FFile);
      FFile = nullptr;
      // An earlier read error is kept, as it names the cause better than the result of closing.
      if (closed != 0 && FError.empty()) FError = ZipErrorText(closed);
      return traits_type::eof();
    }
    // Counted before the check, so the chunk that crosses a limit is unpacked into the buffer but
    // never shown to the caller.
    FUnpacked += static_cast<uint64_t>(n);
    FError = LimitBreach(FLimits, FMember, FUnpacked, FPacked, FPackedKnown);
    if (!FError.empty()) {
      zip_fclose(FFile);
      FFile = nullptr;
      return traits_type::eof();
    }
    setg(FBuffer, FBuffer, FBuffer + n);
    return traits_type::to_int_type(*gptr());
  }
  // Only where the stream is: readers rewind a stream they were handed fresh.
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    // Bytes unpacked so far less those still unread in the buffer: after 65536 unpacked and 100
    // consumed, 65536 - 65436 = 100.
    auto here = static_cast<off_type>(FUnpacked) - (egptr() - gptr());
    if ((dir == std::ios_base::cur && off == 0) || (dir == std::ios_base::beg && off == here)) return pos_type(here);
    return pos_type(off_type(-1));
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
    return seekoff(off_type(pos), std::ios_base::beg, which);
  }

private:
  // Shared with the opener, so the archive outlives OpenFromFile for as long as a member is being
  // read.
  TArchive FArchive;
  zip_file_t* FFile;
  std::string FFileName, FMember, FError;
  TZipUnpackLimits FLimits;
  uint64_t FPacked;
  bool FPackedKnown;
  uint64_t FDeclared;
  uint64_t FUnpacked = 0;
  char FBuffer[65536];
};

// The istream base is built before FReader exists, so it starts without a buffer; attaching one
// afterwards also clears the bad state that a null buffer leaves.
TZipMemberStream::TZipMemberStream(std::unique_ptr<TZipMemberReader> reader)
    : std::istream(nullptr), FReader(std::move(reader)) {
  rdbuf(FReader.get());
}

TZipMemberStream::~TZipMemberStream() = default;

void TZipMemberStream::CheckRead() const { FReader->CheckRead(); }

std::string TZipMemberStream::ReadAll() {
  std::string content;
  // A declared size beyond the limit was refused at opening; one that lies only costs growing.
  // The text grows only when more is known to come, so a true size is never outgrown.
  content.reserve(static_cast<size_t>(FReader->Declared()));
  constexpr size_t kChunk = 65536;
  // Peeking first makes the buffer refill or report the end, so the text is not enlarged for a
  // pass that would read nothing.
  while (FReader->sgetc() != traits_type::eof()) {
    size_t used = content.size();
    // Uses up the reserved room first: with 100000 bytes declared, the first pass can take them
    // all and the next peek finds the end. Only a full text grows, by a chunk.
    size_t room = content.capacity() > used ? content.capacity() - used : kChunk;
    content.resize(used + room);
    auto n = static_cast<size_t>(FReader->sgetn(content.data() + used, static_cast<std::streamsize>(room)));
    content.resize(used + n);
  }
  CheckRead();
  return content;
}

namespace {

// Opens a member for reading; the declared size is held against the limits first.
std::unique_ptr<TZipMemberStream> OpenMember(const TArchive& archive, zip_uint64_t index, const std::string& fileName,
                                             const TZipUnpackLimits& limits) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive.get(), index, 0, &st) != 0) throw Exception(ReadFailure(fileName, zip_strerror(archive.get())));
  std::string member = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : std::to_string(index);
  // Without a declared size only the running count in the reader enforces the limits.
  if (st.valid & ZIP_STAT_SIZE) {
    std::string breach = LimitBreach(limits, member, st.size, st.comp_size, (st.valid & ZIP_STAT_COMP_SIZE) != 0);
    if (!breach.empty()) throw Exception(ReadFailure(fileName, breach));
  }
  zip_file_t* file = zip_fopen_index(archive.get(), index, 0);
  if (!file) throw Exception(ReadFailure(fileName, zip_strerror(archive.get())));
  return std::make_unique<TZipMemberStream>(std::make_unique<TZipMemberReader>(archive, file, fileName, member, st, limits));
}

} // namespace

std::string TKWProjectZipToStream::ArchivePassword() {
  auto& s = Settings();
  std::lock_guard guard(s.Lock);
  return s.Password;
}

void TKWProjectZipToStream::SetArchivePassword(std::string_view password) {
  auto& s = Settings();
  std::lock_guard guard(s.Lock);
  s.Password = std::string(password);
}

TZipUnpackLimits TKWProjectZipToStream::UnpackLimits() {
  auto& s = Settings();
  std::lock_guard guard(s.Lock);
  return s.Limits;
}

void TKWProjectZipToStream::SetUnpackLimits(const TZipUnpackLimits& limits) {
  auto& s = Settings();
  std::lock_guard guard(s.Lock);
  s.Limits = limits;
}

// The digit is the enumerator's own numeric value. A version outside the range gives an empty
// name, which OpenFromFile takes as a cue to use the first member.
std::string TKWProjectZipToStream::MemberName(TProjectFileVersion version) {
  if (version == kw1) return "project.kwp";
  if (version >= kw2 && version <= kw8) return "project.kwp" + std::to_string(static_cast<int>(version));
  return {};
}

std::unique_ptr<TZipMemberStream> TKWProjectZipToStream::OpenFromFile(const std::string& fileName,
                                                                      TProjectFileVersion version) {
  int code = 0;
  zip_t* zip = zip_open(fileName.c_str(), ZIP_RDONLY, &code);
  if (!zip) throw Exception("Cannot open the archive " + fileName + ": " + ZipErrorText(code));
  TArchive archive(zip, zip_discard); // read only: nothing is written back
  std::string password = ArchivePassword();
  // Has to come before any member is opened, because opening an encrypted one uses this default.
  zip_set_default_password(zip, password.c_str());
  TZipUnpackLimits limits = UnpackLimits();
  std::string member = MemberName(version);
  if (!member.empty()) {
    zip_int64_t index = zip_name_locate(zip, member.c_str(), 0);
    if (index >= 0) {
      auto stream = OpenMember(archive, static_cast<zip_uint64_t>(index), fileName, limits);
      // Peeking unpacks the first chunk. An empty member and one that fails at once both show an
      // end here; CheckRead raises for the second, and only the first goes on to the fallback.
      if (stream->peek() != std::char_traits<char>::eof()) return stream;
      stream->CheckRead();
    }
  }
  if (zip_get_num_entries(zip, 0) > 0) return OpenMember(archive, 0, fileName, limits);
  return nullptr;
}

// The text is cleared first and assigned only after a full read, so it is empty after a false
// result or an exception.
bool TKWProjectZipToStream::UnzipFromFile(const std::string& fileName, TProjectFileVersion version, std::string& content) {
  content.clear();
  auto stream = OpenFromFile(fileName, version);
  if (!stream) return false;
  content = stream->ReadAll();
  return true;
}

bool TKWProjectZipToStream::ZipToFile(const std::string& fileName, std::string_view content, bool usePassword) {
  // The archive is made in memory and then replaces the file in one step.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) throw Exception(std::string("Cannot create the archive: ") + zip_error_strerror(&error));
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!zip) {
    std::string reason = zip_error_strerror(&error);
    // A failed open does not take over the source, so it is still ours to free.
    zip_source_free(buffer);
    zip_error_fini(&error);
    throw Exception("Cannot create the archive: " + reason);
  }
  zip_error_fini(&error);
  // The archive owns one reference and drops it on closing; this second one keeps the finished
  // bytes alive.
  zip_source_keep(buffer); // read back after zip_close
  // Drops both references, the archive's by discarding it and the kept one. The reason is a string
  // of its own, so it survives the discard.
  auto fail = [&](const std::string& reason) {
    zip_discard(zip);
    zip_source_free(buffer);
    throw Exception("Cannot write the archive " + fileName + ": " + reason);
  };
  // The content is not copied: libzip reads it during zip_close, so the caller's text must stay
  // valid until then.
  zip_source_t* member = zip_source_buffer(zip, content.data(), content.size(), 0);
  if (!member) fail(zip_strerror(zip));
  zip_int64_t index = zip_file_add(zip, "project.kwp8", member, ZIP_FL_OVERWRITE);
  if (index < 0) {
    // The archive owns the member source only after a successful add.
    zip_source_free(member);
    fail(zip_strerror(zip));
  }
  if (usePassword) {
    std::string password = ArchivePassword();
    if (zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password.c_str()) != 0)
      fail(zip_strerror(zip));
  }
  // Compression and encryption happen here, so most write errors show up now. A failed close
  // leaves the archive open, and `fail` can still discard it.
  if (zip_close(zip) != 0) fail(zip_strerror(zip));
  std::string bytes;
  if (zip_source_open(buffer) != 0) {
    zip_source_free(buffer);
    throw Exception("Cannot write the archive " + fileName);
  }
  char chunk[65536];
  zip_int64_t n;
  while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
  zip_source_close(buffer);
  zip_source_free(buffer);
  // Checked after both releases, so a read error leaks nothing.
  if (n < 0) throw Exception("Cannot write the archive " + fileName);
  // The target file is first touched here; any earlier failure leaves it as it was.
  TFileWriter::SaveBytesToFile(fileName, bytes);
  return true;
}

std::shared_ptr<IKWProjectZipStream> NewProjectZipStream() { return std::make_shared<TKWProjectZipToStream>(); }

} // namespace Orvel
