/*
 * Keeps both registered factories in one shared object and guards each access with its lock.
 * Lookups return copies, so a caller runs a factory after the lock is released.
 */
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"

#include <mutex>

namespace Orvel {

IProjectReader::~IProjectReader() = default;
IProjectWriter::~IProjectWriter() = default;

namespace {

struct TFormatFactories {
  std::mutex Lock;
  TOldVersionReaderFactory OldReader;
  TOVXMLWriterFactory OVXMLWriter;
};

// Built on first use, so a registration made during another unit's static initialization already
// finds it constructed.
TFormatFactories& Factories() {
  static TFormatFactories factories;
  return factories;
}

} // namespace

void TProjectFormatRegistry::RegisterOldVersionReader(TOldVersionReaderFactory factory) {
  auto& f = Factories();
  std::lock_guard guard(f.Lock);
  f.OldReader = std::move(factory);
}

void TProjectFormatRegistry::RegisterOVXMLWriter(TOVXMLWriterFactory factory) {
  auto& f = Factories();
  std::lock_guard guard(f.Lock);
  f.OVXMLWriter = std::move(factory);
}

TOldVersionReaderFactory TProjectFormatRegistry::OldVersionReader() {
  auto& f = Factories();
  std::lock_guard guard(f.Lock);
  return f.OldReader;
}

TOVXMLWriterFactory TProjectFormatRegistry::OVXMLWriter() {
  auto& f = Factories();
  std::lock_guard guard(f.Lock);
  return f.OVXMLWriter;
}

} // namespace Orvel
