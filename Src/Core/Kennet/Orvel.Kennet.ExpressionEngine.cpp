#include "Core/Kennet/Orvel.Kennet.ExpressionEngine.h"

#include <algorithm>

#include "Core/Kennet/Orvel.Kennet.Descriptor.Values.h"
#include "Core/Messaging/Orvel.Core.Messaging.Secrets.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"
#include "Core/Variables/Orvel.Core.Variables.Exceptions.h"

namespace Orvel {

using N = TKennetASTNodeType;

namespace {

std::shared_ptr<IDescriptor> Text(std::string value) { return std::make_shared<TTextDescriptor>(std::move(value)); }

// The part of the text between two byte offsets, clamped to the text (a missing end runs to the
// end of the text).
std::string_view Slice(std::string_view text, int64_t from, int64_t to) {
  const int64_t size = static_cast<int64_t>(text.size());
  from = std::clamp<int64_t>(from, 0, size);
  to = to < 0 ? size : std::clamp<int64_t>(to, from, size);
  return text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

void AddPlainText(std::string_view text, int64_t from, int64_t to, TExpressionEngine::TDescriptorList& list) {
  if (auto piece = Slice(text, from, to); !piece.empty()) list.push_back(Text(std::string(piece)));
}

std::string SourceText(std::string_view text, const std::shared_ptr<IASTNode<N>>& node) {
  return std::string(Slice(text, node->GetStartTextPosition().GetByteOffset(), node->GetEndTextPosition().GetByteOffset()));
}

// How a variable's value is shown: the kind its type, or for a variant its value, stands for.
enum class TValueKind { None, Integer, Double, DateTime, Boolean, Password, String };

TValueKind KindOf(IVariable& variable) {
  switch (variable.GetVariableType()) {
    case btString: return TValueKind::String;
    case btInteger: return TValueKind::Integer;
    case btDouble: return TValueKind::Double;
    case btDateTime: return TValueKind::DateTime;
    case btBoolean: return TValueKind::Boolean;
    case btPassword: return TValueKind::Password;
    case btVariant: break;
  }
  if (!variable.CanConvertToString()) return TValueKind::None;
  switch (variable.GetVariantType()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64: return TValueKind::Integer;
    case varSingle:
    case varDouble:
    case varCurrency: return TValueKind::Double;
    case varDate: return TValueKind::DateTime;
    case varOleStr:
    case varString:
    case varUString: return TValueKind::String;
    case varBoolean: return TValueKind::Boolean;
    default: return TValueKind::None;
  }
}

struct TFlagScope {
  bool& Flag;
  bool Saved;
  TFlagScope(bool& flag, bool value) : Flag(flag), Saved(flag) { Flag = value; }
  ~TFlagScope() { Flag = Saved; }
};

} // namespace

TExpressionEngineOptions::~TExpressionEngineOptions() = default;

TExpressionEngine::TExpressionEngine(std::shared_ptr<IExpressionEngineOptions> options, std::shared_ptr<IObjectTypeResolver> resolver,
                                     std::shared_ptr<IVariableNameSpace> variableNamespace,
                                     std::shared_ptr<IRootDescriptor> rootDescriptor,
                                     std::shared_ptr<IVariableAntiRecursion> antiRecursion, bool maskPasswordVars)
    : FOptions(std::move(options)), FResolver(std::move(resolver)), FRootDescriptor(std::move(rootDescriptor)),
      FVariableNameSpace(std::move(variableNamespace)), FAntiRecursion(std::move(antiRecursion)),
      FMaskPasswordVars(maskPasswordVars) {
  FParser = NewParser(true);
}

TExpressionEngine::~TExpressionEngine() = default;

std::shared_ptr<TKennetParser> TExpressionEngine::NewParser(bool copyPercentFlag) const {
  auto options = std::make_shared<TKennetParserOptions>();
  if (FOptions) {
    options->SetIgnoreDollarExpressions(FOptions->GetIgnoreDollarExpressions());
    if (copyPercentFlag) options->SetIgnorePercentExpressions(FOptions->GetIgnorePercentExpressions());
  }
  return std::make_shared<TKennetParser>(std::move(options), FResolver, FAntiRecursion);
}

void TExpressionEngine::PushState() {
  if (FParser) FParserStack.push_back(FParser);
  FParser = NewParser(false);
}

void TExpressionEngine::PopState() {
  if (FParserStack.empty()) return;
  FParser = std::move(FParserStack.back());
  FParserStack.pop_back();
}

bool TExpressionEngine::TryExpand(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                  std::shared_ptr<IDescriptor>& descriptor, std::string& errorMessage) {
  return InternalTryExpand(text, antiRecursion, errorMessage, descriptor);
}

bool TExpressionEngine::TryExpandDefaults(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                          std::shared_ptr<IDescriptor>& descriptor, std::string& errorMessage) {
  TFlagScope defaults(FDefaults, true);
  return InternalTryExpand(text, antiRecursion, errorMessage, descriptor);
}

std::shared_ptr<IDescriptor> TExpressionEngine::ExpandExpression(std::string_view text,
                                                                 const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                                                 bool throwIfNotParsable) {
  std::shared_ptr<IDescriptor> descriptor;
  std::string message;
  if (!InternalTryExpand(text, antiRecursion, message, descriptor) && throwIfNotParsable)
    throw EInvalidExpressionException(message);
  return descriptor;
}

std::shared_ptr<IDescriptor> TExpressionEngine::ExpandExpressionDefaults(std::string_view text,
                                                                         const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                                                         bool throwIfNotParsable) {
  TFlagScope defaults(FDefaults, true);
  return ExpandExpression(text, antiRecursion, throwIfNotParsable);
}

std::shared_ptr<IDescriptor> TExpressionEngine::InternalExpandExpression(std::string_view text,
                                                                         const std::shared_ptr<IVariableAntiRecursion>& antiRecursion) {
  std::shared_ptr<IDescriptor> descriptor;
  std::string message;
  if (!InternalTryExpand(text, antiRecursion, message, descriptor)) throw Exception(message);
  return descriptor;
}

bool TExpressionEngine::InternalTryExpand(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                          std::string& errorMessage, std::shared_ptr<IDescriptor>& descriptor) {
  errorMessage.clear();
  if (text.empty()) {
    descriptor = Text(std::string());
    return true;
  }
  try {
    TDescriptorList list;
    GetDescriptorsIn(text, antiRecursion, list, errorMessage);
    descriptor = list.empty() ? Text(std::string(text)) : CoerceToSame(list);
  } catch (const Exception& e) {
    errorMessage = e.Message();
    return false;
  }
  return errorMessage.empty();
}

std::string TExpressionEngine::Expand(bool useDefaults, const std::shared_ptr<IVariableNameSpace>&,
                                      IVariableAntiRecursion& antiRecursion, const std::string& value, bool raiseExceptions) {
  PushState();
  struct TPop {
    TExpressionEngine& Engine;
    ~TPop() { Engine.PopState(); }
  } pop{*this};
  auto guard = BorrowAntiRecursion(antiRecursion);
  auto descriptor = useDefaults ? ExpandExpressionDefaults(value, guard, raiseExceptions)
                                : ExpandExpression(value, guard, raiseExceptions);
  return descriptor ? descriptor->ToString() : std::string();
}

TVariableExpanderFunc TExpressionEngine::ExpanderFunc() {
  return [this](bool useDefaults, const std::shared_ptr<IVariableNameSpace>& ns, IVariableAntiRecursion& guard,
                const std::string& value, bool raise) { return Expand(useDefaults, ns, guard, value, raise); };
}

std::shared_ptr<IDescriptor> TExpressionEngine::ExpandVariable(const std::shared_ptr<IVariable>& variable,
                                                               const std::shared_ptr<IVariableAntiRecursion>& antiRecursion) {
  std::shared_ptr<IVariable> target = variable;
  if (std::find(FExpandedVariables.begin(), FExpandedVariables.end(), variable) != FExpandedVariables.end()) {
    std::shared_ptr<IVariable> overridden;
    if (!FVariableNameSpace || !FVariableNameSpace->TryFindOverridden(variable, overridden) || !overridden)
      return Text(std::string());
    target = overridden;
  }
  FExpandedVariables.push_back(target);
  struct TRemove {
    std::vector<std::shared_ptr<IVariable>>& List;
    ~TRemove() { List.pop_back(); }
  } remove{FExpandedVariables};
  return GetVariableValue(target, antiRecursion, false, true);
}

std::shared_ptr<IDescriptor> TExpressionEngine::GetVariableValue(const std::shared_ptr<IVariable>& variable,
                                                                 const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                                                 bool useDefault, bool expand) {
  const bool defaults = useDefault || FDefaults;
  auto expander = ExpanderFunc();
  auto value = [&] { return variable->GetAsVariant(expander, *antiRecursion, true); };
  const std::string format = variable->GetFormatString();
  switch (KindOf(*variable)) {
    case TValueKind::None: return Text(std::string());
    case TValueKind::Integer: {
      Variant v = value();
      if (!format.empty()) return Text(Format(format, {static_cast<long long>(v.AsInt64())}));
      return std::make_shared<TIntegerDescriptor>(v.AsInt64());
    }
    case TValueKind::Double: {
      Variant v = value();
      if (!format.empty()) return Text(Format(format, {v.AsDouble()}));
      return std::make_shared<TNumericDescriptor>(v.AsDouble());
    }
    case TValueKind::DateTime: {
      Variant v = value();
      if (!format.empty()) return Text(FormatDateTime(format, v.AsDateTime()));
      return std::make_shared<TDateTimeDescriptor>(v.AsDateTime());
    }
    case TValueKind::Boolean: return std::make_shared<TBooleanDescriptor>(value().AsBoolean());
    case TValueKind::Password:
      // A password is a literal: its text is never expanded again, so a "%" in a secret stays as
      // written and never ends up quoted in an expansion error.
      if (FMaskPasswordVars) return Text("*****");
      {
        // Handed out in the clear: from now on every message of the build masks it.
        std::string secret = defaults ? variable->GetDefaultValue() : variable->GetAsString(expander, *antiRecursion, true);
        TBuildSecrets::Add(secret);
        return Text(std::move(secret));
      }
    case TValueKind::String: break;
  }
  auto ownText = [&] { return defaults ? variable->GetDefaultValue() : variable->GetAsString(expander, *antiRecursion, true); };
  if (!expand) return Text(ownText());
  const bool guarded = !variable->GetIsMacro();
  const std::string key = LowerCase(variable->GetFullName());
  if (guarded && !antiRecursion->TryPushVariable(key))
    throw EVariableRecursionException("Recursive Variable reference found : " + variable->GetName());
  std::shared_ptr<IDescriptor> result;
  try {
    result = InternalExpandExpression(ownText(), antiRecursion);
  } catch (...) {
    if (guarded) antiRecursion->TryPopVariable(key);
    throw;
  }
  if (guarded && !antiRecursion->TryPopVariable(key))
    throw EVariableRecursionException("Recursion protection failed : " + variable->GetName());
  return result;
}

void TExpressionEngine::GetDescriptorsIn(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                         TDescriptorList& list, std::string& errorMessage) {
  // The parse result keeps the tree alive while nested expansions use the same parser.
  auto parser = FParser;
  auto result = parser->Parse(text);
  const auto& errors = result->Errors();
  for (int i = 0; i < errors.Count(); ++i) {
    if (!errorMessage.empty()) errorMessage += "|";
    errorMessage += errors.Items(i)->ErrorDescription();
  }
  const auto& source = result->GetAST();
  if (!source || source->GetChildNodeCount() == 0) return;
  int64_t at = 0;
  for (const auto& child : source->GetChildNodes()) {
    AddPlainText(text, at, child->GetStartTextPosition().GetByteOffset(), list);
    at = child->GetEndTextPosition().GetByteOffset();
    auto kennet = std::dynamic_pointer_cast<IASTKennetNode>(child);
    if (kennet && kennet->GetIsInvalid()) {
      list.push_back(Text(SourceText(text, child)));
      continue;
    }
    switch (child->GetNodeType()) {
      case N::VariableExpression: list.push_back(ValueOfVariableReference(child, antiRecursion)); break;
      case N::ObjectExpression: list.push_back(ValueOfObjectReference(child, antiRecursion)); break;
      case N::Escaped:
        list.push_back(Text(std::dynamic_pointer_cast<IASTEscapedNode>(child)->GetUnEscapedValue()));
        break;
      default: list.push_back(Text(SourceText(text, child))); break;
    }
  }
  AddPlainText(text, at, -1, list);
}

std::shared_ptr<IDescriptor> TExpressionEngine::CoerceToSame(TDescriptorList& list) {
  if (list.size() == 1) return list.front();
  std::string joined;
  for (const auto& d : list)
    if (d) joined += d->ToString();
  return Text(std::move(joined));
}

void TExpressionEngine::SetFunctionParameters(const TNode& node, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion) {
  if (node->GetChildNodeCount() == 0) return;
  for (const auto& child : node->GetChildNodes()) {
    if (child->GetNodeType() != N::FunctionExpression) continue;
    auto function = std::dynamic_pointer_cast<IASTFunctionExpressionNode>(child);
    std::vector<std::string> parameters;
    if (child->GetChildNodeCount() > 0)
      for (const auto& parameter : child->GetChildNodes()) {
        if (parameter->GetNodeType() != N::Parameter) continue;
        auto value = ValueOfParameter(parameter, antiRecursion);
        if (!value) break;
        parameters.push_back(value->ToString());
      }
    if (auto f = std::dynamic_pointer_cast<IFunctionDescriptor>(function->GetDescriptor())) f->SetParameters(std::move(parameters));
  }
}

std::shared_ptr<IDescriptor> TExpressionEngine::ValueOfVariableReference(const TNode& node,
                                                                         const std::shared_ptr<IVariableAntiRecursion>& antiRecursion) {
  SetFunctionParameters(node, antiRecursion);
  if (node->GetChildNodeCount() == 0) return Text(std::string());
  auto expression = std::dynamic_pointer_cast<IASTVariableExpressionNode>(node);
  const auto& last = node->GetChildNodes().Last();
  switch (last->GetNodeType()) {
    case N::VariableName: {
      if (const auto& variable = expression->GetVariable()) {
        auto vd = std::dynamic_pointer_cast<IVariableDescriptor>(expression->GetDescriptor());
        return GetVariableValue(variable, antiRecursion, vd && vd->GetUseDefault(), expression->GetExpandExpression());
      }
      return Text(std::dynamic_pointer_cast<IASTNameNode>(last)->GetName());
    }
    case N::FunctionExpression: return std::dynamic_pointer_cast<IASTFunctionExpressionNode>(last)->GetDescriptor();
    default: return Text(std::string());
  }
}

std::shared_ptr<IDescriptor> TExpressionEngine::ValueOfObjectReference(const TNode& node,
                                                                       const std::shared_ptr<IVariableAntiRecursion>& antiRecursion) {
  SetFunctionParameters(node, antiRecursion);
  if (node->GetChildNodeCount() > 0) {
    const auto& last = node->GetChildNodes().Last();
    switch (last->GetNodeType()) {
      case N::ObjectName: return std::dynamic_pointer_cast<IASTObjectNameNode>(last)->GetDescriptor();
      case N::ObjectProperty: return std::dynamic_pointer_cast<IASTObjectPropertyNode>(last)->GetDescriptor();
      case N::FunctionExpression: return std::dynamic_pointer_cast<IASTFunctionExpressionNode>(last)->GetDescriptor();
      default: break;
    }
  }
  throw Exception("Unknown node type passed to GetValueOf IASTObjectExpressionNode.");
}

std::shared_ptr<IDescriptor> TExpressionEngine::ValueOfPiece(const TNode& node,
                                                             const std::shared_ptr<IVariableAntiRecursion>& antiRecursion) {
  switch (node->GetNodeType()) {
    case N::ObjectExpression: return ValueOfObjectReference(node, antiRecursion);
    case N::VariableExpression: return ValueOfVariableReference(node, antiRecursion);
    case N::ObjectName: return std::dynamic_pointer_cast<IASTObjectNameNode>(node)->GetDescriptor();
    case N::ObjectProperty: return std::dynamic_pointer_cast<IASTObjectPropertyNode>(node)->GetDescriptor();
    case N::FunctionExpression: return std::dynamic_pointer_cast<IASTFunctionExpressionNode>(node)->GetDescriptor();
    case N::Literal:
    case N::SingleQuotedText:
    case N::DoubleQuotedText: return Text(std::dynamic_pointer_cast<IASTLiteralNode>(node)->GetStringLiteral());
    default: throw Exception("Unknown node type passed to GetValueOf IASTFunctionParameterNode.");
  }
}

// An argument made of several pieces (a literal followed by a reference, say) is their joined
// text; one piece keeps its own descriptor.
std::shared_ptr<IDescriptor> TExpressionEngine::ValueOfParameter(const TNode& node,
                                                                 const std::shared_ptr<IVariableAntiRecursion>& antiRecursion) {
  SetFunctionParameters(node, antiRecursion);
  if (node->GetChildNodeCount() == 0) return nullptr;
  TDescriptorList pieces;
  for (const auto& piece : node->GetChildNodes()) {
    auto value = ValueOfPiece(piece, antiRecursion);
    if (!value) return nullptr;
    pieces.push_back(std::move(value));
  }
  return CoerceToSame(pieces);
}

} // namespace Orvel
