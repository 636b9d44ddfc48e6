#pragma once
// Copy File(s) and Move File(s): copy or move the files that match a file pattern (a path whose
// last element may hold "*" and "?") to a file or a folder, optionally walking the source's
// subfolders and rebuilding the tree under the destination.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

namespace KWCopyMove {

// The outcome of copying one file's bytes.
enum class TCopyResult { Copied, Failed, Cancelled };

// What a caller knows already of a copy, so that the copy does not ask the file system again.
struct TKnown {
  // The destination's lstat was taken (or the destination cannot exist: its folder was just
  // made); Exists says whether there is an entry, Destination holds its lstat.
  bool DestinationLooked = false;
  bool DestinationExists = false;
  struct stat Destination {};
  // The permission bits a new file keeps under the process's umask; -1 when not known.
  int CreationKeeps = -1;
};

// Copies one regular file's contents, permission bits and access and modification times onto
// `destination` through a temporary file in its folder, so that a failure or a cancellation
// leaves an existing destination as it was. `cancelled` is polled between chunks, and
// `progress` (total, done) is called after each. With `durable` the data reach the disk before
// the rename. On failure `error` holds the reason.
TCopyResult CopyFileContents(const std::string& source, const std::string& destination, bool durable,
                             const std::function<bool()>& cancelled,
                             const std::function<void(uint64_t, uint64_t)>& progress, std::string& error,
                             const TKnown& known = {});

// A file's copy written ahead into a temporary beside its destination, waiting to be renamed
// over it; the temporary goes when it is dropped unpublished.
struct TPrepared {
  std::string Temporary; // empty: nothing waits
  dev_t Device = 0;      // the source's, to tell a destination that is the source itself
  ino_t Inode = 0;
  std::vector<std::pair<uint64_t, uint64_t>> Progress; // the (total, done) steps the copy made

  TPrepared() = default;
  TPrepared(TPrepared&& other) noexcept;
  TPrepared& operator=(TPrepared&& other) noexcept;
  ~TPrepared() { Discard(); }
  void Discard();
  // Renames the temporary over `destination`; on failure `error` holds the reason and the
  // temporary is gone.
  bool Publish(const std::string& destination, std::string& error);
};

// Writes what CopyFileContents would (contents, permission bits, times) into a temporary beside
// `destination` as named, leaving `destination` alone. Only a regular file of at most one chunk
// is written ahead (a larger one shows its progress as it goes); false when nothing was written.
bool PrepareCopy(const std::string& source, const std::string& destination, const std::function<bool()>& cancelled,
                 int creationKeeps, TPrepared& out);

} // namespace KWCopyMove

class TCustomCopyFilesAction : public TKWAction {
  ORVEL_CLASS(TCustomCopyFilesAction, TKWAction)
public:
  TCustomCopyFilesAction();
  ~TCustomCopyFilesAction() override;

  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;

  virtual std::string Verb() const = 0;
  virtual std::string VerbTrans() const = 0;
  // One file from source to destination; on failure FLastError holds the system's reason.
  // FKnown holds what was learnt of the destination on the way.
  virtual bool DoCopyMove(const std::string& source, const std::string& destination) = 0;
  virtual std::string VerbPast() const = 0;

  // Whether files may be written ahead of their turn (a copy; a move is a rename).
  virtual bool CopiesAhead() const { return false; }

  // Copies or moves what `pattern` matches, folder by folder in name order.
  bool DoRecursiveCopyMove(const std::string& pattern, const std::string& target);
  // `fresh`: the destination's folder was made by this copy, so nothing can be there yet.
  // `prepared`: the copy written ahead, published when the rules let the file be copied.
  bool ProcessFile(const std::string& source, const std::string& destination, bool fresh = false,
                   KWCopyMove::TPrepared* prepared = nullptr);
  // Sends the percentage of `done` in `total` when it changed since the last one sent.
  void ProgressCallback(uint64_t total, uint64_t done);

  std::string GetFileSpec() const { return FFileSpec; }
  void SetFileSpec(const std::string& value);
  std::string GetTarget() const { return FTarget; }
  void SetTarget(const std::string& value) { FTarget = value; }
  bool GetTargetIsDir() const { return FTargetIsDir; }
  void SetTargetIsDir(bool value);
  bool GetRecurse() const { return FRecurse; }
  void SetRecurse(bool value);
  int GetFilesAffected() const { return FFilesAffected; }

  std::string FFileSpec;
  std::string FTarget;
  bool FForce = false;
  bool FTargetIsDir = false;
  bool FFailIfExists = false;
  bool FOverwrite = true;
  bool FOverwriteReadOnly = false;
  bool FRecurse = false;
  bool FClearAttributes = false;
  bool FFailIfZeroFiles = true;
  int FFilesAffected = 0;
  bool FLogFilesAffected = true;

protected:
  // The system's reason for the last failed file operation.
  std::string FLastError;
  KWCopyMove::TKnown FKnown; // its CreationKeeps read once a run, the rest for each file

private:
  void CloseGroupOnFailure();

  int FLastProgress = 0;
  std::string FProgressText;
};

class TCopyFilesAction : public TCustomCopyFilesAction {
  ORVEL_CLASS(TCopyFilesAction, TCustomCopyFilesAction)
public:
  ~TCopyFilesAction() override;
  std::string Verb() const override { return "Copy"; }
  std::string VerbTrans() const override { return "Copying"; }
  std::string VerbPast() const override { return "Copied"; }
  bool DoCopyMove(const std::string& source, const std::string& destination) override;
  bool CopiesAhead() const override { return true; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\CopyFiles.html"; }
  int GetHelpTopicID() const override { return 554; }
};

class TMoveFilesAction : public TCustomCopyFilesAction {
  ORVEL_CLASS(TMoveFilesAction, TCustomCopyFilesAction)
public:
  ~TMoveFilesAction() override;
  std::string Verb() const override { return "Move"; }
  std::string VerbTrans() const override { return "Moving"; }
  std::string VerbPast() const override { return "Moved"; }
  bool DoCopyMove(const std::string& source, const std::string& destination) override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\MoveFiles.html"; }
  int GetHelpTopicID() const override { return 555; }
};


} // namespace Orvel
