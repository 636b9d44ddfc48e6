#pragma once
// Zipped project files: an ordinary zip archive with one member that holds the project file's
// exact bytes. Written archives are encrypted with the archive password when asked (projects
// with an edit password); reading always offers the password, so both kinds read.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Orvel.Core.Types.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"

namespace Orvel {

class TZipMemberReader;

// One member of an archive, unpacked while it is read: the stream holds a buffer of the text,
// never the whole of it. Reading stops at the unpacking limits, a damaged member or a wrong
// checksum; the stream then only shows an end, and CheckRead raises the reason. It can be sought
// only to where it is (the readers that rewind a fresh stream still work).
class TZipMemberStream : public std::istream {
public:
  explicit TZipMemberStream(std::unique_ptr<TZipMemberReader> reader);
  ~TZipMemberStream() override;
  // Raises what stopped the reading early, if anything did.
  void CheckRead() const;
  // The rest of the member in one text (room for the declared size is made first); raises as
  // CheckRead.
  std::string ReadAll();

private:
  std::unique_ptr<TZipMemberReader> FReader;
};

// Limits of unpacking a member: the most bytes it may unpack to, and the highest ratio of its
// unpacked to its packed size (judged only beyond 1 MiB unpacked, since a small text compresses
// by any ratio). 0 turns a limit off. A member beyond either is refused before anything is
// unpacked when the archive declares its size, and while it is read whatever it declares.
struct TZipUnpackLimits {
  uint64_t MaxBytes = uint64_t{256} << 20;
  uint32_t MaxRatio = 100;
};

struct IKWProjectZipStream : virtual IInterface {
  ORVEL_INTERFACE(IKWProjectZipStream);
  static constexpr const char* kIID = "{7D637D86-3139-4DA1-842C-3D07C7585D82}";
  ~IKWProjectZipStream() override;
  // Writes the archive with the one member "project.kwp8" holding `content`; the file is
  // replaced only once the whole archive is written. Raises on failure.
  virtual bool ZipToFile(const std::string& fileName, std::string_view content, bool usePassword) = 0;
  // The member of the version ("project.kwp", "project.kwp2" … "project.kwp8"), or the first
  // member when that one is missing or empty. False for an archive without members; raises for a
  // file that is no archive, a wrong password or a damaged member.
  virtual bool UnzipFromFile(const std::string& fileName, TProjectFileVersion version, std::string& content) = 0;
  // The same member as a stream that unpacks while it is read; nullptr for an archive without
  // members. What shows at opening (no archive, a wrong password, a declared size beyond the
  // limits) raises here.
  virtual std::unique_ptr<TZipMemberStream> OpenFromFile(const std::string& fileName, TProjectFileVersion version) = 0;
};

class TKWProjectZipToStream : public TWeakReferencedObject, public virtual IKWProjectZipStream {
public:
  bool ZipToFile(const std::string& fileName, std::string_view content, bool usePassword) override;
  bool UnzipFromFile(const std::string& fileName, TProjectFileVersion version, std::string& content) override;
  std::unique_ptr<TZipMemberStream> OpenFromFile(const std::string& fileName, TProjectFileVersion version) override;

  // The archive password, a setting whose default is the built-in value of earlier versions (so
  // their archives keep reading). It only obscures the content: anyone with the program has it.
  static std::string ArchivePassword();
  static void SetArchivePassword(std::string_view password);
  // The unpacking limits, settings (256 MiB and 100 to 1 by default).
  static TZipUnpackLimits UnpackLimits();
  static void SetUnpackLimits(const TZipUnpackLimits& limits);
  static std::string MemberName(TProjectFileVersion version);
};

std::shared_ptr<IKWProjectZipStream> NewProjectZipStream();

} // namespace Orvel
