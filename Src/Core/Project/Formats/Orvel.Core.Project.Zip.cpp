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
  // An archive without members leaves the text empty, which the inner reader rejects.
  std::string content;
  NewProjectZipStream()->UnzipFromFile(fileName, FReader->GetProjectVersion(), content);
  std::istringstream stream(content);
  return FReader->LoadFromStream(stream);
}

bool TCompressedProjectWriter::WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                                           const TEncoding* encoding) {
  std::ostringstream stream;
  if (!FWriter->WriteToStream(project, stream, encoding, false)) return false;
  return NewProjectZipStream()->ZipToFile(fileName, stream.str(), ProjectHasEditPassword(project));
}

} // namespace Orvel
