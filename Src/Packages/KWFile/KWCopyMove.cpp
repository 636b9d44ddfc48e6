#include "KWCopyMove.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "Core/FileSets/Orvel.Core.FileSets.Scan.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "KWFileIterator.h"
#include "KWFileUtils.h"

namespace Orvel {

namespace fs = std::filesystem;

namespace KWCopyMove {

namespace {

constexpr size_t kChunk = 8u << 20; // between two polls for termination

using KWFileUtils::ErrorText;
using KWFileUtils::TFd;

// Copies the bytes with copy_file_range, or read and write where the kernel cannot.
bool CopyBytes(int in, int out, uint64_t total, const std::function<bool()>& cancelled,
               const std::function<void(uint64_t, uint64_t)>& progress, bool& wasCancelled, int& err) {
  uint64_t done = 0;
  bool kernelCopy = true;
  std::vector<char> buffer;
  while (true) {
    if (cancelled && cancelled()) {
      wasCancelled = true;
      return false;
    }
    ssize_t n = -1;
    if (kernelCopy) {
      n = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
      if (n < 0 && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM)) {
        kernelCopy = false;
        continue;
      }
    } else {
      if (buffer.empty()) buffer.resize(1u << 20);
      size_t got = 0;
      // One chunk of reads between two polls.
      while (got < kChunk) {
        ssize_t r = ::read(in, buffer.data(), buffer.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
          err = errno;
          return false;
        }
        if (r == 0) break;
        for (ssize_t off = 0; off < r;) {
          ssize_t w = ::write(out, buffer.data() + off, static_cast<size_t>(r - off));
          if (w < 0 && errno == EINTR) continue;
          if (w < 0) {
            err = errno;
            return false;
          }
          off += w;
        }
        got += static_cast<size_t>(r);
      }
      n = static_cast<ssize_t>(got);
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) break;
    done += static_cast<uint64_t>(n);
    if (progress) progress(std::max(total, done), done);
    // The size the stat gave is copied: no further call to learn the end (a file of no stated
    // size, as many in /proc, is read to its end).
    if (total > 0 && done == total) break;
  }
  if (progress && done == 0) progress(total, 0);
  return true;
}

// Writes the open source into a new temporary beside `target`, with the source's permission bits
// and times (with `durable`, on the disk); on success `tempName` names it, on failure nothing is left.
TCopyResult WriteTemporary(int in, const struct stat& st, const std::string& target, bool durable,
                           const std::function<bool()>& cancelled,
                           const std::function<void(uint64_t, uint64_t)>& progress, int creationKeeps,
                           std::string& tempName, std::string& error) {
  // The temporary's name is the process's and a counter's: exclusive creation makes it ours, so
  // no random name (and its retries) is needed; a name left by a crashed run (or a process of the
  // same number) is passed over.
  static std::atomic<uint64_t> serial{0};
  static const std::string pid = "." + std::to_string(::getpid()) + ".";
  const auto slash = target.find_last_of('/');
  const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  std::string prefix;
  prefix.reserve(target.size() + 32);
  prefix.append(target, 0, nameAt).append(1, '.').append(target, nameAt, std::string::npos).append(".kwcopy").append(pid);
  // Made with the source's permission bits when the umask keeps them all, which spares the chmod.
  const mode_t wanted = st.st_mode & 07777;
  const bool madeRight =
      creationKeeps >= 0 && (wanted & 07000) == 0 && (wanted & ~static_cast<mode_t>(creationKeeps)) == 0;
  TFd out(-1);
  for (int attempt = 0; attempt < 100 && out.Fd < 0; ++attempt) {
    tempName = prefix + std::to_string(serial.fetch_add(1, std::memory_order_relaxed));
    out.Fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, madeRight ? wanted : 0600);
    if (out.Fd < 0 && errno != EEXIST) break;
  }
  if (out.Fd < 0) {
    error = ErrorText(errno);
    return TCopyResult::Failed;
  }
  auto discard = [&] { ::unlink(tempName.c_str()); };
  bool wasCancelled = false;
  int err = 0;
  if (!CopyBytes(in, out.Fd, static_cast<uint64_t>(st.st_size), cancelled, progress, wasCancelled, err)) {
    discard();
    if (wasCancelled) {
      error = "The request was aborted.";
      return TCopyResult::Cancelled;
    }
    error = ErrorText(err);
    return TCopyResult::Failed;
  }
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if ((!madeRight && ::fchmod(out.Fd, wanted) != 0) || ::futimens(out.Fd, times) != 0 ||
      (durable && ::fsync(out.Fd) != 0)) {
    error = ErrorText(errno);
    discard();
    return TCopyResult::Failed;
  }
  if (::close(out.Fd) != 0) {
    out.Fd = -1;
    error = ErrorText(errno);
    discard();
    return TCopyResult::Failed;
  }
  out.Fd = -1;
  return TCopyResult::Copied;
}

} // namespace

