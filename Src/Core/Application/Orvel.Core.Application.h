#pragma once
// The application object: the facade through which a host (or an action that includes another
// project) works with one open project. It loads, saves, creates and closes the project, keeps the
// project's side information in step, owns the message channels a build reports on (or shares a
// parent instance's), builds the chain of variable namespaces of a run, and owns the project's
// log archive, its receiver and the build history, including the choice of the archive file.
#include <functional>
#include <memory>
#include <string>

#include "Core/Logging/Orvel.Core.Logging.Interfaces.h"
#include "Core/Messaging/Orvel.Core.Messaging.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Orvel.Core.Types.h"
#include "Core/Project/Formats/Orvel.Core.Project.LoadWarnings.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

namespace Orvel {

struct IXMLDOMDocument2;

// How a load treats the project's log archive.
ORVEL_ENUM_CLASS(TProjectLogMode, DontLoad, Load, UseTemp, UseConfig)

// A custom action whose definition is missing; the load removes the action.

// Asked when a custom action's definition is missing: setting `fail` makes the load fail.
using TKWAPDefnNotFoundProc = std::function<void(const std::string& actionName, bool& fail)>;

// Turns an exported XML log into HTML (the log transformer); false when it fails.
using TLogTransformProc =
    std::function<bool(const std::shared_ptr<IStringExpand>& expander, const std::string& outputFile,
                       const std::string& xmlFile, TExportFormat format, TLogExportHTMLStyle style,
                       TLogExportHtmlTheme theme, TKWLogExportOptions options, const std::string& otherXMLParams,
                       const std::string& templateFile)>;

class TKWApplication : public TWeakReferencedObject, public virtual IKWApplicationInstance {
public:
  explicit TKWApplication(bool useLogFile);
  ~TKWApplication() override;

  // Replaces the log transformer that turns an HTML export's XML into HTML (none: the core's).
  static void SetLogTransformer(TLogTransformProc proc);

  // ---- IKWApplicationInstance
  void SetModified(bool value) override;
  std::shared_ptr<IMessageChannel> GetActionMessageChannel() override { return FActionMessageChannel; }
  std::shared_ptr<IMessageChannel> GetVariableMessageChannel() override { return FVariableMessageChannel; }
  std::shared_ptr<IKWLogReceiver> GetLogReceiver() override { return FLogReceiver; }
  std::shared_ptr<IKWProject> GetProject() override { return FProject; }
  bool GetDisableSaveLogtoArchive() override { return FDisableSaveLogtoArchive; }

  bool GetModified() const;
  std::shared_ptr<IKWLogArchive> GetLogFile() const { return FLogFile; }
  void SetLogReceiver(const std::shared_ptr<IKWLogReceiver>& value) { FLogReceiver = value; }
  std::shared_ptr<IKWBuildHistoryCollection> GetBuildHistoryCollection() const { return FBuildHistory; }
  void SetDisableSaveLogtoArchive(bool value) { FDisableSaveLogtoArchive = value; }
  bool GetIsInteractive() const { return FIsInteractive; }
  void SetIsInteractive(bool value) { FIsInteractive = value; }
  static bool GetIsConsole();
  bool GetProjectIsReadOnly() const { return FProjectIsReadOnly; }
  bool GetLogIsReadOnly() const { return FLogIsReadOnly; }
  bool GetProjectLoaded() const { return FProjectLoaded; }
  // What the reader of the loaded project went on past (values not taken, unknown names).
  const std::vector<TLoadWarning>& GetLoadWarnings() const { return FLoadWarnings; }
  // What the last save left out: what the load kept but could not use, when the project was
  // read in another format (one line each).
  const std::vector<std::string>& GetSaveWarnings() const { return FSaveWarnings; }
  std::string GetProjectFileName() const { return FFileName; }
  void SetProjectFileName(const std::string& value) { FFileName = value; }
  std::string GetEntryActionListID() const { return FEntryActionListID; }
  void SetEntryActionListID(const std::string& value) { FEntryActionListID = value; }
  std::shared_ptr<IKWApplicationInstance> GetParent() const override { return FParentAppInstance.lock(); }
  TKWAPDefnNotFoundProc GetKWAPDefnNotFoundProc() const { return FKWAPDefnNotFoundProc; }
  void SetKWAPDefnNotFoundProc(TKWAPDefnNotFoundProc value) { FKWAPDefnNotFoundProc = std::move(value); }
  // The temporary archive's path while one exists.
  std::string GetTmpFile() const { return FTmpFile; }

