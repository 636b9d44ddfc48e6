#include "Core/Utils/Orvel.Core.Diagnostics.h"

#include <atomic>

namespace Orvel {

ILogger::~ILogger() = default;
TNullLogger::~TNullLogger() = default;

namespace {
std::atomic<std::shared_ptr<ILogger>>& LogSlot() {
  static std::atomic<std::shared_ptr<ILogger>> slot{std::make_shared<TNullLogger>()};
  return slot;
}
} // namespace

std::shared_ptr<ILogger> TDiagnostics::Log() { return LogSlot().load(); }

void TDiagnostics::SetLog(std::shared_ptr<ILogger> logger) {
  LogSlot().store(logger ? std::move(logger) : std::make_shared<TNullLogger>());
}

} // namespace Orvel
