#pragma once
// The project information side file (".kwpInf" beside the project file): the host's watches and
// collapsed tree nodes, values that actions and property sets keep from one build to the next,
// the values of persistent project variables, and the project's author, notes and last-build
// facts. Read and written under the file mutex of the side file's path; a save replaces the
// file through a temporary file, so a crash leaves the old or the new file.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Utils/Orvel.Core.Classes.FileMutex.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"

namespace Orvel {

struct IVariableNameSpace;
struct IXMLDOMDocument2;

// Stored value names and variable names become element names. A name that is no XML name (a
// leading digit, blanks, parentheses, a colon …) has each offending character written as
// "_xHHHH_" (and a "_" that would read as such a sequence is itself encoded), so every name
// can be written and reads back unchanged; names of older files, written as they are, read as
// they are.
std::string EncodeXMLElementName(const std::string& name);
std::string DecodeXMLElementName(const std::string& name);

class TKWProjectInfo {
public:
  TKWProjectInfo() = default;
  explicit TKWProjectInfo(const std::string& projectFileName) { SetProjectFilename(projectFileName); }
  TKWProjectInfo(const TKWProjectInfo&) = delete;
  TKWProjectInfo& operator=(const TKWProjectInfo&) = delete;

  // The side file is the project file with the extension ".kwpInf"; none without a project file.
  void SetProjectFilename(const std::string& projectFileName);
  const std::string& GetProjectInfoFilename() const { return FProjectInfoFilename; }
  bool GetModified() const { return FModified; }

  // Reads the side file when it exists (raising "Error loading project information file (…): …"
  // when it is no XML); without it, and when asked, reads the older variables (".kwv") and data
  // (".kwd") files instead.
  void Load(bool attemptToUpgrade);
  // Nothing without a file name; raises "Error saving project info file : …" on failure, when
  // the modified flag stays set.
  void Save();

  void GetWatchesList(TStringList& list) const;
  void SetWatchesList(const TStringList& list);
  void GetCollapsedNodeStates(TStringList& list) const;
  void SetCollapsedNodeStates(const TStringList& list);

  // Values kept under an action ID and a value name (names without regard to case).
  void ActionPersistValue(const std::string& actionID, const std::string& valueName, const std::string& value);
  std::string ActionRetrieveValue(const std::string& actionID, const std::string& valueName) const;
  void ActionClearPersistValues(const std::string& actionID);

  void PropertySetPersistValue(const std::string& propSetName, const std::string& valueName, const std::string& value);
  std::string PropertySetRetrieveValue(const std::string& propSetName, const std::string& valueName) const;
  void PropertySetClearValues(const std::string& propSetName);
  bool PropertySetSectionExists(const std::string& propSetName) const;
  // Clears the list and fills it with the set's value names in order.
  void PropertySetGetNames(const std::string& propSetName, TStringList& names) const;

  // The stored text of a persistent variable (encrypted for a password variable).
  std::string GetPersistentVariableValue(const std::string& name) const;
  void SetPersistentVariableValue(const std::string& name, const std::string& value);
  bool PersistentVariableExists(const std::string& name) const;
  void ClearPersistentVariables();
  // Gives the project-scope persistent variables of the namespace their stored values
  // (password values decrypted with the algorithm); proxies and other scopes are left alone.
  void LoadPersistentVariables(TCryptoAlgorithm algorithm, const std::shared_ptr<IVariableNameSpace>& ns);
  // Replaces the stored values with those of the namespace's persistent variables.
  void SavePersistentVariables(TCryptoAlgorithm algorithm, const std::shared_ptr<IVariableNameSpace>& ns);
  // Stores the values of the namespace's persistent variables without forgetting the others.
  // Password values are encrypted here too, so that no secret is ever kept in clear.
  void UpdatePersistentVariables(TCryptoAlgorithm algorithm, const std::shared_ptr<IVariableNameSpace>& ns);

  // The last-build ID is not kept.
  void ApplyProjectProperties(const std::string& projectAuthor, const std::string& projectNotes, TDateTime lastBuildStart,
                              TDateTime lastBuildRun, bool lastBuildState, int lastBuildID);
  TDateTime GetLastBuildRun() const { return FLastBuildRun; }
  TDateTime GetLastBuildStart() const { return FLastBuildStart; }
  bool GetLastBuildState() const { return FLastBuildState; }
  const std::string& GetProjectAuthor() const { return FProjectAuthor; }
  const std::string& GetProjectNotes() const { return FProjectNotes; }

  // The wait for the side file's mutex (40000 ms by default).
  void SetLockTimeout(uint32_t ms) { FLockTimeout = ms; }

private:
  using TValues = std::vector<std::pair<std::string, std::string>>;
  struct TSection {
    std::string Key;
    TValues Values;
  };
  static void Persist(std::vector<TSection>& sections, const std::string& key, const std::string& name,
                      const std::string& value);
  static const TSection* FindSection(const std::vector<TSection>& sections, const std::string& key);
  static void ClearSection(std::vector<TSection>& sections, const std::string& key);
  void StorePersistentValues(TCryptoAlgorithm algorithm, const std::shared_ptr<IVariableNameSpace>& ns);
  std::shared_ptr<IXMLDOMDocument2> BuildDocument() const;
  void ReadDocument(const std::shared_ptr<IXMLDOMDocument2>& doc);
  void LoadOlderFiles();

  std::string FProjectInfoFilename;
  std::string FProjectFileName;
  TStringList FWatches;
  std::string FCollapsedNodes;
  std::vector<TSection> FActionPersist;
  std::vector<TSection> FPropertySets;
  TValues FPersistentVariables;
  bool FModified = false;
  TDateTime FLastBuildRun = 0;
  TDateTime FLastBuildStart = 0;
  bool FLastBuildState = false;
  std::string FProjectAuthor;
  std::string FProjectNotes;
  uint32_t FLockTimeout = TFileMutex::DefaultTimeOut;
};

} // namespace Orvel
