/*
 * Turns text holding "%...%" and "$(...)" references into a node tree and reports what it cannot
 * read. Parse answers text without references itself; other text goes through the base class to
 * DoParse, as does ParseReference. PercentRule and DollarRule handle signs and escapes, Reference
 * guards the nesting, and ExpressionRule asks the resolver whether to read an object, a namespace
 * or a variable. ParameterList leads back to the two sign rules for nested references. The rules
 * share the current and previous tokens, the resolver's state and FTerminationTokenKind. On
 * success a form rule leaves the closing token current, and the sign rule consumes it.
 */
#include "Core/Kennet/Orvel.Kennet.Parser.h"

#include <cstring>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

template class TParseError<TKennetParserErrorType>;
template class TParseErrors<TKennetParserErrorType>;
template class TParseResult<TKennetASTNodeType, TKennetParserErrorType>;
template class TBaseParser<TTokenKind, TKennetASTNodeType, TKennetParserErrorType>;

IKennetParserOptions::~IKennetParserOptions() = default;
TKennetParserOptions::~TKennetParserOptions() = default;

using K = TTokenKind;
using N = TKennetASTNodeType;
using E = TKennetParserErrorType;

namespace {

// Expects the closing kind of a reference, "%" or ")". Any other kind would read as ")".
std::string_view ClosingText(K closing) { return closing == K::tkPercent ? "%" : ")"; }

bool IsOpener(const TToken<K>& t) { return t.IsKind(K::tkOpenBracket) || t.IsKind(K::tkOpenParenthesis); }

// The lexer ends the text at a NUL, so the shortcuts that do not tokenise must count and search no
// further: "ab", NUL, "%x%" gives "ab". The result is a view into the caller's text.
std::string_view UpToNul(std::string_view text) {
  if (text.empty()) return text;
  const void* nul = std::memchr(text.data(), 0, text.size());
  return nul ? text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data())) : text;
}

// Got("Expected .", "x") gives: Expected . but got "x".
std::string Got(std::string_view head, std::string_view token) {
  std::string s(head);
  s += " but got \"";
  s += token;
  s += "\".";
  return s;
}

} // namespace

TKennetParser::TKennetParser(std::shared_ptr<IKennetParserOptions> options, std::shared_ptr<IObjectTypeResolver> resolver,
                             std::shared_ptr<IVariableAntiRecursion> antiRecursion)
    : FResolver(std::move(resolver)), FAntiRecursion(std::move(antiRecursion)),
      FOptions(options ? std::move(options) : std::make_shared<TKennetParserOptions>()) {
  ORVEL_ASSERT(FResolver, "The reference parser needs a resolver");
}

TKennetParser::~TKennetParser() = default;

// ---- Fast path -----------------------------------------------------------------------------------

bool TKennetParser::MayHoldReferences(std::string_view text, bool ignoreDollarExpressions, bool ignorePercentExpressions) {
  // Most texts hold neither sign: two fast scans answer them without looking for a NUL.
  if (text.empty()) return false;
  // These scans run over the whole text, even past a NUL, so a hit is just a hint that the checks
  // below confirm.
  const bool percent = !ignorePercentExpressions && std::memchr(text.data(), '%', text.size());
  if (!percent && (ignoreDollarExpressions || !std::memchr(text.data(), '$', text.size()))) return false;
  // The sign found may lie after a NUL, where the lexer never gets: "a", NUL, "%" must still count
  // as plain text.
  std::string_view s = UpToNul(text);
  if (s.empty()) return false;
  if (!ignorePercentExpressions && std::memchr(s.data(), '%', s.size())) return true;
  if (!ignoreDollarExpressions) {
    // A "$" matters only right before "(", so "$5" stays plain. "$$(" is caught through its second
    // "$", because the escape needs a node and so a full parse. A lone "%" already counts above,
    // since it has to be reported as an error.
    for (size_t at = s.find('$'); at != std::string_view::npos; at = s.find('$', at + 1))
      if (at + 1 < s.size() && s[at + 1] == '(') return true;
  }
  return false;
}

// The shortcut must give the same tree and range as ParseSource would for text without references,
// so a change to how that rule sets positions has to be repeated here.
TKennetParser::TParseDataPtr TKennetParser::Parse(std::string_view text) {
  if (MayHoldReferences(text, FOptions->GetIgnoreDollarExpressions(), FOptions->GetIgnorePercentExpressions()))
    return TBase::Parse(text);

  // Plain text only: the tree and the ranges a full parse would give, without tokenising.
  std::string_view s = UpToNul(text);
  // Offsets count UTF-16 units while the last value of a position counts bytes. A two-byte letter
  // such as "é" adds 1 to the offset and 2 to the byte count.
  const int32_t units = static_cast<int32_t>(Utf16UnitsOf(s));
  // CR LF is one line end, as are a lone CR and a lone LF.
  int32_t lineEnds = 0;
  if (!s.empty()) {
    for (const char* p = s.data(); (p = static_cast<const char*>(std::memchr(p, '\n', s.data() + s.size() - p))); ++p)
      ++lineEnds;
    // The first loop counted each LF, which covers CR LF, so a CR counts here only when no LF
    // follows. "a", CR LF, "b", CR, "c" gives 1 + 1 = 2. The test for the last character comes
    // first because p[1] would otherwise be read past the end.
    for (const char* p = s.data(); (p = static_cast<const char*>(std::memchr(p, '\r', s.data() + s.size() - p))); ++p)
      if (p + 1 == s.data() + s.size() || p[1] != '\n') ++lineEnds;
  }
  const bool endsWithLineEnd = !s.empty() && (s.back() == '\r' || s.back() == '\n');
  auto source = std::make_shared<TSourceASTNode>();
  TTextPosition start(1, 0, 1, 0);
  source->SetStartTextPosition(start);
  if (s.empty()) {
    source->SetEndTextPosition(start);
  } else {
    int32_t endOffset = units + 1;
    source->SetEndTextPosition(TTextPosition(endOffset, endsWithLineEnd ? 1 : endOffset - 1, 1 + lineEnds,
                                             static_cast<int64_t>(s.size())));
  }
  auto result = std::make_shared<TParseResult<N, E>>();
  result->SetAST(source);
  // The reader stops after a NUL it read, or at the end.
  int32_t after = text.empty() ? 1 : units + (s.size() < text.size() ? 2 : 1);
  // "ab" ends at 3, while "ab" followed by a NUL ends at 4, since the NUL was read as well. An
  // empty text gets the range from -1 to 1.
  result->SetRange(TTextRange(text.empty() ? -1 : 1, after));
  return result;
}

