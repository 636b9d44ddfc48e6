#pragma once
// The parser of the reference language. A text is plain text with references in it, written
// between percent signs ('%Name%') or as '$(Name)'; '%%' and '$$(' stand for '%' and '$('. A
// reference names a variable ('%A%', '%!A%' to use its value unexpanded), a variable of a
// namespace ('%NS.A%') or a member chain of an object ('%KW.Name%'), and may call functions of
// the value with arguments ('%S.SubString(2,3)%'). Names are placed through the resolver while
// parsing, so the tree carries what each name turned out to be.
//
// Errors are collected in the result, never raised: after an error the parser skips to the
// reference's closing token, and the rest of the text is not examined unless that token ended
// the text. A text with nothing that can start a reference is not tokenised at all.
#include <memory>
#include <string>
#include <string_view>

#include "Core/Kennet/Orvel.Kennet.AST.h"
#include "Core/Kennet/Orvel.Kennet.Interfaces.h"
#include "Core/Kennet/Orvel.Kennet.Lexer.h"
#include "Core/Parsing/Orvel.Parsing.BaseParser.h"

namespace Orvel {

extern template class TParseError<TKennetParserErrorType>;
extern template class TParseErrors<TKennetParserErrorType>;
extern template class TParseResult<TKennetASTNodeType, TKennetParserErrorType>;
extern template class TBaseParser<TTokenKind, TKennetASTNodeType, TKennetParserErrorType>;

using IKennetParseData = IParseData<TKennetASTNodeType, TKennetParserErrorType>;
using IKennetParseError = IParseError<TKennetParserErrorType>;

struct IKennetParserOptions : virtual IInterface {
  ORVEL_INTERFACE(IKennetParserOptions);
  ~IKennetParserOptions() override;
  virtual bool GetIgnoreDollarExpressions() const = 0;
  virtual void SetIgnoreDollarExpressions(bool value) = 0;
  virtual bool GetIgnorePercentExpressions() const = 0;
  virtual void SetIgnorePercentExpressions(bool value) = 0;
};

class TKennetParserOptions : public TIgnoreExpressionOptions<IKennetParserOptions> {
public:
  ~TKennetParserOptions() override;
};

class TKennetParser : public TBaseParser<TTokenKind, TKennetASTNodeType, TKennetParserErrorType> {
public:
  using TBase = TBaseParser<TTokenKind, TKennetASTNodeType, TKennetParserErrorType>;
  using TNode = std::shared_ptr<IASTKennetNode>;
  // References nested inside arguments deeper than this are an error (TooDeeplyNested).
  static constexpr int kMaxNesting = 64;

  // No options means both kinds of reference are read.
  TKennetParser(std::shared_ptr<IKennetParserOptions> options, std::shared_ptr<IObjectTypeResolver> resolver,
                std::shared_ptr<IVariableAntiRecursion> antiRecursion);
  ~TKennetParser() override;

  using TBase::Parse;
  TParseDataPtr Parse(std::string_view text) override;
  // Parses only the reference that starts at the byte offset (at a "%" or "$(" that is not an
  // escape), resolving its names as the parse of the whole text does; the source node holds it
  // alone. Positions count from the reference, and error messages lack the text before it, so a
  // caller that needs them parses the whole text.
  TParseDataPtr ParseReference(std::string_view text, size_t byteOffset);

  // True when something in the text (up to a NUL, where reading stops) can start a reference or
  // an escape: a "%" or a "$(". A text without one parses to a source node without children.
  static bool MayHoldReferences(std::string_view text, bool ignoreDollarExpressions, bool ignorePercentExpressions);

  std::string GetErrorString(TKennetParserErrorType kind, std::string_view text1, std::string_view text2) const override;
  // The node of a kind starting at the position; name, literal and escaped nodes take the current
  // token's text. Nothing for the kinds without a class; "Unknown node type passed to
  // TKennetParser." for kinds past Escaped.
  TNode CreateNode(TKennetASTNodeType kind, const TTextPosition& position);

