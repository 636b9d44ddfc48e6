#pragma once
// Browsing to files and folders for action editors. The engine shows no windows of its own: the
// host installs its file dialog as a hook, and without one every browse answers false. What the
// routines add around the dialog (expanding the current value, choosing the start folder,
// deriving a default extension, completing a typed name with the chosen filter's extension) is
// done here, the same for every host.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"

namespace Orvel {

struct IKWAction;

enum TOpenOption {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
  ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
  ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify,
  ofEnableSizing, ofDontAddToRecent, ofForceShowHidden
};
using TOpenOptions = TSet<TOpenOption>;
enum TOpenOptionEx { ofExNoPlacesBar };
using TOpenOptionsEx = TSet<TOpenOptionEx>;

// One dialog the host is asked to show, and its answer.
struct TFileDialogRequest {
  enum TKind { dkOpenFile, dkSaveFile, dkPickFolder };
  TKind Kind = dkOpenFile;
  std::string FileName;
  std::string InitialDir;
  std::string Filter; // "Text files|*.txt|All files|*.*"
  std::string Title;
  std::string DefaultExt;
  TOpenOptions Options;
  TOpenOptionsEx OptionsEx;
  int HelpContext = 0;
  // Filled by the host on confirmation: the chosen filter entry (from 1) and the chosen names.
  int FilterIndex = 1;
  std::vector<std::string> Files;
};

// True when the user confirmed; the host fills the request's answers. The hook answers while no
// host has installed its UI services (Orvel.Core.DesignSupport.UIServices); ShowFileDialog asks
// the services.
using TFileDialogFunc = std::function<bool(TFileDialogRequest& request)>;
void SetFileDialogHook(TFileDialogFunc hook);
bool ShowFileDialog(TFileDialogRequest& request);
bool AskFileDialogHook(TFileDialogRequest& request);

// Message boxes of scripts. The interactive host shows them through its UI services (or this hook)
// and answers the button the user pressed; when no person answers, the caller takes the default
// button.
// Styles and answers have the numbers stored scripts compare against.
enum : int {
  mbOK = 0, mbOKCANCEL = 1, mbABORTRETRYIGNORE = 2, mbYESNOCANCEL = 3, mbYESNO = 4, mbRETRYCANCEL = 5,
  mbCANCELTRYCONTINUE = 6,
  mbICONHAND = 16, mbICONQUESTION = 32, mbICONEXCLAMATION = 48, mbICONASTERISK = 64,
  mbDEFBUTTON1 = 0, mbDEFBUTTON2 = 256, mbDEFBUTTON3 = 512, mbDEFBUTTON4 = 768,
  mbHELP = 0x4000
};
enum : int {
  mrNone = 0, mrOK = 1, mrCANCEL = 2, mrABORT = 3, mrRETRY = 4, mrIGNORE = 5, mrYES = 6, mrNO = 7, mrCLOSE = 8,
  mrHELP = 9, mrTRYAGAIN = 10, mrCONTINUE = 11
};

using TMessageBoxFunc = std::function<int(const std::string& text, const std::string& caption, int style)>;
void SetMessageBoxHook(TMessageBoxFunc hook);
// False when no person answered; `answer` is then untouched.
bool ShowMessageBox(const std::string& text, const std::string& caption, int style, int& answer);
bool AskMessageBoxHook(const std::string& text, const std::string& caption, int style, int& answer);
// The answer of the style's default button (the first when the style names a button it lacks).
int DefaultMessageBoxResult(int style);

class TUIFunctions {
public:
  TUIFunctions() = delete;
  // The chosen name, or with ofAllowMultiSelect every chosen name, one per line.
  static bool BrowseForFile(const std::shared_ptr<IStringExpand>& expander, const std::string& currentFileName,
                            std::string& newFileName, const std::string& filter, const std::string& title,
                            const std::string& defaultExt, TOpenOptions options = {}, TOpenOptionsEx optionsEx = {},
                            int helpContext = 0);
  static bool BrowseForDirectory(const std::shared_ptr<IStringExpand>& expander, const std::string& currentFolder,
                                 std::string& newFolder, const std::string& title);
  // The same, expanding through the action.
  static bool ActionBrowseForFile(const std::shared_ptr<IKWAction>& action, const std::string& currentFileName,
                                  std::string& newFileName, const std::string& filter, const std::string& title,
                                  const std::string& defaultExt, TOpenOptions options = {}, TOpenOptionsEx optionsEx = {},
                                  int helpContext = 0);
  static bool ActionBrowseForDirectory(const std::shared_ptr<IKWAction>& action, const std::string& currentFolder,
                                       std::string& newFolder, const std::string& title);
};

} // namespace Orvel
