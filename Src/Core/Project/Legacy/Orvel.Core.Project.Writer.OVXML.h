#pragma once
// Writes a project in the old object-XML format (the ".ovxml" extension). The file is written in
// the encoding its declaration names; the encoding argument is not used. Properties marked
// SerializeEncrypted are stored encrypted with the project's algorithm, as in the other formats.
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"

namespace Orvel {

class TOVXMLProjectWriter : public virtual IProjectWriter {
public:
  // False, with the file left as it was, when the project cannot be written whole.
  bool WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName, const TEncoding* encoding) override;
  // False, with nothing written, when the project cannot be written whole.
  bool WriteToStream(const std::shared_ptr<IKWProject>& project, std::ostream& stream, const TEncoding* encoding,
                     bool formatted) override;
  std::vector<std::string> GetSaveWarnings() override { return FWarnings; }

private:
  std::vector<std::string> FWarnings;
};

} // namespace Orvel
