#pragma once
// What build data (file sets, patterns, filters, property sets, version information) needs of
// the action that uses it.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Types.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

struct IKWActionInternal : virtual IInterface {
  ORVEL_INTERFACE(IKWActionInternal);
  ~IKWActionInternal() override;
  // Expands `text` with the action's expander. With errorIfEmpty, an empty result sends
  // "<name> is empty" as an error and gives false; a failed expansion sends
  // "Error expanding <name> : <message>" and gives false.
  virtual bool TryExpandExpression(const std::string& name, const std::string& text, std::string& result,
                                   bool errorIfEmpty) = 0;
  virtual void SendMessage(const std::string& text, TStatusTag level) = 0;
  virtual bool IsStopSignalled() const = 0;
  // The action's local variable of that name, else the namespace's, else an empty text.
  virtual Variant GetVariableValue(const std::string& name) = 0;
};

} // namespace Orvel
