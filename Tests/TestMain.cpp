#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "Core/Utils/TempFolder.h"

int main(int argc, char** argv) {
  // A peer that closes its end of a socket or pipe must give an error, not end the test program
  // (the hosts ignore the signal the same way).
  std::signal(SIGPIPE, SIG_IGN);
  // The machine-wide and per-user option files are the test process's own: tests that set tool
  // locations, burner aliases or package lists would otherwise write them into /etc/xdg and the
  // home folder, where the tests of every other process running at the same time read them.
  KWTest::TProcessFolder options("kw-test-options-");
  for (const auto& [name, folder] : {std::pair{"KW_COMMON_APPDATA", "common"}, std::pair{"KW_CONFIG_HOME", "config"}}) {
    if (const char* set = std::getenv(name); set && *set) continue;
    std::error_code ec;
    std::filesystem::create_directories(options.Path() / folder, ec);
    ::setenv(name, (options.Path() / folder).c_str(), 1);
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
