#pragma once
// Collects what a started program writes on its standard output and error (both read as they
// come, so neither pipe fills up) and its exit status once both are closed.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace Orvel::Testing {

struct TChildOutput {
  int Status = -1; // the exit code; -1 when the program did not exit normally
  std::string Out;
  std::string Err;
};

// Closes both descriptors; `onOutput` sees the standard output so far after every read of it.
inline TChildOutput CollectChild(pid_t pid, int outFd, int errFd,
                                 const std::function<void(const std::string& out)>& onOutput = nullptr) {
  TChildOutput run;
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int open = 2;
  while (open > 0 && ::poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? run.Out : run.Err).append(buf, static_cast<size_t>(n));
        if (i == 0 && onOutput) onOutput(run.Out);
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

} // namespace Orvel::Testing
