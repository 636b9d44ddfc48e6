#include "KWFolderIteratorAction.h"

#include "KWFileIterator.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TFolderIterator, b) {
  // Scripts make the next execution start a new loop.
  b.Method("Reset", &TFolderIterator::Reset);
  KWActionInfo(b, "Folder Iterator");
  b.ClassAttr<SerializeAsAttribute>("action.folder.iterator");
  AsVariableName(b.Prop("VariableName", &TKWBaseIterator::GetKWVariable, &TKWBaseIterator::SetKWVariableProp));
  b.Prop("StartingFolder", &TFolderIterator::FStartingFolder);
  b.Prop("Recurse", &TFolderIterator::GetRecurse, &TFolderIterator::SetRecurse);
  b.Prop("IncludeFolderPath", &TFolderIterator::GetIncludeFolderPath, &TFolderIterator::SetIncludeFolderPath).Default(true);
  b.Prop("IncludeHiddenSystem", &TFolderIterator::FIncludeHiddenSystem);
}

TFolderIterator::~TFolderIterator() = default;

void TFolderIterator::SetRecurse(bool value) {
  FRecurse = value;
  if (value) FIncludeFolderPath = true;
}

void TFolderIterator::SetIncludeFolderPath(bool value) {
  FIncludeFolderPath = value;
  if (!value) FRecurse = false;
}

void TFolderIterator::StopSignalled() {
  TKWBaseIterator::StopSignalled();
  FStop = true;
}

void TFolderIterator::ResetBuildStatus() {
  TKWBaseIterator::ResetBuildStatus();
  Reset();
}

bool TFolderIterator::BeforeFirstIteration() {
  TKWBaseIterator::BeforeFirstIteration();
  FStop = false;
  std::string folder;
  if (!TryExpandExpression("Starting Folder", FStartingFolder, folder, true)) return false;
  SendMessage("Searching for Folders...", TStatusTag::Information);
  FEntries.clear();
  try {
    PopulateFolderList(folder);
  } catch (const EIteratorException&) {
    throw;
  } catch (const std::exception& e) {
    throw EIteratorException(std::string("Error while searching for folders : ") + e.what());
  }
  std::string text;
  for (const auto& e : FEntries) text += (text.empty() ? "" : "\r\n") + e;
  StartMessageGroup("Found " + std::to_string(FEntries.size()) + " Folders", gtMessages, TStatusTag::Information);
  SendMessage(text, TStatusTag::Information);
  EndMessageGroup();
  SetIterationCount(static_cast<int>(FEntries.size()));
  return true;
}

void TFolderIterator::PopulateFolderList(const std::string& folder) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  const uint32_t mask = FIncludeHiddenSystem ? 0x1FF : faDirectory;
  if (!FRecurse) {
    AddFolders(base, mask, nullptr);
    return;
  }
  // A recursive walk has its folders listed ahead, so that the folder reads overlap the walk.
  KWFileIterator::TFolderPrefetch prefetch(
      [mask](const KWFileIterator::TFolderEntry& e) {
        return e.Directory && !e.Link && KWFileIterator::Kept(e, mask);
      },
      FStop, KWFileIterator::WalkThreads());
  AddFolders(base, mask, &prefetch);
}

void TFolderIterator::AddFolders(const std::string& base, uint32_t mask, KWFileIterator::TFolderPrefetch* prefetch) {
  for (const auto& e : prefetch ? prefetch->Take(base) : KWFileIterator::ListFolder(base)) {
    if (!e.Directory || !KWFileIterator::Kept(e, mask)) continue;
    if (FStop) throw EIteratorException("Stopping folder search.");
    FEntries.push_back(FIncludeFolderPath ? base + e.Name : e.Name);
    // A link to a folder is listed, never walked into.
    if (prefetch && !e.Link) AddFolders(base + e.Name + "/", mask, prefetch);
  }
}

Variant TFolderIterator::GetCurrentValue() {
  const int index = GetCurrentIteration() - 1;
  if (index < 0 || index >= static_cast<int>(FEntries.size())) return Variant(std::string());
  return Variant(FEntries[static_cast<size_t>(index)]);
}

void TFolderIterator::AfterLastIteration() {
  TKWBaseIterator::AfterLastIteration();
  FEntries.clear();
  FStop = false;
}

bool TFolderIterator::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!FStartingFolder.empty()) return true;
  error->AddError("Starting Folder", "A starting folder has not been set");
  return false;
}

void TFolderIterator::GetPropertyAlias(TStringList& list) const {
  TKWBaseIterator::GetPropertyAlias(list);
  for (const char* line : {"VariableName=Iterator Variable", "StartingFolder=Starting Folder", "Recurse=Recurse",
                           "IncludeFolderPath=Include Folder Path", "IncludeHiddenSystem=Include Hidden and System"})
    list.Add(line);
}

void TFolderIterator::GetPropertyHelp(TStringList& list) const {
  TKWBaseIterator::GetPropertyHelp(list);
  for (const char* line :
       {"VariableName=The name of the variable to set to the folder name for each iteration",
        "StartingFolder=Enter the root folder to begin the search from.", "Recurse=Select recurse to recurse into subfolders.",
        "IncludeHiddenSystem=Set this option to also include directories marked with the hidden and/or system attributes.",
        "IncludeFolderPath=If this property is set then the variable will be set to the complete path to the folder. "
        "eg. \"c:\\temp\\myfolder\" instead of just \"myfolder\""})
    list.Add(line);
}

} // namespace Orvel