// Goes straight to the base class, without the plain text shortcut of Parse. FReferenceAt is what
// makes DoParse choose ParseOneReference, and the guard sets it back also when parsing throws;
// otherwise the next Parse would read a single reference instead of the whole text.
TKennetParser::TParseDataPtr TKennetParser::ParseReference(std::string_view text, size_t byteOffset) {
  struct TRestore {
    size_t& At;
    ~TRestore() { At = std::string_view::npos; }
  } restore{FReferenceAt};
  FReferenceAt = byteOffset;
  return TBase::Parse(text);
}

// ---- Kit ---------------------------------------------------------------------------------------------

std::shared_ptr<ILexer<K>> TKennetParser::CreateLexer(const std::shared_ptr<ITextReader>& reader) {
  auto lexer = std::make_shared<TKennetLexer>(reader);
  // A plain pointer beside the shared one, for the calls that only this lexer class has. It does
  // not keep the lexer alive, so DoParse clears it on both ways out.
  FKennetLexer = lexer.get();
  return lexer;
}

// text1 is the token or name that was found. text2 is used by just a few kinds, for the expected
// closing token or the invalid characters: with "]" and "%" ExpectedPeriodOrClosingToken gives:
// Expected . or % but got "]". A kind without a case throws, so a new kind needs its message here.
std::string TKennetParser::GetErrorString(E kind, std::string_view text1, std::string_view text2) const {
  switch (kind) {
    case E::ExpectedPercent: return Got("Expected % or . or (", text1);
    case E::ExpectedCommaOrOpenParen: return Got("Expected , or (", text1);
    case E::ExpectedCommaOrCloseParen: return Got("Expected , or )", text1);
    case E::ExpectedPeriodOrClosingToken: return Got("Expected . or " + std::string(text2), text1);
    case E::ExpectedOpenParenthesis: return Got("Expected (", text1);
    case E::ExpectedCloseParenthesis: return Got("Expected )", text1);
    case E::ExpectedClosingToken: return Got("Expected " + std::string(text2), text1);
    case E::ExpectedPeriodOrPercentOrOpenBracket: return Got("Expected Period or Percent", text1);
    case E::ExpectedText: return "Expected text but got [" + std::string(text1) + "]";
    case E::ExpectedPeriod: return Got("Expected .", text1);
    case E::EmptyVariableReference: return "Empty Variable Reference.";
    case E::Unclosed: return "Unclosed Variable reference.";
    case E::WhitespaceNotAllowed: return "Whitespace not allowed in variable/object/property names.";
    case E::InvalidChar: return "Invalid Characters(s) - \"" + std::string(text2) + "\".";
    case E::UnexpectedLineEnding: return "Unexpected line ending.";
    case E::UnexpectedEscape: return "Unexpected escape character [" + std::string(text1) + "]";
    case E::UnknownNameSpaceOrObject: return "NameSpace\\Variable \"" + std::string(text1) + "\" does not exist!";
    case E::UnknownVariableOrObject: return "Variable\\Object \"" + std::string(text1) + "\" does not exist!";
    case E::UnknownVariable: return "Variable \"" + std::string(text1) + "\" does not exist!";
    case E::UnknownObject: return "Object \"" + std::string(text1) + "\" does not exist!";
    case E::UnknownProperty: return "Property \"" + std::string(text1) + "\" does not exist!";
    case E::TooDeeplyNested: return Format("References nested more than %d deep.", {kMaxNesting});
  }
  throw Exception(Format("GetErrorString - Undefined error type [%d].", {static_cast<int>(kind)}));
}

