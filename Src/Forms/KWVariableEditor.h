#pragma once
// Opens the host editor's variable editor.
namespace Orvel::KWForms {

// Asks the host once through its UI services; a host without a variable editor (or no host)
// does nothing.
void ShowVariableEditor();

} // namespace Orvel::KWForms
