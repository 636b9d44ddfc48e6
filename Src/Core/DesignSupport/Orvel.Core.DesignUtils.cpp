/*
 * Prepares file and folder dialogs, interprets their answers and works out the default button of
 * message boxes. Browse calls expand the current path, fill a request and send it through
 * ShowFileDialog to the UI services; while no host has installed any, these come back to the Ask
 * routines here, which call the hooks. Show routines therefore start a request and Ask routines
 * end it, and a hook that calls the matching Show routine would come round to itself.
 */
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"

#include <mutex>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

namespace Orvel {

namespace {

// Guards both hooks below and is held just to store or copy one, not while it runs.
std::mutex gHookLock;
TFileDialogFunc gFileDialog;
TMessageBoxFunc gMessageBox;

// Index just past the last slash or backslash, or 0 without one, so it splits a path into folder
// and name: "C:\data\a.txt" gives 8.
size_t LastDelimiter(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

// The extension with its dot, or nothing when the name has none.
std::string ExtensionOf(const std::string& name) {
  const size_t start = LastDelimiter(name);
  const size_t dot = name.rfind('.');
  // A dot before the name belongs to a folder: "dir.x/name" has its dot at 3 and its name at 6, so
  // it has no extension.
  return dot == std::string::npos || dot < start ? std::string() : name.substr(dot);
}

// Keeps empty parts and returns one part more than there are separators. Even an empty text gives
// one part, so front() can be used on the result.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1) parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

std::shared_ptr<IStringExpand> ExpanderOf(const std::shared_ptr<IKWAction>& action) {
  // Null for a null action or one that does not expand strings; browsing then takes the path
  // unexpanded.
  return std::dynamic_pointer_cast<IStringExpand>(action);
}

} // namespace

void SetFileDialogHook(TFileDialogFunc hook) {
  std::lock_guard guard(gHookLock);
  gFileDialog = std::move(hook);
}

bool ShowFileDialog(TFileDialogRequest& request) { return UIServices()->FileDialog(request); }

bool AskFileDialogHook(TFileDialogRequest& request) {
  TFileDialogFunc dialog;
  {
    std::lock_guard guard(gHookLock);
    dialog = gFileDialog;
  }
  return dialog && dialog(request);
}

void SetMessageBoxHook(TMessageBoxFunc hook) {
  std::lock_guard guard(gHookLock);
  gMessageBox = std::move(hook);
}

bool ShowMessageBox(const std::string& text, const std::string& caption, int style, int& answer) {
  // The services write the default button's result even when nobody answers, so a separate
  // variable keeps the caller's answer untouched in that case.
  int given = mrNone;
  if (!UIServices()->MessageBox({text, caption, style}, given)) return false;
  answer = given;
  return true;
}

bool AskMessageBoxHook(const std::string& text, const std::string& caption, int style, int& answer) {
  TMessageBoxFunc show;
  {
    std::lock_guard guard(gHookLock);
    show = gMessageBox;
  }
  // Without a hook the answer is not written; with one, its result counts as a person's answer
  // whatever it is.
  if (!show) return false;
  answer = show(text, caption, style);
  return true;
}

int DefaultMessageBoxResult(int style) {
  // The buttons of each button set, left to right.
  static const std::vector<std::vector<int>> kButtonSets = {
      {mrOK},          {mrOK, mrCANCEL}, {mrABORT, mrRETRY, mrIGNORE}, {mrYES, mrNO, mrCANCEL},
      {mrYES, mrNO},   {mrRETRY, mrCANCEL}, {mrCANCEL, mrTRYAGAIN, mrCONTINUE}};
  // The low four bits pick the button set and serve as the index into the table, so its rows must
  // stay in the order of the mbOK to mbCANCELTRYCONTINUE numbers. A number past the last row falls
  // back to the OK set.
  const size_t set = static_cast<size_t>(style & 0xF);
  std::vector<int> buttons = set < kButtonSets.size() ? kButtonSets[set] : kButtonSets[mbOK];
  // Help goes last, so it can be the default as well: mbOK | mbHELP | mbDEFBUTTON2 answers mrHELP.
  if (style & mbHELP) buttons.push_back(mrHELP);
  // The default button's position counts from 0: mbYESNO | mbDEFBUTTON2 is 260, which gives set 4
  // and position 1, so mrNO. The mbHELP bit lies above this mask and does not disturb it.
  const size_t index = static_cast<size_t>((style >> 8) & 0xF);
  return index < buttons.size() ? buttons[index] : buttons.front();
}

bool TUIFunctions::BrowseForFile(const std::shared_ptr<IStringExpand>& expander, const std::string& currentFileName,
                                 std::string& newFileName, const std::string& filter, const std::string& title,
                                 const std::string& defaultExt, TOpenOptions options, TOpenOptionsEx optionsEx,
                                 int helpContext) {
  const std::string current = expander ? expander->ExpandString(currentFileName, false) : currentFileName;
  TFileDialogRequest request;
  request.Kind = TFileDialogRequest::dkOpenFile;
  // An existing folder becomes the start folder with no name offered. Anything else is split after
  // its last separator, so a path to a file not yet there still opens in its folder.
  if (!current.empty() && TPathUtils::DirectoryExists(current)) {
    request.InitialDir = current;
  } else {
    request.InitialDir = current.substr(0, LastDelimiter(current));
    request.FileName = current.substr(LastDelimiter(current));
  }
  request.Filter = filter;
  request.Title = title;
  request.DefaultExt = defaultExt;
  if (request.DefaultExt.empty()) {
    if (filter.find('|') != std::string::npos) {
      // The first pattern of the first filter entry. The patterns are split at ";" only after the
      // entry is found, so a ";" in the entry's description does not shift it.
      const auto parts = SplitAt(filter, '|');
      // A separator was found, so parts[1] exists. "Text files|*.txt;*.log" gives "*.txt;*.log",
      // then "*.txt", then ".txt".
      request.DefaultExt = ExtensionOf(SplitAt(parts[1], ';').front());
    } else {
      request.DefaultExt = ExtensionOf("*.*");
    }
  }
  request.Options = options;
  request.OptionsEx = optionsEx;
  request.HelpContext = helpContext;
  if (!ShowFileDialog(request) || request.Files.empty()) return false;

  if (options.Contains(ofAllowMultiSelect)) {
    // Several names return as one text and skip the extension completion below.
    TStringList names;
    for (const auto& f : request.Files) names.Add(f);
    newFileName = names.Text();
    return true;
  }
  std::string chosen = request.Files.front();
  if (ExtensionOf(chosen).empty() && !filter.empty()) {
    // A typed name without extension takes the pattern of the chosen filter entry.
    const auto entries = SplitAt(filter, '|');
    // Filter entries count from 1; zero or a negative number is taken as the first.
    const size_t index = static_cast<size_t>(request.FilterIndex > 0 ? request.FilterIndex : 1);
    // Each entry takes two parts, description then pattern, so entry n has its pattern at 2n - 1.
    // With "Text files|*.txt" and entry 1, a typed "notes" becomes "notes.txt". An index beyond
    // the filter leaves the name as typed.
    if (entries.size() >= 2 * index) {
      if (!chosen.empty() && chosen.back() == '.') chosen.pop_back();
      chosen += StringReplace(entries[2 * index - 1], "*", "", {rfReplaceAll});
    }
  }
  newFileName = chosen;
  return true;
}

bool TUIFunctions::BrowseForDirectory(const std::shared_ptr<IStringExpand>& expander, const std::string& currentFolder,
                                      std::string& newFolder, const std::string& title) {
  TFileDialogRequest request;
  request.Kind = TFileDialogRequest::dkPickFolder;
  request.InitialDir = expander ? expander->ExpandString(currentFolder, false) : currentFolder;
  request.Title = title;
  request.Options = {ofPathMustExist};
  // A confirmation without a name counts as a cancel, and newFolder keeps its value.
  if (!ShowFileDialog(request) || request.Files.empty()) return false;
  newFolder = request.Files.front();
  return true;
}

bool TUIFunctions::ActionBrowseForFile(const std::shared_ptr<IKWAction>& action, const std::string& currentFileName,
                                       std::string& newFileName, const std::string& filter, const std::string& title,
                                       const std::string& defaultExt, TOpenOptions options, TOpenOptionsEx optionsEx,
                                       int helpContext) {
  return BrowseForFile(ExpanderOf(action), currentFileName, newFileName, filter, title, defaultExt, options, optionsEx,
                       helpContext);
}

bool TUIFunctions::ActionBrowseForDirectory(const std::shared_ptr<IKWAction>& action, const std::string& currentFolder,
                                            std::string& newFolder, const std::string& title) {
  return BrowseForDirectory(ExpanderOf(action), currentFolder, newFolder, title);
}

} // namespace Orvel