TCopyResult CopyFileContents(const std::string& source, const std::string& destination, bool durable,
                             const std::function<bool()>& cancelled,
                             const std::function<void(uint64_t, uint64_t)>& progress, std::string& error,
                             const TKnown& known) {
  TFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Fd < 0) {
    error = ErrorText(errno);
    return TCopyResult::Failed;
  }
  struct stat st {};
  if (::fstat(in.Fd, &st) != 0) {
    error = ErrorText(errno);
    return TCopyResult::Failed;
  }
  if (S_ISDIR(st.st_mode)) {
    error = ErrorText(EISDIR);
    return TCopyResult::Failed;
  }
  // Writing goes to what a link at the destination points to, as opening it would. One lstat
  // answers both whether it is a link and, for a plain file, whether it is the source itself.
  std::string target = destination;
  struct stat dst = known.Destination;
  bool exists = known.DestinationLooked ? known.DestinationExists : ::lstat(destination.c_str(), &dst) == 0;
  if (exists && S_ISLNK(dst.st_mode)) {
    std::error_code ec;
    auto resolved = fs::weakly_canonical(destination, ec);
    if (!ec) target = resolved.string();
    exists = ::stat(target.c_str(), &dst) == 0;
  }
  if (exists && dst.st_dev == st.st_dev && dst.st_ino == st.st_ino) {
    // Copying a file onto itself would truncate it.
    error = "The source and destination are the same file.";
    return TCopyResult::Failed;
  }
  TPrepared written;
  const auto outcome =
      WriteTemporary(in.Fd, st, target, durable, cancelled, progress, known.CreationKeeps, written.Temporary, error);
  if (outcome != TCopyResult::Copied) {
    written.Temporary.clear(); // already gone
    return outcome;
  }
  return written.Publish(target, error) ? TCopyResult::Copied : TCopyResult::Failed;
}

TPrepared::TPrepared(TPrepared&& other) noexcept
    : Temporary(std::exchange(other.Temporary, {})), Device(other.Device), Inode(other.Inode),
      Progress(std::move(other.Progress)) {}

TPrepared& TPrepared::operator=(TPrepared&& other) noexcept {
  if (this != &other) {
    Discard();
    Temporary = std::exchange(other.Temporary, {});
    Device = other.Device;
    Inode = other.Inode;
    Progress = std::move(other.Progress);
  }
  return *this;
}

void TPrepared::Discard() {
  if (Temporary.empty()) return;
  ::unlink(Temporary.c_str());
  Temporary.clear();
}

bool TPrepared::Publish(const std::string& destination, std::string& error) {
  if (::rename(Temporary.c_str(), destination.c_str()) != 0) {
    error = ErrorText(errno);
    Discard();
    return false;
  }
  Temporary.clear();
  return true;
}

bool PrepareCopy(const std::string& source, const std::string& destination, const std::function<bool()>& cancelled,
                 int creationKeeps, TPrepared& out) {
  TFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Fd < 0) return false;
  struct stat st {};
  if (::fstat(in.Fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kChunk) return false;
  TPrepared written;
  auto record = [&written](uint64_t total, uint64_t done) { written.Progress.emplace_back(total, done); };
  std::string error;
  if (WriteTemporary(in.Fd, st, destination, false, cancelled, record, creationKeeps, written.Temporary, error) !=
      TCopyResult::Copied) {
    written.Temporary.clear(); // already gone
    return false;
  }
  written.Device = st.st_dev;
  written.Inode = st.st_ino;
  out = std::move(written);
  return true;
}

} // namespace KWCopyMove

