/*
 * Takes one project through loading, saving, renewal and closing, together with its variables,
 * message channels and log archive. An instance either stands alone with its own channels and log,
 * or is included in a parent whose receiver and action channel it uses; SetParentApplication
 * decides which. Loading reads the file, attaches the parent, opens the log, sets the project
 * variables and only then reads project information, breakpoints and node states, because each
 * step builds on the ones before. Variables are looked up in the project, then the application,
 * then the environment namespace. Log exports find the newest build through the receiver's archive
 * and make HTML from a temporary XML file.
 */
#include "Core/Application/Orvel.Core.Application.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/Actions/Orvel.Core.Actions.BreakPoint.h"
#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Kennet/Orvel.Core.ExpressionExpander.h"
#include "Core/Logging/Orvel.Core.Logging.Receiver.h"
#include "Core/Logging/Orvel.Core.Logging.Transformer.h"
#include "Core/Logging/Orvel.Core.Logging.Utils.h"
#include "Core/Messaging/Orvel.Core.Messaging.ChannelProxy.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Legacy/Orvel.Core.Project.Reader.OVXML.h"
#include "Core/Project/Legacy/Orvel.Core.Serialization.OVXML.h"
#include "Core/Utils/Orvel.Core.Classes.FileMutex.h"
#include "Core/Utils/Orvel.Core.Rtl.Casts.h"
#include "Core/Utils/Orvel.Core.Rtl.IniFiles.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.Windows.h"
#include "Core/Utils/Orvel.Core.Utils.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"
#include "Core/Variables/Orvel.Core.Variables.GlobalNamespaceManager.h"

namespace fs = std::filesystem;