// The node's text is taken from the current token, so this has to be called before stepping past
// it. The two collection kinds give null, which a caller must be ready for; an unknown kind
// throws.
TKennetParser::TNode TKennetParser::CreateNode(N kind, const TTextPosition& position) {
  std::string text = FCurrentToken ? std::string(FCurrentToken->Text()) : std::string();
  TNode node;
  switch (kind) {
    case N::Source: node = std::make_shared<TSourceASTNode>(); break;
    case N::ObjectExpression: node = std::make_shared<TObjectExpressionNode>(); break;
    case N::ObjectName: node = std::make_shared<TObjectNameNode>(text); break;
    case N::ObjectProperty: node = std::make_shared<TObjectPropertyNode>(); break;
    case N::CollectionExpression:
    case N::CollectionIndex:
      return nullptr;
    case N::VariableNamespace: node = std::make_shared<TNamespaceNode>(text); break;
    case N::VariableExpression: node = std::make_shared<TVariableExpressionNode>(); break;
    case N::VariableName: node = std::make_shared<TVariableNameNode>(text); break;
    case N::FunctionExpression: node = std::make_shared<TFunctionExpressionNode>(text); break;
    case N::Parameter: node = std::make_shared<TParameterNode>(); break;
    case N::Literal: node = std::make_shared<TLiteralNode>(text); break;
    case N::SingleQuotedText: node = std::make_shared<TQuotedTextNode>(text, '\''); break;
    case N::DoubleQuotedText: node = std::make_shared<TQuotedTextNode>(text, '"'); break;
    case N::Escaped: node = std::make_shared<TEscapedNode>(text); break;
    default:
      throw Exception("Unknown node type passed to TKennetParser.");
  }
  node->SetStartTextPosition(position);
  return node;
}

void TKennetParser::DoParse(IKennetParseData& parseData) {
  // Hands the tree over and drops the parser's own hold on it. It also runs when a rule throws, so
  // the caller keeps the part of the tree built up to then. If the throw came before a source node
  // was made, nothing is stored.
  auto store = [&] {
    if (!FSourceNode) return;
    parseData.SetRange(FSourceNode->GetTextRange());
    parseData.SetAST(FSourceNode);
    FSourceNode.reset();
  };
  try {
    if (FReferenceAt == std::string_view::npos)
      ParseSource();
    else
      ParseOneReference();
  } catch (...) {
    FKennetLexer = nullptr;
    store();
    throw;
  }
  FKennetLexer = nullptr;
  store();
}

// ---- Helpers ---------------------------------------------------------------------------------------

// The end token covers the NUL that ended the text, which belongs to no node.
TTextPosition TKennetParser::CurrentEnd() const {
  return Current().IsKind(K::tkEOF) ? Current().StartPosition() : Current().EndPosition();
}

// The end of the token last stepped over. Rules that have already consumed a closing token use
// this, while those still standing on it use CurrentEnd.
TTextPosition TKennetParser::PrevEnd() const {
  return FPrevToken ? FPrevToken->EndPosition() : Current().StartPosition();
}

void TKennetParser::AddChild(const TNodeBasePtr& parent, const TNodeBasePtr& child) {
  parent->GetChildNodes().Add(child);
  child->SetParentNode(parent);
}

// Gives the token after the next one without moving. Push and Pop must stay paired, on a throw
// too, or the lexer would go on from the wrong place.
TToken<K> TKennetParser::PeekSecond() {
  FLexer->Push();
  try {
    FLexer->Next();
    TToken<K> second = FLexer->Next();
    FLexer->Pop();
    return second;
  } catch (...) {
    FLexer->Pop();
    throw;
  }
}

// `kind` goes in as the kind the caller expects and may come back as another, so callers check it
// even when the name was found. The descriptor is cleared first, so none is left from an earlier
// lookup.
bool TKennetParser::Resolve(std::string_view name, N& kind, std::shared_ptr<IDescriptor>& descriptor) {
  descriptor.reset();
  return FResolver->Resolve(name, std::string_view(), FAntiRecursion, kind, descriptor);
}

// May be called several times for one expression as its name grows; the last call wins. With a
// null descriptor, or one that is not a variable's, the variable is set to null as well.
void TKennetParser::AttachVariable(TVariableExpressionNode& expression, const std::shared_ptr<IDescriptor>& descriptor,
                                   bool inNamespace) {
  expression.SetDescriptor(descriptor);
  IVariableDescriptor* variableDescriptor = descriptor ? descriptor->AsVariableDescriptor() : nullptr;
  std::shared_ptr<IVariable> variable = variableDescriptor ? variableDescriptor->Variable() : nullptr;
  expression.SetVariable(variable);
  // An environment variable named through its namespace reads its default value.
  if (inNamespace && variable && variable->GetVariableScope() == vtEnvironment) variableDescriptor->SetUseDefault(true);
}

void TKennetParser::SkipWhiteSpace() {
  while (Current().IsKind(K::tkWhiteSpace)) AdvanceToNext();
}

// Skips ahead after an error. It tests the token after the current one, so it stops just before
// the next closing token or the end. Done means the token it stands on is itself a closing one,
// and parsing can go on. With X unknown, "%X%" fails on its closing "%", which the end follows,
// and gives Done; "%a b%" stops at "b" and gives Failed.
TKennetParser::TRule TKennetParser::Fail() {
  while (!Current().IsKind(K::tkEOF)) {
    TToken<K> next = LookAheadToken();
    if (next.IsKind(FTerminationTokenKind) || next.IsKind(K::tkEOF)) break;
    AdvanceToNext();
  }
  return Current().IsKind(FTerminationTokenKind) ? TRule::Done : TRule::Failed;
}

// ---- Rules ---------------------------------------------------------------------------------------------

