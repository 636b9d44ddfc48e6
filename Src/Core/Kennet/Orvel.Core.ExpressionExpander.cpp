#include "Core/Kennet/Orvel.Core.ExpressionExpander.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"

namespace Orvel {

// Until the expression engine is in, texts are taken as they are.
std::string TExpressionExpander::ExpandExpression(const std::shared_ptr<IKWProject>& project,
                                                  const std::shared_ptr<IVariableNameSpace>& ns, const std::string& text,
                                                  bool throwIfNotParsable) {
  TVariableAntiRecursion guard;
  return ExpandExpression(project, ns, guard, text, throwIfNotParsable);
}

std::string TExpressionExpander::ExpandExpression(const std::shared_ptr<IKWProject>&, const std::shared_ptr<IVariableNameSpace>& ns,
                                                  IVariableAntiRecursion&, const std::string& text, bool) {
  ORVEL_ASSERT(ns != nullptr, "Need a variable namespace");
  return text;
}

std::string TExpressionExpander::ExpandExpressionDefault(const std::shared_ptr<IKWProject>& project,
                                                         const std::shared_ptr<IVariableNameSpace>& ns, const std::string& text,
                                                         bool throwIfNotParsable) {
  TVariableAntiRecursion guard;
  return ExpandExpressionDefault(project, ns, guard, text, throwIfNotParsable);
}

std::string TExpressionExpander::ExpandExpressionDefault(const std::shared_ptr<IKWProject>&, const std::shared_ptr<IVariableNameSpace>&,
                                                         IVariableAntiRecursion&, const std::string& text, bool) {
  return text;
}

std::string TExpressionExpander::SafeExpandExpression(const std::shared_ptr<IKWProject>& project,
                                                      const std::shared_ptr<IVariableNameSpace>& ns, const std::string& text,
                                                      bool throwIfNotParsable) {
  TVariableAntiRecursion guard;
  return SafeExpandExpression(project, ns, guard, text, throwIfNotParsable);
}

std::string TExpressionExpander::SafeExpandExpression(const std::shared_ptr<IKWProject>&,
                                                      const std::shared_ptr<IVariableNameSpace>& ns, IVariableAntiRecursion&,
                                                      const std::string& text, bool) {
  ORVEL_ASSERT(ns != nullptr, "Need a variable namespace");
  return text;
}

} // namespace Orvel
