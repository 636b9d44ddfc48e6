// Fuzz target of the text project reader. Every input is read twice: into the format tests'
// object tree and into a real project (the classes the core registers). Any input must either
// load or raise; an input that loads must write again, and reading and writing what was written
// must give the same text (the writer's form is a fixed point of the reader).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Formats/Orvel.Core.Serialization.DSL.h"
#include "Core/ProjectFormats/FormatTestTree.h"

using namespace Orvel;

namespace {

[[noreturn]] void Broken(const char* what, const std::string& a, const std::string& b) {
  std::fprintf(stderr, "broken: %s\nfirst:\n%s\nsecond:\n%s\n", what, a.c_str(), b.c_str());
  std::abort();
}

std::shared_ptr<ISerializable> Read(const std::string& bytes, TSerializableClass root) {
  std::istringstream in(bytes);
  return TDSLReader(root).LoadFromStream(in);
}

void RoundTrip(const std::string& input, TSerializableClass rootClass) {
  std::shared_ptr<ISerializable> root;
  try {
    root = Read(input, rootClass);
  } catch (const Exception&) {
    return;
  }
  if (!root) return;
  std::string first = TDSLWriter().SaveToString(root, TEncoding::UTF8());
  std::shared_ptr<ISerializable> again;
  try {
    again = Read(first, rootClass);
  } catch (const Exception& e) {
    Broken("the written text does not read back", first, e.what());
  }
  std::string second = TDSLWriter().SaveToString(again, TEncoding::UTF8());
  if (TDSLWriter().SaveToString(Read(second, rootClass), TEncoding::UTF8()) != second)
    Broken("reading and writing changed the text", first, second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (InitCore(), KWFmtTest::RegisterFormatTestClasses(), true);
  (void)started;
  const std::string input(reinterpret_cast<const char*>(data), size);
  RoundTrip(input, &KWFmtTest::TFmtProject::StaticClassInfo());
  RoundTrip(input, nullptr); // the registered project
  return 0;
}