  // Raises "File : <name> - does not exist!", EKWProjectLoadException for a failed read, and the
  // archive selection's messages; the project counts as loaded only when everything succeeded.
  bool LoadProject(const std::string& fileName, TProjectLogMode logMode,
                   const std::shared_ptr<IKWApplicationInstance>& parent = nullptr, bool hookNamespace = false,
                   const TDBProgressCallback& progressCallback = {});
  // Opens the archive of a project loaded with log mode DontLoad, as a load in `logMode` would: a
  // host that checks its arguments against the project opens the archive only afterwards.
  void OpenProjectLog(TProjectLogMode logMode, const TDBProgressCallback& progressCallback = {});
  bool SaveProject(const std::string& fileName, bool attachToNewProject);
  void NewProject();
  void CloseProject();
  void LoadProjectInfo();
  void SaveProjectInfo();
  TProjectFileVersion GetProjectFileVersion() const;

  const TStringList& GetWatchList() const { return FWatchList; }
  void SetWatchList(const TStringList& value) { FWatchList.Assign(value); }
  void LoadWatchList();
  void SaveWatchList();

  // The project's namespace; without a project the application namespace.
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() const;
  std::shared_ptr<IVariableNameSpace> GetEnvironmentVariables() const { return FEnvironmentVariables; }
  std::shared_ptr<IVariableNameSpace> GetApplicationVariables() const { return FApplicationVariables; }
  void ResetVariables();
  void ResetNonProxyVariables();
  std::string ExpandExpression(const std::string& text, bool raiseExceptions);
  std::string ExpandExpression(const std::string& text, const std::shared_ptr<IVariableNameSpace>& ns, bool raiseExceptions);
  std::string GetVariableDefaultValue(const std::string& name);
  void SetApplicationVariableDefaultValue(const std::string& name, const std::string& value);
  void SetApplicationVariable(const std::string& name, const std::string& value);
  void SetProjectApplicationVars(const std::string& fileName);
  void ReloadSystemVariables();

  void SetParentApplication(const std::shared_ptr<IKWApplicationInstance>& parent, bool hookNamespace);
  void MakeStandAlone(bool useLogFile);
  void MakeIncluded(const std::shared_ptr<IKWApplicationInstance>& parent,
                    const std::shared_ptr<IVariableNameSpace>& parentNamespace, bool hookNamespace);
  void SetupVariableNameSpaces(const std::shared_ptr<IVariableNameSpace>& parentNamespace);

  // The project in the old object-XML form, with the environment and system namespaces on request.
  std::shared_ptr<IXMLDOMDocument2> ExportProjectAsXML(bool includeEnvironment, bool includeSystem);
  // The text of a first-version project file in the old object-XML form; empty when the fixed
  // text does not parse. Raises "Not a kilnworth 1 project file" without the schema declaration.
  static std::string ConvertKW1Project(const std::string& fileText);

