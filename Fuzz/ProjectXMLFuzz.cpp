// Fuzz target of the XML project reader. Every input is read twice: into the format tests'
// object tree and into a real project (the classes the core registers). Any input must either
// load or fail with a reason; an input that loads must write again, and reading and writing what
// was written must give the same document.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Formats/Orvel.Core.Serialization.XML.h"
#include "Core/ProjectFormats/FormatTestTree.h"

using namespace Orvel;

namespace {

[[noreturn]] void Broken(const char* what, const std::string& a, const std::string& b) {
  std::fprintf(stderr, "broken: %s\nfirst:\n%s\nsecond:\n%s\n", what, a.c_str(), b.c_str());
  std::abort();
}

// Nothing when the input does not load.
std::shared_ptr<ISerializable> Read(const std::string& bytes, TSerializableClass rootClass) {
  TXMLReader reader;
  reader.SetRootClass(rootClass);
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

void RoundTrip(const std::string& input, TSerializableClass rootClass) {
  std::shared_ptr<ISerializable> root;
  try {
    root = Read(input, rootClass);
  } catch (const Exception&) {
    return;
  }
  if (!root) return;
  std::string first = Write(root);
  std::shared_ptr<ISerializable> again;
  try {
    again = Read(first, rootClass);
  } catch (const Exception& e) {
    Broken("the written document does not read back", first, e.what());
  }
  if (!again) Broken("the written document does not read back", first, "");
  std::string second = Write(again);
  auto third = Read(second, rootClass);
  if (!third || Write(third) != second) Broken("reading and writing changed the document", first, second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (InitCore(), KWFmtTest::RegisterFormatTestClasses(), FileEncoding() = "UTF-8", true);
  (void)started;
  const std::string input(reinterpret_cast<const char*>(data), size);
  RoundTrip(input, &KWFmtTest::TFmtProject::StaticClassInfo());
  // The real project's classes, only for documents whose root element names the project.
  if (input.find("<project") != std::string::npos || input.find("<PROJECT") != std::string::npos) RoundTrip(input, nullptr);
  return 0;
}
