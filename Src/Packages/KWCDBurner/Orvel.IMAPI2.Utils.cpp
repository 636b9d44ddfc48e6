/*
 * Builds a disc image from a file list and leaves it as a readable stream in the caller's
 * parameters. CreateMediaFileSystem makes a libisofs tree, puts in the boot image if one is named,
 * and lets TImageBuilder add folders and files from a file set or from selections. The finished
 * tree then goes to the recorder, to genisoimage for UDF, or to a libisofs burn source, and its
 * size is checked before the stream is handed over. Folders inside the image are written with
 * backslashes until ImagePath turns them into libisofs paths. User errors are sent as messages
 * with a false result, library failures are thrown as EKWDiscError, and the Aborting flag is
 * polled between steps.
 */
#include "Orvel.IMAPI2.Utils.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Forms/FileSelections.h"

namespace Orvel {

namespace fs = std::filesystem;
using KWForms::TFileSelection;
using KWForms::TFileSelectionList;

namespace {

constexpr int kBlockSize = 2048;
constexpr size_t kFifoBlocks = 8192; // 16 MB
// Both boot names start with "/" because libisofs wants full image paths; code that needs the bare
// name uses the pointer plus one.
constexpr const char* kBootCatalog = "/boot.catalog";
constexpr const char* kBootImage = "/boot.image";
// The boot image and its catalog are written but listed in no directory tree, as IMAPI2 does.
constexpr int kHideEverywhere = LIBISO_HIDE_ON_RR | LIBISO_HIDE_ON_JOLIET | LIBISO_HIDE_ON_1999 |
                                LIBISO_HIDE_ON_HFSPLUS | LIBISO_HIDE_ON_FAT | LIBISO_HIDE_BUT_WRITE;

std::string IsoError(int code) { return iso_error_to_msg(code); }

// Hidden means a leading dot; an empty name is not hidden.
bool IsHiddenName(const std::string& name) { return !name.empty() && name.front() == '.'; }

// The error_code overload makes an unreadable or missing path answer false instead of throwing.
// Links are followed, so a link to a file counts as a file.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }

// "docs\sub" or "\docs\sub" as the image's own path "/docs/sub".
std::string ImagePath(const std::string& folder) {
  // Starting with "/" makes relative folders absolute, and the second loop folds the doubled
  // slashes this can produce: "\" becomes "//" and then "/", "docs\" ends as "/docs", and an empty
  // folder gives "/", the root.
  std::string out = "/";
  for (char c : folder) out += c == '\\' ? '/' : c;
  std::string clean;
  for (char c : out)
    if (!(c == '/' && !clean.empty() && clean.back() == '/')) clean += c;
  if (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean;
}

// One image being built: the libisofs image and the table of folders made so far.
class TImageBuilder {
public:
  TImageBuilder(TCreateFileSystemParams& params, IsoImage* image) : P(params), FImage(image) {}

  // The folder (an image path such as docs\sub) and every level above it.
  bool ForceDirectories(const std::string& path) {
    // Folders are stored without a leading backslash, so "\docs\sub" misses this shortcut and
    // walks the loop again, which does no harm because existing folders are accepted there.
    if (FFolders.count(path)) return true;
    std::string rest = path;
    if (!rest.empty() && rest.front() == '\\') rest.erase(0, 1);
    std::string prefix, segment;
    while (!rest.empty()) {
      ExtractFirstPath(rest, segment);
      // Doubled backslashes give empty segments, which are skipped.
      if (segment.empty()) continue;
      prefix = prefix.empty() ? segment : prefix + "\\" + segment;
      const bool known = FFolders.count(prefix) > 0;
      FFolders.insert(prefix);
      // A known top-level folder needs no call to libisofs; deeper ones are offered again and end
      // in the name clash accepted below.
      if (known && prefix == segment) continue;
      IsoDir* parent = Folder(ImagePath(DirectoryOf(prefix)));
      if (!parent) {
        P.SendMessage("Error in Force Directories  : parent folder missing\r\nsDir = [" + segment + "]\r\nsFullPath = [" + rest +
                          "]\r\nsRoot = [" + prefix + "]",
                      TStatusTag::Error);
        return false;
      }
      const int r = iso_tree_add_new_dir(parent, segment.c_str(), nullptr);
      // A name clash is no error, since the folder may already be in the tree, for instance from
      // an imported session. If the clashing node is a file, Folder finds no directory there when
      // something is put below it.
      if (r < 0 && r != static_cast<int>(ISO_NODE_NAME_NOT_UNIQUE)) {
        P.SendMessage("Error : " + IsoError(r), TStatusTag::Error);
        return false;
      }
    }
    return true;
  }

  // AddFileSetFiles and AddTree stop at a false result; AddSelections goes on with its next file
  // or selection.
  bool AddFile(const std::string& file, const std::string& folder) {
    // Readable now, as the stream IMAPI2 opens for the image.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (P.ReportFilesAdded) P.SendMessage("Failed to Add: " + file + " to : " + folder, TStatusTag::Information);
      return false;
    }
    ::close(fd);
    IsoDir* dir = Folder(ImagePath(folder));
    IsoNode* node = nullptr;
    // libisofs keeps the path and reads the contents when the image is generated, so the source
    // file must stay in place until then; the absolute path keeps it valid if the working
    // directory changes. A missing image folder is reported through the file-not-found code.
    const int r = dir ? iso_tree_add_new_node(FImage, dir, NameOf(file).c_str(), fs::absolute(file).c_str(), &node)
                      : ISO_FILE_DOESNT_EXIST;
    if (r < 0) {
      P.SendMessage("Error adding file : " + file + " to : " + folder + "\r\n" + IsoError(r), TStatusTag::Information);
      return false;
    }
    // libisofs takes the file's own times; without PreserveFileDateTime the image gets the time
    // it was made, as IMAPI2 gives it.
    if (!P.PreserveFileDateTime) {
      const time_t now = ::time(nullptr);
      iso_node_set_mtime(node, now);
      iso_node_set_atime(node, now);
      iso_node_set_ctime(node, now);
    }
    if (P.ReportFilesAdded) P.SendMessage("Added: " + file + " to : " + folder, TStatusTag::Information);
    return true;
  }

  // Works depth first: the folder itself, then its subfolders, then its own files. Creating the
  // folder up front puts it in the image even when no file matches the pattern.
  bool AddTree(const std::string& imageFolder, const std::string& source, const std::string& pattern, bool recurse) {
    if (!ForceDirectories(imageFolder)) return false;
    if (recurse) {
      // The names are gathered before descending, so no directory handle stays open during the
      // recursion.
      std::vector<std::string> subfolders;
      std::error_code ec;
      // An unreadable source folder sets the error code and simply ends the listing.
      for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        // Linked folders are left out, which keeps a link to a parent folder from causing endless
        // recursion.
        if (it->is_directory(typeError) && !it->is_symlink(typeError) && (P.IncludeHiddenFiles || !IsHiddenName(name)))
          subfolders.push_back(name);
      }
      for (const auto& name : subfolders) {
        if (P.Aborting) return Aborted();
        // The root already ends in the separator: "\" and "docs" give "\docs", not "\\docs".
        const std::string below = imageFolder == "\\" ? "\\" + name : imageFolder + "\\" + name;
        if (!AddTree(below, source + "/" + name, pattern, recurse)) return false;
      }
    }
    TStringList files;
    // The argument that carries the recurse choice in AddSelections is false here, because the
    // walk down is done above and puts files into the image folder that matches their own.
    TFileSelection::ProcessFolder(&files, source, P.IncludeHiddenFiles, false, false, pattern);
    for (int i = 0; i < files.Count(); ++i) {
      if (P.Aborting) return Aborted();
      if (!AddFile(files[i], imageFolder)) return false;
    }
    return true;
  }

