#pragma once
// The one way editors, pages and dialogs reach the person at the host: message boxes, input
// boxes, file and folder pickers, the zoom editor, modal dialogs (presenters) and the host's
// variable editor. The engine shows no windows: an interactive host installs its services, tests
// install a scripted runner, kwcmd installs a console service that never waits. Without any, the
// standing hooks of the file dialog, the message box and the zoom editor answer, and every other
// request gets the answer of a host nobody sits at.
#include <memory>
#include <string>

#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

class TObject;
class TKWPresenter;

// The task dialogs' kinds, as the icon bits of a message-box style name them.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

struct TMessageBoxRequest {
  std::string Text;
  std::string Caption;
  // Buttons, icon and default button, numbered as scripts number them (mbYESNO | mbICONHAND …).
  int Style = mbOK;
  TMsgDlgType Kind() const;
  // The answer of the default button.
  int DefaultResult() const { return DefaultMessageBoxResult(Style); }
};

struct TInputBoxRequest {
  std::string Caption;
  std::string Prompt;
  // The offered text; on confirmation the entered one.
  std::string Value;
};

// The zoom editor's arguments; Value is in and out.
struct TZoomEditRequest {
  TObject* Owner = nullptr;
  std::string Value;
  bool UsePerc = false;
  bool UseCurrentForEvaluation = false;
  std::shared_ptr<IStringExpand> Expander;
  int CursorPosition = 0;
};

struct IKWUIServices : virtual IInterface {
  ORVEL_INTERFACE(IKWUIServices);
  ~IKWUIServices() override;
  // True when a person answered; otherwise `answer` is the default button's result and the
  // caller may record the text where it keeps its messages.
  virtual bool MessageBox(const TMessageBoxRequest& request, int& answer) = 0;
  // True when confirmed, with request.Value holding the entered text.
  virtual bool InputBox(TInputBoxRequest& request) = 0;
  // True when confirmed; the host fills the request's answers.
  virtual bool FileDialog(TFileDialogRequest& request) = 0;
  virtual bool ZoomEdit(TZoomEditRequest& request) = 0;
  // Shows the presenter modally and answers its modal result (mrCANCEL when nobody can).
  virtual int ShowModal(TKWPresenter& presenter) = 0;
  // True when the host has a variable editor and opened it.
  virtual bool OpenVariableEditor() = 0;
};

// The services every request goes to; never null.
std::shared_ptr<IKWUIServices> UIServices();
// Installs a host's services (null: back to the standing hooks); returns those it replaces.
std::shared_ptr<IKWUIServices> SetUIServices(std::shared_ptr<IKWUIServices> services);

// Shorthands of the usual boxes; the answer (the default button's without a person).
int ShowErrorBox(const std::string& text, const std::string& caption = "Error");
int ShowInformationBox(const std::string& text, const std::string& caption = "Information");
// False when cancelled or when nobody can answer; `value` is then untouched.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);

} // namespace Orvel