  const std::shared_ptr<IKennetParserOptions>& GetOptions() const { return FOptions; }

protected:
  std::shared_ptr<ILexer<TTokenKind>> CreateLexer(const std::shared_ptr<ITextReader>& reader) override;
  void DoParse(IKennetParseData& parseData) override;

private:
  // How a rule inside a reference ended: go on, the reference is over after an error (at its closing
  // token), or the reference failed.
  enum class TRule { Ok, Done, Failed };
  using TNodeBasePtr = std::shared_ptr<TKennetASTNodeBase>;

  void ParseSource();
  void ParseOneReference();
  // As AdvanceToNext until a reference or a line end is current, in one scan of the text.
  bool SkipPlainText(bool percent, bool dollar);
  bool PercentRule(const TNodeBasePtr& parent);
  bool DollarRule(const TNodeBasePtr& parent);
  bool Reference(const TNodeBasePtr& parent, TTokenKind closing, const TTextPosition& start);
  bool ExpressionRule(const TNodeBasePtr& parent, TTokenKind closing, const TTextPosition& start);
  bool ObjectForm(const TNodeBasePtr& parent, TTokenKind closing, const TTextPosition& start,
                  std::shared_ptr<IDescriptor> descriptor);
  TRule ObjectMembers(const TNodeBasePtr& expression, TTokenKind closing);
  // Adds the member at the current token (resolved as `kind`) to the expression; with
  // `emptyArguments`, a member that is not a function may be followed by an empty argument list.
  TRule MemberNode(const TNodeBasePtr& expression, TKennetASTNodeType kind, std::shared_ptr<IDescriptor> descriptor,
                   bool emptyArguments);
  bool NamespaceForm(const TNodeBasePtr& parent, TTokenKind closing, const TTextPosition& start);
  bool VariableForm(const TNodeBasePtr& parent, TTokenKind closing, const TTextPosition& start, bool resolved,
                    std::shared_ptr<IDescriptor> descriptor, bool expand);
  TRule VariableTail(const std::shared_ptr<TVariableExpressionNode>& expression, TTokenKind closing, bool resolved,
                     std::shared_ptr<IDescriptor> descriptor, bool inNamespace);
  TRule ParameterList(const TNodeBasePtr& function);
  TRule Parameter(const TNodeBasePtr& parameter, TTokenKind closer);
  TRule QuotedString(const TNodeBasePtr& parameter);
  // Skips to the token before the closing token of the reference being parsed.
  TRule Fail();
  void SkipWhiteSpace();

  bool Resolve(std::string_view name, TKennetASTNodeType& kind, std::shared_ptr<IDescriptor>& descriptor);
  void AttachVariable(TVariableExpressionNode& expression, const std::shared_ptr<IDescriptor>& descriptor,
                      bool inNamespace);
  void AddChild(const TNodeBasePtr& parent, const TNodeBasePtr& child);
  TToken<TTokenKind> PeekSecond();
  const TToken<TTokenKind>& Current() const { return *FCurrentToken; }
  TTextPosition PrevEnd() const;
  TTextPosition CurrentEnd() const;

  std::shared_ptr<TSourceASTNode> FSourceNode;
  TTokenKind FTerminationTokenKind = TTokenKind::tkEOF;
  std::shared_ptr<IObjectTypeResolver> FResolver;
  std::shared_ptr<IVariableAntiRecursion> FAntiRecursion;
  std::shared_ptr<IKennetParserOptions> FOptions;
  // The lexer of the parse under way, as made by CreateLexer.
  TKennetLexer* FKennetLexer = nullptr;
  // Where ParseReference starts; npos for a parse of the whole text.
  size_t FReferenceAt = std::string_view::npos;
  int FDepth = 0;
};

} // namespace Orvel