  // Returns false so that callers can report the abort and leave in one statement.
  bool Aborted() const {
    P.SendMessage("Aborting.", TStatusTag::Error);
    return false;
  }

  // Creates the destination when it differs from the folder created last.
  void UseFolder(const std::string& folder) {
    // An empty folder means the root, which exists from the start. The last folder is remembered
    // only after success, so a failed one is tried again for the next file.
    if (folder.empty() || folder == FLastFolder) return;
    if (ForceDirectories(folder)) FLastFolder = folder;
    else if (P.ReportFilesAdded) P.SendMessage("Failed to create Directory : " + folder, TStatusTag::Information);
  }

  TCreateFileSystemParams& P;

private:
  // "docs\sub" gives "docs", and "docs" gives an empty string, which ImagePath turns into the
  // root.
  static std::string DirectoryOf(const std::string& prefix) {
    const size_t slash = prefix.rfind('\\');
    return slash == std::string::npos ? std::string() : prefix.substr(0, slash);
  }
  IsoDir* Folder(const std::string& path) {
    IsoNode* node = nullptr;
    // The lookup answers 1 for a found node. The type check must come before the cast, since a
    // file can have the same path. The node still belongs to the image and must not be released by
    // the caller.
    if (iso_tree_path_to_node(FImage, path.c_str(), &node) != 1 || iso_node_get_type(node) != LIBISO_DIR) return nullptr;
    return reinterpret_cast<IsoDir*>(node);
  }