namespace Orvel {


namespace {

// One routine for the whole process, built on first use so that start-up code elsewhere may set it
// in any order. While it is empty, TransformXMLLog uses the built-in transformer.
TLogTransformProc& LogTransformer() {
  static TLogTransformProc proc;
  return proc;
}

// An empty path, a folder and a path that cannot be examined all count as not existing; the error
// code form keeps the check from throwing.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// Read-only on Linux: no write permission bit for anyone.
bool FileIsReadOnly(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Meant for clean-up: a file that is missing or cannot be deleted is passed over silently.
void RemoveFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Replaces only the last extension, or adds one: "/p/a.kwp7" with ".kwl8" becomes "/p/a.kwl8".
std::string ChangeExt(const std::string& path, const std::string& ext) {
  fs::path p(path);
  p.replace_extension(ext);
  return p.string();
}

// The root keeps its slash: "/a.kwp8" gives "/". A bare file name gives an empty folder.
std::string FileDir(const std::string& path) {
  std::string dir = fs::path(path).parent_path().string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string FilePart(const std::string& path) { return fs::path(path).filename().string(); }

std::string FileExt(const std::string& path) { return fs::path(path).extension().string(); }

// Changes ASCII letters only, so the result does not depend on the locale and the bytes of UTF-8
// characters stay whole.
std::string LowerCase(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Visits an action before its children, depth first; null actions are skipped.
void Walk(const std::shared_ptr<IKWAction>& action, const std::function<void(const std::shared_ptr<IKWAction>&)>& visit) {
  if (!action) return;
  visit(action);
  for (int i = 0; i < action->GetChildActionCount(); ++i) Walk(action->GetChildAction(i), visit);
}

// A folder that exists or could be made, with all missing parents.
bool EnsureFolder(const std::string& dir) {
  if (dir.empty()) return false;
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  fs::create_directories(dir, ec);
  // Asks the disk again, because create_directories also answers false for a folder that another
  // process made in the meantime.
  return fs::is_directory(dir, ec);
}

} // namespace

void TKWApplication::SetLogTransformer(TLogTransformProc proc) { LogTransformer() = std::move(proc); }

// Keeps only the flag; channels and namespaces are set up by MakeStandAlone or MakeIncluded.
TKWApplication::TKWApplication(bool useLogFile) : FUseLogFile(useLogFile) {}

// Exceptions are swallowed because one that leaves a destructor ends the process. CloseProject may
// stop half way, so the log is closed once more on its own.
TKWApplication::~TKWApplication() {
  try {
    CloseProject();
  } catch (...) {
  }
  FLogReceiver.reset();
  if (FLogFile) {
    try {
      FLogFile->Close();
    } catch (...) {
    }
  }
  FLogFile.reset();
  FBuildHistory.reset();
  FEnvironmentVariables.reset();
  FApplicationVariables.reset();
  FActionMessageChannel.reset();
  FVariableMessageChannel.reset();
}

void TKWApplication::SetModified(bool value) {
  if (FProject) FProject->SetModified(value);
}

bool TKWApplication::GetModified() const { return FProject && FProject->GetModified(); }

// The hosts of this platform are console programs.
bool TKWApplication::GetIsConsole() { return true; }

// Judges by the extension of the file name alone: ".kwp5" gives kw2 + 3, which needs the values
// from kw2 on to be consecutive. Any other extension, or no file name at all, counts as kw8.
TProjectFileVersion TKWApplication::GetProjectFileVersion() const {
  std::string ext = LowerCase(FileExt(FFileName));
  if (ext == ".kwp" || ext == ".kwz") return kw1;
  if (ext.size() == 5 && (ext.compare(0, 4, ".kwp") == 0 || ext.compare(0, 4, ".kwz") == 0) && ext[4] >= '2' &&
      ext[4] <= '7')
    return static_cast<TProjectFileVersion>(kw2 + (ext[4] - '2'));
  return kw8;
}

// ---- Loading, saving, new and close ------------------------------------------------------------

bool TKWApplication::LoadProject(const std::string& fileName, TProjectLogMode logMode,
                                 const std::shared_ptr<IKWApplicationInstance>& parent, bool hookNamespace,
                                 const TDBProgressCallback& progressCallback) {
  // Checked before any state changes, so a wrong name leaves the current project as it was.
  if (!FileExists(fileName)) throw Exception("File : " + fileName + " - does not exist!");
  FProjectLoaded = false;
  FLoadWarnings.clear();
  FProjectIsReadOnly = FileIsReadOnly(fileName);
  FUseTemporaryLogFile = logMode == TProjectLogMode::UseTemp;
  TProjectFileVersion version = kw8;
  try {
    auto reader = TProjectReaderFactory::CreateReader(fileName);
    {
      // The block limits the lifetime of the mutex to the reading itself; a second one further
      // down covers the project information.
      TFileMutex mutex;
      mutex.Acquire(fileName);
      // Replaces the current project at once. If a later step throws, the new one stays in
      // FProject while FProjectLoaded is still false.
      FProject = reader->LoadFromFile(fileName);
    }
    if (!FProject) throw Exception("Unable to read project file: " + fileName);
    FLoadWarnings = reader->GetLoadWarnings();
    // Comes before the renewal of IDs, which may mark the project as modified; in the other order
    // that mark could be lost.
    FProject->SetModified(reader->GetIsModified());
    // A copied block brings its actions' IDs along; each copy gets a new one (a save keeps it).
    for (auto& renewed : FProject->RenewRepeatedActionIDs()) {
      FLoadWarnings.push_back({TLoadWarningKind::lwOther, std::move(renewed)});
      FProject->SetModified(true);
    }
    version = reader->GetProjectVersion();
    FProject->SetFileName(fileName);
    if (auto debugging = FProject->ProjectDebuggingInfo()) debugging->SetProjectFilename(fileName);
    FFileName = fileName;
    // Needs FProject and its file name, since it links the project's variables into the namespaces
    // and gives its ID to the message channel.
    SetParentApplication(parent, hookNamespace);
    if (auto lists = FProject->GetActionLists())
      for (int i = 0; i < lists->GetCount(); ++i)
        if (auto list = lists->GetListByIndex(i)) CheckForCustomActionsMissingDefn(list->GetRootAction());
  } catch (const EKWProjectLoadException&) {
    // Passed on unchanged. The handlers below turn other standard failures into the same type, so
    // callers have one exception to catch for this block.
    throw;
  } catch (const Exception& e) {
    throw EKWProjectLoadException(e.Message());
  } catch (const std::exception& e) {
    throw EKWProjectLoadException(e.what());
  }

  // Log archive failures raise as they are; the project is not counted as loaded then (the
  // variables, project information and breakpoints below were never read).
  FLoadedVersion = version;
  // An included project opens no log here, as it writes through its parent's receiver. After
  // DontLoad a later OpenProjectLog can still switch the log on.
  if (FDisableSaveLogtoArchive || logMode == TProjectLogMode::DontLoad)
    FUseLogFile = false;
  else if (FUseLogFile && !GetParent())
    OpenProjectLog(logMode, progressCallback);

  SetProjectApplicationVars(fileName);
  {
    TFileMutex mutex;
    mutex.Acquire(fileName);
    FProject->LoadProjectInfo(version < kw8);
    if (auto debugging = FProject->ProjectDebuggingInfo()) {
      try {
        // Debugging information is optional: if it cannot be read, the project opens without it.
        debugging->Load();
      } catch (...) {
      }
    }
  }
  // Must follow the load of the debugging information, which is where the breakpoint list comes
  // from.
  LoadBreakpoints();
  LoadActionStates();
  FProjectLoaded = true;
  return true;
}

void TKWApplication::OpenProjectLog(TProjectLogMode logMode, const TDBProgressCallback& progressCallback) {
  if (!FProject || GetParent()) return;
  FUseLogFile = true;
  // MakeStandAlone creates the receiver and archive but also rebuilds the variable namespaces, so
  // it runs only when there is no receiver yet.
  if (!FLogReceiver) MakeStandAlone(true);
  FUseTemporaryLogFile = logMode == TProjectLogMode::UseTemp;
  // Only a kw8 project gets its lasting log opened; a project of an earlier version, or one loaded
  // with UseTemp, writes to a temporary one.
  if (FLoadedVersion != kw8 || FUseTemporaryLogFile) {
    OpenNewTemporaryLogFile();
    return;
  }
  std::string name = SanitiseLogFileName(GetLogFileName(pfInvalid, logMode));
  name = ExpandExpression(name, true);
  std::string error;
  // Gives a clear message before the archive is opened. A read-only log is refused here, although
  // OpenLogFile itself can open one for reading.
  if (!PreCheckProjectLogfile(name, error)) throw Exception(error);
  OpenLogFile(name, progressCallback);
}

void TKWApplication::CheckForCustomActionsMissingDefn(const std::shared_ptr<IKWAction>& action) {
  if (!action) return;
  // Children are checked before their parent, so nested actions are reported first.
  for (int i = 0; i < action->GetChildActionCount(); ++i) CheckForCustomActionsMissingDefn(action->GetChildAction(i));
  // A custom action read without its definition has no type ID. It stays with what it was read
  // with, so that a save writes it back whole; its validation and its run fail.
  if (CastUnlessKnownToFail<TKWBaseUserAction>(action) && action->GetActionTypeID().empty()) {
    bool fail = false;
    std::string name = action->InternalGetActionName();
    // The host's routine decides through `fail`; without a routine, or when it leaves the flag
    // alone, loading goes on.
    if (FKWAPDefnNotFoundProc) FKWAPDefnNotFoundProc(name, fail);
    if (fail) throw Exception("KWAP Definition not found for action: " + name);
  }
}

// Writes the project first and its side information afterwards. With attachToNewProject false the
// instance keeps its file name, log and project variables, as when a copy is saved. A save started
// while another is running returns false.
bool TKWApplication::SaveProject(const std::string& fileName, bool attachToNewProject) {
  if (FSaving || !FProject) return false;
  FSaving = true;
  struct TClear {
    bool& Flag;
    // Resets the flag on each way out, by return or by exception; a flag left set would refuse all
    // later saves.
    ~TClear() { Flag = false; }
  } clear{FSaving};

  FSaveWarnings.clear();
  auto writer = TProjectWriterFactory::CreateWriter(fileName);
  bool written = writer->WriteToFile(FProject, fileName, TEncoding::UTF8());
  FSaveWarnings = writer->GetSaveWarnings();
  FProjectIsReadOnly = false;
  if (!written) return false;
  // Reached only after a successful write, so a failed save leaves the persistent variables in the
  // project information untouched.
  FProject->ProjectInfoSavePersistentVariables(FProject->GetVariables());
  if (attachToNewProject) {
    // The extension is ignored: saving "a.kwp7" as "a.kwp8" in the same folder is no move, and the
    // open log stays in use.
    bool moved = !TFileInfo::IsFileSameExceptExt(fileName, FFileName);
    // A temporary log becomes a lasting one beside the project at this point, unless the caller
    // asked for a temporary one.
    if (moved || (!FTmpFile.empty() && !FUseTemporaryLogFile)) {
      std::string newLog = SanitiseLogFileName(ChangeExt(fileName, ".kwl8"));
      if (FLogFile) {
        // The order matters: the contents are saved under the new name, then the temporary file is
        // deleted, then the archive is opened on the new file. Deleting first would lose the log.
        FLogFile->SaveAs(newLog, true);
        DeleteTemporaryLogFile();
        if (!FLogFile->Open(newLog, false, {})) throw Exception("Unable to read log file: " + FLogFile->GetErrorMessage());
      }
    }
    FFileName = fileName;
    auto setBoth = [this](const std::string& name, const std::string& value) {
      SetApplicationVariable(name, value);
      SetApplicationVariableDefaultValue(name, value);
    };
    setBoth("KWPROJECTDIR", FileDir(fileName));
    setBoth("KWPROJECT", fileName);
    SetApplicationVariableDefaultValue("KWPROJECTEXT", FileExt(fileName));
    SetApplicationVariable("KWPROJECTEXT", FileExt(fileName));
    FProject->SetFileName(fileName);
  }
  // This call and the next only put the states into the project's information objects; the two
  // after them write those to disk. In the other order the previous states would be written.
  SaveCollapsedNodeStates();
  SaveBreakpoints();
  SaveProjectInfo();
  SaveProjectDebuggingInfo();
  return written;
}

void TKWApplication::NewProject() {
  FProjectLoaded = false;
  FProject = TCoreIoC::Resolve<IKWProject>();
  // Rebuilds channels, namespaces and log for the new project, so the project must be in FProject
  // already.
  SetParentApplication(nullptr, false);
  FFileName.clear();
  if (FProject) FProject->SetFileName("");
  for (const char* name : {"KWPROJECT", "KWPROJECTDIR", "KWPROJECTEXT"}) SetApplicationVariable(name, "");
  FProjectIsReadOnly = false;
  FLogIsReadOnly = false;
  FWatchList.Clear();
  if (FUseLogFile) {
    DeleteTemporaryLogFile();
    if (FLogFile) FLogFile->Close();
    FLogFile = TCoreIoC::Resolve<IKWLogArchive>();
    // The receiver and the build history refer to the archive they were given, so both must be
    // handed the new one.
    if (FLogReceiver) FLogReceiver->SetArchive(FLogFile);
    if (FBuildHistory) FBuildHistory->SetLogArchive(FLogFile);
    OpenNewTemporaryLogFile();
  }
  // Comes last so that nothing done above leaves a fresh project marked as modified.
  if (FProject) FProject->SetModified(false);
}

// Releases the project, its namespaces and the temporary log. Channels and receiver stay, so the
// same instance can load another project afterwards.
void TKWApplication::CloseProject() {
  FFileName.clear();
  if (FLogFile && FLogFile->GetIsOpen()) FLogFile->Close();
  DeleteTemporaryLogFile();
  if (FProject) {
    // Cuts the link first, so that a project namespace still held elsewhere no longer leads to the
    // application variables released below.
    if (auto ns = FProject->GetVariables()) ns->SetParentNamespace(nullptr);
  }
  FProject.reset();
  FProjectLoaded = false;
  if (FEnvironmentVariables) FEnvironmentVariables->SetMessageChannel(nullptr);
  FEnvironmentVariables.reset();
  if (FApplicationVariables) {
    FApplicationVariables->SetMessageChannel(nullptr);
    FApplicationVariables->SetParentNamespace(nullptr);
  }
  FApplicationVariables.reset();
}

// ---- Side information --------------------------------------------------------------------------

void TKWApplication::ForEachAction(const std::function<void(const std::shared_ptr<IKWAction>&)>& visit) const {
  if (!FProject) return;
  auto lists = FProject->GetActionLists();
  if (!lists) return;
  for (int i = 0; i < lists->GetCount(); ++i)
    if (auto list = lists->GetListByIndex(i)) Walk(list->GetRootAction(), visit);
}

void TKWApplication::LoadActionStates() {
  if (!FProject) return;
  TStringList ids;
  // Sorting and duplicate handling are set before the list is filled, so they apply to each ID
  // that is added.
  ids.SetSorted(true);
  ids.SetDuplicates(TDuplicates::dupIgnore);
  FProject->ProjectInfoGetCollapsedNodeStates(ids);
  // Most projects keep no collapsed node: no ID of every action is looked up then.
  const bool none = ids.Count() == 0;
  // One walk for both: each visit of a large project's actions costs a cache miss per action.
  ForEachAction([&](const std::shared_ptr<IKWAction>& a) {
    // Sets the state both ways, so an action that is not in the list is expanded even if it was
    // collapsed before.
    a->SetNodeCollapsed(!none && ids.IndexOf(a->GetObjectID()) >= 0);
    a->LoadDynamicProperties();
  });
}

// Builds the list afresh from the actions that exist now, so IDs of deleted or expanded actions
// drop out.
void TKWApplication::SaveCollapsedNodeStates() {
  if (!FProject) return;
  TStringList ids;
  ids.SetSorted(true);
  ids.SetDuplicates(TDuplicates::dupIgnore);
  ForEachAction([&](const std::shared_ptr<IKWAction>& a) {
    if (a->GetNodeCollapsed()) ids.Add(a->GetObjectID());
  });
  FProject->ProjectInfoSetCollapsedNodeStates(ids);
}

void TKWApplication::LoadBreakpoints() {
  auto debugging = FProject ? FProject->ProjectDebuggingInfo() : nullptr;
  if (!debugging) return;
  auto list = debugging->GetBreakpoints();
  // Most projects have none: no walk of every action then.
  if (!list || list->GetCount() == 0) return;
  ForEachAction([&](const std::shared_ptr<IKWAction>& a) {
    if (auto bp = list->GetByAction(a)) a->AssignBreakPoint(bp);
  });
}

void TKWApplication::SaveBreakpoints() {
  auto debugging = FProject ? FProject->ProjectDebuggingInfo() : nullptr;
  if (!debugging) return;
  // Starts from an empty list and asks the actions, so breakpoints of deleted actions are not
  // carried along.
  auto list = std::static_pointer_cast<IActionBreakPointList>(MakeObject<TActionBreakPointList>());
  ForEachAction([&](const std::shared_ptr<IKWAction>& a) {
    if (auto bp = a->GetBreakPoint()) list->Add(bp);
  });
  debugging->SetBreakpoints(list);
}

// Reads the side information of the open project again under the file lock. A project that was
// never saved has no file name and is left alone.
void TKWApplication::LoadProjectInfo() {
  if (!FProject || FProject->GetFileName().empty()) return;
  TFileMutex mutex;
  mutex.Acquire(FProject->GetFileName());
  FProject->LoadProjectInfo(false);
  if (auto debugging = FProject->ProjectDebuggingInfo()) {
    try {
      debugging->Load();
    } catch (...) {
    }
  }
}

void TKWApplication::SaveProjectInfo() {
  if (!FProject || FProject->GetFileName().empty()) return;
  std::shared_ptr<IKWBuildHistoryItem> latest;
  if (FLogFile && FLogFile->GetIsOpen()) {
    try {
      // A log that cannot be read must not stop the save, so a failure here counts as having no
      // latest build.
      latest = FLogFile->GetLatestBuildHistoryItem();
    } catch (...) {
    }
  }
  // Without a latest build the start time, run time and log ID are 0 and the result is true.
  if (latest)
    FProject->ProjectInfoApplyProjectProperties(latest->GetStartTime(), latest->GetRunTime(), latest->GetResult(),
                                                latest->GetLogID());
  else
    FProject->ProjectInfoApplyProjectProperties(0, 0, true, 0);
  try {
    FProject->SaveProjectInfo();
  } catch (const std::exception& e) {
    throw Exception("Unable to save project information: " + FProject->GetFileName() + " : " + e.what());
  }
}

void TKWApplication::SaveProjectDebuggingInfo() {
  if (!FProject || FProject->GetFileName().empty()) return;
  auto debugging = FProject->ProjectDebuggingInfo();
  if (!debugging) return;
  try {
    // Set again each time, because SaveProject may have changed the project's file name since the
    // debugging information was loaded.
    debugging->SetProjectFilename(FProject->GetFileName());
    debugging->Save();
  } catch (const std::exception& e) {
    throw Exception("Unable to save project debugging information: " + FProject->GetFileName() + " : " + e.what());
  }
}

void TKWApplication::LoadWatchList() {
  if (FProject) FProject->ProjectInfoGetWatchesList(FWatchList);
}

void TKWApplication::SaveWatchList() {
  if (FProject) FProject->ProjectInfoSetWatchesList(FWatchList);
}

// ---- Stand-alone or included, namespaces and variables -----------------------------------------

void TKWApplication::SetParentApplication(const std::shared_ptr<IKWApplicationInstance>& parent, bool hookNamespace) {
  FParentAppInstance = parent;
  if (parent) {
    // A parent of another class has no namespace to offer, so the project then gets its own
    // variables even with hookNamespace set.
    auto app = std::dynamic_pointer_cast<TKWApplication>(parent);
    MakeIncluded(parent, app ? app->GetVariableNameSpace() : nullptr, hookNamespace);
  } else {
    MakeStandAlone(true);
  }
}

// Gives the instance its own channels, namespaces and, if asked, log. It may run repeatedly: owned
// channels are kept, while namespaces, archive and receiver are made anew.
void TKWApplication::MakeStandAlone(bool useLogFile) {
  FUseLogFile = useLogFile;
  // The flag is false after MakeIncluded, when the channel is the parent's; a new one replaces it
  // then. A channel already owned stays, and so do its listeners.
  if (!FOwnActionMessageChannel) {
    FActionMessageChannel = TMessageChannelFactory::CreateChannel();
    FActionMessageChannel->SetEnabled(true);
    FOwnActionMessageChannel = true;
  }
  if (!FOwnVariableMessageChannel) {
    FVariableMessageChannel = TMessageChannelFactory::CreateChannel();
    FVariableMessageChannel->SetEnabled(true);
    FOwnVariableMessageChannel = true;
  }
  if (FProject) FVariableMessageChannel->SetOwnerID(FProject->GetProjectID());
  // Follows the channel set-up, because the namespaces are connected to FVariableMessageChannel.
  SetupVariableNameSpaces(nullptr);
  if (FUseLogFile) {
    if (FLogFile && FLogFile->GetIsOpen()) FLogFile->Close();
    // A new archive with no file opened yet, so a log file has to be opened after this method, as
    // LoadProject does.
    FLogFile = TCoreIoC::Resolve<IKWLogArchive>();
    FLogReceiver = NewLogReceiver(SharedAs<IKWApplicationInstance>());
    FLogReceiver->SetArchive(FLogFile);
    FBuildHistory = TCoreIoC::Resolve<IKWBuildHistoryCollection>();
    if (FBuildHistory) FBuildHistory->SetLogArchive(FLogFile);
  }
}

void TKWApplication::MakeIncluded(const std::shared_ptr<IKWApplicationInstance>& parent,
                                  const std::shared_ptr<IVariableNameSpace>& parentNamespace, bool hookNamespace) {
  if (!parent) throw Exception("Assertion failure (Orvel.Core.Application): an included project needs its parent");
  FLogReceiver = parent->GetLogReceiver();
  FOwnActionMessageChannel = false;
  FOwnVariableMessageChannel = false;
  FActionMessageChannel = parent->GetActionMessageChannel();
  // A proxy takes the place of the parent's channel, because the owner ID and the include flag set
  // below belong to this project only.
  FVariableMessageChannel = TOrvelMessageChannelProxy::CreateProxy(parent->GetVariableMessageChannel());
  if (FProject) FVariableMessageChannel->SetOwnerID(FProject->GetProjectID());
  FVariableMessageChannel->SetIncludeParentID(hookNamespace);
  SetupVariableNameSpaces(hookNamespace ? parentNamespace : nullptr);
  FBuildHistory.reset();
}

// Builds the lookup chain from the outside in: environment, application, then the project's own
// namespace. The message channel must exist before. The old namespaces are released first, so
// values set in them are gone.
void TKWApplication::SetupVariableNameSpaces(const std::shared_ptr<IVariableNameSpace>& parentNamespace) {
  FApplicationVariables.reset();
  FEnvironmentVariables.reset();
  auto manager = TCoreGlobalVariableNamespaceManager::Service();
  if (parentNamespace)
    FEnvironmentVariables = parentNamespace->ResolveNamespace(vtEnvironment);
  // Without a hooked parent the project works on a clone, so its changes do not reach the
  // process-wide environment variables.
  if (!FEnvironmentVariables) FEnvironmentVariables = manager->GetEnvironmentVariableNamespace()->ThreadSafeClone();
  FEnvironmentVariables->SetMessageChannel(FVariableMessageChannel);
  // Cloned even when a parent is hooked, since variables such as KWPROJECT differ for each
  // project.
  FApplicationVariables = manager->GetSystemVariableNamespace()->ThreadSafeClone();
  FApplicationVariables->SetMessageChannel(FVariableMessageChannel);
  FApplicationVariables->SetParentNamespace(FEnvironmentVariables);
  if (FProject) {
    if (auto ns = FProject->GetVariables()) {
      ns->SetParentNamespace(FApplicationVariables);
      ns->SetMessageChannel(FApplicationVariables->GetMessageChannel());
      ns->SetProject(FProject);
    }
    SetProjectApplicationVars(FProject->GetFileName());
  }
}

// Gives the innermost namespace there is: the project's, else the application's, which is null
// before set-up and after a close.
std::shared_ptr<IVariableNameSpace> TKWApplication::GetVariableNameSpace() const {
  if (FProject && FProject->GetVariables()) return FProject->GetVariables();
  return FApplicationVariables;
}

// Changes only a variable that exists already; an unknown name is ignored, not created.
void TKWApplication::SetApplicationVariable(const std::string& name, const std::string& value) {
  if (!FApplicationVariables) return;
  std::shared_ptr<IVariable> v;
  if (FApplicationVariables->TryResolveVariable(name, v) && v) v->SetAsString(value);
}

void TKWApplication::SetApplicationVariableDefaultValue(const std::string& name, const std::string& value) {
  if (!FApplicationVariables) return;
  std::shared_ptr<IVariable> v;
  if (FApplicationVariables->TryResolveVariable(name, v) && v) v->SetDefaultValue(value);
}

// An empty answer can mean an unknown variable, missing namespaces or a default that is empty.
std::string TKWApplication::GetVariableDefaultValue(const std::string& name) {
  if (!FApplicationVariables) return {};
  std::shared_ptr<IVariable> v;
  if (FApplicationVariables->TryResolveVariable(name, v) && v) return v->GetDefaultValue();
  return {};
}

// For "/p/demo.kwp8" the variables become "/p", the full name, "demo.kwp8", "demo" and ".kwp8". An
// empty file name sets all five to empty.
void TKWApplication::SetProjectApplicationVars(const std::string& fileName) {
  std::string ext = FileExt(fileName);
  std::string file = FilePart(fileName);
  std::string bare = file;
  if (!ext.empty())
    if (auto pos = bare.find(ext); pos != std::string::npos) bare.erase(pos, ext.size());
  // The folder is absolute even for a project opened by a relative name: "%KWPROJECTDIR%/out" must
  // never become "/out".
  std::error_code ec;
  std::string dir = fileName.empty() ? "" : FileDir(fs::absolute(fileName, ec).lexically_normal().string());
  // If the working directory cannot be determined, the folder as it stands in the name has to do.
  if (ec) dir = FileDir(fileName);
  const std::pair<const char*, std::string> vars[] = {{"KWPROJECTDIR", dir},
                                                      {"KWPROJECT", fileName},
                                                      {"KWPROJECTFILENAME", file},
                                                      {"KWPROJECTFILE", bare},
                                                      {"KWPROJECTEXT", ext}};
  for (const auto& [name, value] : vars) {
    SetApplicationVariableDefaultValue(name, value);
    SetApplicationVariable(name, value);
  }
}

void TKWApplication::ReloadSystemVariables() {
  if (FApplicationVariables) TCoreGlobalVariableNamespaceManager::Service()->ReloadSystemVariables(FApplicationVariables);
}

// Expands with the current values in the project's namespace. Before any namespace exists the text
// comes back unchanged.
std::string TKWApplication::ExpandExpression(const std::string& text, bool raiseExceptions) {
  auto ns = GetVariableNameSpace();
  if (!ns) return text;
  return TExpressionExpander::ExpandExpression(FProject, ns, text, raiseExceptions);
}

// Unlike the form above, this one works on the namespace given and expands through the default
// variant.
std::string TKWApplication::ExpandExpression(const std::string& text, const std::shared_ptr<IVariableNameSpace>& ns,
                                             bool raiseExceptions) {
  return TExpressionExpander::ExpandExpressionDefault(FProject, ns, text, raiseExceptions);
}

namespace {

// Expands variable values against `project`, with the defaults or the current values.
TVariableExpanderFunc ProjectExpander(const std::shared_ptr<IKWProject>& project) {
  // The project is captured by value, so it lives at least as long as the returned function.
  return [project](bool useDefaults, const std::shared_ptr<IVariableNameSpace>& vns, IVariableAntiRecursion& guard,
                   const std::string& text, bool raise) {
    return useDefaults ? TExpressionExpander::ExpandExpressionDefault(project, vns, guard, text, raise)
                       : TExpressionExpander::ExpandExpression(project, vns, guard, text, raise);
  };
}

} // namespace

void TKWApplication::ResetVariables() {
  auto ns = GetVariableNameSpace();
  if (!ns) return;
  TVariableExpanderFunc expander = ProjectExpander(FProject);
  TVariableAntiRecursion guard;
  // Resets first; the persistent values loaded below then replace the reset ones. In the other
  // order they would be lost.
  ns->ResetVariables(expander, guard, false, {}, false);
  if (FProject) {
    FProject->ProjectInfoLoadPersistentVariables(FProject->GetVariables());
    FProject->ResetProjectObjects();
    FProject->ResetLocalVariables();
  }
}

void TKWApplication::ResetNonProxyVariables() {
  auto ns = GetVariableNameSpace();
  if (!ns) return;
  TVariableExpanderFunc expander = ProjectExpander(FProject);
  TVariableAntiRecursion guard;
  // Passes only the environment scope in its scope set, and local variables are not reset
  // afterwards as they are in ResetVariables.
  ns->ResetNonProxyVariables(expander, guard, true, TVariableScopes{vtEnvironment}, false);
  if (FProject) {
    FProject->ProjectInfoLoadPersistentVariables(FProject->GetVariables());
    FProject->ResetProjectObjects();
  }
}

// Writes the project as the root object and then, on request, the environment and the application
// variables. Gives null when there is no project.
std::shared_ptr<IXMLDOMDocument2> TKWApplication::ExportProjectAsXML(bool includeEnvironment, bool includeSystem) {
  if (!FProject) return nullptr;
  FProject->SetName(FilePart(FFileName));
  TOVXMLWriter writer;
  writer.WriteRootObject(std::dynamic_pointer_cast<ISerializable>(FProject));
  if (includeEnvironment) {
    auto env = FEnvironmentVariables;
    if (!env && FApplicationVariables) env = FApplicationVariables->ResolveNamespace("Environment");
    if (env) {
      // Refreshes the live namespace, not a copy, so the reload also shows in the running project.
      TCoreGlobalVariableNamespaceManager::Service()->ReloadEnvironmentVariables(env);
      if (auto s = std::dynamic_pointer_cast<ISerializable>(env)) writer.WriteObject(s);
    }
  }
  if (includeSystem && FApplicationVariables)
    if (auto s = std::dynamic_pointer_cast<ISerializable>(FApplicationVariables)) writer.WriteObject(s);
  return writer.GetXMLDocument();
}

// Recognises the format by its namespace declaration, compared without regard to case, and throws
// if that is absent. Text that has the declaration but cannot be parsed or converted gives an
// empty string instead.
std::string TKWApplication::ConvertKW1Project(const std::string& fileText) {
  std::string declaration = "xmlns:orvel=\"" + GetOVXMLSchemaNamespaceURI() + "\"";
  if (LowerCase(fileText).find(LowerCase(declaration)) == std::string::npos)
    throw Exception("Not a kilnworth 1 project file");
  auto document = CoFreeThreadedDOMDocument60::Create();
  if (!document->loadXML(ApplyFirstVersionTextFixups(fileText))) return {};
  auto converted = ConvertFirstVersionDocument(document);
  return converted ? converted->xml() : std::string();
}

// ---- The log archive ---------------------------------------------------------------------------

std::string TKWApplication::GetLogFileName(TProjectFileVersion version, TProjectLogMode logMode) const {
  if (FFileName.empty()) return {};
  std::string ext = (version >= kw1 && version <= kw7) ? ".kwl7" : ".kwl8";
  // The name made by the older sanitising rule is kept if such a log exists; otherwise the current
  // rule names the file.
  std::string name = ChangeExt(SanitiseTextOld(FFileName), ext);
  if (!FileExists(name)) name = ChangeExt(SanitiseText(FFileName), ext);
  if (logMode != TProjectLogMode::UseConfig) return name;
  std::string config = ChangeExt(FFileName, ".kwlcfg");
  if (!FileExists(config)) return name;
  TMemIniFile ini(config);
  std::string machine = TWindowsUtils::MachineName();
  std::string user = TWindowsUtils::WindowsUserID();
  // Goes from the most specific entry to the most general. For machine "m1" and user "ann" it asks
  // [m1] ann, [m1] default, [default] ann, then [default] default.
  const std::pair<std::string, std::string> lookups[] = {
      {machine, user}, {machine, "default"}, {"default", user}, {"default", "default"}};
  for (const auto& [section, key] : lookups) {
    std::string dir = ini.ReadString(section, key, "");
    // A folder that is missing gets created here; if that fails, the next entry is tried.
    if (dir.empty() || !EnsureFolder(dir)) continue;
    if (dir.back() != '/') dir += '/';
    // Only the folder changes; the file name worked out above stays.
    return dir + FilePart(name);
  }
  return name;
}

bool TKWApplication::PreCheckProjectLogfile(const std::string& path, std::string& error) {
  error.clear();
  if (path.empty() || !FileExists(path)) return true;
  // The instance's own hold on the file is given up before the file is tested.
  if (FLogFile && FLogFile->GetIsOpen() && FLogFile->GetFileName() == path) FLogFile->Close();
  if (FileIsReadOnly(path)) {
    error = "Log file is read only: " + path;
    return false;
  }
  // An actual open finds what the permission bits do not show, such as another owner or a file
  // system mounted read-only.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    error = "Unable to open log file: " + path + " : " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  return true;
}

void TKWApplication::OpenLogFile(const std::string& path, const TDBProgressCallback& progressCallback) {
  if (!FLogFile) FLogFile = TCoreIoC::Resolve<IKWLogArchive>();
  if (FLogFile->GetIsOpen()) FLogFile->Close();
  DeleteTemporaryLogFile();
  // The archive is opened for reading only when the file is there and write-protected; a file that
  // does not exist yet is not read-only.
  FLogIsReadOnly = FileExists(path) && FileIsReadOnly(path);
  if (!FLogFile->Open(path, FLogIsReadOnly, progressCallback))
    throw Exception("Unable to read log file: " + FLogFile->GetErrorMessage());
}

void TKWApplication::OpenNewTemporaryLogFile() {
  DeleteTemporaryLogFile();
  if (!FLogFile) FLogFile = TCoreIoC::Resolve<IKWLogArchive>();
  auto attempt = [this]() {
    std::string guid = NewGUIDString();
    // Cuts off the first and last character, so "{ab}" becomes "ab".
    guid = guid.substr(1, guid.size() - 2);
    std::string dir = PerUserTempFolder();
    if (dir.empty()) dir = fs::temp_directory_path().string();
    FTmpFile = dir + "/KWTempLog-" + guid + ".tmp";
    RemoveFile(FTmpFile);
    RemoveFile(ChangeExt(FTmpFile, ".kw8lck"));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // FTmpFile must hold the final name, with ".kwl8" in place of ".tmp", because
    // DeleteTemporaryLogFile works from it.
    FTmpFile = SanitiseLogFileName(ChangeExt(FTmpFile, ".kwl8"));
    return FLogFile->Open(FTmpFile, false, {});
  };
  if (attempt()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Clears away what the first attempt left behind; the second one then uses a new GUID and so a
  // new name.
  DeleteTemporaryLogFile();
  if (attempt()) return;
  throw Exception("Unable to create temporary log file: " + FLogFile->GetErrorMessage());
}

// May be called at any time: without a temporary log it does nothing but leave the name empty. An
// open archive is closed only when the temporary file exists.
void TKWApplication::DeleteTemporaryLogFile() {
  if (!FTmpFile.empty() && FileExists(FTmpFile)) {
    if (FLogFile && FLogFile->GetIsOpen()) FLogFile->Close();
    RemoveFile(FTmpFile);
    // The archive's write-ahead log stays after its close, for the next build to write over.
    RemoveFile(FTmpFile + "-wal");
    RemoveFile(FTmpFile + "-shm");
    RemoveFile(LogLockFileName(FTmpFile));
  }
  FTmpFile.clear();
}

// Asks the receiver and not FLogFile, so an included project reaches the archive its parent writes
// to.
std::shared_ptr<IKWLogArchive> TKWApplication::ReceiverArchive() const {
  return FLogReceiver ? FLogReceiver->GetArchive() : nullptr;
}

// Throws without an archive as well as without a build in it. The export methods call it before
// they use their archive pointer, which therefore is not null after it returns.
std::string TKWApplication::GetCurrentBuildID() {
  auto archive = ReceiverArchive();
  auto latest = archive ? archive->GetLatestBuildHistoryItem() : nullptr;
  if (!latest) throw Exception("Unable to open current log.");
  return latest->GetBuildID();
}

// Shared frame of the three exports. `exportAs` writes one format and takes the file name by
// reference, so the archive can fill in a name of its own. XML and text go straight to the target;
// a format not listed gives false.
template <class F>
bool TKWApplication::ExportThrough(const std::shared_ptr<IStringExpand>& expander, const std::string& fileName,
                                   TExportFormat format, TLogExportHTMLStyle style, TLogExportHtmlTheme theme,
                                   TKWLogExportOptions options, const std::string& otherXMLParams,
                                   const std::string& templateFile, F&& exportAs) {
  switch (format) {
  case efXML:
  case efText: {
    std::string out = fileName;
    return exportAs(format, out);
  }
  case efHTML: {
    // The XML goes to a file the archive names (output name empty), then becomes HTML.
    std::string xmlFile;
    bool ok = false;
    try {
      ok = exportAs(efXML, xmlFile);
    } catch (...) {
      // The temporary was made before the export failed (a full temporary folder).
      if (!xmlFile.empty()) RemoveFile(xmlFile);
      throw;
    }
    if (!ok) {
      RemoveFile(xmlFile);
      return false;
    }
    // TransformXMLLog takes over the XML file from here and deletes it whatever the outcome.
    return TransformXMLLog(expander, xmlFile, fileName, format, style, theme, options, otherXMLParams, templateFile);
  }
  }
  return false;
}

bool TKWApplication::ExportCurrentLog(const std::shared_ptr<IStringExpand>& expander, const std::string& fileName,
                                      TExportFormat format, TLogExportHTMLStyle style, TLogExportHtmlTheme theme,
                                      TKWLogExportOptions options, const std::string& otherXMLParams,
                                      const std::string& templateFile, const std::string& sourceID,
                                      bool waitForCompletion) {
  auto archive = ReceiverArchive();
  std::string projectFile = FFileName;
  std::string title = FilePart(FFileName);
  if (options.Contains(eoExportFromRoot)) {
    if (auto parent = std::dynamic_pointer_cast<TKWApplication>(GetParent())) {
      // With eoExportFromRoot an included project exports under the project file of its direct
      // parent and without a title.
      projectFile = parent->GetProjectFileName();
      title.clear();
    }
  }
  if (waitForCompletion && FLogReceiver) FLogReceiver->WaitForExportReady(sourceID);
  // The build is the archive's newest once the receiver has caught up: read it after the wait,
  // or a build whose start the receiver has not written yet is not found.
  std::string buildID = GetCurrentBuildID();
  return ExportThrough(expander, fileName, format, style, theme, options, otherXMLParams, templateFile,
                       [&](TExportFormat f, std::string& out) {
                         return archive->ExportBuildLog(f, buildID, title, projectFile, out, options);
                       });
}

bool TKWApplication::ExportTargetLog(const std::shared_ptr<IStringExpand>& expander, const std::string& targetID,
                                     const std::string& fileName, TExportFormat format, TLogExportHTMLStyle style,
                                     TLogExportHtmlTheme theme, TKWLogExportOptions options,
                                     const std::string& otherXMLParams, const std::string& templateFile,
                                     const std::string& sourceID) {
  auto archive = ReceiverArchive();
  // Waits in each case, whereas ExportCurrentLog leaves the choice to its caller; the build ID is
  // read only afterwards.
  if (FLogReceiver) FLogReceiver->WaitForExportReady(sourceID);
  std::string buildID = GetCurrentBuildID();
  std::string title = FilePart(FFileName);
  return ExportThrough(expander, fileName, format, style, theme, options, otherXMLParams, templateFile,
                       [&](TExportFormat f, std::string& out) {
                         return archive->ExportBuildLogTarget(f, buildID, title, FFileName, targetID, out, options);
                       });
}

bool TKWApplication::ExportActionLog(const std::shared_ptr<IStringExpand>& expander, const std::string& actionID,
                                     bool recursive, const std::string& fileName, TExportFormat format,
                                     TLogExportHTMLStyle style, TLogExportHtmlTheme theme, TKWLogExportOptions options,
                                     const std::string& otherXMLParams, const std::string& templateFile,
                                     const std::string& sourceID) {
  auto archive = ReceiverArchive();
  if (FLogReceiver) FLogReceiver->WaitForExportReady(sourceID);
  std::string buildID = GetCurrentBuildID();
  // Works like the target export, but passes an empty title and lets `recursive` through to the
  // archive.
  return ExportThrough(expander, fileName, format, style, theme, options, otherXMLParams, templateFile,
                       [&](TExportFormat f, std::string& out) {
                         return archive->ExportBuildLogAction(f, buildID, "", FFileName, actionID, recursive, out,
                                                              options);
                       });
}

// Owns `xmlFile` from the call on: the file is removed after success, after a false result and
// after an exception, which is passed on.
bool TKWApplication::TransformXMLLog(const std::shared_ptr<IStringExpand>& expander, const std::string& xmlFile,
                                     const std::string& outputFile, TExportFormat format, TLogExportHTMLStyle style,
                                     TLogExportHtmlTheme theme, TKWLogExportOptions options,
                                     const std::string& otherXMLParams, const std::string& templateFile) {
  bool ok = false;
  try {
    // A routine set by the host goes before the built-in transformer. It gets the extra parameters
    // as raw text, while the built-in one gets them as a string list.
    if (auto& transform = LogTransformer()) {
      ok = transform(expander, outputFile, xmlFile, format, style, theme, options, otherXMLParams, templateFile);
    } else {
      TStringList parameters;
      parameters.SetText(otherXMLParams);
      ok = CreateLogTransformer(SharedAs<IKWApplicationInstance>())
               ->Transform(expander, outputFile, xmlFile, format, style, theme, options, &parameters, templateFile);
    }
  } catch (...) {
    RemoveFile(xmlFile);
    throw;
  }
  RemoveFile(xmlFile);
  return ok;
}

} // namespace Orvel

namespace Orvel {

// Instances are made in a shared_ptr because MakeStandAlone passes a shared reference to the
// instance itself on to its log receiver.
std::shared_ptr<IKWApplicationInstance> NewApplicationInstance(bool useLogFile) {
  return std::static_pointer_cast<IKWApplicationInstance>(std::make_shared<TKWApplication>(useLogFile));
}

} // namespace Orvel
