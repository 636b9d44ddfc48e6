#pragma once
// Shared pieces of the process tests: the probe program, waiting for a condition, and telling
// whether a process has ended.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace ProcessTest {

inline std::string Probe() { return std::string(KW_TEST_BIN_DIR) + "/KWProcessProbe"; }

template <class F>
bool WaitUntil(F&& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Gone, or a zombie nobody has reaped yet: either way it no longer runs.
inline bool ProcessEnded(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return true;
  auto close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z' || text[close + 2] == 'X';
}

inline std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t pos = text.find("\r\n", start);
    if (pos == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, pos - start));
    start = pos + 2;
  }
}

} // namespace ProcessTest
