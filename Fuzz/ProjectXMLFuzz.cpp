// Fuzz target of the XML project reader. Any input must either load or fail with a reason; an
// input that loads must write again, and reading and writing what was written must give the
// same document.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Core/Project/Formats/Orvel.Core.Serialization.XML.h"
#include "Core/ProjectFormats/FormatTestTree.h"

using namespace Orvel;

namespace {

[[noreturn]] void Broken(const char* what, const std::string& a, const std::string& b) {
  std::fprintf(stderr, "broken: %s\nfirst:\n%s\nsecond:\n%s\n", what, a.c_str(), b.c_str());
  std::abort();
}

// Nothing when the input does not load.
std::shared_ptr<ISerializable> Read(const std::string& bytes) {
  TXMLReader reader;
  reader.SetRootClass(&KWFmtTest::TFmtProject::StaticClassInfo());
  std::istringstream in(bytes);
  if (!reader.LoadFromStream(in)) {
    if (reader.GetErrorString().empty()) Broken("a failed load without a reason", bytes, "");
    return nullptr;
  }
  return reader.Deserialize(nullptr);
}

std::string Write(const std::shared_ptr<ISerializable>& root) {
  TXMLWriter writer;
  if (!writer.WriteProject(root)) Broken("a loaded tree does not write", "", "");
  writer.SetPrettyFormat(true);
  return writer.SaveToBytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (KWFmtTest::RegisterFormatTestClasses(), FileEncoding() = "UTF-8", true);
  (void)registered;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<ISerializable> root;
  try {
    root = Read(input);
  } catch (const Exception&) {
    return 0;
  }
  if (!root) return 0;
  std::string first = Write(root);
  std::shared_ptr<ISerializable> again;
  try {
    again = Read(first);
  } catch (const Exception& e) {
    Broken("the written document does not read back", first, e.what());
  }
  if (!again) Broken("the written document does not read back", first, "");
  std::string second = Write(again);
  auto third = Read(second);
  if (!third || Write(third) != second) Broken("reading and writing changed the document", first, second);
  return 0;
}