  // ---- The log archive
  // Empty without a project file name.
  std::string GetLogFileName(TProjectFileVersion version, TProjectLogMode logMode) const;
  void OpenLogFile(const std::string& path, const TDBProgressCallback& progressCallback);
  void OpenNewTemporaryLogFile();
  void DeleteTemporaryLogFile();
  bool PreCheckProjectLogfile(const std::string& path, std::string& error);
  std::string GetCurrentBuildID();
  bool ExportCurrentLog(const std::shared_ptr<IStringExpand>& expander, const std::string& fileName, TExportFormat format,
                        TLogExportHTMLStyle style, TLogExportHtmlTheme theme, TKWLogExportOptions options,
                        const std::string& otherXMLParams, const std::string& templateFile, const std::string& sourceID,
                        bool waitForCompletion) override;
  bool ExportTargetLog(const std::shared_ptr<IStringExpand>& expander, const std::string& targetID,
                       const std::string& fileName, TExportFormat format, TLogExportHTMLStyle style,
                       TLogExportHtmlTheme theme, TKWLogExportOptions options, const std::string& otherXMLParams,
                       const std::string& templateFile, const std::string& sourceID) override;
  bool ExportActionLog(const std::shared_ptr<IStringExpand>& expander, const std::string& actionID, bool recursive,
                       const std::string& fileName, TExportFormat format, TLogExportHTMLStyle style,
                       TLogExportHtmlTheme theme, TKWLogExportOptions options, const std::string& otherXMLParams,
                       const std::string& templateFile, const std::string& sourceID) override;
  bool TransformXMLLog(const std::shared_ptr<IStringExpand>& expander, const std::string& xmlFile,
                       const std::string& outputFile, TExportFormat format, TLogExportHTMLStyle style,
                       TLogExportHtmlTheme theme, TKWLogExportOptions options, const std::string& otherXMLParams,
                       const std::string& templateFile);

private:
  void CheckForCustomActionsMissingDefn(const std::shared_ptr<IKWAction>& action);
  void ForEachAction(const std::function<void(const std::shared_ptr<IKWAction>&)>& visit) const;
  // The collapsed node states and the dynamic properties the side files keep, in one walk.
  void LoadActionStates();
  void SaveCollapsedNodeStates();
  void LoadBreakpoints();
  void SaveBreakpoints();
  void SaveProjectDebuggingInfo();
  std::shared_ptr<IKWLogArchive> ReceiverArchive() const;
  template <class F>
  bool ExportThrough(const std::shared_ptr<IStringExpand>& expander, const std::string& fileName, TExportFormat format,
                     TLogExportHTMLStyle style, TLogExportHtmlTheme theme, TKWLogExportOptions options,
                     const std::string& otherXMLParams, const std::string& templateFile, F&& exportAs);

  std::weak_ptr<IKWApplicationInstance> FParentAppInstance;
  std::shared_ptr<IKWProject> FProject;
  std::shared_ptr<IKWLogArchive> FLogFile;
  std::shared_ptr<IKWLogReceiver> FLogReceiver;
  std::shared_ptr<IKWBuildHistoryCollection> FBuildHistory;
  bool FOwnActionMessageChannel = false;
  bool FOwnVariableMessageChannel = false;
  std::shared_ptr<IMessageChannel> FActionMessageChannel;
  std::shared_ptr<IMessageChannel> FVariableMessageChannel;
  std::shared_ptr<IVariableNameSpace> FEnvironmentVariables;
  std::shared_ptr<IVariableNameSpace> FApplicationVariables;
  std::string FFileName;
  TStringList FWatchList;
  bool FUseLogFile;
  std::string FTmpFile;
  bool FIsInteractive = false;
  bool FProjectIsReadOnly = false;
  bool FLogIsReadOnly = false;
  bool FDisableSaveLogtoArchive = false;
  TKWAPDefnNotFoundProc FKWAPDefnNotFoundProc;
  bool FUseTemporaryLogFile = false;
  bool FSaving = false;
  std::string FEntryActionListID;
  bool FProjectLoaded = false;
  std::vector<TLoadWarning> FLoadWarnings;
  std::vector<std::string> FSaveWarnings;
  TProjectFileVersion FLoadedVersion = kw8;
};

} // namespace Orvel