namespace {

using KWFileUtils::HasWildcard;

std::string WithoutTrailingDelimiter(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The pattern's folder (without its trailing delimiter; empty for a bare name) and its last element.
void SplitFilePattern(const std::string& pattern, std::string& dir, std::string& mask) {
  auto slash = pattern.find_last_of('/');
  if (slash == std::string::npos) {
    dir.clear();
    mask = pattern;
  } else {
    dir = slash == 0 ? std::string("/") : pattern.substr(0, slash);
    mask = pattern.substr(slash + 1);
  }
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool IsDirectoryFollowingLinks(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EntryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Creates the folder and those above it that are missing; the folders it made, outermost first.
std::vector<std::string> MakeFolders(const std::string& folder) {
  std::vector<std::string> missing;
  for (fs::path p = WithoutTrailingDelimiter(folder); !p.empty() && !EntryExists(p.string()); p = p.parent_path()) {
    missing.push_back(p.string());
    if (p == p.parent_path()) break;
  }
  std::vector<std::string> made;
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0777) != 0) break;
    made.push_back(*it);
  }
  return made;
}

// Whether `inner` is `outer` or lies below it, comparing the folders as the system resolves them.
bool IsInsideFolder(const std::string& inner, const std::string& outer) {
  std::error_code ec;
  auto a = fs::weakly_canonical(fs::absolute(inner.empty() ? "." : inner, ec), ec);
  if (ec) return false;
  auto b = fs::weakly_canonical(fs::absolute(outer.empty() ? "." : outer, ec), ec);
  if (ec) return false;
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue; // a trailing delimiter
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

// One folder of the walk: the files its pattern matches there, and what was done ahead for them.
struct TFolderJob {
  std::string Pattern;
  std::string Dir;
  std::string Target;
  bool TopLevel = false;
  bool AnyMatch = false;         // files or folders
  std::vector<std::string> Files; // the matching names that are not folders, in name order
  bool IntoFolder = false;
  std::string TargetFolder;

  // The destination's folder, once looked after (with Force): whether it has one at all, which
  // folders were made for it (outermost first), and whether the last of them is its own.
  bool FolderLooked = false;
  bool NoFolder = false;
  bool Fresh = false;
  std::vector<std::string> Made;

  // Copies written ahead, by file; Ready counts those written, kFinished once all were tried.
  static constexpr int kFinished = std::numeric_limits<int>::max();
  std::vector<KWCopyMove::TPrepared> Prepared;
  std::atomic<int> Ready{0};

  std::string Source(size_t i) const { return Join(Dir, Files[i]); }
  std::string Destination(size_t i) const { return IntoFolder ? Join(TargetFolder, Files[i]) : Target; }

  // Makes the destination's folder before the first file goes there.
  void LookAfterFolder() {
    FolderLooked = true;
    if (Files.empty()) return;
    const std::string destination = Destination(0);
    auto slash = destination.find_last_of('/');
    std::string destDir = slash == std::string::npos ? std::string() : destination.substr(0, slash);
    if (slash == 0) destDir = "/";
    if (destDir.empty()) {
      NoFolder = true;
      return;
    }
    Made = MakeFolders(destDir); // a folder that cannot be made fails the copy itself
    Fresh = IntoFolder && !Made.empty() && Made.back() == WithoutTrailingDelimiter(destDir);
  }
  // Removes the folders made for it (one that holds anything stays).
  void RemoveMadeFolders() {
    for (auto it = Made.rbegin(); it != Made.rend(); ++it) ::rmdir(it->c_str());
    Made.clear();
  }
};

// The folders a pattern reaches, in the order they are copied: the pattern's own folder, then
// (recursing) each subfolder in name order, each wholly before the next. A link to a folder is not
// walked into.
class TFolderWalk {
public:
  TFolderWalk(const std::string& pattern, const std::string& target, bool recurse, bool targetIsDir)
      : FRecurse(recurse), FTargetIsDir(targetIsDir) {
    FPending.push_back({pattern, target, true});
  }

  std::shared_ptr<TFolderJob> Next() {
    if (FPending.empty()) return nullptr;
    TPending next = std::move(FPending.back());
    FPending.pop_back();
    auto job = std::make_shared<TFolderJob>();
    job->Pattern = next.Pattern;
    job->Target = next.Target;
    job->TopLevel = next.TopLevel;
    std::string mask;
    SplitFilePattern(next.Pattern, job->Dir, mask);
    const bool wildcard = KWFileUtils::HasWildcard(next.Pattern);
    // One listing of the folder serves the matches and the walk into its subfolders, and its
    // types spare a stat per file.
    std::vector<KWFileIterator::TFolderEntry> entries;
    if (wildcard || FRecurse) entries = KWFileIterator::ListFolder(job->Dir);
    if (wildcard) {
      for (const auto& e : entries)
        if (MatchSearchMask(mask, e.Name)) {
          job->AnyMatch = true;
          if (!e.Directory) job->Files.push_back(e.Name);
        }
    } else if (!mask.empty() && EntryExists(Join(job->Dir, mask))) {
      job->AnyMatch = true;
      if (!IsDirectoryFollowingLinks(Join(job->Dir, mask))) job->Files.push_back(mask);
    }
    // A destination that ends in a delimiter names a folder, whatever TargetIsDir says.
    job->IntoFolder = FTargetIsDir || (!next.Target.empty() && next.Target.back() == '/');
    job->TargetFolder = WithoutTrailingDelimiter(next.Target);
    job->Prepared.resize(job->Files.size());
    if (FRecurse) {
      for (auto e = entries.rbegin(); e != entries.rend(); ++e)
        if (e->Directory && !e->Link)
          FPending.push_back({Join(Join(job->Dir, e->Name), mask), Join(job->TargetFolder, e->Name), false});
    }
    return job;
  }

private:
  struct TPending {
    std::string Pattern, Target;
    bool TopLevel;
  };
  bool FRecurse, FTargetIsDir;
  std::vector<TPending> FPending; // the next folder last
};

// Walks and writes the copies of the folders ahead of the action's thread, which then only judges
// each file and renames its copy into place, in order, with its messages: the two halves of a copy
// overlap. The files of one folder are handed over when the folder is done (or far enough ahead),
// so that the two threads seldom work in one folder at once and queue on its lock.
class TCopyAhead {
public:
  // Readies a folder for its files; false when none are to be written ahead.
  using TPrepareFolder = std::function<bool(TFolderJob&)>;
  using TPrepareFile = std::function<void(TFolderJob&, size_t)>;

  TCopyAhead(TFolderWalk& walk, TPrepareFolder folder, TPrepareFile file)
      : FWalk(walk), FFolder(std::move(folder)), FFile(std::move(file)), FWorker([this] { Run(); }) {}
  ~TCopyAhead() { Abandon(); }

  // The next folder of the walk; nullptr at its end. It may still be being written (WaitFor).
  std::shared_ptr<TFolderJob> Next() {
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [&] { return !FJobs.empty() || FDone; });
    if (FJobs.empty()) {
      if (FFailure) std::rethrow_exception(std::exchange(FFailure, nullptr));
      return nullptr;
    }
    auto job = std::move(FJobs.front());
    FJobs.pop_front();
    FChanged.notify_all();
    return job;
  }

  // Waits until the file's turn may come: its folder is done or far enough ahead of it.
  static void WaitFor(TFolderJob& job, size_t file) {
    const int wanted = static_cast<int>(std::min<size_t>(file + kLead, std::numeric_limits<int>::max() - 1));
    for (int ready = job.Ready.load(std::memory_order_acquire); ready != TFolderJob::kFinished && ready < wanted;
         ready = job.Ready.load(std::memory_order_acquire))
      job.Ready.wait(ready, std::memory_order_acquire);
  }

  // Stops the walk and undoes what it did ahead: the copies written and the folders made for
  // folders whose turn has not come.
  void Abandon() {
    {
      std::lock_guard lock(FMutex);
      FStop.store(true);
    }
    FChanged.notify_all();
    if (FWorker.joinable()) FWorker.join();
    for (auto it = FJobs.rbegin(); it != FJobs.rend(); ++it) {
      (*it)->Prepared.clear();
      (*it)->RemoveMadeFolders();
    }
    FJobs.clear();
  }

private:
  static constexpr size_t kAhead = 2;   // folders held ready
  static constexpr size_t kLead = 512;  // files a large folder is written ahead of its renames

  void Run() {
    ::pthread_setname_np(::pthread_self(), "CopyAhead");
    try {
      while (true) {
        {
          std::unique_lock lock(FMutex);
          FChanged.wait(lock, [&] { return FStop || FJobs.size() < kAhead; });
          if (FStop) break;
        }
        // Held until written: its taker may be done with it first.
        const auto job = FWalk.Next();
        if (!job) break;
        TFolderJob& current = *job;
        {
          std::lock_guard lock(FMutex);
          FJobs.push_back(job);
        }
        FChanged.notify_all();
        // Any return from here leaves the job finished, so that no one waits on it.
        struct TFinish {
          TFolderJob& Job;
          ~TFinish() {
            Job.Ready.store(TFolderJob::kFinished, std::memory_order_release);
            Job.Ready.notify_all();
          }
        } finish{current};
        const bool writeAhead = FFolder(current);
        for (size_t i = 0; writeAhead && i < current.Files.size() && !FStop.load(std::memory_order_relaxed); ++i) {
          FFile(current, i);
          current.Ready.store(static_cast<int>(i + 1), std::memory_order_release);
          // A waiter wants a whole lead more (or the end): woken no more often than that.
          if ((i + 1) % kLead == 0) current.Ready.notify_all();
        }
      }
    } catch (...) {
      std::lock_guard lock(FMutex);
      FFailure = std::current_exception();
    }
    std::lock_guard lock(FMutex);
    FDone = true;
    FChanged.notify_all();
  }

  TFolderWalk& FWalk;
  TPrepareFolder FFolder;
  TPrepareFile FFile;
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<std::shared_ptr<TFolderJob>> FJobs; // walked, in order, the first perhaps still being written
  std::atomic<bool> FStop{false}; // set under the lock, read without it between files
  bool FDone = false;
  std::exception_ptr FFailure;
  std::thread FWorker; // last: starts once the rest is made
};

} // namespace

