#pragma once
// The text format (".kwp8") behind the project reader and writer interfaces.
#include <string>
#include <vector>

#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

class TDSLProjectReader : public TWeakReferencedObject, public virtual IProjectReader {
public:
  // `rootClass` null: the class registered as "project".
  explicit TDSLProjectReader(TProjectFileVersion version, TSerializableClass rootClass = nullptr)
      : FProjectVersion(version), FRootClass(rootClass) {}
  bool GetIsModified() override { return FProjectVersion < cCurrentProjectFileVersion; }
  TProjectFileVersion GetProjectVersion() override { return FProjectVersion; }
  std::shared_ptr<IKWProject> LoadFromFile(const std::string& fileName) override;
  std::shared_ptr<IKWProject> LoadFromStream(std::istream& stream) override;
  std::vector<TLoadWarning> GetLoadWarnings() override { return FWarnings; }
  std::vector<std::string> Warnings() const { return LoadWarningTexts(FWarnings); }

private:
  TProjectFileVersion FProjectVersion;
  TSerializableClass FRootClass;
  std::vector<TLoadWarning> FWarnings;
};

class TDSLProjectWriter : public TWeakReferencedObject, public virtual IProjectWriter {
public:
  bool WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName, const TEncoding* encoding) override;
  bool WriteToStream(const std::shared_ptr<IKWProject>& project, std::ostream& stream, const TEncoding* encoding,
                     bool formatted) override;
  std::vector<std::string> GetSaveWarnings() override { return FWarnings; }

private:
  std::vector<std::string> FWarnings;
};

// The project a reader made, or an error when the file's root object is no project.
std::shared_ptr<IKWProject> AsLoadedProject(const std::shared_ptr<ISerializable>& root);
// The stored object behind a project handed to a writer.
std::shared_ptr<ISerializable> AsStoredProject(const std::shared_ptr<IKWProject>& project);

} // namespace Orvel
