#pragma once
// TFakeTool: installs the shared fake program (Tests/Programs/KWFakeTool) under a tool's name in
// a folder of the test's, tells it what to print and which exit code to give, and reads back
// every call it received (working folder and argument vector), so a test can check exactly what
// an action started. Packages whose tools Debian does not ship use it the same way:
//
//   TFakeTool tool(dir, "xcopy.exe");      // dir/xcopy.exe and its control folder dir/xcopy.exe.fake
//   tool.SetOutput("1 File(s) copied\n");
//   tool.SetExitCode(1);
//   tool.CopyArgumentFiles("/EXCLUDE:");   // keep a copy of a list file the action deletes
//   ... run the action with tool.Path() as its program ...
//   tool.Calls()[0].Args, tool.Calls()[0].Cwd, tool.ArgumentFile(0, 5)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Orvel::Testing {

class TFakeTool {
public:
  struct TCall {
    std::string Cwd;
    std::vector<std::string> Args;
  };

  // Copies the fake program to folder/name (a copy, not a link, so the tool finds its control
  // folder by the name it was started under) and starts with no calls, no output and exit code 0.
  TFakeTool(const std::filesystem::path& folder, const std::string& name) : FPath(folder / name) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(KW_TEST_BIN_DIR) + "/KWFakeTool", FPath,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(ControlDir());
    Reset();
  }

  std::string Path() const { return FPath.string(); }
  std::filesystem::path ControlDir() const { return FPath.string() + ".fake"; }

  void SetOutput(const std::string& text) const { Write("output", text); }
  void SetErrors(const std::string& text) const { Write("errors", text); }
  void SetExitCode(int code) const { Write("exitcode", std::to_string(code)); }
  // Arguments that start with `prefix` name a file the tool keeps a copy of (ArgumentFile).
  void CopyArgumentFiles(const std::string& prefix) const {
    std::ofstream(ControlDir() / "copy", std::ios::app) << prefix << "\n";
  }
  // Files (absolute, or relative to the tool's working folder) the tool copies while it runs,
  // read back with KeptFile.
  void KeepFiles(const std::vector<std::string>& paths) const {
    std::ofstream out(ControlDir() / "keep", std::ios::app);
    for (const auto& p : paths) out << p << "\n";
  }
  bool WasKept(const std::string& name) const { return std::filesystem::exists(ControlDir() / ("kept-" + name)); }
  std::string KeptFile(const std::string& name) const { return Read("kept-" + name); }
  // Standard output written piece by piece after SetOutput's text, each piece flushed alone.
  void SetOutputChunks(const std::vector<std::string>& chunks) const {
    std::string text;
    for (size_t i = 0; i < chunks.size(); ++i) text += (i ? "\n--chunk--\n" : "") + chunks[i];
    Write("chunks", text);
  }
  // The report written to the path after `prefix` in the first argument that starts with it.
  void SetReport(const std::string& prefix, const std::string& text) const {
    Write("reportarg", prefix);
    Write("report", text);
  }
  // The tool writes `text` to `file` on each run, as a tool leaves its log.
  void SetLogFile(const std::string& file, const std::string& text) const {
    Write("logfile", file);
    Write("logtext", text);
  }
  // The tool answers and then waits until it is killed; WaitStarted returns once it waits.
  void SetWaitUntilKilled() const {
    Write("wait", "1");
    ::mkfifo((ControlDir() / "started").c_str(), 0600);
  }
  void WaitStarted() const {
    // Opening blocks until the tool opens the other end.
    int fd = ::open((ControlDir() / "started").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char byte;
    (void)!::read(fd, &byte, 1);
    ::close(fd);
  }
  // Forgets the calls and answers of earlier runs.
  void Reset() const {
    std::error_code ec;
    for (const char* f : {"calls", "output", "errors", "exitcode", "copy", "keep", "chunks", "report", "reportarg",
                          "logfile", "logtext", "wait", "started"})
      std::filesystem::remove(ControlDir() / f, ec);
    for (const auto& e : std::filesystem::directory_iterator(ControlDir(), ec)) {
      std::string name = e.path().filename().string();
      if (name.rfind("arg", 0) == 0 || name.rfind("kept-", 0) == 0) std::filesystem::remove(e.path(), ec);
    }
  }

  // Every call so far, oldest first.
  std::vector<TCall> Calls() const {
    std::vector<TCall> calls;
    std::ifstream in(ControlDir() / "calls", std::ios::binary);
    for (std::string count; std::getline(in, count);) {
      TCall call;
      call.Cwd = Field(in);
      for (int i = std::stoi(count); i > 0; --i) call.Args.push_back(Field(in));
      calls.push_back(std::move(call));
    }
    return calls;
  }
  // The copy the tool kept of the file that argument `index` (from 1) of the last call named.
  std::string ArgumentFile(int index) const { return Read("arg" + std::to_string(index)); }

private:
  void Write(const char* name, const std::string& text) const {
    std::ofstream(ControlDir() / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(ControlDir() / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string Field(std::istream& in) {
    std::string length;
    std::getline(in, length, ':');
    std::string text(std::stoul(length), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    in.get(); // the line break after the field
    return text;
  }

  std::filesystem::path FPath;
};

} // namespace Orvel::Testing