ORVEL_DEFINE_CLASS(TCustomCopyFilesAction, b) {
  KWActionInfo(b, "Copy File(s)");
  b.Prop("FileSpec", &TCustomCopyFilesAction::GetFileSpec, &TCustomCopyFilesAction::SetFileSpec);
  b.Prop("Target", &TCustomCopyFilesAction::GetTarget, &TCustomCopyFilesAction::SetTarget);
  b.Prop("Force", &TCustomCopyFilesAction::FForce);
  b.Prop("TargetIsDir", &TCustomCopyFilesAction::GetTargetIsDir, &TCustomCopyFilesAction::SetTargetIsDir);
  b.Prop("FailIfExists", &TCustomCopyFilesAction::FFailIfExists);
  b.Prop("Overwrite", &TCustomCopyFilesAction::FOverwrite);
  b.Prop("OverwriteReadOnly", &TCustomCopyFilesAction::FOverwriteReadOnly);
}

ORVEL_DEFINE_CLASS(TCopyFilesAction, b) {
  KWActionInfo(b, "Copy File(s)");
  b.ClassAttr<SerializeAsAttribute>("action.files.copy");
  b.Prop("Recurse", &TCopyFilesAction::GetRecurse, &TCopyFilesAction::SetRecurse);
  b.Prop("ClearAttributes", &TCopyFilesAction::FClearAttributes);
  b.Prop("FailIfZeroFiles", &TCopyFilesAction::FFailIfZeroFiles);
  b.Prop("FilesAffected", &TCopyFilesAction::GetFilesAffected);
  b.Prop("LogFilesAffected", &TCopyFilesAction::FLogFilesAffected);
}

