#include "KWCmd.Console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <streambuf>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
#define KW_SANITIZER_REPORTS 1
#endif

namespace KWCmd {

namespace {

// A stream buffer that hands every write to a C stream, which buffers it and locks it for each
// call: what std::cout does over stdout.
class TFileBuf : public std::streambuf {
public:
  explicit TFileBuf(FILE* file) : FFile(file) {}

protected:
  int_type overflow(int_type c) override {
    if (!FFile) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return std::fflush(FFile) == 0 ? traits_type::not_eof(c) : traits_type::eof();
    return std::fputc(traits_type::to_char_type(c), FFile) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    return FFile ? static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<size_t>(count), FFile)) : 0;
  }
  int sync() override { return FFile && std::fflush(FFile) == 0 ? 0 : -1; }

private:
  FILE* FFile;
};

// A stream on a copy of `fd`; one that was not open writes nowhere.
FILE* CopyOf(int fd, bool unbuffered) {
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  FILE* file = own >= 0 ? ::fdopen(own, "w") : nullptr;
  if (!file) {
    if (own >= 0) ::close(own);
    file = std::fopen("/dev/null", "we");
  }
  if (file && unbuffered) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

struct TConsole {
  FILE* OutFile = CopyOf(STDOUT_FILENO, false);
  FILE* ErrFile = CopyOf(STDERR_FILENO, true);
  TFileBuf OutBuf{OutFile};
  TFileBuf ErrBuf{ErrFile};
  std::ostream Out{&OutBuf};
  std::ostream Err{&ErrBuf};
  TConsole() {
    Err.setf(std::ios::unitbuf);
    Err.tie(&Out);
#ifdef KW_SANITIZER_REPORTS
    // A sanitizer's report goes to the console as well: written into a build's log, it would be
    // lost with the pipe when the sanitizer ends the process.
    if (ErrFile) __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(::fileno(ErrFile))));
#endif
  }
};

TConsole& Console() {
  static TConsole console;
  return console;
}

} // namespace

void KeepConsole() { Console(); }
std::ostream& Out() { return Console().Out; }
std::ostream& Err() { return Console().Err; }
bool OutIsTerminal() { return Console().OutFile && ::isatty(::fileno(Console().OutFile)); }

} // namespace KWCmd
