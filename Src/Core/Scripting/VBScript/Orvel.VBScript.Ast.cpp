/*
 * Linear searches by name over the locals of a parsed procedure and the fields and members of a
 * parsed class; the name passed in has to be lower case already, or it matches nothing.
 */
#include "Core/Scripting/VBScript/Orvel.VBScript.Ast.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::VBScript {

int32_t TVBProcedure::FindLocal(const std::string& lower) const {
  for (size_t i = 0; i < Locals.size(); ++i)
    if (Locals[i] == lower) return static_cast<int32_t>(i);
  return -1;
}

int32_t TVBClass::FindField(const std::string& lower) const {
  for (size_t i = 0; i < Fields.size(); ++i)
    if (Fields[i].Name == lower) return static_cast<int32_t>(i);
  return -1;
}

// Member names are lowered at each comparison, unlike locals and fields. Property Let and Property
// Set never match here, so a property that can only be written gives null.
TVBProcedure* TVBClass::FindGet(const std::string& lower) const {
  for (const auto& m : Members)
    if ((m->Kind == TVBProcKind::Sub || m->Kind == TVBProcKind::Function || m->Kind == TVBProcKind::PropertyGet) &&
        LowerCase(m->Name) == lower)
      return m.get();
  return nullptr;
}

TVBProcedure* TVBClass::FindPut(const std::string& lower, bool set) const {
  const TVBProcKind kind = set ? TVBProcKind::PropertySet : TVBProcKind::PropertyLet;
  for (const auto& m : Members)
    if (m->Kind == kind && LowerCase(m->Name) == lower) return m.get();
  return nullptr;
}

} // namespace Orvel::VBScript