ORVEL_DEFINE_CLASS(TMoveFilesAction, b) {
  KWActionInfo(b, "Move File(s)");
  b.ClassAttr<SerializeAsAttribute>("action.files.move");
  b.Prop("ClearAttributes", &TMoveFilesAction::FClearAttributes);
  b.Prop("FailIfZeroFiles", &TMoveFilesAction::FFailIfZeroFiles);
  b.Prop("FilesAffected", &TMoveFilesAction::GetFilesAffected);
  b.Prop("LogFilesAffected", &TMoveFilesAction::FLogFilesAffected);
}

TCustomCopyFilesAction::TCustomCopyFilesAction() { SetCanTerminate(true); }
TCustomCopyFilesAction::~TCustomCopyFilesAction() = default;
TCopyFilesAction::~TCopyFilesAction() = default;
TMoveFilesAction::~TMoveFilesAction() = default;

void TCustomCopyFilesAction::SetFileSpec(const std::string& value) {
  if (value == FFileSpec) return;
  FFileSpec = value;
  if (HasWildcard(value)) FTargetIsDir = true;
}

void TCustomCopyFilesAction::SetTargetIsDir(bool value) {
  FTargetIsDir = value;
  if (!value) FRecurse = false;
}

void TCustomCopyFilesAction::SetRecurse(bool value) {
  FRecurse = value;
  if (value) FTargetIsDir = true;
}

