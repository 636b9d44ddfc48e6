#pragma once
// Zipped project files behind the reader and writer interfaces: the zip reader unpacks the
// member and hands it to the reader of the format inside; the compressed writer packs what the
// text writer makes.
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"

namespace Orvel {

class TZipProjectReader : public TWeakReferencedObject, public virtual IProjectReader {
public:
  explicit TZipProjectReader(std::shared_ptr<IProjectReader> reader) : FReader(std::move(reader)) {}
  bool GetIsModified() override { return FReader->GetIsModified(); }
  TProjectFileVersion GetProjectVersion() override { return FReader->GetProjectVersion(); }
  std::shared_ptr<IKWProject> LoadFromFile(const std::string& fileName) override;
  // The stream must already hold the unzipped content.
  std::shared_ptr<IKWProject> LoadFromStream(std::istream& stream) override { return FReader->LoadFromStream(stream); }
  std::vector<TLoadWarning> GetLoadWarnings() override { return FReader->GetLoadWarnings(); }
  const std::shared_ptr<IProjectReader>& Inner() const { return FReader; }

private:
  std::shared_ptr<IProjectReader> FReader;
};

class TCompressedProjectWriter : public TWeakReferencedObject, public virtual IProjectWriter {
public:
  explicit TCompressedProjectWriter(std::shared_ptr<IProjectWriter> writer) : FWriter(std::move(writer)) {}
  // Encrypted with the archive password exactly when the project has an edit password.
  bool WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName, const TEncoding* encoding) override;
  // The inner writer's output, not zipped.
  bool WriteToStream(const std::shared_ptr<IKWProject>& project, std::ostream& stream, const TEncoding* encoding,
                     bool formatted) override {
    return FWriter->WriteToStream(project, stream, encoding, formatted);
  }
  std::vector<std::string> GetSaveWarnings() override { return FWriter->GetSaveWarnings(); }
  const std::shared_ptr<IProjectWriter>& Inner() const { return FWriter; }

private:
  std::shared_ptr<IProjectWriter> FWriter;
};

// Whether the project has an edit password (or a stored, encrypted one that is not empty).
bool ProjectHasEditPassword(const std::shared_ptr<IKWProject>& project);

} // namespace Orvel
