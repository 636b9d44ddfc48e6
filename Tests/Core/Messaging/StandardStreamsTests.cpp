#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Core/Messaging/Orvel.Core.Messaging.StandardStreams.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A report written just before an abort must not go into the pipes, whose reader dies with the
// process: it goes to the standard error the capture replaced, and to 2 again once it is over.
TEST(StandardStreamCaptureTest, AReportThatMustOutliveTheProcessPassesTheCapture) {
  const fs::path file = fs::temp_directory_path() / ("kw-console-" + std::to_string(::getpid()) + ".txt");
  const int console = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(console, 0);
  std::fflush(stderr);
  const int saved = ::dup(2);
  ASSERT_GE(::dup2(console, 2), 0);
  EXPECT_EQ(TStandardStreamCapture::ConsoleErrorDescriptor(), 2);
  {
    TStandardStreamCapture capture(nullptr);
    const int report = TStandardStreamCapture::ConsoleErrorDescriptor();
    EXPECT_NE(report, 2);
    EXPECT_EQ(::write(report, "fatal report\n", 13), 13);
    // What goes to 2 meanwhile is the build's (with no channel here, nobody's).
    EXPECT_EQ(::write(2, "captured line\n", 14), 14);
    capture.Finish();
    EXPECT_EQ(TStandardStreamCapture::ConsoleErrorDescriptor(), 2);
  }
  ::dup2(saved, 2);
  ::close(saved);
  ::close(console);
  EXPECT_EQ(ReadAll(file), "fatal report\n");
  fs::remove(file);
}

} // namespace