void TCustomCopyFilesAction::CloseGroupOnFailure() {
  if (FLogFilesAffected) EndMessageGroup(TStatusTag::Information);
}

bool TCustomCopyFilesAction::Execute() {
  FFilesAffected = 0;
  bool result = false;
  std::string source, target;
  if (!TryExpandExpression("Source File Pattern", FFileSpec, source, true)) return false;
  if (!TryExpandExpression("Target Path", FTarget, target, true)) return false;
  source = Trim(source);
  target = Trim(target);
  const std::string pastLower = LowerCase(VerbPast());
  FKnown.CreationKeeps = static_cast<int>(TFileReplacement::UnderUmask(0777));
  auto summary = [&] {
    if (result) SendMessage(std::to_string(FFilesAffected) + " files " + pastLower, TStatusTag::Success);
    else if (FFilesAffected > 0)
      SendMessage(std::to_string(FFilesAffected) + " files " + pastLower + " before error occurred", TStatusTag::Error);
  };
  try {
    SendMessage(VerbTrans() + " files: " + source + " -> " + target, TStatusTag::Information);
    FFilesAffected = 0;
    // A recursive copy into a folder inside its own source would walk into its own output.
    std::string dir, mask;
    SplitFilePattern(source, dir, mask);
    if (FRecurse && IsInsideFolder(target, dir)) {
      SendMessage("Cannot " + LowerCase(Verb()) + " the folder \"" + (dir.empty() ? "." : dir) +
                      "\" into itself: the destination \"" + target + "\" lies inside it.",
                  TStatusTag::Error);
      return false;
    }
    if (FLogFilesAffected) StartMessageGroup("Files " + VerbPast(), gtMessages, TStatusTag::Information);
    result = DoRecursiveCopyMove(source, target);
    if (FLogFilesAffected && IsInMessageGroup()) EndMessageGroup();
    if (result && FFailIfZeroFiles && FFilesAffected == 0) {
      SendMessage("Failing because zero files " + pastLower, TStatusTag::Error);
      result = false;
    }
  } catch (...) {
    summary();
    throw;
  }
  summary();
  return result;
}

bool TCustomCopyFilesAction::DoRecursiveCopyMove(const std::string& pattern, const std::string& target) {
  TFolderWalk walk(pattern, target, FRecurse, FTargetIsDir);
  // Files are written ahead only where there may be many.
  std::unique_ptr<TCopyAhead> ahead;
  if (CopiesAhead() && (FRecurse || HasWildcard(pattern))) {
    const int creationKeeps = FKnown.CreationKeeps;
    ahead = std::make_unique<TCopyAhead>(
        walk,
        [this](TFolderJob& job) {
          // A run being ended writes nothing ahead; the folder's turn sees to it, if it comes.
          if (GetTerminated()) return false;
          if (FForce) job.LookAfterFolder();
          return true;
        },
        [this, creationKeeps](TFolderJob& job, size_t i) {
          if (GetTerminated() || job.NoFolder) return;
          const std::string destination = job.Destination(i);
          // A file the rules will keep from being copied is not written in vain.
          struct stat st {};
          if ((FFailIfExists || !FOverwrite) && !job.Fresh && ::lstat(destination.c_str(), &st) == 0) return;
          KWCopyMove::PrepareCopy(job.Source(i), destination, [this] { return GetTerminated(); }, creationKeeps,
                                  job.Prepared[i]);
        });
  }
  while (auto job = ahead ? ahead->Next() : walk.Next()) {
    if (job->TopLevel && FFailIfZeroFiles && !job->AnyMatch && !FRecurse) {
      if (IsInMessageGroup()) EndMessageGroup();
      SendMessage("File not found \"" + job->Pattern + "\"", TStatusTag::Error);
      return true;
    }
    for (size_t i = 0; i < job->Files.size(); ++i) {
      if (ahead) TCopyAhead::WaitFor(*job, i);
      // The destination's folder is made once, before its first file; when this copy made it, the
      // files' distinct names cannot be there yet.
      if (FForce && !job->FolderLooked) job->LookAfterFolder();
      if (FForce && job->NoFolder) {
        CloseGroupOnFailure();
        SendMessage("Failed to create directory structure for directory \"\". Unable to create directory",
                    TStatusTag::Error);
        return false;
      }
      if (!ProcessFile(job->Source(i), job->Destination(i), FForce && job->Fresh, &job->Prepared[i])) {
        // A failed copy leaves nothing it did ahead, and no folder it made (one that holds
        // anything stays).
        if (ahead) ahead->Abandon();
        job->Prepared.clear();
        job->RemoveMadeFolders();
        return false;
      }
    }
  }
  return true;
}

