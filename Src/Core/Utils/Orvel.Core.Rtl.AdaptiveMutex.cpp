/*
 * Creates and destroys the glibc adaptive mutex behind the inline lock calls; the attribute object
 * is needed only during initialisation.
 */
#include "Core/Utils/Orvel.Core.Rtl.AdaptiveMutex.h"

namespace Orvel {

TAdaptiveMutex::TAdaptiveMutex() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ADAPTIVE_NP);
  pthread_mutex_init(&FMutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

TAdaptiveMutex::~TAdaptiveMutex() { pthread_mutex_destroy(&FMutex); }

} // namespace Orvel
