#pragma once
// The one entry point that expands a text for a project and a variable namespace: variable and
// expression references between percent signs or as "$(…)". Every call builds its own resolver
// and engine (and the root descriptor once a reference looks among the root's members); nothing
// survives between two calls but what the variables hold.
#include <memory>
#include <string>

#include "Core/Kennet/Orvel.Kennet.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

struct IKWProject;

struct IExpressionExpanderOptions : virtual IInterface {
  ORVEL_INTERFACE(IExpressionExpanderOptions);
  ~IExpressionExpanderOptions() override;
  virtual bool GetIgnoreDollarExpressions() const = 0;
  virtual void SetIgnoreDollarExpressions(bool value) = 0;
  virtual bool GetIgnorePercentExpressions() const = 0;
  virtual void SetIgnorePercentExpressions(bool value) = 0;
};

class TExpressionExpanderOptions : public TIgnoreExpressionOptions<IExpressionExpanderOptions> {
public:
  ~TExpressionExpanderOptions() override;
};

// Every form but ExpandExpressionDefault needs a namespace ("Need a variable namespace"). A
// failed expansion raises EInvalidExpressionException when throwIfNotParsable is set; otherwise
// the result is what evaluation got to (an unknown variable reads as its name).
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
  static std::shared_ptr<IExpressionExpanderOptions> CreateOptions();
  static std::string ExpandExpressionWithOptions(const std::shared_ptr<IExpressionExpanderOptions>& options,
                                                 const std::shared_ptr<IKWProject>& project,
                                                 const std::shared_ptr<IVariableNameSpace>& ns, const std::string& text,
                                                 bool throwIfNotParsable);
};

} // namespace Orvel