void TKennetParser::ParseSource() {
  FResolver->Reset();
  FLexer->Reset();
  FDepth = 0;
  FSourceNode = std::make_shared<TSourceASTNode>();
  FSourceNode->SetStartTextPosition(FLexer->TextPosition());
  // A sign that is to be ignored matches neither branch below and is passed over like other plain
  // text.
  const bool percent = !FOptions->GetIgnorePercentExpressions();
  const bool dollar = !FOptions->GetIgnoreDollarExpressions();
  AdvanceToNext();
  while (!Current().IsKind(K::tkEOF)) {
    if (percent && Current().IsKind(K::tkPercent)) {
      // A failed reference ends the whole parse: nothing after the place where Fail stopped is
      // read. A reference with an error that Fail could recover from returns true, and the loop
      // goes on.
      if (!PercentRule(FSourceNode)) break;
    } else if (dollar && Current().IsKind(K::tkDollar)) {
      if (!DollarRule(FSourceNode)) break;
    } else if (!SkipPlainText(percent, dollar)) {
      // Reached when the scan had nothing to move over, for example when a "%" follows directly.
      // One ordinary step then keeps the loop moving.
      AdvanceToNext();
    }
  }
  // A parse that stopped at a failed reference ends with the token it stopped at, which the
  // failed reference's node also covers.
  if (!Current().IsKind(K::tkEOF))
    FSourceNode->SetEndTextPosition(CurrentEnd());
  else
    FSourceNode->SetEndTextPosition(FPrevToken ? FPrevToken->EndPosition() : FSourceNode->GetStartTextPosition());
}

void TKennetParser::ParseOneReference() {
  FResolver->Reset();
  FDepth = 0;
  FSourceNode = std::make_shared<TSourceASTNode>();
  // StartAt has to come before the position is read and the first token is taken, since offsets
  // count from the place it sets. It stands in for the lexer's Reset in ParseSource.
  if (!FKennetLexer || !FKennetLexer->StartAt(FReferenceAt)) throw Exception("A reference is parsed from the usual reader only.");
  FSourceNode->SetStartTextPosition(FLexer->TextPosition());
  AdvanceToNext();
  // The ignore options are not asked here, so the reference is read even when its sign is ignored
  // in whole texts; references inside its arguments still obey them. If the text at the offset
  // starts with neither sign, the source node gets no children. The rule's result is not needed,
  // as errors are already reported.
  if (Current().IsKind(K::tkPercent)) PercentRule(FSourceNode);
  else if (Current().IsKind(K::tkDollar)) DollarRule(FSourceNode);
  FSourceNode->SetEndTextPosition(FPrevToken ? FPrevToken->EndPosition() : FSourceNode->GetStartTextPosition());
}

// On false both tokens are left as they were. The flags must match the signs that the loop in
// ParseSource acts on, or the scan would run past a reference.
bool TKennetParser::SkipPlainText(bool percent, bool dollar) {
  TToken<K> last;
  if (!FKennetLexer || !FKennetLexer->SkipPlainText(percent, dollar, last)) return false;
  // What the steps over the plain tokens would leave: the last of them is the previous token.
  FPrevToken = last;
  FCurrentToken = FLexer->Next();
  return true;
}

// Expects the opening "%" as the current token. True means the reference or escape has been
// consumed and the current token is the one after it; false means the caller has to stop.
bool TKennetParser::PercentRule(const TNodeBasePtr& parent) {
  TTextPosition start = Current().StartPosition();
  TToken<K> next = LookAheadToken();
  if (next.IsKind(K::tkPercent)) {
    AdvanceToNext();
    auto escaped = std::make_shared<TEscapedNode>("%");
    escaped->SetStartTextPosition(start);
    // The end is taken while the second "%" is still current, so the node covers both signs
    // although its text is a single "%".
    escaped->SetEndTextPosition(CurrentEnd());
    AddChild(parent, escaped);
    AdvanceToNext();
    return true;
  }
  if (next.IsKind(K::tkEOF)) {
    ReportError(E::EmptyVariableReference);
    return false;
  }
  AdvanceToNext();
  if (!Reference(parent, K::tkPercent, start)) return false;
  if (Current().IsKind(K::tkPercent)) {
    AdvanceToNext();
    return true;
  }
  ReportError(E::ExpectedPercent);
  return false;
}

// "$$(" becomes an escaped "$(", so in "$$(A)" the rest, "A)", is plain text. "$$" before anything
// else is passed over as two plain signs: "$$$(A)" skips two and then reads the reference "$(A)".
// A "$" before any other token is plain too.
bool TKennetParser::DollarRule(const TNodeBasePtr& parent) {
  TTextPosition start = Current().StartPosition();
  TToken<K> next = LookAheadToken();
  if (next.IsKind(K::tkDollar)) {
    // Has to be asked before the step below, because PeekSecond counts from the token that is
    // current now.
    bool escape = PeekSecond().IsKind(K::tkOpenParenthesis);
    AdvanceToNext();
    if (escape) {
      AdvanceToNext();
      auto escaped = std::make_shared<TEscapedNode>("$(");
      escaped->SetStartTextPosition(start);
      escaped->SetEndTextPosition(CurrentEnd());
      AddChild(parent, escaped);
    }
    AdvanceToNext();
    return true;
  }
  if (!next.IsKind(K::tkOpenParenthesis)) {
    AdvanceToNext();
    return true;
  }
  AdvanceToNext();
  // The first step leaves the "$" and the second the "(", so the name is current when Reference
  // starts.
  AdvanceToNext();
  if (!Reference(parent, K::tkCloseParenthesis, start)) return false;
  if (Current().IsKind(K::tkCloseParenthesis)) {
    AdvanceToNext();
    return true;
  }
  ReportError(E::ExpectedCloseParenthesis);
  return false;
}

