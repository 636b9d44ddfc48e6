/*
 * Keeps one shared factory pointer behind a mutex, so it can be set and fetched from different
 * threads.
 */
#include "Core/Contracts/Orvel.Core.ParallelBranch.Interfaces.h"

#include <mutex>

namespace Orvel {

IKWParallelBranch::~IKWParallelBranch() = default;
IKWParallelBranchFactory::~IKWParallelBranchFactory() = default;

namespace {
std::mutex gFactoryLock;
std::shared_ptr<IKWParallelBranchFactory> gFactory;
} // namespace

void SetParallelBranchFactory(const std::shared_ptr<IKWParallelBranchFactory>& factory) {
  std::lock_guard guard(gFactoryLock);
  gFactory = factory;
}

std::shared_ptr<IKWParallelBranchFactory> ParallelBranchFactory() {
  std::lock_guard guard(gFactoryLock);
  // Copied while the lock is held, so the caller's factory outlives a later replacement.
  return gFactory;
}

} // namespace Orvel
