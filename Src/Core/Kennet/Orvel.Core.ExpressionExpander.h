#pragma once
// The one entry point that expands a text for a project and a variable namespace: variable and
// expression references between percent signs or as "$(…)".
#include <memory>
#include <string>

#include "Core/Variables/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

struct IKWProject;

class TExpressionExpander {
public:
  static std::string ExpandExpression(const std::shared_ptr<IKWProject>& project, const std::shared_ptr<IVariableNameSpace>& ns,
                                      const std::string& text, bool throwIfNotParsable);
  static std::string ExpandExpression(const std::shared_ptr<IKWProject>& project, const std::shared_ptr<IVariableNameSpace>& ns,
                                      IVariableAntiRecursion& antiRecursion, const std::string& text, bool throwIfNotParsable);
  // With the variables' default values.
  static std::string ExpandExpressionDefault(const std::shared_ptr<IKWProject>& project,
                                             const std::shared_ptr<IVariableNameSpace>& ns, const std::string& text,
                                             bool throwIfNotParsable);
  static std::string ExpandExpressionDefault(const std::shared_ptr<IKWProject>& project,
                                             const std::shared_ptr<IVariableNameSpace>& ns, IVariableAntiRecursion& antiRecursion,
                                             const std::string& text, bool throwIfNotParsable);
  // For texts that are shown or logged: password values read "*****".
  static std::string SafeExpandExpression(const std::shared_ptr<IKWProject>& project,
                                          const std::shared_ptr<IVariableNameSpace>& ns, const std::string& text,
                                          bool throwIfNotParsable);
  static std::string SafeExpandExpression(const std::shared_ptr<IKWProject>& project,
                                          const std::shared_ptr<IVariableNameSpace>& ns, IVariableAntiRecursion& antiRecursion,
                                          const std::string& text, bool throwIfNotParsable);
};

} // namespace Orvel
