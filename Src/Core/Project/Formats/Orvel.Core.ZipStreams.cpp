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
};

TArchiveSettings& Settings() {
  static TArchiveSettings settings;
  return settings;
}

std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Closes an archive opened for reading without writing anything back.
struct TArchive {
  zip_t* Zip = nullptr;
  ~TArchive() {
    if (Zip) zip_discard(Zip);
  }
};

// Reads a member whole; raises with the library's reason (a wrong password among them).
std::string ReadMember(zip_t* zip, zip_uint64_t index, const std::string& fileName) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip, index, 0, &st) != 0)
    throw Exception("Cannot read the archive " + fileName + ": " + zip_strerror(zip));
  zip_file_t* file = zip_fopen_index(zip, index, 0);
  if (!file) throw Exception("Cannot read the archive " + fileName + ": " + zip_strerror(zip));
  std::string content;
  char buffer[65536];
  for (;;) {
    zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    if (n < 0) {
      std::string reason = zip_file_strerror(file);
      zip_fclose(file);
      throw Exception("Cannot read the archive " + fileName + ": " + reason);
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  // Closing checks the member's checksum.
  int closed = zip_fclose(file);
  if (closed != 0) throw Exception("Cannot read the archive " + fileName + ": " + ZipErrorText(closed));
  return content;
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

std::string TKWProjectZipToStream::MemberName(TProjectFileVersion version) {
  if (version == kw1) return "project.kwp";
  if (version >= kw2 && version <= kw8) return "project.kwp" + std::to_string(static_cast<int>(version));
  return {};
}

bool TKWProjectZipToStream::UnzipFromFile(const std::string& fileName, TProjectFileVersion version, std::string& content) {
  content.clear();
  int code = 0;
  TArchive archive;
  archive.Zip = zip_open(fileName.c_str(), ZIP_RDONLY, &code);
  if (!archive.Zip) throw Exception("Cannot open the archive " + fileName + ": " + ZipErrorText(code));
  std::string password = ArchivePassword();
  zip_set_default_password(archive.Zip, password.c_str());
  std::string member = MemberName(version);
  if (!member.empty()) {
    zip_int64_t index = zip_name_locate(archive.Zip, member.c_str(), 0);
    if (index >= 0) content = ReadMember(archive.Zip, static_cast<zip_uint64_t>(index), fileName);
    if (!content.empty()) return true;
  }
  if (zip_get_num_entries(archive.Zip, 0) > 0) {
    content = ReadMember(archive.Zip, 0, fileName);
    return true;
  }
  return false;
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
    zip_source_free(buffer);
    zip_error_fini(&error);
    throw Exception("Cannot create the archive: " + reason);
  }
  zip_error_fini(&error);
  zip_source_keep(buffer); // read back after zip_close
  auto fail = [&](const std::string& reason) {
    zip_discard(zip);
    zip_source_free(buffer);
    throw Exception("Cannot write the archive " + fileName + ": " + reason);
  };
  zip_source_t* member = zip_source_buffer(zip, content.data(), content.size(), 0);
  if (!member) fail(zip_strerror(zip));
  zip_int64_t index = zip_file_add(zip, "project.kwp8", member, ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(member);
    fail(zip_strerror(zip));
  }
  if (usePassword) {
    std::string password = ArchivePassword();
    if (zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password.c_str()) != 0)
      fail(zip_strerror(zip));
  }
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
  if (n < 0) throw Exception("Cannot write the archive " + fileName);
  TFileWriter::SaveBytesToFile(fileName, bytes);
  return true;
}

std::shared_ptr<IKWProjectZipStream> NewProjectZipStream() { return std::make_shared<TKWProjectZipToStream>(); }

} // namespace Orvel
