#include "Core/Project/Formats/Orvel.Core.Project.Zip.h"

#include <sstream>

#include "Core/Project/Formats/Orvel.Core.ZipStreams.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"

namespace Orvel {

bool ProjectHasEditPassword(const std::shared_ptr<IKWProject>& project) {
  if (!project) return false;
  if (!project->GetEditPassword().empty()) return true;
  // A stored password that no longer decrypts still marks the project as protected.
  auto* object = dynamic_cast<TObject*>(project.get());
  if (!object) return false;
  return !GetPropAsString(*object, "EncryptedEditPassword").empty();
}

std::shared_ptr<IKWProject> TZipProjectReader::LoadFromFile(const std::string& fileName) {
  // The inner reader reads the member as it is unpacked, so the text is held once, by that reader.
  auto member = NewProjectZipStream()->OpenFromFile(fileName, FReader->GetProjectVersion());
  if (!member) {
    // An archive without members gives an empty text, which the inner reader rejects.
    std::istringstream empty;
    return FReader->LoadFromStream(empty);
  }
  // A limit or a damaged member ends the stream early; its reason wins over what the inner
  // reader made of the shortened text.
  std::shared_ptr<IKWProject> project;
  try {
    project = FReader->LoadFromStream(*member);
  } catch (...) {
    member->CheckRead();
    throw;
  }
  member->CheckRead();
  return project;
}

bool TCompressedProjectWriter::WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                                           const TEncoding* encoding) {
  std::ostringstream stream;
  if (!FWriter->WriteToStream(project, stream, encoding, false)) return false;
  return NewProjectZipStream()->ZipToFile(fileName, stream.view(), ProjectHasEditPassword(project));
}

} // namespace Orvel
