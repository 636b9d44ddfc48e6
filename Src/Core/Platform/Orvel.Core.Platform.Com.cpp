/*
 * Keeps at most one error record per thread.
 */
#include "Core/Platform/Orvel.Core.Platform.Com.h"

#include <optional>

namespace Orvel {

namespace {
thread_local std::optional<TErrorInfo> tErrorInfo;
}

void SetErrorInfo(const TErrorInfo& info) { tErrorInfo = info; }

bool GetErrorInfo(TErrorInfo& info) {
  if (!tErrorInfo) return false;
  info = std::move(*tErrorInfo);
  // Moving the content out leaves the optional engaged, so this reset makes the next read return
  // false.
  tErrorInfo.reset();
  return true;
}

void ClearErrorInfo() { tErrorInfo.reset(); }

IDispatch::~IDispatch() = default;

} // namespace Orvel
