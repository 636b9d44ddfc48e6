#pragma once
// The context a continuous-integration server hands to the builds it starts: the build, the
// repositories and change sets that triggered it, the agent's properties and the server-side
// variables. The host loads the server's context file into the process-wide root before the
// build; afterwards native code reads it through these interfaces and scripts through the
// global object "Tidewell". Every object is read-only once loaded.
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

struct IXMLDOMElement;

// The file's context-minor-version; kept on every object a load makes, consulted by nothing.
ORVEL_ENUM_CLASS(ContextMinorVersion, v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10);

// Each LoadFromElement reads that object's part of the context file.
struct ITidewellContextUser : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextUser);
  ~ITidewellContextUser() override;
  virtual std::string GetName() = 0;
  virtual std::string GetFullname() = 0; // may be empty
  virtual std::string GetFirstName() = 0;
  virtual std::string GetSurname() = 0;
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextBranch : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextBranch);
  ~ITidewellContextBranch() override;
  virtual std::string GetBranchName() = 0;
  virtual std::string GetDisplayName() = 0;
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextRepository : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextRepository);
  ~ITidewellContextRepository() override;
  virtual std::string GetName() = 0;
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextProject : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextProject);
  ~ITidewellContextProject() override;
  virtual std::string GetID() = 0;
  virtual std::string GetName() = 0;
  virtual std::string GetSlug() = 0;
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

// The build's configuration: the same shape as the project, offered by no getter.
struct ITidewellContextConfiguration : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextConfiguration);
  ~ITidewellContextConfiguration() override;
  virtual std::string GetID() = 0;
  virtual std::string GetName() = 0;
  virtual std::string GetSlug() = 0;
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextIssue : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextIssue);
  ~ITidewellContextIssue() override;
  virtual std::string GetName() = 0;
  virtual std::string GetParams() = 0;
  virtual std::string GetURL() = 0;
  virtual std::string GetUserFullname() = 0;
  virtual std::string GetUserName() = 0;
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextIssues : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextIssues);
  ~ITidewellContextIssues() override;
  virtual int GetCount() = 0;
  virtual std::shared_ptr<ITidewellContextIssue> GetIssues(int index) = 0; // nothing outside the range
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextFile : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextFile);
  ~ITidewellContextFile() override;
  virtual std::string GetAction() = 0;
  virtual std::string GetActionName() = 0;
  virtual std::string GetChangeSetID() = 0;
  virtual TDateTime GetDate() = 0;
  virtual std::string GetFilename() = 0;
  virtual std::string GetRelativePath() = 0;
  virtual std::string GetRelativePathToFile() = 0;
  virtual std::string GetRepositoryPath() = 0;
  virtual std::string GetVersion() = 0;
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextFiles : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextFiles);
  ~ITidewellContextFiles() override;
  virtual int GetCount() = 0;
  virtual std::shared_ptr<ITidewellContextFile> GetFiles(int index) = 0; // nothing outside the range
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextChangeSet : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextChangeSet);
  ~ITidewellContextChangeSet() override;
  virtual std::string GetComment() = 0;
  virtual TDateTime GetCreated() = 0;
  virtual std::string GetRepoChangeSetID() = 0;
  virtual bool GetTriggeredBuild() = 0;
  virtual std::shared_ptr<ITidewellContextFiles> GetFiles() = 0;
  virtual std::shared_ptr<ITidewellContextIssues> GetIssues() = 0;
  virtual std::shared_ptr<ITidewellContextRepository> GetRepository() = 0;
  virtual std::shared_ptr<ITidewellContextBranch> GetBranch() = 0;
  virtual std::shared_ptr<ITidewellContextUser> GetUser() = 0;
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextChangeSets : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextChangeSets);
  ~ITidewellContextChangeSets() override;
  virtual int GetCount() = 0;
  virtual std::shared_ptr<ITidewellContextChangeSet> GetChangeSets(int index) = 0; // nothing outside the range
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextVersionDotNet : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextVersionDotNet);
  ~ITidewellContextVersionDotNet() override;
  virtual void Init(int major, int minor, int build, int revision) = 0;
  virtual int GetMajor() = 0;
  virtual int GetMinor() = 0;
  virtual int GetBuild() = 0;
  virtual int GetRevision() = 0;
};

struct ITidewellContextVersionWindows : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextVersionWindows);
  ~ITidewellContextVersionWindows() override;
  virtual void Init(int major, int minor, int release, int build) = 0;
  virtual int GetMajor() = 0;
  virtual int GetMinor() = 0;
  virtual int GetRelease() = 0;
  virtual int GetBuild() = 0;
};

