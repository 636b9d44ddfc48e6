#pragma once
// Path and error helpers shared by the file package's actions: the Windows paths the stored
// projects hold keep "\" where the actions add a delimiter, Linux paths get "/".
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Process/Orvel.Core.CommandLine.Builder.h"

namespace Orvel::KWFileUtils {

// The delimiter a path's own form uses: "\" for a path with a backslash or a drive letter, else "/".
char DelimiterOf(std::string_view path);
bool EndsWithDelimiter(std::string_view path);
// The path with one trailing delimiter of its own form.
std::string WithTrailingDelimiter(std::string_view path);
// The path without a trailing delimiter (a bare root stays).
std::string WithoutTrailingDelimiter(std::string_view path);
// The folder part of a path with its trailing delimiter ("" for a bare name), split at either delimiter.
std::string DirectoryPart(std::string_view path);
// The last element of a path.
std::string NamePart(std::string_view path);
bool HasWildcard(std::string_view text);
// A regular file (links followed) and a folder (links followed).
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Closes a descriptor when the scope ends.
struct TFd {
  int Fd = -1;
  explicit TFd(int fd) : Fd(fd) {}
  ~TFd();
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
};

// Holds the process-wide lock of a file for the scope. Actions that check, read, create and
// write a file in several steps take it around those steps, so that parallel branches working
// on one file take turns: none writes its file over what another has just created or added.
// Spellings of one path ("./a", "b/../a", a link to its folder) share the lock; a thread may
// take a lock it holds again.
class TPathLock {
public:
  explicit TPathLock(const std::string& path);
  ~TPathLock();
  TPathLock(const TPathLock&) = delete;
  TPathLock& operator=(const TPathLock&) = delete;
  // One path's lock, with the number of threads that hold it or wait for it.
  struct TEntry;

private:
  std::string FKey;
  TEntry* FEntry;
};

// The system's text for an error number.
std::string ErrorText(int code);

// The current file list of a project file set, fetched by name (held through the project-object
// service with `acquire`, else looked up) and handed back, also when reading it raises. False
// when the project has no such file set. `baseDirectory`, when given, receives the set's expanded
// base folder.
bool FileSetFiles(TKWAction& action, const std::string& name, bool acquire, std::vector<std::string>& files,
                  std::string* baseDirectory = nullptr);

// Validation of required values: `Require` of the core's validation unit.
using Orvel::Require;
// Appends alias or help lines in order.
void AddLines(TStringList& list, std::initializer_list<const char*> lines);
// Adds each switch whose condition holds, in the order given.
void AddSwitches(ICommandLineBuilder& builder, std::initializer_list<std::pair<bool, const char*>> switches);

} // namespace Orvel::KWFileUtils
