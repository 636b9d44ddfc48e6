#include "Forms/KWVariableEditor.h"

#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"

namespace Orvel::KWForms {

// A request to the host instead of a key event injected into the system's input: that reached
// whatever window had the focus, another program's too.
void ShowVariableEditor() { UIServices()->OpenVariableEditor(); }

} // namespace Orvel::KWForms
