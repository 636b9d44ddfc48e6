#pragma once
// Host hooks that scripts and the status actions call: the host assigns them to show the expected
// progress total and a build status line; left empty, the call is skipped.
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <string>

namespace Orvel {

using TSetEstimatedProgressTotalMethod = std::function<void(int value)>;
using TSetBuildStatusMethodEx =
    std::function<void(const std::string& value, bool setColour, int32_t colour, bool setBold, bool isBold)>;

// One hook the host may assign at any time; actions take a copy under the lock, so a hook that the
// host changes while a build runs is never called half-assigned.
template <class F>
class THostHook {
public:
  THostHook& operator=(F method) {
    std::lock_guard guard(FLock);
    FMethod = std::move(method);
    return *this;
  }
  F Get() const {
    std::lock_guard guard(FLock);
    return FMethod;
  }
  explicit operator bool() const { return static_cast<bool>(Get()); }

private:
  mutable std::mutex FLock;
  F FMethod;
};

struct IKWAction;

// The action whose script runs on this thread: an engine sets it while it is bound to an action,
// so that global script functions (MessageBox in a build without a window) can log through it.
void SetScriptThreadAction(const std::shared_ptr<IKWAction>& action);
std::shared_ptr<IKWAction> ScriptThreadAction();

extern THostHook<TSetEstimatedProgressTotalMethod> SetEstimatedProgressTotalMethod;
extern THostHook<TSetBuildStatusMethodEx> SetBuildStatusMethodEx;

} // namespace Orvel
