/*
 * Joins the sources into a temporary file and puts it in the destination's place with one rename.
 * Execute expands and checks the names, takes a lock on the destination, compares file identities
 * and opens the sources, all before it creates anything. Content is then written in a fixed order:
 * the old destination when appending, source 1, source 2. CopyAll reports failure through errno,
 * and the lambdas in Execute turn that into messages and a false result. Validate looks only at
 * the unexpanded properties, so Execute tests the expanded names again.
 */
#include "KWConcatFilesAction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "KWFileUtils.h"

namespace Orvel {

using namespace KWFileUtils;

namespace {

// Appends all of `in` to `out`; the byte count, or -1 with errno set.
int64_t CopyAll(int in, int out) {
  std::vector<char> buffer(1 << 16);
  int64_t total = 0;
  while (true) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) return total;
    // A write may accept fewer bytes than offered. If 65536 were read and 40000 written, off moves
    // to 40000 and the next pass sends the remaining 25536.
    for (ssize_t off = 0; off < n;) {
      ssize_t w = ::write(out, buffer.data() + off, static_cast<size_t>(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return -1;
      off += w;
    }
    total += n;
  }
}

// An inode number is unique only within its file system, so the device must match too. Two
// different paths to one file, such as hard links, compare as the same.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

ORVEL_DEFINE_CLASS(TConcatAction, b) {
  using C = TConcatAction;
  KWActionInfo(b, "Concatenate Files", "join");
  b.ClassAttr<SerializeAsAttribute>("action.files.concat");
  b.Prop("SourceFile1", &C::FSourceFile1);
  b.Prop("SourceFile2", &C::FSourceFile2);
  b.Prop("DestinationFile", &C::FDestinationFile);
  b.Prop("DestExistsAction", &C::FDestExistsAction).Default(FailIfExists);
}

TConcatAction::~TConcatAction() = default;

std::string TConcatAction::GetFormattedDescription() const {
  const bool append = FDestExistsAction == AppendIfExists;
  // Builds the part between source 1 and the final "> ". With sources a and b and destination d
  // the text reads "a + b > d", or "a + b >> d" when appending. Without a second source it reads
  // "a >> d" when appending and otherwise "a + ? > d", the question mark showing that a name is
  // needed.
  std::string middle = !FSourceFile2.empty() ? "+ " + FSourceFile2 + " " + (append ? ">" : "") : append ? ">" : "+ ? ";
  std::string text = Format("%s [%s %s> %s]", {GetActionName(), FSourceFile1, middle, FDestinationFile});
  // Drops the folder of one path at a time, in this order, and stops once the text is down to 100
  // characters. Long bare names can still leave it longer.
  for (const std::string* path : {&FSourceFile1, &FSourceFile2, &FDestinationFile}) {
    if (text.size() <= 100) break;
    const std::string dir = DirectoryPart(*path);
    if (!dir.empty()) text = FastReplace(text, dir, "", true);
  }
  return text;
}

bool TConcatAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // Stored first so that both checks run: joined directly with &&, a missing source 1 would hide
  // the message about the destination.
  const bool source = Require(error, FSourceFile1.empty(), "Source File 1", "Source file 1 has not been set");
  return Require(error, FDestinationFile.empty(), "Destination File", "The destination file has not been set") && source;
}

bool TConcatAction::Execute() {
  auto fail = [this](const std::string& text) {
    SendMessage(text, TStatusTag::Error);
    return false;
  };
  const bool append = FDestExistsAction == AppendIfExists;
  std::string source1, source2, destination;
  if (!TryExpandExpression("Source filename", FSourceFile1, source1, false)) return fail("Error expanding source 1 filename");
  if (source1.empty()) return fail("Source 1 filename is blank.");
  if (!FileExists(source1)) return fail("Source 1 file does not exist : " + source1);
  if (!TryExpandExpression("Source filename", FSourceFile2, source2, false)) return fail("Error expanding source 2 filename");
  // Appending permits a blank source 2 even when the destination does not exist yet; the new file
  // then holds source 1 alone.
  if (source2.empty() && !append) return fail("Source 2 filename is blank. It can only be blank if appending to an existing file.");
  if (!source2.empty() && !FileExists(source2)) return fail("Source 2 file does not exist : " + source2);
  if (!TryExpandExpression("Destination filename", FDestinationFile, destination, false))
    return fail("Error expanding destination filename");
  if (destination.empty()) return fail("Destination filename is blank.");

  // From the look at the destination to the rename over it one step for parallel branches: two
  // that append to one file would otherwise each rename their copy over the other's.
  TPathLock lock(destination);
  struct stat destStat {};
  // stat follows links, so destStat describes the file a link leads to. Its identity is compared
  // below and its mode is given to the new file.
  const bool exists = ::stat(destination.c_str(), &destStat) == 0;
  if (exists && FDestExistsAction == FailIfExists) return fail("Destination file exists: " + destination);
  if (exists) {
    // Writing a source's own file would read its own output or destroy it.
    for (const std::string* source : {&source1, &source2}) {
      struct stat st {};
      if (!source->empty() && ::stat(source->c_str(), &st) == 0 && SameFile(st, destStat))
        return fail("Destination file is also a source file : " + destination);
    }
  }
  const bool useSource2 = !Trim(source2).empty();
  TFd in1(::open(source1.c_str(), O_RDONLY | O_CLOEXEC));
  if (in1.Fd < 0) {
    SendMessage("Failed to open " + source1, TStatusTag::Error);
    return fail("Error: " + ErrorText(errno));
  }
  // The descriptor -1 stands for "no second source", and the copy loop skips it.
  TFd in2(useSource2 ? ::open(source2.c_str(), O_RDONLY | O_CLOEXEC) : -1);
  if (useSource2 && in2.Fd < 0) {
    SendMessage("Failed to open " + source2, TStatusTag::Error);
    return fail("Error: " + ErrorText(errno));
  }
  // The new content goes to a temporary file beside the destination (the destination's own
  // folder, links resolved) and replaces it only once complete.
  char resolved[PATH_MAX];
  // Renaming over a link would replace the link itself, so an existing destination is resolved to
  // its real path first. A new one keeps the name as given.
  const std::string target = exists && ::realpath(destination.c_str(), resolved) ? std::string(resolved) : destination;
  // For /data/out.txt this gives /data/.out.txt.XXXXXX, and mkostemp fills in the six X
  // characters. Staying in the same folder matters because rename cannot cross file systems.
  std::string temp = DirectoryPart(target) + "." + NamePart(target) + ".XXXXXX";
  TFd out(::mkostemp(temp.data(), O_CLOEXEC));
  if (out.Fd < 0) {
    SendMessage("Failed to create " + destination, TStatusTag::Error);
    return fail("Error: " + ErrorText(errno));
  }
  auto abandon = [&](const std::string& what, const std::string& path) {
    // Saved before anything else, as unlink and SendMessage may change errno and the message would
    // then give the wrong reason.
    const int error = errno;
    ::unlink(temp.c_str());
    SendMessage(what + path, TStatusTag::Error);
    return fail("Error: " + ErrorText(error));
  };
  // The old content is copied first so that the sources follow it. When overwriting, it is never
  // read and disappears with the rename.
  if (exists && append) {
    TFd old(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    if (old.Fd < 0 || CopyAll(old.Fd, out.Fd) < 0) return abandon("Failed to open ", destination);
  }
  const std::pair<int, const std::string*> sources[] = {{in1.Fd, &source1}, {in2.Fd, &source2}};
  for (const auto& [fd, path] : sources) {
    if (fd < 0) continue;
    const int64_t copied = CopyAll(fd, out.Fd);
    if (copied < 0) return abandon("Failed to create ", destination);
    SendMessage("Copied " + std::to_string(copied) + " bytes from " + *path, TStatusTag::Information);
  }
  ::fchmod(out.Fd, exists ? destStat.st_mode & 07777 : 0666 & ~[] {
    // The umask can be read only by setting it, so it is set to 0 and put back at once. mkostemp
    // creates the file for its owner alone, hence the explicit mode: with a umask of 022 a new
    // file gets 0666 & ~022 = 0644, while an existing destination keeps its own bits.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }());
  // The data is forced to disk before the rename, so that a crash cannot leave the destination's
  // name on content that was never written out. If either call fails, the temporary is removed and
  // the destination stays as it was.
  if (::fsync(out.Fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) return abandon("Failed to create ", destination);
  SendMessage("Concatenation completed, destination file: " + destination, TStatusTag::Success);
  return true;
}

void TConcatAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  AddLines(list, {"[Concatenate Files]]", "SourceFile1=Source File 1", "SourceFile2=Source File 2",
                  "DestinationFile=Destination File", "DestExistsAction=If Destination Exists"});
}

void TConcatAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  AddLines(list, {"SourceFile1=Source file 1 path/name",
                  "SourceFile2=Source file 2 path/name (optional if appending to destination file)",
                  "DestinationFile=Destination file path/name",
                  "DestExistsAction=The action to take if the destination file already exists, either Fail the action, "
                  "append to the destination file, or overwrite destination file."});
}

} // namespace Orvel
