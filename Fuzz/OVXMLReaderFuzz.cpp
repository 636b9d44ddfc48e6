// Fuzz target of the old object-XML reader and the repairs made to old project documents. The
// first byte of an input chooses the path: the version 1 text fixups and layout conversion, the
// variable-scope and global-script repairs, the plain reader, or the whole old-version project
// reader with the upgrade of its action lists (bit 16; the version from the top bits). Every object read is copied
// and written again, so the writer and the copy see whatever the reader let through. Besides
// crashes, hangs and sanitizer reports, it stops when an object that was read cannot be written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Legacy/Orvel.Core.Project.Reader.OVXML.h"
#include "Core/Project/Legacy/Orvel.Core.Serialization.OVXML.h"

using namespace Orvel;

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

void ReadAll(TOVXMLReader& reader) {
  std::shared_ptr<ISerializable> obj;
  reader.ReadRootObject(nullptr, nullptr, obj);
  for (int i = 0; obj && i < 8; ++i) {
    auto copy = CopyOVXMLObject(obj, nullptr);
    Check(copy != nullptr, "an object read cannot be copied");
    TOVXMLWriter writer;
    Check(writer.WriteRootObject(copy), "an object read cannot be written");
    TOVXMLReader again;
    Check(again.LoadFromXMLString(writer.SaveAsXMLString()), "written text does not load");
    reader.ReadObject(nullptr, nullptr, obj);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialized = [] {
    InitCore();
    return true;
  }();
  (void)initialized;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    if (mode & 16) {
      const auto version = static_cast<TProjectFileVersion>(kw1 + (mode >> 5) % 7);
      std::istringstream stream(text);
      auto project = TOVXMLProjectReader(version).LoadFromStream(stream);
      Check(project != nullptr, "a project reader returned nothing without raising");
      TOVXMLWriter writer;
      Check(writer.WriteRootObject(std::dynamic_pointer_cast<ISerializable>(project)), "an upgraded project cannot be written");
      return 0;
    }
    if (mode & 1) text = ApplyFirstVersionTextFixups(text);
    TOVXMLReader reader;
    if (!reader.LoadFromXMLString(text)) {
      Check(reader.GetErrorString().find("Line : ") != std::string::npos, "a failed load without its position");
      return 0;
    }
    auto doc = reader.GetXMLDocument();
    if (mode & 2) {
      if (auto converted = ConvertFirstVersionDocument(doc)) doc = converted;
    }
    if (mode & 4) RenameVariableScopeProperties(doc);
    if (mode & 8) ConvertGlobalScriptProperties(doc);
    TOVXMLReader converted;
    converted.LoadFromXMLDoc(doc);
    ReadAll(converted);
  } catch (const Exception&) {
    // Values the setters refuse and unregistered classes the host asked about end a read.
  }
  return 0;
}