bool TCustomCopyFilesAction::ProcessFile(const std::string& source, const std::string& destination, bool fresh,
                                         KWCopyMove::TPrepared* prepared) {
  // A copy written ahead that is not published goes when the file is done with.
  struct TDrop {
    KWCopyMove::TPrepared* P;
    ~TDrop() {
      if (P) P->Discard();
    }
  } drop{prepared};
  const std::string verbLower = LowerCase(Verb());
  auto failLine = [&] { SendMessage("Failed to " + verbLower + " File : " + source + " -> " + destination, TStatusTag::Error); };
  // One lstat of the destination serves the rules below and the copy.
  FKnown.DestinationLooked = true;
  FKnown.Destination = {};
  FKnown.DestinationExists = !fresh && ::lstat(destination.c_str(), &FKnown.Destination) == 0;
  // The rules judge what a link names, as writing through it would.
  struct stat st = FKnown.Destination;
  bool exists = FKnown.DestinationExists;
  if (exists && S_ISLNK(st.st_mode)) exists = ::stat(destination.c_str(), &st) == 0;
  if (exists && !S_ISDIR(st.st_mode)) {
    if (FFailIfExists) {
      CloseGroupOnFailure();
      failLine();
      SendMessage("File Already Exists!", TStatusTag::Error);
      return false;
    }
    if (!FOverwrite) {
      SendMessage("Skipping existing file " + destination, TStatusTag::Information);
      return true;
    }
    // Read-only: nobody may write to it.
    if ((st.st_mode & 0222) == 0) {
      if (!FOverwriteReadOnly) {
        CloseGroupOnFailure();
        failLine();
        SendMessage("File Already Exists and is marked as Read Only", TStatusTag::Error);
        return false;
      }
      ::chmod(destination.c_str(), (st.st_mode & 07777) | S_IWUSR);
    }
  }
  FLastProgress = 0;
  FProgressText = VerbTrans() + " File : " + source + " to : " + destination;
  SendProgress(FProgressText, 0);
  FLastError.clear();
  // The copy written ahead serves unless the destination is more than a plain file or nothing
  // (a link is written through, the source itself is refused) or the run is being ended.
  auto serves = [&] {
    if (!prepared || prepared->Temporary.empty() || GetTerminated()) return false;
    const struct stat& there = FKnown.Destination;
    return !FKnown.DestinationExists ||
           (S_ISREG(there.st_mode) && (there.st_dev != prepared->Device || there.st_ino != prepared->Inode));
  };
  bool done;
  if (serves()) {
    for (const auto& [total, part] : prepared->Progress) ProgressCallback(total, part);
    done = prepared->Publish(destination, FLastError);
  } else {
    if (prepared) prepared->Discard();
    done = DoCopyMove(source, destination);
  }
  if (done) {
    ++FFilesAffected;
    if (FClearAttributes) {
      struct stat written {};
      if (::stat(destination.c_str(), &written) == 0) ::chmod(destination.c_str(), (written.st_mode & 07777) | S_IWUSR);
    }
    if (FLogFilesAffected) SendMessage(VerbPast() + " " + source + " to " + destination, TStatusTag::Information);
    return true;
  }
  CloseGroupOnFailure();
  failLine();
  // A folder that is not there is the usual reason, and Force the remedy: say so.
  const std::string folder = std::filesystem::path(destination).parent_path().string();
  std::error_code ec;
  if (!FForce && !folder.empty() && !std::filesystem::exists(folder, ec))
    SendMessage("Error : the destination folder " + folder + " does not exist (set Force to create missing folders)",
                TStatusTag::Error);
  else
    SendMessage("Error : " + FLastError, TStatusTag::Error);
  return false;
}

