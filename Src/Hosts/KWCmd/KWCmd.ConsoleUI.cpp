#include "KWCmd.ConsoleUI.h"

namespace KWCmd {

bool TConsoleUIServices::MessageBox(const Orvel::TMessageBoxRequest& request, int& answer) {
  FLine(request.Caption.empty() ? request.Text : request.Caption + ": " + request.Text);
  answer = request.DefaultResult();
  // Nobody answered: a caller that keeps messages records the text as well.
  return false;
}

} // namespace KWCmd
