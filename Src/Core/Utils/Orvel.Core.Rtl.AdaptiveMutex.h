#pragma once
// A lock for very short critical sections that two threads take at high rates (a queue's posts
// against its drain). A contended lock spins a little before the thread sleeps: the holder is out
// within a few instructions, and a sleep and wake-up costs microseconds. Lockable, for
// std::lock_guard.
#include <pthread.h>

namespace Orvel {

class TAdaptiveMutex {
public:
  TAdaptiveMutex();
  ~TAdaptiveMutex();
  TAdaptiveMutex(const TAdaptiveMutex&) = delete;
  TAdaptiveMutex& operator=(const TAdaptiveMutex&) = delete;
  void lock() { pthread_mutex_lock(&FMutex); }
  bool try_lock() { return pthread_mutex_trylock(&FMutex) == 0; }
  void unlock() { pthread_mutex_unlock(&FMutex); }

private:
  pthread_mutex_t FMutex;
};

} // namespace Orvel
