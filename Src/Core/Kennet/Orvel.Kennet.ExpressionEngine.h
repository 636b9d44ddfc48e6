#pragma once
// Expands a text: parses its references, evaluates each to a value descriptor, expands the texts
// of string variables again under the recursion guard and joins the pieces.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Kennet/Orvel.Kennet.Interfaces.h"
#include "Core/Kennet/Orvel.Kennet.Parser.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"

namespace Orvel {

class TExpressionEngineOptions : public TIgnoreExpressionOptions<IExpressionEngineOptions> {
public:
  ~TExpressionEngineOptions() override;
};

class TExpressionEngine : public TWeakReferencedObject, public virtual IExpressionEngine {
public:
  TExpressionEngine(std::shared_ptr<IExpressionEngineOptions> options, std::shared_ptr<IObjectTypeResolver> resolver,
                    std::shared_ptr<IVariableNameSpace> variableNamespace, std::shared_ptr<IRootDescriptor> rootDescriptor,
                    std::shared_ptr<IVariableAntiRecursion> antiRecursion, bool maskPasswordVars);
  ~TExpressionEngine() override;

  bool TryExpand(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                 std::shared_ptr<IDescriptor>& descriptor, std::string& errorMessage) override;
  bool TryExpandDefaults(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                         std::shared_ptr<IDescriptor>& descriptor, std::string& errorMessage) override;
  std::shared_ptr<IDescriptor> ExpandExpression(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                                bool throwIfNotParsable) override;
  std::shared_ptr<IDescriptor> ExpandExpressionDefaults(std::string_view text,
                                                        const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                                        bool throwIfNotParsable) override;
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() const override { return FVariableNameSpace; }
  void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& nameSpace) override { FVariableNameSpace = nameSpace; }
  void PushState() override;
  void PopState() override;
  // For an engine whose resolver is the expander's own (TKennetResolver::ForProject over this
  // engine's namespace, masking as this engine does): a reference that names a variable alone is
  // then found in the namespace as that resolver finds it, and only the other references of a
  // text are parsed, each alone. A text with anything the parser would report is parsed whole.
  void SetLooksUpPlainReferences(bool value) { FLooksUpPlainReferences = value; }

  // The variable-expander callback handed to the variables this engine reads: expands `value`
  // with a parser of its own, against this engine's namespace (the namespace argument is not
  // used). An empty text without a descriptor.
  std::string Expand(bool useDefaults, const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                     IVariableAntiRecursion& antiRecursion, const std::string& value, bool raiseExceptions);
  // The callback bound to this engine.
  TVariableExpanderFunc ExpanderFunc();
  // Expands a variable; when it is already being expanded here, the variable it overrides in an
  // enclosing namespace is expanded instead (an empty text without one).
  std::shared_ptr<IDescriptor> ExpandVariable(const std::shared_ptr<IVariable>& variable,
                                              const std::shared_ptr<IVariableAntiRecursion>& antiRecursion);
  std::shared_ptr<IDescriptor> GetVariableValue(const std::shared_ptr<IVariable>& variable,
                                                const std::shared_ptr<IVariableAntiRecursion>& antiRecursion, bool useDefault,
                                                bool expand);
  bool InternalTryExpand(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                         std::string& errorMessage, std::shared_ptr<IDescriptor>& descriptor);
  // As ExpandExpression raising, with a plain exception.
  std::shared_ptr<IDescriptor> InternalExpandExpression(std::string_view text,
                                                        const std::shared_ptr<IVariableAntiRecursion>& antiRecursion);

private:
  using TNode = std::shared_ptr<IASTNode<TKennetASTNodeType>>;
  struct TTextOut {
    std::string Text;
    bool Taken = false;
  };
  // As GetVariableValue; with `out`, a text descriptor of the variable's own text is handed over
  // as its text instead (a caller joining pieces wants nothing else of it).
  std::shared_ptr<IDescriptor> VariableValue(const std::shared_ptr<IVariable>& variable,
                                             const std::shared_ptr<IVariableAntiRecursion>& antiRecursion, bool useDefault,
                                             bool expand, TTextOut* out);
  // The parser of the current state, made when a text first needs a parse: most texts and
  // values are expanded without one.
  TKennetParser& Parser();
  // Whether a text may hold a reference under the current state's options.
  bool MayHoldReferences(std::string_view text) const {
    return TKennetParser::MayHoldReferences(text, FIgnoreDollar, FIgnorePercent);
  }
  // Parses a text that may hold references and joins its pieces (one piece stays as it is); the
  // parse errors are added to the message.
  // The member (a function or a value) that "name.member" reads, resolved as the parser resolves
  // that reference; nothing when the names stand for anything else.
  std::shared_ptr<IDescriptor> ResolveCall(std::string_view name, std::string_view member);
  bool TryValueOfReferences(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                            std::shared_ptr<IDescriptor>& value);
  std::shared_ptr<IDescriptor> ValueOfText(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                           std::string& errorMessage);
  void SetFunctionParameters(const TNode& node, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion);
  std::shared_ptr<IDescriptor> ValueOfVariableReference(const TNode& node, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion);
  std::shared_ptr<IDescriptor> ValueOfObjectReference(const TNode& node, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion);
  std::shared_ptr<IDescriptor> ValueOfParameter(const TNode& node, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion);
  std::shared_ptr<IDescriptor> ValueOfPiece(const TNode& node, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion);

  std::shared_ptr<IExpressionEngineOptions> FOptions;
  struct TParserState {
    std::shared_ptr<TKennetParser> Parser;
    bool IgnorePercent;
  };
  std::vector<TParserState> FParserStack;
  std::shared_ptr<IObjectTypeResolver> FResolver;
  std::shared_ptr<TKennetParser> FParser; // null until Parser() makes it
  bool FIgnoreDollar = false;
  bool FIgnorePercent = false; // only the outermost state takes the option's
  std::shared_ptr<IRootDescriptor> FRootDescriptor;
  std::shared_ptr<IVariableNameSpace> FVariableNameSpace;
  std::vector<std::shared_ptr<IVariable>> FExpandedVariables;
  bool FDefaults = false;
  std::shared_ptr<IVariableAntiRecursion> FAntiRecursion;
  bool FMaskPasswordVars;
  bool FLooksUpPlainReferences = false;
  TVariableExpanderFunc FExpander; // ExpanderFunc(), made once for every variable read
};

} // namespace Orvel