// References nest through arguments, as in "%A.F(%B%)%", and each level recurses through these
// rules. The limit bounds the stack depth, and a reference beyond it fails before any state is
// changed.
bool TKennetParser::Reference(const TNodeBasePtr& parent, K closing, const TTextPosition& start) {
  if (FDepth >= kMaxNesting) {
    ReportError(E::TooDeeplyNested);
    return false;
  }
  // The resolver's state and the closing kind of an enclosing reference come back afterwards,
  // also when resolving raised.
  struct TScope {
    TKennetParser& P;
    K SavedClosing;
    TScope(TKennetParser& p, K closing) : P(p), SavedClosing(p.FTerminationTokenKind) {
      // PushState comes first: if it throws, the destructor does not run, and the depth and the
      // closing kind have not been touched yet.
      P.FResolver->PushState();
      ++P.FDepth;
      // Fail looks for this kind. In "$(A.F(%B%))" it is ")" outside, "%" while B is read, and ")"
      // again afterwards.
      P.FTerminationTokenKind = closing;
    }
    ~TScope() {
      P.FResolver->PopState();
      P.FTerminationTokenKind = SavedClosing;
      --P.FDepth;
    }
  } scope(*this, closing);
  return ExpressionRule(parent, closing, start);
}

// A leading "!" turns expansion off for the variable form; the object and namespace forms do not
// take the flag.
bool TKennetParser::ExpressionRule(const TNodeBasePtr& parent, K closing, const TTextPosition& start) {
  bool expand = true;
  if (Current().IsKind(K::tkExclamation)) {
    expand = false;
    AdvanceToNext();
  }
  if (!Current().IsKind(K::tkText)) {
    ReportError(E::UnknownVariableOrObject);
    return Fail() != TRule::Failed;
  }
  // The name is looked up afresh, not as a member of something found before. The state of an
  // enclosing reference is safe, since Reference has pushed it.
  FResolver->Reset();
  TToken<K> next = LookAheadToken();
  // A first guess for the resolver, taken from the next token: "%A.B%" suggests a namespace, "%A%"
  // a variable, and "%ProgramFiles(x86)%" leaves it open. The resolver may answer with another
  // kind, and that answer picks the form.
  N kind = next.IsKind(K::tkDot) ? N::VariableNamespace : next.IsKind(closing) ? N::VariableName : N::Unknown;
  std::shared_ptr<IDescriptor> descriptor;
  bool found = Resolve(Current().Text(), kind, descriptor);
  // An unknown name is read as a variable because it may be just the start of one: VariableTail
  // can still add parentheses or dotted parts and look it up again, and it reports the error if
  // nothing fits.
  if (!found) kind = N::VariableName;
  switch (kind) {
    case N::ObjectName:
      return ObjectForm(parent, closing, start, std::move(descriptor));
    case N::VariableNamespace:
      return NamespaceForm(parent, closing, start);
    case N::VariableName:
      return VariableForm(parent, closing, start, found, std::move(descriptor), expand);
    default:
      // Nothing was resolved before, so no member can have been found: read it as a name.
      return VariableForm(parent, closing, start, false, nullptr, expand);
  }
}

// The expression joins the tree before its members are read, so a reference that fails still shows
// up there with its range. Its end is taken with the closing token still current and so includes
// it.
bool TKennetParser::ObjectForm(const TNodeBasePtr& parent, K closing, const TTextPosition& start,
                               std::shared_ptr<IDescriptor> descriptor) {
  auto expression = std::make_shared<TObjectExpressionNode>();
  expression->SetStartTextPosition(start);
  AddChild(parent, expression);
  auto name = std::make_shared<TObjectNameNode>(std::string(Current().Text()));
  name->SetStartTextPosition(Current().StartPosition());
  name->SetEndTextPosition(CurrentEnd());
  name->SetDescriptor(std::move(descriptor));
  AddChild(expression, name);
  AdvanceToNext();
  TRule rule = ObjectMembers(expression, closing);
  expression->SetEndTextPosition(CurrentEnd());
  return rule != TRule::Failed;
}

TKennetParser::TRule TKennetParser::ObjectMembers(const TNodeBasePtr& expression, K closing) {
  // An object without members, as in "%Obj%", is complete.
  if (Current().IsKind(closing)) return TRule::Ok;
  if (!Current().IsKind(K::tkDot)) {
    ReportError(E::ExpectedPeriodOrClosingToken, ClosingText(closing));
    return Fail();
  }
  AdvanceToNext();
  if (!Current().IsKind(K::tkText)) {
    ReportError(E::UnknownProperty);
    return Fail();
  }
  for (;;) {
    // An opening bracket after the name asks for a function, anything else for a plain member. The
    // resolver may correct this, but a result that is neither a property nor a function is an
    // error.
    N kind = IsOpener(LookAheadToken()) ? N::FunctionExpression : N::ObjectName;
    std::shared_ptr<IDescriptor> descriptor;
    bool found = Resolve(Current().Text(), kind, descriptor);
    if (!found || (kind != N::ObjectProperty && kind != N::FunctionExpression)) {
      ReportError(E::UnknownProperty);
      return Fail();
    }
    if (TRule rule = MemberNode(expression, kind, std::move(descriptor), false); rule != TRule::Ok) return rule;
    if (Current().IsKind(K::tkDot)) {
      AdvanceToNext();
      // A dot right before the closing token is accepted after a member, as in "%Obj.Name.%".
      // After the object's own name it is not: "%Obj.%" has been reported above.
      if (Current().IsKind(closing)) return TRule::Ok;
      if (!Current().IsKind(K::tkText)) {
        ReportError(E::UnknownProperty);
        return Fail();
      }
      continue;
    }
    if (Current().IsKind(closing)) return TRule::Ok;
    ReportError(E::ExpectedPeriod);
    return Fail();
  }
}

