/*
 * Turns a property's text into a dialog request or a list of choices and writes the answer back as
 * text. The file and folder editors go through ShowFileDialog and store the first chosen name with
 * SetValue, so an override of SetValue sees it too. The action-properties editor instead calls a
 * process-wide hook that the host sets under a lock.
 */
#include "Core/DesignSupport/Orvel.Core.DesignSupport.PropertyEditors.h"

#include <algorithm>
#include <mutex>

#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

namespace Orvel {

namespace {
std::mutex gShowLock;
TKWShowActionPropertiesMethod gShowActionProperties;
} // namespace

ORVEL_DEFINE_CLASS(TKWPropertyEditor, b) { (void)b; }
ORVEL_DEFINE_CLASS(TFileNameEdit, b) { (void)b; }
ORVEL_DEFINE_CLASS(TSaveAsEdit, b) { (void)b; }
ORVEL_DEFINE_CLASS(TSelectDirectoryEditor, b) { (void)b; }
ORVEL_DEFINE_CLASS(TShowActionPropertiesEditor, b) { (void)b; }
ORVEL_DEFINE_CLASS(TVariablesListPropertyEditor, b) { (void)b; }
ORVEL_DEFINE_CLASS(TMyClassProperty, b) { (void)b; }

TKWPropertyEditor::~TKWPropertyEditor() = default;

void TFileNameEdit::Edit() {
  const std::string current = GetValue();
  const size_t slash = current.find_last_of("/\\");
  TFileDialogRequest request;
  request.Kind = IsSaveDialog() ? TFileDialogRequest::dkSaveFile : TFileDialogRequest::dkOpenFile;
  request.DefaultExt = GetDefaultExtension();
  request.Filter = GetFilter();
  request.Title = GetTitle();
  // The separator stays with the folder: "C:\data\a.txt" starts in "C:\data\", and a bare "a.txt"
  // gives no start folder.
  request.InitialDir = slash == std::string::npos ? std::string() : current.substr(0, slash + 1);
  request.FileName = current;
  if (ShowFileDialog(request) && !request.Files.empty()) SetValue(request.Files.front());
}

void TSelectDirectoryEditor::Edit() {
  TFileDialogRequest request;
  request.Kind = TFileDialogRequest::dkPickFolder;
  request.Title = GetTitle();
  request.InitialDir = GetValue();
  if (ShowFileDialog(request) && !request.Files.empty()) SetValue(request.Files.front());
}

void SetKWShowActionPropertiesMethod(TKWShowActionPropertiesMethod method) {
  std::lock_guard guard(gShowLock);
  gShowActionProperties = std::move(method);
}

void TShowActionPropertiesEditor::Edit() {
  // The hook is copied under the lock and called after it is released, so a hook that installs
  // another one does not deadlock.
  TKWShowActionPropertiesMethod show;
  {
    std::lock_guard guard(gShowLock);
    show = gShowActionProperties;
  }
  if (show) show(GetPage());
}

void TVariablesListPropertyEditor::GetValues(std::vector<std::string>& values) {
  if (!Property().Expander) return;
  TStringList names;
  Property().Expander->GetVariablesList(names, true, {}, false, {});
  for (int i = 0; i < names.Count(); ++i) values.push_back(names[i]);
}

void TVariablesListPropertyEditor::SetValue(const std::string& value) {
  std::vector<std::string> names;
  GetValues(names);
  // With choices A and B, B is stored as it is and C becomes A. Without an expander or variables
  // the list is empty and the stored text is too. The base setter is named explicitly because a
  // plain SetValue would call this method again.
  if (std::find(names.begin(), names.end(), value) != names.end())
    TKWPropertyEditor::SetValue(value);
  else
    TKWPropertyEditor::SetValue(names.empty() ? std::string() : names.front());
}

} // namespace Orvel
