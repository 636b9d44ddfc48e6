#pragma once
// FileSet define: owns one named file set of the project and scans it each time it runs, logging
// what it found. The set is stored as the action's child and registered with the project's object
// service under the action's set name, which is kept unique in the project ("Copy_of_" is put in
// front until the name is free). Later actions see the files found here until a refresh.
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace Orvel {

class TKWFileSetDefineAction : public TKWAction {
  ORVEL_CLASS(TKWFileSetDefineAction, TKWAction)
public:
  TKWFileSetDefineAction();
  ~TKWFileSetDefineAction() override;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  // Joining a project registers the owned set there.
  void SetRootObject(const std::shared_ptr<ISerializable>& root) override;
  void BeforeDeletion() override;

  bool Execute() override;
  bool ShowInCodeCompleteEx(const std::string& typeName, const std::string& propName) const override;
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FFileSetName + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>&) override { return true; }
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  // Also sets the stop flag that the scan and the listing watch.
  void TerminateAction() override;
  std::string GetQuickHelpFilename() const override { return "FileSets.html"; }
  int GetHelpTopicID() const override { return 6230; }

  const std::string& GetFileSetName() const { return FFileSetName; }
  // An empty name is ignored; a name another file set of the project has becomes "Copy_of_" + name.
  void SetFileSetName(const std::string& value);
  std::shared_ptr<IKWFileSet> GetFileSetObject() const { return FFileSet; }
  // Takes `fileSet` as the owned set: it gets the action's name and is registered in its place.
  void SetFileSetObject(const std::shared_ptr<IKWFileSet>& fileSet);
  bool GetFailIfNoFiles() const { return FFailIfNoFiles; }
  void SetFailIfNoFiles(bool value) { FFailIfNoFiles = value; }
  std::string GetBaseDirectory() const { return FFileSet ? FFileSet->GetBaseDirectory() : std::string(); }
  void SetBaseDirectory(const std::string& value);
  bool GetIncludeDateSizeInLog() const { return FIncludeDateSizeInLog; }
  void SetIncludeDateSizeInLog(bool value) { FIncludeDateSizeInLog = value; }
  // The owned set as a script object, or null.
  Variant GetFileSet() const;

  // Lines per log message of the found files (250001 unless a test asks for fewer).
  static void SetLinesPerMessage(int lines);
  static int GetLinesPerMessage();

private:
  bool IsRegistered(const std::shared_ptr<IProjectObjectService>& service) const;
  void MakeFileSet();
  void RegisterFileSet();
  void UnregisterFileSet();
  bool Stopped() const { return GetTerminated() || GetStopSignalled(); }
  void LogFiles(int count);

  std::string FFileSetName;
  std::shared_ptr<IKWFileSet> FFileSet;
  bool FFailIfNoFiles = false;
  bool FIncludeDateSizeInLog = true;
};

// A file time stamp (DOS date-time, local time) as a date-time; 0 for one that is not valid.
TDateTime FileSetTimeToDateTime(int32_t time);

} // namespace Orvel

namespace Orvel::Actions::FileSetDefineAction {

void RegisterAction();

} // namespace Orvel::Actions::FileSetDefineAction
