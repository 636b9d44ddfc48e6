#include "Core/Kennet/Orvel.Core.ExpressionExpander.h"

#include "Core/Kennet/Orvel.Kennet.Descriptor.Objects.h"
#include "Core/Kennet/Orvel.Kennet.ExpressionEngine.h"
#include "Core/Kennet/Orvel.Kennet.Resolver.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

namespace Orvel {

IExpressionExpanderOptions::~IExpressionExpanderOptions() = default;
TExpressionExpanderOptions::~TExpressionExpanderOptions() = default;

namespace {

enum class TMode { Plain, Defaults };

// A text that holds nothing a reference could start with is its own value: no guard, root or
// engine is needed for it.
bool IsPlain(const std::string& text) { return !TKennetParser::MayHoldReferences(text, false, false); }

std::string Run(TMode mode, const std::shared_ptr<IExpressionEngineOptions>& options, const std::shared_ptr<IKWProject>& project,
                const std::shared_ptr<IVariableNameSpace>& ns, IVariableAntiRecursion& antiRecursion, const std::string& text,
                bool throwIfNotParsable, bool mask) {
  // A text that holds nothing a reference could start with is its own value: no engine needed.
  const bool ignoreDollar = options && options->GetIgnoreDollarExpressions();
  const bool ignorePercent = options && options->GetIgnorePercentExpressions();
  if (!TKennetParser::MayHoldReferences(text, ignoreDollar, ignorePercent)) return text;
  auto resolver = TKennetResolver::ForProject(ns, project, mask);
  // The guard belongs to the caller and outlives the engine.
  auto guard = BorrowAntiRecursion(antiRecursion);
  auto engine = MakeObject<TExpressionEngine>(options, resolver, ns, nullptr, guard, mask);
  engine->SetLooksUpPlainReferences(true);
  auto descriptor = mode == TMode::Defaults ? engine->ExpandExpressionDefaults(text, guard, throwIfNotParsable)
                                            : engine->ExpandExpression(text, guard, throwIfNotParsable);
  return descriptor ? descriptor->ToString() : std::string();
}

} // namespace

std::string TExpressionExpander::ExpandExpression(const std::shared_ptr<IKWProject>& project,
                                                  const std::shared_ptr<IVariableNameSpace>& ns, const std::string& text,
                                                  bool throwIfNotParsable) {
  ORVEL_ASSERT(ns != nullptr, "Need a variable namespace");
  if (IsPlain(text)) return text;
  TVariableAntiRecursion guard;
  return ExpandExpression(project, ns, guard, text, throwIfNotParsable);
}

std::string TExpressionExpander::ExpandExpression(const std::shared_ptr<IKWProject>& project, const std::shared_ptr<IVariableNameSpace>& ns,
                                                  IVariableAntiRecursion& antiRecursion, const std::string& text,
                                                  bool throwIfNotParsable) {
  ORVEL_ASSERT(ns != nullptr, "Need a variable namespace");
  return Run(TMode::Plain, nullptr, project, ns, antiRecursion, text, throwIfNotParsable, false);
}

std::string TExpressionExpander::ExpandExpressionDefault(const std::shared_ptr<IKWProject>& project,
                                                         const std::shared_ptr<IVariableNameSpace>& ns, const std::string& text,
                                                         bool throwIfNotParsable) {
  if (IsPlain(text)) return text;
  TVariableAntiRecursion guard;
  return ExpandExpressionDefault(project, ns, guard, text, throwIfNotParsable);
}

std::string TExpressionExpander::ExpandExpressionDefault(const std::shared_ptr<IKWProject>& project,
                                                         const std::shared_ptr<IVariableNameSpace>& ns,
                                                         IVariableAntiRecursion& antiRecursion, const std::string& text,
                                                         bool throwIfNotParsable) {
  if (text.empty()) return text;
  return Run(TMode::Defaults, nullptr, project, ns, antiRecursion, text, throwIfNotParsable, false);
}

std::string TExpressionExpander::SafeExpandExpression(const std::shared_ptr<IKWProject>& project,
                                                      const std::shared_ptr<IVariableNameSpace>& ns, const std::string& text,
                                                      bool throwIfNotParsable) {
  ORVEL_ASSERT(ns != nullptr, "Need a variable namespace");
  if (IsPlain(text)) return text;
  TVariableAntiRecursion guard;
  return SafeExpandExpression(project, ns, guard, text, throwIfNotParsable);
}

std::string TExpressionExpander::SafeExpandExpression(const std::shared_ptr<IKWProject>& project,
                                                      const std::shared_ptr<IVariableNameSpace>& ns,
                                                      IVariableAntiRecursion& antiRecursion, const std::string& text,
                                                      bool throwIfNotParsable) {
  ORVEL_ASSERT(ns != nullptr, "Need a variable namespace");
  return Run(TMode::Plain, nullptr, project, ns, antiRecursion, text, throwIfNotParsable, true);
}

std::shared_ptr<IExpressionExpanderOptions> TExpressionExpander::CreateOptions() {
  return std::make_shared<TExpressionExpanderOptions>();
}

std::string TExpressionExpander::ExpandExpressionWithOptions(const std::shared_ptr<IExpressionExpanderOptions>& options,
                                                             const std::shared_ptr<IKWProject>& project,
                                                             const std::shared_ptr<IVariableNameSpace>& ns,
                                                             const std::string& text, bool throwIfNotParsable) {
  ORVEL_ASSERT(ns != nullptr, "Need a variable namespace");
  auto engineOptions = std::make_shared<TExpressionEngineOptions>();
  if (options) {
    engineOptions->SetIgnoreDollarExpressions(options->GetIgnoreDollarExpressions());
    engineOptions->SetIgnorePercentExpressions(options->GetIgnorePercentExpressions());
  }
  TVariableAntiRecursion guard;
  return Run(TMode::Plain, engineOptions, project, ns, guard, text, throwIfNotParsable, false);
}

namespace {
// Namespaces expand their variables' values through this expander unless a host installs its own.
const bool kDefaultExpanderInstalled = [] {
  SetDefaultNamespaceExpander([](bool defaultMode, const std::shared_ptr<IKWProject>& project,
                                 const std::shared_ptr<IVariableNameSpace>& ns, IVariableAntiRecursion& guard,
                                 const std::string& value, bool raise) {
    return defaultMode ? TExpressionExpander::ExpandExpressionDefault(project, ns, guard, value, raise)
                       : TExpressionExpander::ExpandExpression(project, ns, guard, value, raise);
  });
  // The option pages' texts expand against the system and environment variables.
  TOptionStringExpand::SetExpander([](bool defaultMode, const std::shared_ptr<IVariableNameSpace>& chain,
                                      const std::string& value, bool raise) {
    return defaultMode ? TExpressionExpander::ExpandExpressionDefault(nullptr, chain, value, raise)
                       : TExpressionExpander::ExpandExpression(nullptr, chain, value, raise);
  });
  return true;
}();
} // namespace

} // namespace Orvel
