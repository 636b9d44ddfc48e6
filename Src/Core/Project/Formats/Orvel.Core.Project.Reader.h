#pragma once
// The two interfaces through which projects are read from and written to files, the factories
// that pick an implementation by the file's extension, and the registration point through which
// the old-format unit supplies its reader (versions 1 to 7) and its ".ovxml" writer.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Orvel.Core.Types.h"
#include "Core/Project/Formats/Orvel.Core.Project.LoadWarnings.h"
#include "Core/Utils/Orvel.Core.Rtl.Encoding.h"

namespace Orvel {

// Reads one project file of the version it was made for.
struct IProjectReader : virtual IInterface {
  ORVEL_INTERFACE(IProjectReader);
  ~IProjectReader() override;
  // True when the file's version is older than the current one, so the caller marks the project
  // changed.
  virtual bool GetIsModified() = 0;
  virtual TProjectFileVersion GetProjectVersion() = 0;
  virtual std::shared_ptr<IKWProject> LoadFromFile(const std::string& fileName) = 0;
  // The text reader reads from the stream's position, the XML and old-version readers from its
  // start.
  virtual std::shared_ptr<IKWProject> LoadFromStream(std::istream& stream) = 0;
  // What the last load went on past: values not taken, property names an action does not have.
  virtual std::vector<TLoadWarning> GetLoadWarnings() { return {}; }
};

// Writes a project in one format. `encoding` null means the framework's default file encoding.
// A file is replaced only when the whole project was written: a failure leaves it untouched.
struct IProjectWriter : virtual IInterface {
  ORVEL_INTERFACE(IProjectWriter);
  static constexpr const char* kIID = "{62188C83-656F-4032-A58B-CEA2200FDC7F}";
  ~IProjectWriter() override;
  virtual bool WriteToFile(const std::shared_ptr<IKWProject>& project, const std::string& fileName,
                           const TEncoding* encoding) = 0;
  // `formatted` asks the XML writers for indented output.
  virtual bool WriteToStream(const std::shared_ptr<IKWProject>& project, std::ostream& stream, const TEncoding* encoding,
                             bool formatted) = 0;
  // What the last write left out, one line each: unknown properties and blocks the load kept,
  // when they were read in another format.
  virtual std::vector<std::string> GetSaveWarnings() { return {}; }
};

// Makes the reader of old project files of a version from kw1 to kw7.
using TOldVersionReaderFactory = std::function<std::shared_ptr<IProjectReader>(TProjectFileVersion version)>;
// Makes the writer of ".ovxml" files.
using TOVXMLWriterFactory = std::function<std::shared_ptr<IProjectWriter>()>;

// Where the old-format unit registers its reader and writer (the text and XML formats need no
// registration). Registering again replaces the factory; an empty function removes it.
class TProjectFormatRegistry {
public:
  TProjectFormatRegistry() = delete;
  static void RegisterOldVersionReader(TOldVersionReaderFactory factory);
  static void RegisterOVXMLWriter(TOVXMLWriterFactory factory);
  static TOldVersionReaderFactory OldVersionReader();
  static TOVXMLWriterFactory OVXMLWriter();
};

class TProjectReaderFactory {
public:
  TProjectReaderFactory() = delete;
  // The reader for the file by its extension; raises "Invalid project file format" for an
  // extension no reader takes.
  static std::shared_ptr<IProjectReader> CreateReader(const std::string& fileName);
};

class TProjectWriterFactory {
public:
  TProjectWriterFactory() = delete;
  // Never raises: every extension that is not ".kwz8", ".kwx8" or ".ovxml" gets the text format.
  static std::shared_ptr<IProjectWriter> CreateWriter(const std::string& fileName);
};

} // namespace Orvel
