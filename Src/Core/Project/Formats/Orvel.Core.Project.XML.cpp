/*
 * Loads and saves projects as XML through a TXMLReader or TXMLWriter made for each call. Loading
 * parses the stream first and then builds the objects; writing builds the whole document first and
 * then outputs it. The encoding argument is ignored.
 */
#include "Core/Project/Formats/Orvel.Core.Project.XML.h"

#include <fstream>
#include <ostream>

#include "Core/Project/Formats/Orvel.Core.Project.DSL.h"
#include "Core/Project/Formats/Orvel.Core.Serialization.XML.h"
#include "Core/Utils/Orvel.Core.Rtl.Streams.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

std::shared_ptr<IKWProject> TXMLProjectReader::LoadFromFile(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) throw EFOpenError("Cannot open file \"" + fileName + "\"");
  return LoadFromStream(file);
}

std::shared_ptr<IKWProject> TXMLProjectReader::LoadFromStream(std::istream& stream) {
  TXMLReader reader;
  reader.SetRootClass(FRootClass);
  if (!reader.LoadFromStream(stream)) throw Exception("Error loading project: " + reader.GetErrorString());
  auto root = reader.Deserialize(nullptr);
  FWarnings = reader.LoadWarnings();
  // Here an empty result is an error; AsLoadedProject alone would pass the null on.
  if (!root) throw Exception("Error loading project: the file holds no project");
  return AsLoadedProject(root);
}

namespace {

// "/a.b/plan.kwp8" becomes "/a.b/plan.kwx8"; "/a.b/plan" has a dot only in its folder, so the
// extension is appended.
std::string WithExtension(const std::string& fileName, const std::string& extension) {
  size_t slash = fileName.rfind('/');
  size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName + extension;
  return fileName.substr(0, dot) + extension;
}

} // namespace

bool TXMLProjectWriter::WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                                    const TEncoding* /*encoding*/) {
  TXMLWriter writer;
  FWarnings.clear();
  // Runs before the file is touched, so a false result leaves an existing file as it was.
  if (!writer.WriteProject(AsStoredProject(project))) return false;
  FWarnings = writer.LeftOut();
  writer.SetPrettyFormat(true);
  TFileWriter::SaveBytesToFile(WithExtension(fileName, ".kwx8"), writer.SaveToBytes());
  return true;
}

bool TXMLProjectWriter::WriteToStream(const std::shared_ptr<IKWProject>& project, std::ostream& stream,
                                      const TEncoding* /*encoding*/, bool formatted) {
  TXMLWriter writer;
  FWarnings.clear();
  if (!writer.WriteProject(AsStoredProject(project))) return false;
  FWarnings = writer.LeftOut();
  writer.SetPrettyFormat(formatted);
  // Output starts at the beginning of the stream, not at the caller's position, so the stream has
  // to be seekable.
  stream.seekp(0);
  return writer.WriteToStream(stream);
}

} // namespace Orvel
