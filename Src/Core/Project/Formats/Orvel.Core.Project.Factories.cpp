// The factories that pick a project reader or writer by the file's extension.
#include "Core/Project/Formats/Orvel.Core.Project.DSL.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Formats/Orvel.Core.Project.Utils.h"
#include "Core/Project/Formats/Orvel.Core.Project.XML.h"
#include "Core/Project/Formats/Orvel.Core.Project.Zip.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

// The extension with its dot, in lower case; empty when the name has none.
std::string LowerExtension(const std::string& fileName) {
  size_t slash = fileName.rfind('/');
  size_t dot = fileName.rfind('.');
  // A dot before the last slash belongs to a folder: "/a.b/plan" has no extension, while
  // "/a.b/plan.KWP8" gives ".kwp8".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return LowerCase(std::string_view(fileName).substr(dot));
}

// Stands in for the ".ovxml" writer while the old-format unit has registered none.
class TMissingOVXMLWriter : public TWeakReferencedObject, public virtual IProjectWriter {
public:
  bool WriteToFile(const std::shared_ptr<IKWProject>&, const std::string&, const TEncoding*) override { Fail(); }
  bool WriteToStream(const std::shared_ptr<IKWProject>&, std::ostream&, const TEncoding*, bool) override { Fail(); }

private:
  // Being [[noreturn]], it lets both bool methods above do without a return value. The error comes
  // when something is written, so creating the writer does not throw.
  [[noreturn]] static void Fail() { throw Exception("No writer is registered for the old object-XML format"); }
};

} // namespace

std::shared_ptr<IProjectReader> TProjectReaderFactory::CreateReader(const std::string& fileName) {
  std::string ext = LowerExtension(fileName);
  bool zipped = false;
  TProjectFileType fileType = TProjectFileType::dsl;
  TProjectFileVersion version = GetProjectVersion(ext, zipped, fileType);
  if (version == pfInvalid) throw Exception("Invalid project file format");
  // For ".kwz3" the version is 3 and zipped is set, so the registered reader is wrapped in the zip
  // reader; ".kwp3" gets the same reader unwrapped.
  if (version < kw8) {
    auto factory = TProjectFormatRegistry::OldVersionReader();
    if (!factory) throw Exception("No reader is registered for project files of version " + std::to_string(static_cast<int>(version)));
    // A factory may turn a version down by returning null, which is reported like an unknown
    // extension.
    auto reader = factory(version);
    if (!reader) throw Exception("Invalid project file format");
    if (zipped) return std::make_shared<TZipProjectReader>(reader);
    return reader;
  }
  // The version alone is not enough here: ".kwp9" and ".abc8" also come back as kw8. Only the
  // three exact extensions get a reader, and the rest reach the throw.
  if (ext == ".kwp8") return std::make_shared<TDSLProjectReader>(kw8);
  if (ext == ".kwx8") return std::make_shared<TXMLProjectReader>(kw8);
  if (ext == ".kwz8") return std::make_shared<TZipProjectReader>(std::make_shared<TDSLProjectReader>(kw8));
  throw Exception("Invalid project file format");
}

std::shared_ptr<IProjectWriter> TProjectWriterFactory::CreateWriter(const std::string& fileName) {
  std::string ext = LowerExtension(fileName);
  if (ext == ".kwz8") return std::make_shared<TCompressedProjectWriter>(std::make_shared<TDSLProjectWriter>());
  if (ext == ".kwx8") return std::make_shared<TXMLProjectWriter>();
  if (ext == ".ovxml") {
    if (auto factory = TProjectFormatRegistry::OVXMLWriter())
      if (auto writer = factory()) return writer;
    return std::make_shared<TMissingOVXMLWriter>();
  }
  return std::make_shared<TDSLProjectWriter>();
}

} // namespace Orvel
