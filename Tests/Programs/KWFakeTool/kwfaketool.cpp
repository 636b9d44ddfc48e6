// KWFakeTool: the stand-in for Windows tools that Debian does not ship (xcopy, robocopy and the
// later packages' tools). A test installs it under the tool's name (a link or a copy) beside a
// control folder; each run appends one call record to that folder and answers as told there.
//
// The control folder is the program's own folder + "/" + its name + ".fake" (so several tools can
// live in one folder), or $KW_FAKE_TOOL_DIR when that is set. Inside it:
//   output       printed on standard output, byte for byte (optional)
//   errors       printed on standard error (optional)
//   exitcode     the exit code in decimal (optional, default 0)
//   calls        appended, one record per call: "<count>\n", then "<length>:<text>\n" for the
//                working folder and for each argument (length-prefixed, so an argument may
//                hold blanks, quotes or line breaks)
//   copy         optional, one prefix per line: an argument that starts with a prefix names a
//                file (the rest of the argument) that is copied into the folder as
//                "arg<index>" while the tool runs, for files the caller removes afterwards
//   keep         optional, one path per line (absolute, or relative to the working folder): a
//                file that exists is copied into the folder as "kept-<its name>" while the tool
//                runs, for files the caller writes beside its arguments and removes afterwards
//   chunks       optional, printed on standard output after "output": pieces separated by a
//                line holding only "--chunk--", each written and flushed on its own
//   report       optional, the text of a report file; with "reportarg" (a prefix, possibly
//                empty) it is written to the path that follows the prefix in the first
//                argument that starts with it
//   logfile      optional: a path the tool writes the text of "logtext" to (a log a tool leaves)
//   wait         optional: after answering, the tool writes one byte into the FIFO "started"
//                (when there is one) and then waits until it is killed
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <signal.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string ReadAll(const std::string& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  std::stringstream s;
  if (found) s << in.rdbuf();
  return s.str();
}

std::string ControlDir(const char* argv0) {
  if (const char* dir = std::getenv("KW_FAKE_TOOL_DIR"); dir && *dir) return dir;
  char self[PATH_MAX];
  std::string program = argv0;
  // The name it was started under, in the folder it was installed in (links are not resolved).
  if (program.find('/') == std::string::npos) {
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    program = n > 0 ? std::string(self, static_cast<size_t>(n)) : program;
  }
  return program + ".fake";
}

void Field(std::string& out, const std::string& text) { out += std::to_string(text.size()) + ":" + text + "\n"; }

} // namespace

int main(int argc, char** argv) {
  const std::string dir = ControlDir(argv[0]);
  char cwd[PATH_MAX];
  std::string record = std::to_string(argc - 1) + "\n";
  Field(record, ::getcwd(cwd, sizeof cwd) ? cwd : "");
  for (int i = 1; i < argc; ++i) Field(record, argv[i]);
  // One write under an exclusive lock, so calls of parallel runs never interleave.
  int fd = ::open((dir + "/calls").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::flock(fd, LOCK_EX);
    (void)!::write(fd, record.data(), record.size());
    ::close(fd);
  }
  bool found = false;
  std::string copy = ReadAll(dir + "/copy", found);
  std::istringstream lines(copy);
  for (std::string prefix; std::getline(lines, prefix);) {
    if (prefix.empty()) continue;
    for (int i = 1; i < argc; ++i) {
      std::string arg = argv[i];
      if (arg.compare(0, prefix.size(), prefix) != 0) continue;
      bool ok = false;
      std::string data = ReadAll(arg.substr(prefix.size()), ok);
      if (ok) std::ofstream(dir + "/arg" + std::to_string(i), std::ios::binary) << data;
    }
  }
  std::string keep = ReadAll(dir + "/keep", found);
  std::istringstream kept(keep);
  for (std::string path; std::getline(kept, path);) {
    if (path.empty()) continue;
    bool ok = false;
    std::string data = ReadAll(path, ok);
    if (ok) std::ofstream(dir + "/kept-" + path.substr(path.find_last_of('/') + 1), std::ios::binary) << data;
  }
  bool hasPrefix = false;
  std::string reportPrefix = ReadAll(dir + "/reportarg", hasPrefix);
  if (hasPrefix) {
    std::string report = ReadAll(dir + "/report", found);
    for (int i = 1; i < argc; ++i) {
      std::string arg = argv[i];
      if (arg.compare(0, reportPrefix.size(), reportPrefix) != 0) continue;
      std::ofstream(arg.substr(reportPrefix.size()), std::ios::binary) << report;
      break;
    }
  }
  std::cout << ReadAll(dir + "/output", found) << std::flush;
  std::string chunks = ReadAll(dir + "/chunks", found);
  const std::string mark = "\n--chunk--\n";
  for (size_t from = 0; found && from < chunks.size();) {
    size_t at = chunks.find(mark, from);
    std::cout << chunks.substr(from, at == std::string::npos ? std::string::npos : at - from) << std::flush;
    from = at == std::string::npos ? chunks.size() : at + mark.size();
  }
  std::cerr << ReadAll(dir + "/errors", found) << std::flush;
  std::string logFile = ReadAll(dir + "/logfile", found);
  if (found && !logFile.empty()) std::ofstream(logFile, std::ios::binary) << ReadAll(dir + "/logtext", found);
  ReadAll(dir + "/wait", found);
  if (found) {
    int started = ::open((dir + "/started").c_str(), O_WRONLY | O_CLOEXEC);
    if (started >= 0) {
      (void)!::write(started, "1", 1);
      ::close(started);
    }
    for (;;) ::pause();
  }
  std::string code = ReadAll(dir + "/exitcode", found);
  return found ? std::atoi(code.c_str()) : 0;
}
