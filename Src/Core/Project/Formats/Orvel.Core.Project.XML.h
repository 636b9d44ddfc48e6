#pragma once
// The XML format (".kwx8") behind the project reader and writer interfaces.
#include <string>
#include <vector>

#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

class TXMLProjectReader : public TWeakReferencedObject, public virtual IProjectReader {
public:
  // `rootClass` null: the class registered under the root element's name.
  explicit TXMLProjectReader(TProjectFileVersion version, TSerializableClass rootClass = nullptr)
      : FProjectVersion(version), FRootClass(rootClass) {}
  bool GetIsModified() override { return FProjectVersion < cCurrentProjectFileVersion; }
  TProjectFileVersion GetProjectVersion() override { return FProjectVersion; }
  std::shared_ptr<IKWProject> LoadFromFile(const std::string& fileName) override;
  // Text that is no well-formed XML raises with the parser's reason, line and column.
  std::shared_ptr<IKWProject> LoadFromStream(std::istream& stream) override;
  std::vector<TLoadWarning> GetLoadWarnings() override { return FWarnings; }
  std::vector<std::string> Warnings() const { return LoadWarningTexts(FWarnings); }

private:
  TProjectFileVersion FProjectVersion;
  TSerializableClass FRootClass;
  std::vector<TLoadWarning> FWarnings;
};

class TXMLProjectWriter : public TWeakReferencedObject, public virtual IProjectWriter {
public:
  // Writes to the file name with its extension changed to ".kwx8".
  bool WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName, const TEncoding* encoding) override;
  bool WriteToStream(const std::shared_ptr<IKWProject>& project, std::ostream& stream, const TEncoding* encoding,
                     bool formatted) override;
  std::vector<std::string> GetSaveWarnings() override { return FWarnings; }

private:
  std::vector<std::string> FWarnings;
};

} // namespace Orvel