// A function member takes its argument list; any other member takes no arguments. A member of a
// variable's value reads alike with or without an empty pair of parentheses: '%S.Length%' and
// '%S.Length()%', as '%S.Trim%' and '%S.Trim()%'.
TKennetParser::TRule TKennetParser::MemberNode(const TNodeBasePtr& expression, N kind, std::shared_ptr<IDescriptor> descriptor,
                                               bool emptyArguments) {
  if (kind == N::FunctionExpression) {
    auto function = std::make_shared<TFunctionExpressionNode>(std::string(Current().Text()));
    function->SetStartTextPosition(Current().StartPosition());
    function->SetEndTextPosition(CurrentEnd());
    function->SetDescriptor(std::move(descriptor));
    AddChild(expression, function);
    AdvanceToNext();
    // Without an argument list the node ends with the name, as set above; ParameterList moves the
    // end past the closing bracket.
    return IsOpener(Current()) ? ParameterList(function) : TRule::Ok;
  }
  auto property = std::make_shared<TObjectPropertyNode>();
  property->SetStartTextPosition(Current().StartPosition());
  property->SetEndTextPosition(CurrentEnd());
  property->SetDescriptor(std::move(descriptor));
  AddChild(expression, property);
  AdvanceToNext();
  // When empty parentheses are not allowed, the bracket stays current and the caller reports it as
  // a missing period.
  if (!emptyArguments || !IsOpener(Current())) return TRule::Ok;
  const K closer = Current().IsKind(K::tkOpenBracket) ? K::tkCloseBracket : K::tkCloseParenthesis;
  AdvanceToNext();
  SkipWhiteSpace();
  if (!Current().IsKind(closer)) {
    ReportError(E::ExpectedClosingToken, closer == K::tkCloseBracket ? "]" : ")");
    return Fail();
  }
  AdvanceToNext();
  // The closer has just been stepped over, so the previous token gives its end and the node covers
  // "()" or "[]" too.
  property->SetEndTextPosition(PrevEnd());
  return TRule::Ok;
}

bool TKennetParser::NamespaceForm(const TNodeBasePtr& parent, K closing, const TTextPosition& start) {
  auto expression = std::make_shared<TVariableExpressionNode>();
  expression->SetStartTextPosition(start);
  AddChild(parent, expression);
  auto nameSpace = std::make_shared<TNamespaceNode>(std::string(Current().Text()));
  nameSpace->SetStartTextPosition(Current().StartPosition());
  nameSpace->SetEndTextPosition(CurrentEnd());
  AddChild(expression, nameSpace);
  AdvanceToNext();
  TRule rule;
  if (!Current().IsKind(K::tkDot)) {
    ReportError(E::ExpectedPeriod);
    // Marked invalid here and below, where no variable name follows the namespace. A name that is
    // merely unknown does not set the mark; VariableTail reports it.
    expression->SetIsInvalid(true);
    rule = Fail();
  } else {
    AdvanceToNext();
    if (!Current().IsKind(K::tkText)) {
      ReportError(E::UnknownVariableOrObject);
      expression->SetIsInvalid(true);
      rule = Fail();
    } else {
      N kind = N::VariableName;
      std::shared_ptr<IDescriptor> descriptor;
      // There is no Reset between this lookup and that of the namespace, so the resolver can look
      // the name up within it. A result of another kind counts as not found, but the tail is still
      // read, as a longer name may fit.
      bool found = Resolve(Current().Text(), kind, descriptor) && kind == N::VariableName;
      if (!found) descriptor.reset();
      rule = VariableTail(expression, closing, found, std::move(descriptor), true);
    }
  }
  expression->SetEndTextPosition(CurrentEnd());
  return rule != TRule::Failed;
}

bool TKennetParser::VariableForm(const TNodeBasePtr& parent, K closing, const TTextPosition& start, bool resolved,
                                 std::shared_ptr<IDescriptor> descriptor, bool expand) {
  auto expression = std::make_shared<TVariableExpressionNode>();
  expression->SetStartTextPosition(start);
  expression->SetExpandExpression(expand);
  AddChild(parent, expression);
  TRule rule = VariableTail(expression, closing, resolved, std::move(descriptor), false);
  expression->SetEndTextPosition(CurrentEnd());
  return rule != TRule::Failed;
}

