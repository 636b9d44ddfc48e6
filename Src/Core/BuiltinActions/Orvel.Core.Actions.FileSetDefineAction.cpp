/*
 * Keeps a file set, its name and its registration with the project in step, and scans the set when
 * the action runs. The name and the set may arrive in either order and before there is a project,
 * so the setters, the child reader and the root setter all work towards the same state: one set,
 * named like the action and registered once. Each change takes the old registration out first,
 * while the set still has the name it was registered under. A run refreshes the set, lists the
 * files in batches and then decides the result, testing for a stop between the stages.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetDefineAction.h"
#include "Core/Actions/Orvel.Core.Actions.OwnedProjectObject.h"

#include <atomic>

#include "Core/FileSets/Orvel.Core.FileSets.Objects.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

const char* const kCategory = "File Sets";
const char* const kFileSetCategory = "FileSetObject";

// Shared by all define actions of the process, hence atomic.
std::atomic<int> gLinesPerMessage{250001};

// Gives null for a sorting without a text, which makes the run leave out its sorting line.
const char* SortText(TFileSetSorting sort) {
  switch (sort) {
    case TFileSetSorting::fsNameNatural: return "Files naturally sorted by name";
    case TFileSetSorting::fsNameASCII: return "Files ASCII sorted by name";
    case TFileSetSorting::fsSize: return "Files sorted by size";
    case TFileSetSorting::fsDate: return "Files sorted by date";
    default: return nullptr;
  }
}

} // namespace

// The high 16 bits hold the date (7 bits of years since 1980, 4 of month, 5 of day), the low 16
// the time (5 bits of hours, 6 of minutes, 5 of seconds halved). 0x586F63C5 splits into 0x586F,
// which is 44, 3, 15, and 0x63C5, which is 12, 30, 5: 2024-03-15 12:30:10. Seconds are therefore
// even.
TDateTime FileSetTimeToDateTime(int32_t time) {
  // Stamps from 2044 on have the top bit set, so the shift is done on the unsigned value.
  const auto value = static_cast<uint32_t>(time);
  const int date = static_cast<int>(value >> 16);
  const int clock = static_cast<int>(value & 0xFFFF);
  TDateTime day = 0, tm = 0;
  if (!TryEncodeDate(((date >> 9) & 0x7F) + 1980, (date >> 5) & 0x0F, date & 0x1F, day)) return 0;
  if (!TryEncodeTime((clock >> 11) & 0x1F, (clock >> 5) & 0x3F, (clock & 0x1F) * 2, 0, tm)) return 0;
  return day + tm;
}

ORVEL_DEFINE_CLASS(TKWFileSetDefineAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.fileset.define");
  KWActionInfo(b, "FileSet define");
  b.Prop("FileSetName", &TKWFileSetDefineAction::GetFileSetName, &TKWFileSetDefineAction::SetFileSetName);
  // Stored as the action's child, not as a property.
  b.Prop("FileSetObject", &TKWFileSetDefineAction::GetFileSetObject, &TKWFileSetDefineAction::SetFileSetObject);
  b.Prop("FailIfNoFiles", &TKWFileSetDefineAction::GetFailIfNoFiles, &TKWFileSetDefineAction::SetFailIfNoFiles)
      .Default(false);
  // The owned set stores its own base directory.
  b.Prop("BaseDirectory", &TKWFileSetDefineAction::GetBaseDirectory, &TKWFileSetDefineAction::SetBaseDirectory)
      .Stored(false);
  b.Prop("IncludeDateSizeInLog", &TKWFileSetDefineAction::GetIncludeDateSizeInLog,
         &TKWFileSetDefineAction::SetIncludeDateSizeInLog)
      .Default(true);
  // Has a getter only, so scripts can read the set here but not replace it.
  b.Prop("FileSet", &TKWFileSetDefineAction::GetFileSet).Stored(false);
}

TKWFileSetDefineAction::TKWFileSetDefineAction() { SetCanTerminate(true); }

// A project that is being destroyed is gone already; only a living project forgets the set.
TKWFileSetDefineAction::~TKWFileSetDefineAction() {
  // An exception leaving a destructor would end the program, so a failing unregistration is
  // swallowed.
  try {
    UnregisterFileSet();
  } catch (...) {
  }
}

// Zero or a negative number brings back the default, so a batch has at least one line.
void TKWFileSetDefineAction::SetLinesPerMessage(int lines) { gLinesPerMessage = lines > 0 ? lines : 250001; }
int TKWFileSetDefineAction::GetLinesPerMessage() { return gLinesPerMessage; }

// ---- Storage -----------------------------------------------------------------------------------

void TKWFileSetDefineAction::GetChildren(const TSerializeChildProc& proc) {
  TKWAction::GetChildren(proc);
  // A set that cannot be serialized is passed over and is not stored with the action.
  if (auto stored = std::dynamic_pointer_cast<ISerializable>(FFileSet)) proc(stored);
}

void TKWFileSetDefineAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TKWAction::AddChildObject(child);
  // Children of other kinds are left to the base class; a set goes through the setter, which also
  // names and registers it.
  if (auto fileSet = std::dynamic_pointer_cast<IKWFileSet>(child)) SetFileSetObject(fileSet);
}

void TKWFileSetDefineAction::SetRootObject(const std::shared_ptr<ISerializable>& root) {
  TKWAction::SetRootObject(root);
  // Covers a name and set that were read before the action had a project; RegisterFileSet does
  // nothing if they are registered already.
  if (FFileSet && !FFileSetName.empty()) RegisterFileSet();
}

void TKWFileSetDefineAction::BeforeDeletion() {
  TKWAction::BeforeDeletion();
  // Must come before the reset, because unregistering needs the set and its name.
  UnregisterFileSet();
  FFileSet.reset();
}

// ---- The owned set and its registration --------------------------------------------------------

bool TKWFileSetDefineAction::IsRegistered(const std::shared_ptr<IProjectObjectService>& service) const {
  // Asks about this very set under the set's own current name, not the action's. Renaming the set
  // before it is unregistered would make this lookup miss the old entry.
  return FFileSet && !FFileSetName.empty() && IsRegisteredProjectObject(service, FFileSet, FFileSet->Get_Name(), kFileSetCategory);
}

void TKWFileSetDefineAction::RegisterFileSet() {
  auto service = GetProjectObjectService();
  if (!service || !FFileSet || FFileSetName.empty() || IsRegistered(service)) return;
  // The free name goes back into both the action and the set. If another set is called "Src", both
  // become "Copy_of_Src".
  FFileSetName = FreeProjectObjectName(service, FFileSet, kFileSetCategory, FFileSetName);
  FFileSet->Set_Name(FFileSetName);
  service->RegisterObject(FFileSet);
}

// Only the owned set is taken out of the project: another set of the same name stays.
void TKWFileSetDefineAction::UnregisterFileSet() {
  auto service = GetProjectObjectService();
  if (IsRegistered(service)) service->UnRegisterObject(FFileSet);
}

void TKWFileSetDefineAction::MakeFileSet() { FFileSet = MakeObject<TKWFileSetObject>(); }

void TKWFileSetDefineAction::SetFileSetName(const std::string& value) {
  if (value.empty()) return;
  auto service = GetProjectObjectService();
  if (!service) {
    // Not in a project yet (a reader sets the name first): registered when it joins one.
    FFileSetName = value;
    if (!FFileSet) MakeFileSet();
    FFileSet->Set_Name(FFileSetName);
    return;
  }
  // Setting the present name again leaves the registration alone.
  if (value == FFileSetName && IsRegistered(service)) return;
  // Done while the set still has its old name, by which the registration is found.
  UnregisterFileSet();
  FFileSetName = FreeProjectObjectName(service, FFileSet, kFileSetCategory, value);
  if (!FFileSet) MakeFileSet();
  FFileSet->Set_Name(FFileSetName);
  service->RegisterObject(FFileSet);
}

void TKWFileSetDefineAction::SetFileSetObject(const std::shared_ptr<IKWFileSet>& fileSet) {
  if (!fileSet || fileSet == FFileSet) return;
  // Acts on the old set, so it has to precede the assignment.
  UnregisterFileSet();
  FFileSet = fileSet;
  if (FFileSetName.empty()) {
    // A set read before the action's name names the action.
    FFileSetName = fileSet->Get_Name();
  } else {
    fileSet->Set_Name(FFileSetName);
  }
  // May still change the name of both if it is taken, and does nothing while there is no project
  // or no name.
  RegisterFileSet();
}

void TKWFileSetDefineAction::SetBaseDirectory(const std::string& value) {
  if (FFileSet) FFileSet->SetBaseDirectory(value);
}

Variant TKWFileSetDefineAction::GetFileSet() const {
  // Only a TKWFileSetObject has a script object; another implementation of the interface gives
  // null, as does a missing set.
  if (auto object = std::dynamic_pointer_cast<TKWFileSetObject>(FFileSet)) return object->GetAsIDispatch();
  return Variant::Null();
}

// ---- Editor and script support -----------------------------------------------------------------

bool TKWFileSetDefineAction::ShowInCodeCompleteEx(const std::string& typeName, const std::string& propName) const {
  if (SameText(propName, "FileSetObject") || SameText(propName, "FileSet")) return false;
  return TKWAction::ShowInCodeCompleteEx(typeName, propName);
}

void TKWFileSetDefineAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  list.Add("FileSet");
}

void TKWFileSetDefineAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  list.Add("FileSetName=The name of the FileSet.  Use this name in other actions that refer to the FileSet");
  list.Add("FailIfNoFiles=Fail the action if no files found that match the patterns and filters when the action runs");
}

void TKWFileSetDefineAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  list.Add("FileSetName=FileSet Name");
  list.Add("FailIfNoFiles=Fail if no files found");
  list.Add("BaseDirectory=Base Directory");
}

void TKWFileSetDefineAction::TerminateAction() {
  TKWAction::TerminateAction();
  StopSignalled();
}

// ---- Run ---------------------------------------------------------------------------------------

void TKWFileSetDefineAction::LogFiles(int count) {
  const auto& files = FFileSet->GetFileList();
  // Read once, so all messages of one listing use the same batch size.
  const int perMessage = GetLinesPerMessage();
  StartMessageGroup("Found " + IntToStr(count) + " files", gtMessages, TStatusTag::Information);
  std::string text;
  int lines = 0;
  int index = 0;
  try {
    // Bounded by the list's real size as well as by the count, so the index stays valid if the two
    // differ.
    for (; index < count && index < static_cast<int>(files.size()); ++index) {
      if (Stopped()) break;
      const auto& entry = files[static_cast<size_t>(index)];
      // The break goes in front of every line but the first of a batch, so no message ends in an
      // empty line.
      if (lines > 0) text += "\r\n";
      if (FIncludeDateSizeInLog) {
        text += entry.Path + ", Size:" + IntToStr(entry.Rec.Size) +
                ", Date:" + DateTimeToStr(FileSetTimeToDateTime(entry.Rec.Time));
      } else {
        text += entry.Path;
      }
      // Sends a full batch and starts the next. With 2 lines per message, 5 files give messages of
      // 2, 2 and 1 lines, the last one sent after the loop.
      if (++lines == perMessage) {
        SendMessage(text, TStatusTag::Information);
        text.clear();
        lines = 0;
      }
    }
    // Also sends what was collected before a stop.
    if (lines > 0) SendMessage(text, TStatusTag::Information);
  } catch (...) {
    // Logs the index of the entry being worked on, then closes the group before the exception goes
    // on, so later messages do not land inside it.
    SendMessage(IntToStr(index), TStatusTag::Information);
    EndMessageGroup(TStatusTag::Information);
    throw;
  }
  EndMessageGroup(TStatusTag::Information);
}

bool TKWFileSetDefineAction::Execute() {
  if (FFileSetName.empty()) {
    SendMessage("File set name is blank", TStatusTag::Error);
    return false;
  }
  if (!FFileSet) {
    SendMessage("File set object is nil - have you set the file set name?", TStatusTag::Error);
    return false;
  }
  if (FFileSetName.find(' ') != std::string::npos) {
    SendMessage("File Set names cannot contain spaces.", TStatusTag::Error);
    return false;
  }
  try {
    // The scan reports failure by exception; it is logged and turned into a failed action here.
    FFileSet->RefreshFileSet(std::dynamic_pointer_cast<IKWActionInternal>(Self()));
  } catch (const std::exception& e) {
    SendMessage("Failed to define file set:", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  // Tested before the count, so a scan that was cut short is not reported as a finished result.
  if (Stopped()) {
    SendMessage("Stop Requested", TStatusTag::Error);
    return false;
  }
  const int count = FFileSet->GetCount();
  if (count == 0) SendMessage("No files found", TStatusTag::Information);
  else LogFiles(count);
  // A stop while the files were listed is a stop like one during the scan: the action fails.
  if (Stopped()) {
    SendMessage("Stop Requested", TStatusTag::Error);
    return false;
  }
  // An empty set is a valid result by default; only this option turns it into a failure.
  if (FFailIfNoFiles && count == 0) {
    SendMessage("Unable to define fileset, no files found.", TStatusTag::Error);
    return false;
  }
  // Ascending order is not mentioned; a descending one reads, for example, "Files sorted by size
  // (Descending)".
  if (const char* sorted = SortText(FFileSet->GetSortBy()))
    SendMessage(std::string(sorted) + (FFileSet->GetSortAscending() ? "" : " (Descending)"), TStatusTag::Information);
  SendMessage("FileSet " + FFileSetName + " defined.", TStatusTag::Success);
  return true;
}

} // namespace Orvel

namespace Orvel::Actions::FileSetDefineAction {

void RegisterAction() { Orvel::RegisterAction<TKWFileSetDefineAction>(kCategory, "FILESET"); }

} // namespace Orvel::Actions::FileSetDefineAction
