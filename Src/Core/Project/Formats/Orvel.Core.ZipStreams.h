#pragma once
// Zipped project files: an ordinary zip archive with one member that holds the project file's
// exact bytes. Written archives are encrypted with the archive password when asked (projects
// with an edit password); reading always offers the password, so both kinds read.
#include <memory>
#include <string>
#include <string_view>

#include "Core/Orvel.Core.Types.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"

namespace Orvel {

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
};

class TKWProjectZipToStream : public TWeakReferencedObject, public virtual IKWProjectZipStream {
public:
  bool ZipToFile(const std::string& fileName, std::string_view content, bool usePassword) override;
  bool UnzipFromFile(const std::string& fileName, TProjectFileVersion version, std::string& content) override;

  // The archive password, a setting whose default is the built-in value of earlier versions (so
  // their archives keep reading). It only obscures the content: anyone with the program has it.
  static std::string ArchivePassword();
  static void SetArchivePassword(std::string_view password);
  static std::string MemberName(TProjectFileVersion version);
};

std::shared_ptr<IKWProjectZipStream> NewProjectZipStream();

} // namespace Orvel