  IsoImage* FImage;
  // Holds image folders with backslashes and without a leading one, parents included.
  std::set<std::string> FFolders;
  std::string FLastFolder;
};

// A missing input: an error that ends the build with FailIfFilesMissing, else a warning.
bool Missing(const TCreateFileSystemParams& p, const std::string& errorPrefix, const std::string& path) {
  // The result tells the caller whether to go on: true means skip this path and continue.
  if (p.FailIfFilesMissing) {
    p.SendMessage(errorPrefix + path + " does not exist", TStatusTag::Error);
    return false;
  }
  p.SendMessage("Warning: " + path + " does not exist", TStatusTag::Warning);
  return true;
}

bool AddFileSetFiles(TImageBuilder& b) {
  auto& p = b.P;
  for (int i = 0; i < p.FileList.Count(); ++i) {
    if (p.Aborting) return b.Aborted();
    const std::string file = p.FileList[i];
    // The closing slash lets a base folder that ends in one match the file's own folder. With base
    // "/data/set/" the file "/data/set/docs/a.txt" gives "/data/set/docs/", then "docs/", then
    // "docs".
    std::string dir = fs::path(file).parent_path().string() + "/";
    // The base is matched without regard to case. The position found in the upper-case copy is
    // used on the original text, so UpperCase has to keep the length.
    const size_t at = UpperCase(dir).find(UpperCase(p.FileSetBaseDir));
    if (!p.FileSetBaseDir.empty() && at != std::string::npos) dir.erase(at, p.FileSetBaseDir.size());
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    // A file outside the base keeps its whole folder below the image root, as a Windows path
    // keeps it without its drive.
    while (!dir.empty() && dir.front() == '/') dir.erase(0, 1);
    // The builder takes folders with backslashes.
    for (char& c : dir)
      if (c == '/') c = '\\';
    if (!IsFile(file)) {
      if (!Missing(p, "Error : ", file)) return false;
      continue;
    }
    // For the image root `dir` is empty, so UseFolder does nothing and AddFile is given "\"
    // instead.
    b.UseFolder(dir);
    if (!b.AddFile(file, dir.empty() ? "\\" : dir)) return false;
  }
  return true;
}

// Handles three kinds of selection: a folder with a regular expression, a folder with a file
// pattern, and a single file. Expressions are expanded just before use, and one that fails ends
// the build.
bool AddSelections(TImageBuilder& b) {
  auto& p = b.P;
  TFileSelectionList selections(p.FileList);
  for (int i = 0; i < selections.GetSelectionCount(); ++i) {
    if (p.Aborting) return b.Aborted();
    auto& s = selections.GetSelectionAtIndex(i);
    std::string destination, path, pattern;
    if (!p.TryExpandExpression("Destination", s.Destination, destination, false) ||
        !p.TryExpandExpression(s.IsFolder ? "path" : "file", s.Path, path, false))
      return false;
    if (s.IsFolder && !p.TryExpandExpression(s.IsRegExpr ? "Regular Expression" : "RegExpr", s.GetRegExprPattern(), pattern, false))
      return false;
    if (destination.empty()) destination = "\\";
    if (s.IsFolder && s.IsRegExpr) {
      TStringList files;
      try {
        // With recursion the matches from all levels go straight into the destination, without
        // their subfolders; the AddTree branch is the one that keeps the folder structure.
        TFileSelection::ProcessFolder(&files, path, p.IncludeHiddenFiles, true, s.Recurse, pattern);
      } catch (const std::exception& e) {
        // Whatever the folder scan throws as a standard exception becomes a message and ends the
        // build.
        p.SendMessage(std::string("Error processing folder: ") + e.what(), TStatusTag::Error);
        return false;
      }
      for (int f = 0; f < files.Count(); ++f) {
        if (!IsFile(files[f])) {
          if (!Missing(p, "Error: ", files[f])) return false;
          continue;
        }
        b.UseFolder(destination);
        b.AddFile(files[f], destination);
      }
    } else if (s.IsFolder) {
      if (!IsFolder(path)) {
        if (!Missing(p, "Error: ", path)) return false;
        continue;
      }
      // A blank pattern means all files, given as "*.*".
      b.AddTree(destination, path, pattern.empty() ? "*.*" : pattern, s.Recurse);
      // An abort noticed inside AddTree has already been reported there, so no second message is
      // sent.
      if (p.Aborting) return false;
      if (p.ReportFilesAdded) p.SendMessage("Added file pattern : " + path + "\\" + pattern, TStatusTag::Information);
    } else {
      if (!IsFile(path)) {
        if (!Missing(p, "Error: ", path)) return false;
        continue;
      }
      // The root needs no creating. A folder that cannot be made does not end the build by itself;
      // the AddFile call below then decides the outcome.
      if (destination != "\\" && !b.ForceDirectories(destination) && p.ReportFilesAdded)
        p.SendMessage("Error : Failed to create Directory : " + destination, TStatusTag::Information);
      if (b.AddFile(path, destination)) {
        if (p.ReportFilesAdded) p.SendMessage("Added File: " + path + " to : " + destination, TStatusTag::Information);
      } else {
        p.SendMessage("Failed to add File: " + path + " to : " + destination, TStatusTag::Warning);
      }
    }
  }
  return true;
}

// An unreadable boot file is reported and answered with false, while a refusal by libisofs is
// thrown.
bool SetBootImage(TCreateFileSystemParams& p, IsoImage* image) {
  p.SendMessage("Opening boot image", TStatusTag::Information);
  const int fd = ::open(p.BootImageFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    p.SendMessage(SysErrorMessage(errno), TStatusTag::Error);
    return false;
  }
  ::close(fd);
  p.SendMessage("Assigning boot image", TStatusTag::Information);
  IsoNode* node = nullptr;
  // The node is named without the slash, while the El Torito call below takes the full path of
  // that same node, so the file has to be in the tree first.
  int r = iso_tree_add_new_node(image, iso_image_get_root(image), kBootImage + 1, fs::absolute(p.BootImageFile).c_str(), &node);
  ElToritoBootImage* boot = nullptr;
  if (r >= 0) r = iso_image_set_boot_image(image, kBootImage, ELTORITO_NO_EMUL, kBootCatalog, &boot);
  if (r < 0) throw EKWDiscError(IsoError(r));
  // The hidden flag has a second use: ListTree skips nodes that carry it.
  iso_node_set_hidden(node, kHideEverywhere);
  iso_image_set_boot_catalog_hidden(image, kHideEverywhere);
  el_torito_set_boot_platform_id(boot, 0); // x86
  el_torito_set_load_size(boot, 4);        // the usual 2048 bytes, in 512-byte sectors
  // The id field is 28 bytes, and the zeros pad a shorter name. The copy does not check the
  // length, so the name must not exceed 28 bytes.
  uint8_t id[28] = {0};
  const std::string manufacturer = "Kilnworth";
  std::copy(manufacturer.begin(), manufacturer.end(), id);
  el_torito_set_id_string(boot, id);
  return true;
}

// ---- UDF bridge images through genisoimage

constexpr const char* kUdfWriter = "genisoimage";

// A path of the program's path list: "=" splits the image path from the file, so both escape it.
std::string GraftEscaped(const std::string& path) {
  // The path list holds one entry per line, so a line break inside a name would split its entry in
  // two.
  if (path.find('\n') != std::string::npos)
    throw EKWDiscError("A name holding a line break cannot be written into a UDF image: " + path);
  std::string out;
  for (char c : path) {
    // The backslash is the escape sign and must be escaped itself: "a=b" becomes "a\=b".
    if (c == '\\' || c == '=') out += '\\';
    out += c;
  }
  return out;
}

// The visible tree libisofs was given, as the program's path list: one line per file, and one per
// empty folder grafted from an empty folder of our own.
void ListTree(IsoDir* dir, const std::string& path, const std::string& emptyFolder, std::ostream& list) {
  // Called with an empty path for the root, so children come out as "/docs" and then
  // "/docs/a.txt". Folders with content get no line of their own, because the paths of their files
  // create them.
  IsoDirIter* it = nullptr;
  if (iso_dir_get_children(dir, &it) < 0) throw EKWDiscError("Cannot list the image's folder " + path);
  IsoNode* node = nullptr;
  bool empty = true;
  while (iso_dir_iter_next(it, &node) == 1) {
    // The boot image and its catalog are hidden; the program is told about them by its options.
    if (iso_node_get_hidden(node) != 0) continue;
    empty = false;
    const std::string child = path + "/" + iso_node_get_name(node);
    if (iso_node_get_type(node) == LIBISO_DIR) {
      ListTree(reinterpret_cast<IsoDir*>(node), child, emptyFolder, list);
    } else if (iso_node_get_type(node) == LIBISO_FILE) {
      // The path comes back as allocated memory that the caller must free, hence the copy. A
      // stream without a source path has no file to graft and is skipped.
      char* source = iso_stream_get_source_path(iso_file_get_stream(reinterpret_cast<IsoFile*>(node)), 0);
      if (!source) continue;
      const std::string file = source;
      std::free(source);
      list << GraftEscaped(child) << "=" << GraftEscaped(file) << "\n";
    }
  }
  iso_dir_iter_free(it);
  // A folder holding nothing but hidden nodes counts as empty too. The root is excluded because
  // CreateUdfImage writes its line itself.
  if (empty && !path.empty()) list << GraftEscaped(path) << "/=" << GraftEscaped(emptyFolder) << "\n";
}

// Starts the program with its messages into `errors` and its output on a pipe, whose reading end
// `output` gets; with `messagesOnPipe` its messages go on the pipe instead and its output nowhere.
// The process ID.
pid_t Spawn(const std::vector<std::string>& args, const std::string& errors, int& output, bool messagesOnPipe = false) {
  int ends[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child; the copy made by dup2 does
  // not inherit the flag and stays open as its output. With no stray writing end left, the reader
  // sees the end of the data when the child exits.
  if (::pipe2(ends, O_CLOEXEC) != 0) throw EKWDiscError(std::string("Cannot create a pipe: ") + std::strerror(errno));
  const int out = ends[1];
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Empty standard input keeps the program from waiting for a terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (messagesOnPipe) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 2);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  std::vector<char*> argv;
  // The pointers refer to the strings in `args`, which outlive the call; the cast only satisfies
  // the signature of posix_spawnp.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number instead of setting errno, so the message below is made
  // from `r`.
  const int r = ::posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out);
  // On failure the reading end is closed here and `output` keeps its old value, leaving the caller
  // nothing to close.
  if (r != 0) ::close(ends[0]);
  else output = ends[0];
  if (r != 0) throw EKWDiscError(std::string(kUdfWriter) + ", which writes UDF images, cannot be started: " + std::strerror(r));
  return pid;
}

