#pragma once
// The host's text zoom editor, reached through the UI services (or this hook while no host has
// installed them); without a host the text stays as it is.
#include <functional>
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.Interfaces.h"

namespace Orvel {

class TObject;

using TEditTextFieldFunc = std::function<bool(TObject* owner, std::string& value, bool usePerc,
                                              bool useCurrentForEvaluation, const std::shared_ptr<IStringExpand>& expander,
                                              int cursorPosition)>;
void SetEditTextFieldFunc(TEditTextFieldFunc func);

// The host's answer, or false without a host.
bool EditTextField(TObject* owner, std::string& value, bool usePerc, bool useCurrentForEvaluation,
                   const std::shared_ptr<IStringExpand>& expander, int cursorPosition);
bool AskEditTextFieldHook(TObject* owner, std::string& value, bool usePerc, bool useCurrentForEvaluation,
                          const std::shared_ptr<IStringExpand>& expander, int cursorPosition);

} // namespace Orvel
