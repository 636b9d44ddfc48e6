#include "Core/Project/Legacy/Orvel.Core.Project.Writer.OVXML.h"

#include <ostream>

#include "Core/Project/Legacy/Orvel.Core.Serialization.OVXML.h"

namespace Orvel {

namespace {

// A writer holding the whole project, or nothing when it could not be written.
std::unique_ptr<TOVXMLWriter> WriteProject(const std::shared_ptr<IKWProject>& project) {
  auto obj = std::dynamic_pointer_cast<ISerializable>(project);
  if (!obj) return nullptr;
  auto writer = std::make_unique<TOVXMLWriter>(false);
  writer->SetPropertyEncryptor(PropertyEncryptor(static_cast<int>(project->GetCryptoAlgorithm())));
  if (!writer->WriteRootObject(obj)) return nullptr; // never save half a document
  return writer;
}

} // namespace

bool TOVXMLProjectWriter::WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                                      const TEncoding* /*encoding*/) {
  FWarnings.clear();
  auto writer = WriteProject(project);
  if (!writer) return false;
  FWarnings = writer->LeftOut();
  writer->SetPrettyFormat(true);
  return writer->SaveFile(fileName);
}

bool TOVXMLProjectWriter::WriteToStream(const std::shared_ptr<IKWProject>& project, std::ostream& stream,
                                        const TEncoding* /*encoding*/, bool formatted) {
  FWarnings.clear();
  auto writer = WriteProject(project);
  if (!writer) return false;
  FWarnings = writer->LeftOut();
  writer->SetPrettyFormat(formatted);
  stream.seekp(0);
  stream.clear(); // a stream that cannot seek is written where it stands
  return writer->SaveToStream(stream);
}

} // namespace Orvel
