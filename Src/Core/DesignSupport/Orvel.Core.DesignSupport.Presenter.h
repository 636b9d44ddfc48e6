#pragma once
// A modal dialog without a window: its controls and commands are a control model; a presenter
// takes its in-arguments when it is made, is shown through the host's UI services, ends with a
// modal result (its OK and Cancel commands close it) and hands its out-arguments to the routine
// that showed it.
#include <string>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"

namespace Orvel {

class TKWPresenter : public TKWControlModel {
public:
  explicit TKWPresenter(std::string caption);
  ~TKWPresenter() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& caption) { FCaption = caption; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int context) { FHelpContext = context; }

  // Prepares the dialog (Showing), runs the rules, lets the host show it and answers the modal
  // result; Closed runs before it returns.
  int ShowModal();
  int ModalResult() const { return FModalResult; }
  // Ends the modal showing with `result` (mrOK, mrCANCEL …).
  void Close(int result) { FModalResult = result; }

protected:
  // Runs as the dialog is shown.
  virtual void Showing() {}
  // Runs after the host closed the dialog, with its modal result.
  virtual void Closed(int /*result*/) {}

private:
  std::string FCaption;
  int FHelpContext = 0;
  int FModalResult = mrNone;
};

} // namespace Orvel
