#pragma once
// Synchronisation helpers; SafeMonitorTryEnter is the one of the weak-reference unit.
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