// The build's version text as numbers, in both numbering styles.
struct ITidewellContextVersion : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextVersion);
  ~ITidewellContextVersion() override;
  // Split at "."; one to four parts fill the numbers in order (0 for a part that is no number
  // and for missing ones), more than four give zeros.
  virtual void SetVersionString(const std::string& version) = 0;
  virtual std::shared_ptr<ITidewellContextVersionDotNet> GetDotNet() = 0;
  virtual std::shared_ptr<ITidewellContextVersionWindows> GetWindows() = 0;
};

struct ITidewellContextBuild : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextBuild);
  ~ITidewellContextBuild() override;
  virtual int GetBuildNumber() = 0;
  virtual int GetElasped() = 0;
  virtual bool GetHasNewChanges() = 0;
  virtual int GetID() = 0;
  virtual std::string GetPriority() = 0;
  virtual TDateTime GetStartedAt() = 0;
  virtual int GetTimeOnQueue() = 0;
  virtual std::string GetStartedBy() = 0;
  virtual std::string GetWorkspacePath() = 0;
  virtual std::shared_ptr<ITidewellContextChangeSets> GetChangesSet() = 0;
  virtual std::shared_ptr<ITidewellContextProject> GetProject() = 0;
  virtual std::shared_ptr<ITidewellContextVersion> GetVersion() = 0;
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextBuildRepo : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextBuildRepo);
  ~ITidewellContextBuildRepo() override;
  virtual std::string GetBranch() = 0;
  virtual std::string GetBranchDisplayName() = 0;
  virtual std::string GetRepoName() = 0;
  virtual std::string GetRepoType() = 0;
  virtual std::string GetURL() = 0;
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextBuildRepos : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextBuildRepos);
  ~ITidewellContextBuildRepos() override;
  virtual int GetCount() = 0;
  virtual std::shared_ptr<ITidewellContextBuildRepo> GetRepo(int index) = 0; // nothing outside the range
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextAgentProperty : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextAgentProperty);
  ~ITidewellContextAgentProperty() override;
  virtual std::string GetPropertyName() = 0;
  virtual std::string GetNamespace() = 0;
  virtual std::string GetValue() = 0;
  virtual bool GetIsUserSupplied() = 0;
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextAgentProperties : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextAgentProperties);
  ~ITidewellContextAgentProperties() override;
  virtual int GetCount() = 0;
  virtual std::shared_ptr<ITidewellContextAgentProperty> GetAgentProperty(int index) = 0; // nothing outside the range
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextVariable : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextVariable);
  ~ITidewellContextVariable() override;
  virtual std::string GetName() = 0;
  virtual std::string GetValue() = 0;
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextVariables : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContextVariables);
  ~ITidewellContextVariables() override;
  virtual int GetCount() = 0;
  virtual std::shared_ptr<ITidewellContextVariable> GetVariable(int index) = 0; // nothing outside the range
  // Names compare without regard to case; nothing for an unknown name.
  virtual std::shared_ptr<ITidewellContextVariable> GetVariableByName(const std::string& name) = 0;
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

// The root. Running under the server means a context file was loaded and its version accepted.
struct ITidewellContext : virtual IDispatch {
  ORVEL_INTERFACE(ITidewellContext);
  ~ITidewellContext() override;
  virtual std::string GetErrors() = 0;
  virtual std::shared_ptr<ITidewellContextBuild> GetBuild() = 0;
  virtual std::shared_ptr<ITidewellContextBuildRepos> GetRepos() = 0;
  virtual std::shared_ptr<ITidewellContextAgentProperties> GetAgentProperties() = 0;
  virtual bool GetIsRunningUnderTidewell() = 0;
  virtual std::shared_ptr<ITidewellContextVariables> GetVariables() = 0;
  // Whether the server asks for its variables to become build variables.
  virtual bool GetAutoLoadVariables() = 0;
  // False for a missing or not well-formed file (nothing changes); true once the file parsed,
  // whatever its content. An error inside the content (a variable without a name, a bad date)
  // raises, and what was read before it stays.
  virtual bool LoadFromFile(const std::string& fileName) = 0;
  virtual bool LoadFromElement(const std::shared_ptr<IXMLDOMElement>& element) = 0;
};

struct ITidewellContextPrivate : virtual IInterface {
  ORVEL_INTERFACE(ITidewellContextPrivate);
  ~ITidewellContextPrivate() override;
  virtual bool GetAutoLoadVariables() = 0;
};

} // namespace Orvel

// The unit's routines. The accessor shares the unit's name, so it lives here beside them.
namespace Orvel::TidewellContext {

// The process-wide root, made empty on first use.
std::shared_ptr<ITidewellContext> TidewellContext();
// Gives the root to the scripting service as the global object "Tidewell" (once, at start-up).
void Register();
// Lets the root go; the next TidewellContext() makes a new, empty one.
void ShutDown();

} // namespace Orvel::TidewellContext