void TCustomCopyFilesAction::ProgressCallback(uint64_t total, uint64_t done) {
  int percent = total == 0 ? 0 : static_cast<int>((done * 100 + total / 2) / total);
  if (percent != FLastProgress) {
    FLastProgress = percent;
    SendProgress(FProgressText, percent);
  }
}

bool TCopyFilesAction::DoCopyMove(const std::string& source, const std::string& destination) {
  auto outcome = KWCopyMove::CopyFileContents(
      source, destination, false, [this] { return GetTerminated(); },
      [this](uint64_t total, uint64_t done) { ProgressCallback(total, done); }, FLastError, FKnown);
  return outcome == KWCopyMove::TCopyResult::Copied;
}

bool TMoveFilesAction::DoCopyMove(const std::string& source, const std::string& destination) {
  if (source == destination) {
    SendMessage("Skipping same file " + source, TStatusTag::Information);
    return true;
  }
  const bool replace = FOverwrite || FOverwriteReadOnly;
  int rc = replace ? ::rename(source.c_str(), destination.c_str())
                   : ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE);
  if (rc == 0) {
    struct stat st {};
    if (::stat(destination.c_str(), &st) == 0) ProgressCallback(static_cast<uint64_t>(st.st_size), static_cast<uint64_t>(st.st_size));
    return true;
  }
  if (errno != EXDEV) {
    FLastError = std::strerror(errno);
    return false;
  }
  // Another file system: copy, make the copy durable, then remove the original.
  if (!replace && FKnown.DestinationExists) {
    FLastError = std::strerror(EEXIST);
    return false;
  }
  auto outcome = KWCopyMove::CopyFileContents(
      source, destination, true, nullptr, [this](uint64_t total, uint64_t done) { ProgressCallback(total, done); },
      FLastError, FKnown);
  if (outcome != KWCopyMove::TCopyResult::Copied) return false;
  if (::unlink(source.c_str()) != 0) {
    FLastError = std::string("Copied, but the original could not be removed: ") + std::strerror(errno);
    return false;
  }
  return true;
}

std::string TCustomCopyFilesAction::GetFormattedDescription() const {
  return GetActionName() + " [ " + FFileSpec + " -> " + FTarget + " ]";
}

bool TCustomCopyFilesAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = true;
  if (FFileSpec.empty()) {
    error->AddError("File Pattern", "The file pattern has not been set");
    ok = false;
  }
  if (FTarget.empty()) {
    error->AddError("Target", "The target file/directory has not been set");
    ok = false;
  }
  return ok;
}

void TCustomCopyFilesAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  list.Add("ErrorCount");
  list.Add("FilesAffected");
}

void TCustomCopyFilesAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  list.Add("[" + Verb() + " Files]");
  for (const char* line :
       {"Force=Force Directories", "FileSpec=File Pattern", "Target=Destination",
        "TargetIsDir=Destination is a directory", "FailIfExists=Fail if file exists",
        "OverwriteReadOnly=Overwrite read only", "Recurse=Recurse subdirectories", "ClearAttributes=Clear attributes",
        "FailIfZeroFiles=Fail if zero files affected", "[Logging]", "LogFilesAffected=Log each file affected"})
    list.Add(line);
}

void TCustomCopyFilesAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  const std::string verb = LowerCase(Verb());
  list.Add("Force=Use force directories to create a directory and all parent directories that do not already exist.");
  list.Add("FileSpec=The pattern of the files to " + verb + ". Wildcards (*, ?) may be used");
  list.Add("Target=The destination file or directory");
  list.Add("TargetIsDir=Specifies that the destination is a directory");
  list.Add("FailIfExists=Fail if the target file exists");
  list.Add("OverwriteReadOnly=Overwrite read only files");
  list.Add("Recurse=" + verb + " files in subdirectories also");
  list.Add("ClearAttributes=Clear the files attribute flags after the " + verb);
  list.Add("LogFilesAffected=Logs the full name/path of the file before and after the " + verb);
}

} // namespace Orvel
