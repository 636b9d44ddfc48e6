#pragma once
// Script events of the text actions: an event runs only when it has script text, with the action
// wrapped for scripts and its other parameters set by name.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel::KWTextScripts {

// Whether the action has the event with script text (blanks do not count).
bool HasScript(const TKWAction& action, const std::string& name);
// Declares the event's parameters in order; the first, "Action", is const.
void DeclareParams(const std::shared_ptr<IKWActionScript>& script,
                   std::initializer_list<std::pair<const char*, TScriptParamType>> params);
// Sets "Action" to `self` wrapped and the given parameters, runs the event and answers whether it
// ran successfully; an event without script text succeeds at once.
bool Run(TKWAction& action, const std::shared_ptr<IInterface>& self, const std::string& name,
         std::initializer_list<std::pair<const char*, Variant>> values);
// The value a script left in a parameter.
Variant ParamValue(const TKWAction& action, const std::string& name, const std::string& param);

} // namespace Orvel::KWTextScripts