// Reads a variable from its name, which must be current, up to the closing token. The name first
// takes in adjoining text and parentheses, then dotted parts are tried as members or as more of
// the name. Ok leaves the closing token current; Done and Failed come from an error already
// reported.
TKennetParser::TRule TKennetParser::VariableTail(const std::shared_ptr<TVariableExpressionNode>& expression, K closing,
                                                 bool resolved, std::shared_ptr<IDescriptor> descriptor,
                                                 bool inNamespace) {
  auto nameNode = std::make_shared<TVariableNameNode>(std::string(Current().Text()));
  TTextPosition nameStart = Current().StartPosition();
  nameNode->SetStartTextPosition(nameStart);
  nameNode->SetEndTextPosition(CurrentEnd());
  expression->SetNameNode(nameNode);
  AddChild(expression, nameNode);
  AttachVariable(*expression, descriptor, inNamespace);
  // Copied before the step, because the name is still needed once its token is no longer current.
  std::string name(Current().Text());
  AdvanceToNext();

  // Text and balanced parentheses right after the name belong to it: '%ProgramFiles(x86)%'. An
  // unbalanced ")" ends the name (it closes a '$(...)' reference).
  bool grew = false;
  // In "$(ProgramFiles(x86))" the inner "(" raises the depth to 1, the first ")" brings it back to
  // 0 and joins the name, and the second finds depth 0 and ends it. Blanks, dots and the like also
  // end the name.
  for (int depth = 0;;) {
    if (Current().IsKind(K::tkOpenParenthesis)) {
      ++depth;
    } else if (Current().IsKind(K::tkCloseParenthesis)) {
      if (depth == 0) break;
      --depth;
    } else if (!Current().IsKind(K::tkText)) {
      break;
    }
    name += Current().Text();
    grew = true;
    AdvanceToNext();
  }
  if (grew) {
    nameNode->SetName(name);
    nameNode->SetEndTextPosition(PrevEnd());
    // The earlier lookup was for the shorter name, so its result is dropped and the whole name is
    // looked up from a clean state. Within a namespace a Reset would lose that namespace, so it is
    // left out.
    if (!inNamespace) FResolver->Reset();
    N kind = N::VariableName;
    resolved = Resolve(name, kind, descriptor) && kind == N::VariableName;
    if (!resolved) descriptor.reset();
    AttachVariable(*expression, descriptor, inNamespace);
  }

  if (Current().IsKind(closing)) {
    if (resolved) return TRule::Ok;
    ReportError(E::UnknownVariableOrObject, nameStart, Current().StartPosition(), name, {});
    return Fail();
  }
  if (!Current().IsKind(K::tkDot)) {
    ReportError(E::ExpectedPeriodOrClosingToken, ClosingText(closing));
    return Fail();
  }

  // The dotted tail: members of the value ('%S.Trim()%', '%S.Length%'), or a variable whose name
  // holds dots. A member is preferred: a dotted variable is looked for where none is found.
  std::string accumulated = name;
  // Tells whether the part before the dot was found and so may have members. `accumulated` holds
  // the dotted name in parallel, for the case that it names a variable.
  bool lastResolved = resolved;
  AdvanceToNext();
  accumulated += '.';
  if (!Current().IsKind(K::tkText)) {
    ReportError(E::UnknownProperty);
    return Fail();
  }
  for (;;) {
    std::string_view segment = Current().Text();
    accumulated += segment;
    bool segmentResolved = false;
    // If only a variable "A.B.C" exists, A is unknown, so B is not tried as a member and "A.B" is
    // not found either. C then completes "A.B.C", which is found and becomes the name.
    if (lastResolved) {
      N kind = N::FunctionExpression;
      std::shared_ptr<IDescriptor> member;
      if (Resolve(segment, kind, member) && (kind == N::FunctionExpression || kind == N::ObjectProperty)) {
        if (TRule rule = MemberNode(expression, kind, std::move(member), true); rule != TRule::Ok) return rule;
        segmentResolved = true;
      }
    }
    if (!segmentResolved) {
      N kind = N::VariableName;
      std::shared_ptr<IDescriptor> dotted;
      if (Resolve(accumulated, kind, dotted) && kind == N::VariableName) {
        // The members read so far belonged to the name.
        TASTNodeList<N>& children = expression->GetChildNodes();
        // If X is a member of S, but Y is not a member of it and a variable "S.X.Y" exists, the
        // node made for X has to go again. The name node stands before the members and is of
        // another kind, so the loop stops there at the latest.
        while (children.Count() > 0 && (children.Last()->IsType(N::FunctionExpression) || children.Last()->IsType(N::ObjectProperty)))
          children.Delete(children.Count() - 1);
        nameNode->SetName(accumulated);
        nameNode->SetEndTextPosition(CurrentEnd());
        AttachVariable(*expression, dotted, inNamespace);
        segmentResolved = true;
      }
      // MemberNode steps past its own tokens, so this step belongs to the other path alone. It
      // comes after the name's end was taken from the current token.
      AdvanceToNext();
    }
    lastResolved = segmentResolved;
    if (Current().IsKind(K::tkDot)) {
      AdvanceToNext();
      accumulated += '.';
      if (Current().IsKind(K::tkText)) continue;
      // As with objects, a dot right before the closing token is accepted here, as in
      // "%S.Length.%".
      if (Current().IsKind(closing)) break;
      ReportError(E::ExpectedText);
      return Fail();
    }
    if (Current().IsKind(closing)) break;
    ReportError(E::ExpectedPeriodOrClosingToken, ClosingText(closing));
    return Fail();
  }
  if (lastResolved) return TRule::Ok;
  // The error spans the whole dotted name, from its first token up to the closing one, and not
  // just the last part.
  ReportError(E::UnknownVariableOrObject, nameStart, Current().StartPosition(), accumulated, {});
  return Fail();
}