// 0 when the process ended well.
int Reap(pid_t pid) {
  int status = 0;
  // A signal can interrupt the wait, which is then repeated; other errors give -1.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A process ended by a signal gives 128 plus its number, as shells do: SIGTERM, 15, gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// A file that cannot be opened gives an empty text.
std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return Trim(text.str());
}

// The program's image, written by it into the target file, or read from its output as it is
// written; its work folder (path list, empty folder, messages) goes when the stream does.
class TUdfImageStream : public TKWImageStream {
public:
  // Nothing is started here; the program runs at the first Read or in WriteInto. The size has to
  // be known already, since the base class reports it.
  TUdfImageStream(int64_t bytes, std::vector<std::string> args, fs::path work)
      : TKWImageStream(bytes), FArgs(std::move(args)), FWork(std::move(work)) {}
  ~TUdfImageStream() override {
    // An image not read to its end means the program may still be running, so it is terminated.
    // This comes before the folder is removed, because the program uses the path list in it.
    Stop(FRead < FBytes);
    std::error_code ec;
    fs::remove_all(FWork, ec);
  }
  int Read(unsigned char* buffer, int size) override {
    // Starts the program once: not while it runs, not after data was read, and not after a failed
    // run.
    if (FPid == 0 && FRead == 0 && FExit == 0) {
      FPid = Spawn(FArgs, Errors(), FFd);
      // A larger pipe lets the program run ahead of the reader.
      ::fcntl(FFd, F_SETPIPE_SZ, 1 << 20);
    }
    ssize_t n;
    do n = ::read(FFd, buffer, static_cast<size_t>(size));
    while (n < 0 && errno == EINTR);
    if (n > 0) FRead += n;
    // End of output alone does not prove success, so the exit code is collected here. A failed run
    // then answers -1 instead of 0, and a cut-off image is not taken for a complete one.
    if (n == 0) Stop(false);
    return n == 0 && FExit != 0 ? -1 : static_cast<int>(n);
  }
  std::string Failure() override {
    // WriteInto collects messages in memory, whereas Read's run puts them into the errors file.
    // The exit code is named when neither holds any text.
    const std::string text = FMessages.empty() ? Contents(Errors()) : Trim(FMessages);
    return text.empty() && FExit > 0 ? std::string(kUdfWriter) + " ended with exit code " + std::to_string(FExit) : text;
  }
  bool CanWriteInto() const override { return true; }
  // Its messages say how far it is ("12.34% done, estimate finish ..."); the others are kept for
  // a failure.
  bool WriteInto(const std::string& file, const std::function<bool(int percent)>& progress) override {
    std::vector<std::string> args = FArgs;
    // Without "-quiet" the program prints its progress. The argument must be in the list, as erase
    // may not be given the end position; CreateUdfImage puts it there.
    args.erase(std::find(args.begin(), args.end(), "-quiet"));
    args.insert(args.begin() + 1, {"-o", file});
    int messages = -1;
    FPid = Spawn(args, "", messages, true);
    FFd = messages;
    std::string pending;
    char chunk[4096];
    bool stopped = false;
    for (ssize_t n; !stopped && (n = ::read(FFd, chunk, sizeof chunk)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      pending.append(chunk, static_cast<size_t>(n));
      // Progress lines may end in a carriage return, so both signs end a line. An unfinished line
      // stays in `pending` until the next chunk completes it.
      for (size_t eol; !stopped && (eol = pending.find_first_of("\r\n")) != std::string::npos; pending.erase(0, eol + 1)) {
        const std::string line = pending.substr(0, eol);
        const size_t done = line.find("% done");
        // The number parsing stops at the percent sign: "12.34% done" gives 12.34 and is reported
        // as 12.
        if (done != std::string::npos) stopped = !progress(static_cast<int>(std::strtod(line.c_str(), nullptr)));
        else if (!Trim(line).empty()) FMessages += line + "\n";
      }
    }
    // The program is terminated only if the caller stopped it; otherwise its own exit code
    // decides.
    Stop(stopped);
    if (!stopped && FExit == 0) {
      // Counts the image as read through, so a later Read does not start the program again.
      FRead = FBytes;
      return progress(100);
    }
    return false;
  }

private:
  std::string Errors() const { return (FWork / "errors").string(); }
  // Ends the program (stopped first with `kill`) and closes its pipe.
  void Stop(bool kill) {
    // Closing the pipe first keeps the wait below from hanging on a program blocked in a write
    // nobody reads. A second call finds no process and returns.
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
    if (FPid <= 0) return;
    if (kill) ::kill(FPid, SIGTERM);
    FExit = Reap(FPid);
    FPid = 0;
  }

  std::vector<std::string> FArgs;
  fs::path FWork;
  pid_t FPid = 0;
  int FFd = -1;
  int64_t FRead = 0;
  // Zero also stands for a program that has not run yet.
  int FExit = 0;
  std::string FMessages;
};

// The image of the tree as an ISO 9660 + Joliet + UDF bridge, sized first by a dry run.
std::unique_ptr<TKWImageStream> CreateUdfImage(const TCreateFileSystemParams& p, IsoImage* image) {
  // mkdtemp replaces the X signs in this very string, which afterwards holds the real folder name.
  std::string pattern = (fs::temp_directory_path() / "kw-udf-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw EKWDiscError(std::string("Cannot create a work folder: ") + std::strerror(errno));
  const fs::path work = pattern;
  // Removes the work folder on any exception until the stream takes it over.
  struct TCleanup {
    fs::path Work;
    bool Keep = false;
    ~TCleanup() {
      std::error_code ec;
      if (!Keep) fs::remove_all(Work, ec);
    }
  } cleanup{work};
  const fs::path emptyFolder = work / "empty", list = work / "paths", errors = work / "errors";
  fs::create_directory(emptyFolder);
  {
    std::ofstream out(list, std::ios::binary);
    // Always one path, so an image of nothing but missing files is still written.
    out << "/=" << GraftEscaped(emptyFolder.string()) << "\n";
    ListTree(iso_image_get_root(image), "", emptyFolder.string(), out);
    // The flush brings out write errors, such as a full disk, before the program reads the list.
    if (!out.flush()) throw EKWDiscError("Cannot write the path list of the UDF image");
  }
  // No output file is named, so the image goes to standard output, where Read picks it up;
  // WriteInto adds "-o" itself.
  std::vector<std::string> args = {kUdfWriter, "-quiet", "-udf", "-iso-level", "2", "-input-charset", "utf-8",
                                   "-f", "-graft-points", "-path-list", list.string()};
  if (p.FileSystems & kFsJoliet) args.push_back("-J");
  if (!p.VolumeName.empty()) args.insert(args.end(), {"-V", p.VolumeName});
  if (!p.BootImageFile.empty()) {
    const std::string boot = kBootImage + 1, catalog = kBootCatalog + 1;
    // ListTree leaves out the hidden boot image, so it is grafted here by hand and hidden again in
    // both trees. The load size of 4 matches the one set in SetBootImage.
    args.insert(args.end(), {"-b", boot, "-c", catalog, "-no-emul-boot", "-boot-load-size", "4", "-hide", boot,
                             "-hide-joliet", boot, "-hide", catalog, "-hide-joliet", catalog,
                             GraftEscaped(boot) + "=" + GraftEscaped(fs::absolute(p.BootImageFile).string())});
  }
  std::vector<std::string> dryRun = args;
  // Options go in right after the program name, so the dry run otherwise has the arguments of the
  // real one and measures the same image.
  dryRun.insert(dryRun.begin() + 1, "-print-size");
  int sizeOutput = -1;
  pid_t pid = Spawn(dryRun, errors.string(), sizeOutput);
  std::string printed;
  char chunk[256];
  // The output is drained before the process is waited for, so the program cannot block on a full
  // pipe.
  for (ssize_t n; (n = ::read(sizeOutput, chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    printed.append(chunk, static_cast<size_t>(n));
  }
  ::close(sizeOutput);
  const int exit = Reap(pid);
  const std::string count = Trim(printed);
  char* end = nullptr;
  const long long blocks = std::strtoll(count.c_str(), &end, 10);
  // The whole text must be one positive number of 2048-byte blocks: "359" gives 359 * 2048 =
  // 735232 bytes, while empty output or trailing text is a failure.
  if (exit != 0 || blocks <= 0 || !end || *end) {
    const std::string why = Contents(errors);
    throw EKWDiscError(std::string(kUdfWriter) + " cannot write the UDF image" + (why.empty() ? "" : ": " + why));
  }
  // The stream's destructor now removes the folder. Without this the path list would be gone
  // before the real run starts.
  cleanup.Keep = true;
  return std::make_unique<TUdfImageStream>(static_cast<int64_t>(blocks) * kBlockSize, std::move(args), work);
}

// Gives back this function's reference on every way out, exceptions and early returns included.
struct TImageRef {
  IsoImage* Image = nullptr;
  ~TImageRef() {
    if (Image) iso_image_unref(Image);
  }
};

} // namespace

// "docs\sub\x" leaves "sub\x" in `path` and "docs" in `segment`. A leading backslash gives an
// empty segment.
void ExtractFirstPath(std::string& path, std::string& segment) {
  const size_t slash = path.find('\\');
  if (slash == std::string::npos) {
    segment = path;
    path.clear();
  } else {
    segment = path.substr(0, slash);
    path.erase(0, slash + 1);
  }
}

// With the default rounding mode 12.5 gives 12 and 13.5 gives 14.
int RoundPercent(double value) { return static_cast<int>(std::nearbyint(value)); }

TKWIsoImageStream::TKWIsoImageStream(struct burn_source* source)
    : TKWImageStream(source->get_size(source)), FSource(source) {}

TKWIsoImageStream::~TKWIsoImageStream() {
  // The generator thread runs until the image is read or cancelled.
  if (FRead < FBytes && FSource->cancel) FSource->cancel(FSource);
  // free_data releases what lies behind the source and the struct is freed after it, so the order
  // matters.
  FSource->free_data(FSource);
  std::free(FSource);
}

int TKWIsoImageStream::Read(unsigned char* buffer, int size) {
  const int n = FSource->read_xt(FSource, buffer, size);
  // The count tells the destructor whether the generator still has to be cancelled.
  if (n > 0) FRead += n;
  return n;
}

// Dropping the stream ends its generator and removes its work files. The settings stay for the
// next run, but Action must be set again before a message can be sent.
void TCreateFileSystemParams::Cleanup() {
  Action = nullptr;
  recorder = nullptr;
  DataStream.reset();
}

bool TIMAPI2Utils::CreateMediaFileSystem(TCreateFileSystemParams& p) {
  if (p.FileList.Count() == 0) {
    p.SendMessage("No files selected to burn!", TStatusTag::Error);
    return false;
  }
  // UDF is written as a bridge beside ISO 9660 (Joliet is built on it); UDF alone is not.
  const bool udf = (p.FileSystems & kFsUDF) != 0;
  // UDF needs no recorder and at least one of the other two systems: 4 alone is refused, 6 (UDF
  // and Joliet) passes.
  if (udf && (p.recorder || !(p.FileSystems & (kFsISO9660 | kFsJoliet)))) throw EKWDiscError(kUdfRefused);
  char error[1024] = {0};
  if (!kw_burn_initialize(error, sizeof error)) throw EKWDiscError(error);
  TImageRef image;
  if (p.recorder) {
    if (p.MultiSessionInterfaces) p.SendMessage("Importing previous sessions...", TStatusTag::Information);
    image.Image = p.recorder->NewImage(p.MultiSessionInterfaces);
    if (p.MultiSessionInterfaces) p.SendMessage("Importing previous sessions...done", TStatusTag::Information);
    // NewImage is not given the name, so it is set afterwards, also on an imported session.
    iso_image_set_volume_id(image.Image, p.VolumeName.c_str());
  } else {
    const int r = iso_image_new(p.VolumeName.c_str(), &image.Image);
    if (r < 0) throw EKWDiscError(IsoError(r));
  }
  // Files behind links are taken as files, as a stream opened on the link reads them.
  iso_tree_set_follow_symlinks(image.Image, 1);
  // The boot image enters the root before the user's files, so a user file called "boot.image"
  // there is the one that meets the name clash.
  if (!p.BootImageFile.empty() && !SetBootImage(p, image.Image)) return false;

  TImageBuilder builder(p, image.Image);
  if (!(p.UseFileSet ? AddFileSetFiles(builder) : AddSelections(builder))) return false;
  if (p.Aborting) return builder.Aborted();

  const bool joliet = (p.FileSystems & kFsJoliet) != 0;
  std::unique_ptr<IKWDiscJob> stream;
  if (p.recorder) {
    stream = p.recorder->PrepareImage(image.Image, joliet, p.RecordMd5);
  } else if (udf) {
    stream = CreateUdfImage(p, image.Image);
  } else {
    IsoWriteOpts* opts = nullptr;
    int r = iso_write_opts_new(&opts, 0);
    if (r < 0) throw EKWDiscError(IsoError(r));
    iso_write_opts_set_iso_level(opts, 2);
    iso_write_opts_set_joliet(opts, joliet ? 1 : 0);
    // A larger ring buffer lets the generator run ahead of the file writes.
    iso_write_opts_set_fifo_size(opts, kFifoBlocks);
    struct burn_source* source = nullptr;
    r = iso_image_create_burn_source(image.Image, opts, &source);
    // The options are needed only for creating the source and are freed before the result is
    // checked, so the error path does not leak them.
    iso_write_opts_free(opts);
    if (r < 0) throw EKWDiscError(IsoError(r));
    stream = std::make_unique<TKWIsoImageStream>(source);
  }
  const int64_t size = stream->Blocks() * kBlockSize;
  // The limit is in megabytes: 700 allows up to 734003200 bytes, and an image of exactly that size
  // passes.
  if (p.FailIfImageTooBig && p.MaxImageSize * 1024 * 1024 < size) {
    p.SendMessage("Image Size is too big : " + std::to_string(size / 1048576) + "MB - Max set at " +
                      std::to_string(p.MaxImageSize) + "MB",
                  TStatusTag::Error);
    return false;
  }
  if (p.Aborting) return builder.Aborted();
  // Whole units, rounded down: 1048576 bytes show as 1024KB, 1572864 bytes as 1MB.
  p.SendMessage(size <= 1048576 ? "Image Size is : " + std::to_string(size / 1024) + "KB"
                                : "Image Size is : " + std::to_string(size / 1048576) + "MB",
                TStatusTag::Information);
  // Set only on success; on the earlier exits the local stream is destroyed and its generator ends
  // with it.
  p.BlockSize = kBlockSize;
  p.TotalBlocks = stream->Blocks();
  p.DataStream = std::move(stream);
  return true;
}

std::string TIMAPI2Utils::GetMediaTypeString(int mediaType) {
  static const char* const kNames[] = {"Unknown Media Type", "CD-ROM", "CD-R", "CD-RW", "DVD ROM", "DVD-RAM", "DVD+R",
                                       "DVD+RW", "DVD+R Dual Layer", "DVD-R", "DVD-RW", "DVD-R Dual Layer", "Disk",
                                       "DVD+RW DL", "HD DVD-ROM", "HD DVD-R", "HD DVD-RAM", "Blu-ray DVD (BD-ROM)",
                                       "Blu-ray media", "Blu-ray Rewritable media"};
  // The bound must follow the table, which has 20 entries; 2 gives "CD-R", and numbers outside it
  // fall back to the first entry.
  return mediaType >= 0 && mediaType < 20 ? kNames[mediaType] : kNames[0];
}

std::string TIMAPI2Utils::MediaStateToString(int state) {
  // The value is compared as a whole, not bit by bit, so a combination such as 6 (2 and 4) ends in
  // the default text. 15 and 64512 are the sums of the low and the high flags listed here.
  switch (state) {
  case 0: return "Unknown";
  case 1: return "Randomly Writable";
  case 2: return "Blank";
  case 4: return "Appendable";
  case 8: return "Final Session";
  case 15: return "InformationalMask";
  case 1024: return "DAMAGED";
  case 2048: return "Erase Required";
  case 4096: return "Non Empty_Session";
  case 8192: return "Write Protected";
  case 16384: return "Finalized";
  case 32768: return "Unsupported Media";
  case 64512: return "Unsupported Mask";
  default: return "Unknown media state";
  }
}

void TIMAPI2Utils::FormatDataWriteActionToString(int step, std::string& text) {
  static const char* const kSteps[] = {"Validating Media", "Formatting Media", "Initializing Hardware", "Calibrating Power",
                                       "Writing Data",     "Finalization",     "Completed",             "Verifying"};
  // The bound matches the eight entries; step 4 gives "Writing Data".
  if (step >= 0 && step < 8) text = kSteps[step];
}

} // namespace Orvel
