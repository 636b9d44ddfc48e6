/*
 * Carries a text to the host's zoom editor and back. EditTextField asks the UI services, whose
 * built-in fallback comes back here through AskEditTextFieldHook to the installed function.
 */
#include "Core/DesignSupport/Orvel.Core.DesignSupport.ZoomEdit.h"

#include <mutex>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"

namespace Orvel {

namespace {
std::mutex gLock;
TEditTextFieldFunc gEditTextField;
} // namespace

void SetEditTextFieldFunc(TEditTextFieldFunc func) {
  std::lock_guard guard(gLock);
  gEditTextField = std::move(func);
}

bool EditTextField(TObject* owner, std::string& value, bool usePerc, bool useCurrentForEvaluation,
                   const std::shared_ptr<IStringExpand>& expander, int cursorPosition) {
  // The request holds a copy of the text, so a cancelled edit leaves the caller's value alone even
  // if the editor changed it.
  TZoomEditRequest request{owner, value, usePerc, useCurrentForEvaluation, expander, cursorPosition};
  if (!UIServices()->ZoomEdit(request)) return false;
  value = request.Value;
  return true;
}

bool AskEditTextFieldHook(TObject* owner, std::string& value, bool usePerc, bool useCurrentForEvaluation,
                          const std::shared_ptr<IStringExpand>& expander, int cursorPosition) {
  TEditTextFieldFunc func;
  {
    std::lock_guard guard(gLock);
    // Copied so that the editor runs without the lock, however long it stays open.
    func = gEditTextField;
  }
  return func && func(owner, value, usePerc, useCurrentForEvaluation, expander, cursorPosition);
}

} // namespace Orvel