// Expects the opening bracket as the current token and accepts just the matching closer. "()"
// gives no parameters and "(a,)" gives one, but "(,a)" gives two, the first of them without
// children.
TKennetParser::TRule TKennetParser::ParameterList(const TNodeBasePtr& function) {
  K closer = Current().IsKind(K::tkOpenBracket) ? K::tkCloseBracket : K::tkCloseParenthesis;
  AdvanceToNext();
  for (;;) {
    SkipWhiteSpace();
    if (Current().IsKind(closer) || Current().IsKind(K::tkEOF)) break;
    auto parameter = std::make_shared<TParameterNode>();
    parameter->SetStartTextPosition(Current().StartPosition());
    AddChild(function, parameter);
    TRule rule = Parameter(parameter, closer);
    if (rule != TRule::Ok) {
      // A rule that failed ends its nodes with the token the failure stopped at, as the nodes around them do.
      parameter->SetEndTextPosition(CurrentEnd());
      function->SetEndTextPosition(CurrentEnd());
      // Done is passed on like Failed: Fail has then already moved to the token that closes the
      // whole reference, so there is no list left to read.
      return rule;
    }
    parameter->SetEndTextPosition(PrevEnd());
    SkipWhiteSpace();
    if (Current().IsKind(K::tkComma)) {
      AdvanceToNext();
      continue;
    }
    if (Current().IsKind(closer) || Current().IsKind(K::tkEOF)) break;
    ReportError(E::ExpectedCommaOrCloseParen);
    TRule failed = Fail();
    function->SetEndTextPosition(CurrentEnd());
    return failed;
  }
  // The text ended inside the list.
  if (!Current().IsKind(closer)) {
    ReportError(E::ExpectedClosingToken, closer == K::tkCloseBracket ? "]" : ")");
    TRule rule = Fail();
    function->SetEndTextPosition(CurrentEnd());
    return rule;
  }
  AdvanceToNext();
  function->SetEndTextPosition(PrevEnd());
  return TRule::Ok;
}

// Parts that touch form one parameter with several children: a"b"%C% gives two literals and a
// reference. The token that ends the parameter is left for ParameterList.
TKennetParser::TRule TKennetParser::Parameter(const TNodeBasePtr& parameter, K closer) {
  for (;;) {
    // Refers to the current token, so the node is filled before the step to the next one, and the
    // reference is taken anew on each round.
    const TToken<K>& token = Current();
    if (token.IsKind(closer) || token.IsKind(K::tkComma) || token.IsKind(K::tkWhiteSpace) || token.IsKind(K::tkEOF))
      return TRule::Ok;
    switch (token.TokenKind()) {
      case K::tkText: {
        auto literal = std::make_shared<TLiteralNode>(std::string(token.Text()));
        literal->SetStartTextPosition(token.StartPosition());
        literal->SetEndTextPosition(token.EndPosition());
        AddChild(parameter, literal);
        AdvanceToNext();
        continue;
      }
      case K::tkSingleQuote:
      case K::tkDoubleQuote: {
        TRule rule = QuotedString(parameter);
        if (rule != TRule::Ok) return rule;
        continue;
      }
      case K::tkPercent:
        // Leaves the switch, not the loop, and so reaches the error below: an ignored sign is not
        // accepted as bare text in an argument. In quotes it is.
        if (FOptions->GetIgnorePercentExpressions()) break;
        // A "%" here opens a nested reference and does not close the outer one. With the ")"
        // missing, "%S.F(a%" is therefore reported as an empty reference.
        if (!PercentRule(parameter)) return TRule::Failed;
        continue;
      case K::tkDollar:
        if (FOptions->GetIgnoreDollarExpressions()) break;
        if (!DollarRule(parameter)) return TRule::Failed;
        continue;
      default:
        break;
    }
    // Other tokens that mean something, such as the dot in F(1.5), need quotes.
    ReportError(E::UnknownVariableOrObject);
    return Fail();
  }
}

// Only the kind of quote that opened the string closes it; the other kind, "%" and "$" are plain
// text inside. An escape character is allowed before the closing kind of quote or another escape
// character and is dropped, so 'a\'b' gives a'b.
TKennetParser::TRule TKennetParser::QuotedString(const TNodeBasePtr& parameter) {
  K quote = Current().TokenKind();
  TTextPosition start = Current().StartPosition();
  AdvanceToNext();
  std::string literal;
  for (;;) {
    // If the text ends here, what was read still becomes a literal; ParameterList then finds the
    // end and reports the missing closer.
    if (Current().IsKind(K::tkEOF)) break;
    if (Current().IsKind(quote)) {
      AdvanceToNext();
      break;
    }
    if (Current().IsKind(K::tkLineEnd)) {
      ReportError(E::UnexpectedLineEnding);
      return Fail();
    }
    if (Current().IsKind(K::tkEscape)) {
      // The next token is looked at first, then the escape character is stepped over. The token
      // after it is therefore added below as text, without being tested as a closing quote.
      TToken<K> next = LookAheadToken();
      AdvanceToNext();
      if (!next.IsKind(quote) && !next.IsKind(K::tkEscape)) {
        ReportError(E::UnexpectedEscape);
        return Fail();
      }
    }
    literal += Current().Text();
    AdvanceToNext();
  }
  auto node = std::make_shared<TLiteralNode>(std::move(literal));
  node->SetStartTextPosition(start);
  // The range takes in both quotes, while the literal's text holds neither. Empty quotes give a
  // literal with empty text.
  node->SetEndTextPosition(PrevEnd());
  AddChild(parameter, node);
  return TRule::Ok;
}

} // namespace Orvel
