// A small program the process tests start: each mode does one thing a test needs to observe.
//   args ...            prints each argument as "[arg]"
//   env NAME...         prints NAME=value, or "NAME unset"
//   lines N             N numbered lines on stdout and on stderr, interleaved, written in large
//                       blocks full of multi-byte characters so reads split them anywhere
//   burst N             N short lines on stdout in one write
//   children MS         starts a child that starts a grandchild, prints both ids, sleeps MS
//   sleep MS            sleeps MS
//   exit N              exits with N
//   readline            echoes one line of its input
//   cat                 copies its input to its output
//   touch FILE          creates FILE
//   pwd                 prints the working directory
//   affinity            prints the processor mask it runs with
#include <sched.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

void WriteAll(int fd, const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    ssize_t n = write(fd, s.data() + off, s.size() - off);
    if (n <= 0) _exit(3);
    off += static_cast<size_t>(n);
  }
}

std::string Line(const char* stream, int i) {
  // "€" and "😀" are 3 and 4 bytes: block boundaries land inside them.
  return std::string(stream) + " " + std::to_string(i) + " \xE2\x82\xAC\xC3\xA9\xF0\x9F\x98\x80 " +
         std::string(static_cast<size_t>(i % 7), 'x') + " \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\n";
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string mode = argv[1];
  if (mode == "args") {
    for (int i = 2; i < argc; ++i) std::printf("[%s]\n", argv[i]);
  } else if (mode == "env") {
    for (int i = 2; i < argc; ++i) {
      const char* v = std::getenv(argv[i]);
      if (v) std::printf("%s=%s\n", argv[i], v);
      else std::printf("%s unset\n", argv[i]);
    }
  } else if (mode == "lines" && argc > 2) {
    int n = std::atoi(argv[2]);
    const int block = 700;
    for (int start = 0; start < n; start += block) {
      std::string out, err;
      for (int i = start; i < n && i < start + block; ++i) {
        out += Line("out", i);
        err += Line("err", i);
      }
      WriteAll(1, out);
      WriteAll(2, err);
    }
  } else if (mode == "burst" && argc > 2) {
    std::string out;
    for (int i = 0, n = std::atoi(argv[2]); i < n; ++i) out += "line " + std::to_string(i) + "\n";
    WriteAll(1, out);
  } else if (mode == "children" && argc > 2) {
    unsigned ms = static_cast<unsigned>(std::atoi(argv[2]));
    int ids[2];
    if (pipe(ids) != 0) return 3;
    pid_t child = fork();
    if (child == 0) {
      pid_t grandchild = fork();
      if (grandchild == 0) {
        usleep(ms * 1000);
        _exit(0);
      }
      if (write(ids[1], &grandchild, sizeof grandchild) != sizeof grandchild) _exit(3);
      usleep(ms * 1000);
      _exit(0);
    }
    pid_t grandchild = 0;
    if (read(ids[0], &grandchild, sizeof grandchild) != sizeof grandchild) return 3;
    std::printf("child %d\ngrandchild %d\n", static_cast<int>(child), static_cast<int>(grandchild));
    std::fflush(stdout);
    usleep(ms * 1000);
  } else if (mode == "sleep" && argc > 2) {
    usleep(static_cast<unsigned>(std::atoi(argv[2])) * 1000);
  } else if (mode == "exit" && argc > 2) {
    return std::atoi(argv[2]);
  } else if (mode == "readline") {
    std::string line;
    std::getline(std::cin, line);
    std::printf("got %s\n", line.c_str());
  } else if (mode == "cat") {
    std::cout << std::cin.rdbuf();
  } else if (mode == "touch" && argc > 2) {
    FILE* f = std::fopen(argv[2], "w");
    if (f) std::fclose(f);
  } else if (mode == "pwd") {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) std::printf("%s\n", buf);
  } else if (mode == "affinity") {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    unsigned long mask = 0;
    for (int i = 0; i < 32; ++i)
      if (CPU_ISSET(i, &set)) mask |= 1ul << i;
    std::printf("%lu\n", mask);
  } else {
    return 2;
  }
  return 0;
}
