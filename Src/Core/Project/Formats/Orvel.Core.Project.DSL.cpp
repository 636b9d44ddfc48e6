/*
 * Loads and saves projects in the text format by making a new TDSLReader or TDSLWriter for each
 * call and copying its warnings into the adapter, where they stay until a later call replaces
 * them. The two free functions convert between the serializer's ISerializable objects and the
 * IKWProject that callers hold, and the XML adapter uses them too.
 */
#include "Core/Project/Formats/Orvel.Core.Project.DSL.h"

#include <fstream>
#include <ostream>

#include "Core/Project/Formats/Orvel.Core.Serialization.DSL.h"
#include "Core/Utils/Orvel.Core.Rtl.Streams.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

std::shared_ptr<IKWProject> AsLoadedProject(const std::shared_ptr<ISerializable>& root) {
  // A null root passes through as a null project, so a text load can return null without an error.
  if (!root) return nullptr;
  auto project = std::dynamic_pointer_cast<IKWProject>(root);
  if (!project) throw Exception("The file's root object is not a project");
  return project;
}

std::shared_ptr<ISerializable> AsStoredProject(const std::shared_ptr<IKWProject>& project) {
  auto stored = std::dynamic_pointer_cast<ISerializable>(project);
  if (!stored) throw Exception("The project cannot be stored");
  return stored;
}

std::shared_ptr<IKWProject> TDSLProjectReader::LoadFromFile(const std::string& fileName) {
  TDSLReader reader(FRootClass);
  auto root = reader.LoadFromFile(fileName);
  // Copied before the root is checked, so the warnings of this load can still be read when
  // AsLoadedProject throws.
  FWarnings = reader.LoadWarnings();
  return AsLoadedProject(root);
}

std::shared_ptr<IKWProject> TDSLProjectReader::LoadFromStream(std::istream& stream) {
  TDSLReader reader(FRootClass);
  auto root = reader.LoadFromStream(stream);
  FWarnings = reader.LoadWarnings();
  return AsLoadedProject(root);
}

bool TDSLProjectWriter::WriteToStream(const std::shared_ptr<IKWProject>& project, std::ostream& stream,
                                      const TEncoding* encoding, bool /*formatted*/) {
  TDSLWriter writer;
  FWarnings.clear();
  writer.SaveToStream(AsStoredProject(project), stream, encoding);
  FWarnings = writer.LeftOut();
  return true;
}

bool TDSLProjectWriter::WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                                    const TEncoding* encoding) {
  // The whole text first: a failure while writing leaves the file as it was, and the file is
  // replaced through a temporary file so a crash never leaves half of one.
  TDSLWriter writer;
  // Emptied first: if the cast or the writer throws, no lines of an earlier write remain.
  FWarnings.clear();
  std::string bytes = writer.SaveToString(AsStoredProject(project), encoding);
  TFileWriter::SaveBytesToFile(fileName, bytes);
  FWarnings = writer.LeftOut();
  return true;
}

} // namespace Orvel
