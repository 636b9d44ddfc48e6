#pragma once
// kwcmd's UI services: nobody sits at a build server, so nothing waits for input. Message boxes
// write their text through the host's error line and take their default button, pickers, input
// boxes, the zoom editor and dialogs are cancelled, and there is no variable editor.
#include <functional>
#include <string>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"

namespace KWCmd {

class TConsoleUIServices : public Orvel::IKWUIServices {
public:
  explicit TConsoleUIServices(std::function<void(const std::string&)> line) : FLine(std::move(line)) {}
  bool MessageBox(const Orvel::TMessageBoxRequest& request, int& answer) override;
  bool InputBox(Orvel::TInputBoxRequest&) override { return false; }
  bool FileDialog(Orvel::TFileDialogRequest&) override { return false; }
  bool ZoomEdit(Orvel::TZoomEditRequest&) override { return false; }
  int ShowModal(Orvel::TKWPresenter&) override { return Orvel::mrCANCEL; }
  bool OpenVariableEditor() override { return false; }

private:
  std::function<void(const std::string&)> FLine;
};

} // namespace KWCmd
