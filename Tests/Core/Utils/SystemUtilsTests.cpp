/*
 * Checks the system helpers on a POSIX host: tick differences across a counter wrap, elevation,
 * machine name, processor affinity and the WoW64 redirection guard.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "Core/Utils/Orvel.Core.Utils.System.h"
#include "Core/Utils/Orvel.Core.Utils.Windows.h"
#include "Core/Utils/Orvel.Core.Utils.WoW64Redirect.h"

using namespace Orvel;

TEST(SystemUtilsTest, TicksWrapAsTheCounterDoes) {
  EXPECT_EQ(TWindowsUtils::ElapsedBetween(100, 350), 250u);
  EXPECT_EQ(TWindowsUtils::ElapsedBetween(0xFFFFFF00u, 0x10u), 0x10u + (0xFFFFFFFFu - 0xFFFFFF00u));
  // Compared with the effective user id, so it holds for root and ordinary users alike.
  EXPECT_EQ(TWindowsUtils::IsElevated(), geteuid() == 0);
  EXPECT_FALSE(TWindowsUtils::MachineName().empty());
  EXPECT_LE(TSystemUtils::GetComputerName().size(), 15u);
  EXPECT_NE(TSystemUtils::GetSystemProcessorAffinity(), 0u);
  auto guard = NewWow64Redirect();
  EXPECT_FALSE(guard->IsRedirectionAvailable());
  EXPECT_FALSE(guard->DisableRedirection());
}
