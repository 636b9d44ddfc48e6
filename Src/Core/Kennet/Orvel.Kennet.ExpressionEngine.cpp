/*
 * Expands "%...%" and "$(...)" references in a text and returns the result as a descriptor. A text
 * first goes through a quick scan that looks names up directly; whatever the scan cannot settle
 * goes to the full parser, whose nodes are then evaluated one by one. A variable whose own value
 * holds references is expanded by the same path again, with an anti-recursion guard that stops
 * cycles. The parser, the "%" setting and the defaults flag are members shared by nested
 * expansions, so they are saved and restored around them. A reference that makes up the whole text
 * keeps its type, while a mixture becomes text.
 */
#include "Core/Kennet/Orvel.Kennet.ExpressionEngine.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "Core/Kennet/Orvel.Kennet.Descriptor.Objects.h"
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
  // The start is clamped first because it is the lower bound for the end, and std::clamp needs its
  // bounds in order. For "abcdef", 4 to 2 gives an empty piece at 4, and 4 to -1 gives "ef".
  from = std::clamp<int64_t>(from, 0, size);
  to = to < 0 ? size : std::clamp<int64_t>(to, from, size);
  return text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

// One piece of an expanded text: a run of it as written (plain text, an escape, an invalid
// reference) or the value of a reference, which may be missing.
struct TPiece {
  // A view and not a copy, so the characters it points to must outlive the piece.
  std::string_view Plain;
  std::shared_ptr<IDescriptor> Value;
  // Kept apart from Value because a null Value is still a reference, one that adds nothing to the
  // text.
  bool IsValue = false;

  static TPiece Of(std::string_view plain) {
    TPiece piece;
    piece.Plain = plain;
    return piece;
  }
  static TPiece Of(std::shared_ptr<IDescriptor> value) {
    TPiece piece;
    piece.Value = std::move(value);
    piece.IsValue = true;
    return piece;
  }
};
using TPieces = std::vector<TPiece>;

void AddPlainText(std::string_view text, int64_t from, int64_t to, TPieces& pieces) {
  // Empty runs are dropped so that a text made of one reference yields exactly one piece, which is
  // what lets Join keep its type.
  if (auto piece = Slice(text, from, to); !piece.empty()) pieces.push_back(TPiece::Of(piece));
}

std::string_view SourceText(std::string_view text, IASTNode<N>& node) {
  // The positions are byte offsets into the parsed text, so the same text must be passed here.
  const TTextPositionRange& range = node.GetTextPositionRange();
  return Slice(text, range.GetStartPosition().GetByteOffset(), range.GetEndPosition().GetByteOffset());
}

// One piece stays as it is (a reference alone keeps its type); several are joined as text. The
// values are all read before any is turned into text, as they always were.
std::shared_ptr<IDescriptor> Join(TPieces& pieces, size_t sizeHint) {
  // With an integer variable N of 5, "%N%" gives back the integer descriptor, while "x%N%" becomes
  // the text "x5". A single missing value comes back as null.
  if (pieces.size() == 1) return pieces.front().IsValue ? std::move(pieces.front().Value) : Text(std::string(pieces.front().Plain));
  std::string joined;
  joined.reserve(sizeHint);
  for (const auto& piece : pieces) {
    if (!piece.IsValue) joined += piece.Plain;
    else if (piece.Value) joined += piece.Value->ToString();
  }
  return Text(std::move(joined));
}

// The node class behind a node of the engine's own parser (the parser makes each kind with one class).
template <class TNodeClass>
TNodeClass& NodeAs(IASTNode<N>& node) {
  // The cast is unchecked, so callers must have tested the node type before they name a class
  // here.
  return static_cast<TNodeClass&>(KennetNode(node));
}

// The guard's key of a variable: its full name lower-cased, as LowerCase makes it.
std::string GuardKey(const IVariable& variable) {
  std::string key = variable.GetFullName();
  for (char& c : key) c = AsciiLower(c);
  return key;
}

// The bytes that end a name, as the lexer ends a text run (every byte of a character outside
// ASCII continues it).
constexpr std::array<bool, 256> kEndsName = [] {
  // Starts out all false and only the entries below 128 are filled in, which leaves every byte
  // from 128 to 255 as part of a name.
  std::array<bool, 256> table{};
  for (int c = 0; c < 128; ++c) table[static_cast<size_t>(c)] = TKennetLexer::EndsText(static_cast<TTextChar>(c));
  return table;
}();

// Plain char may be signed, so without the cast a byte of 128 or more could become a negative
// index.
bool EndsName(char c) { return kEndsName[static_cast<unsigned char>(c)]; }

// How a variable's value is shown: the kind its type, or for a variant its value, stands for.
enum class TValueKind { None, Integer, Double, DateTime, Boolean, Password, String };

TValueKind KindOf(IVariable& variable) {
  // The declared type settles the kind; only a variant goes on to the second switch and is judged
  // by the value it holds.
  switch (variable.GetVariableType()) {
    case btString: return TValueKind::String;
    case btInteger: return TValueKind::Integer;
    case btDouble: return TValueKind::Double;
    case btDateTime: return TValueKind::DateTime;
    case btBoolean: return TValueKind::Boolean;
    case btPassword: return TValueKind::Password;
    case btVariant: break;
  }
  // Asked before the variant type is read. A value that has no text form ends up as None, which
  // VariableValue shows as empty text.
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

// Sets a flag for one scope and puts back the value it had, not simply false, so a nested scope
// does not switch off the flag of an outer one. The destructor also covers exits by exception.
struct TFlagScope {
  bool& Flag;
  bool Saved;
  TFlagScope(bool& flag, bool value) : Flag(flag), Saved(flag) { Flag = value; }
  ~TFlagScope() { Flag = Saved; }
};

} // namespace

TExpressionEngineOptions::~TExpressionEngineOptions() = default;

// The expander callback made here captures this engine by pointer, so it may be called only while
// the engine exists. The ignore flags are copied from the options once, and a later change to the
// options does not reach them.
TExpressionEngine::TExpressionEngine(std::shared_ptr<IExpressionEngineOptions> options, std::shared_ptr<IObjectTypeResolver> resolver,
                                     std::shared_ptr<IVariableNameSpace> variableNamespace,
                                     std::shared_ptr<IRootDescriptor> rootDescriptor,
                                     std::shared_ptr<IVariableAntiRecursion> antiRecursion, bool maskPasswordVars)
    : FOptions(std::move(options)), FResolver(std::move(resolver)), FRootDescriptor(std::move(rootDescriptor)),
      FVariableNameSpace(std::move(variableNamespace)), FAntiRecursion(std::move(antiRecursion)),
      FMaskPasswordVars(maskPasswordVars), FExpander(ExpanderFunc()) {
  if (FOptions) {
    FIgnoreDollar = FOptions->GetIgnoreDollarExpressions();
    FIgnorePercent = FOptions->GetIgnorePercentExpressions();
  }
}

TExpressionEngine::~TExpressionEngine() = default;

// Builds the parser on first use from the flags as they are then. A parser that exists does not
// follow a later change of the flags, which is why PushState sets the old one aside instead of
// altering it.
TKennetParser& TExpressionEngine::Parser() {
  if (!FParser) {
    auto options = std::make_shared<TKennetParserOptions>();
    options->SetIgnoreDollarExpressions(FIgnoreDollar);
    options->SetIgnorePercentExpressions(FIgnorePercent);
    FParser = std::make_shared<TKennetParser>(std::move(options), FResolver, FAntiRecursion);
  }
  return *FParser;
}

// A nested state parses with a parser of its own, which never ignores "%" references.
void TExpressionEngine::PushState() {
  // The flag is saved with the parser that was built from it, so both return together.
  // FIgnoreDollar is not touched and applies to the nested state too.
  FParserStack.push_back({std::move(FParser), FIgnorePercent});
  FParser.reset();
  FIgnorePercent = false;
}

void TExpressionEngine::PopState() {
  // With nothing saved there is no state to return to, and the current parser stays.
  if (FParserStack.empty()) return;
  FParser = std::move(FParserStack.back().Parser);
  FIgnorePercent = FParserStack.back().IgnorePercent;
  FParserStack.pop_back();
}

bool TExpressionEngine::TryExpand(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                  std::shared_ptr<IDescriptor>& descriptor, std::string& errorMessage) {
  return InternalTryExpand(text, antiRecursion, errorMessage, descriptor);
}

bool TExpressionEngine::TryExpandDefaults(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                          std::shared_ptr<IDescriptor>& descriptor, std::string& errorMessage) {
  // The flag is a member and not an argument so that it also reaches the variables found deep
  // inside nested expansions.
  TFlagScope defaults(FDefaults, true);
  return InternalTryExpand(text, antiRecursion, errorMessage, descriptor);
}

std::shared_ptr<IDescriptor> TExpressionEngine::ExpandExpression(std::string_view text,
                                                                 const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                                                 bool throwIfNotParsable) {
  std::shared_ptr<IDescriptor> descriptor;
  std::string message;
  // Without the throw the message is dropped. The descriptor may still be set after a failure:
  // parse errors leave the value that could be built, while an Exception during evaluation leaves
  // null.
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
  // A nested failure leaves as a plain Exception. The InternalTryExpand call further out catches
  // it and turns it back into its own error message.
  if (!InternalTryExpand(text, antiRecursion, message, descriptor)) throw Exception(message);
  return descriptor;
}

bool TExpressionEngine::InternalTryExpand(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                          std::string& errorMessage, std::shared_ptr<IDescriptor>& descriptor) {
  errorMessage.clear();
  // A text nothing can start a reference in parses to no reference: it is its own value.
  if (!MayHoldReferences(text)) {
    descriptor = Text(std::string(text));
    return true;
  }
  try {
    // Only Exception and its descendants become a message; anything else, such as std::bad_alloc,
    // passes through to the caller.
    descriptor = ValueOfText(text, antiRecursion, errorMessage);
  } catch (const Exception& e) {
    errorMessage = e.Message();
    return false;
  }
  // ValueOfText reports parse errors through the message and still returns a value, so success is
  // judged by the message and not by the descriptor.
  return errorMessage.empty();
}

// The entry point for variables that need a text expanded while they are being read. Such a call
// can arrive in the middle of another expansion, so it runs in a pushed state, and the local
// destructor restores the outer state even when the expansion throws.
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
  // A failed expansion that was told not to throw may have no descriptor, and then gives an empty
  // string.
  return descriptor ? descriptor->ToString() : std::string();
}

TVariableExpanderFunc TExpressionEngine::ExpanderFunc() {
  return [this](bool useDefaults, const std::shared_ptr<IVariableNameSpace>& ns, IVariableAntiRecursion& guard,
                const std::string& value, bool raise) { return Expand(useDefaults, ns, guard, value, raise); };
}

std::shared_ptr<IDescriptor> TExpressionEngine::ExpandVariable(const std::shared_ptr<IVariable>& variable,
                                                               const std::shared_ptr<IVariableAntiRecursion>& antiRecursion) {
  std::shared_ptr<IVariable> target = variable;
  // A variable met again while it is still being expanded stands for the one it overrides, so a
  // value can extend the inherited one: if V overrides O and V's expansion asks for V again, O is
  // read. With nothing overridden the result is empty text.
  if (std::find(FExpandedVariables.begin(), FExpandedVariables.end(), variable) != FExpandedVariables.end()) {
    std::shared_ptr<IVariable> overridden;
    if (!FVariableNameSpace || !FVariableNameSpace->TryFindOverridden(variable, overridden) || !overridden)
      return Text(std::string());
    target = overridden;
  }
  // The variable actually read goes on the list, not the one asked for. Entries are removed
  // strictly from the back, so nested calls must end in reverse order, which the local destructor
  // ensures.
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
  // With no text buffer, the variable's own text comes back as a descriptor too.
  return VariableValue(variable, antiRecursion, useDefault, expand, nullptr);
}

std::shared_ptr<IDescriptor> TExpressionEngine::VariableValue(const std::shared_ptr<IVariable>& variable,
                                                              const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                                              bool useDefault, bool expand, TTextOut* out) {
  // A text of the variable's own goes to `out` when there is one, without a descriptor.
  auto ownPiece = [out](std::string text) -> std::shared_ptr<IDescriptor> {
    // The caller has to look at Taken first: a null return with Taken set means that the text is
    // in the buffer, not that the value is missing.
    if (!out) return Text(std::move(text));
    out->Text = std::move(text);
    out->Taken = true;
    return nullptr;
  };
  // Either the reference or the engine-wide flag can ask for the default. It affects text and
  // password variables; the numeric, date and Boolean branches below read the variant in any case.
  const bool defaults = useDefault || FDefaults;
  const TVariableExpanderFunc& expander = FExpander;
  // Wrapped in a lambda so that the variable is read only in the branches that need a variant.
  auto value = [&] { return variable->GetAsVariant(expander, *antiRecursion, true); };
  // The format is read only for the kinds it applies to.
  auto format = [&] { return variable->GetFormatString(); };
  switch (KindOf(*variable)) {
    case TValueKind::None: return Text(std::string());
    case TValueKind::Integer: {
      Variant v = value();
      // A format string turns the number into text, so the result loses its integer type; an empty
      // format keeps it. The double and date branches follow the same rule.
      if (const std::string f = format(); !f.empty()) return Text(Format(f, {static_cast<long long>(v.AsInt64())}));
      return std::make_shared<TIntegerDescriptor>(v.AsInt64());
    }
    case TValueKind::Double: {
      Variant v = value();
      if (const std::string f = format(); !f.empty()) return Text(Format(f, {v.AsDouble()}));
      return std::make_shared<TNumericDescriptor>(v.AsDouble());
    }
    case TValueKind::DateTime: {
      Variant v = value();
      if (const std::string f = format(); !f.empty()) return Text(FormatDateTime(f, v.AsDateTime()));
      return std::make_shared<TDateTimeDescriptor>(v.AsDateTime());
    }
    case TValueKind::Boolean: return std::make_shared<TBooleanDescriptor>(value().AsBoolean());
    case TValueKind::Password:
      // A password is a literal: its text is never expanded again, so a "%" in a secret stays as
      // written and never ends up quoted in an expansion error.
      if (FMaskPasswordVars) return ownPiece("*****");
      {
        // Handed out in the clear: from now on every message of the build masks it.
        std::string secret = defaults ? variable->GetDefaultValue() : variable->GetAsString(expander, *antiRecursion, true);
        // Registered before the text is handed on, so the secret is already known by the time a
        // message could quote it.
        TBuildSecrets::Add(secret);
        return ownPiece(std::move(secret));
      }
    case TValueKind::String: break;
  }
  auto ownText = [&] { return defaults ? variable->GetDefaultValue() : variable->GetAsString(expander, *antiRecursion, true); };
  // Without expansion the text is returned as stored: a value of "%B%" stays "%B%". Nothing is
  // read recursively from here, so the guard is not needed.
  if (!expand) return ownPiece(ownText());
  // Macros are kept off the guard altogether, so neither the push nor the pops below apply to
  // them.
  const bool guarded = !variable->GetIsMacro();
  // With nothing on the guard the push cannot fail, and reading a variable that is not a macro
  // does not look at the guard: a value read first that holds no reference needs no push or pop.
  const bool readFirst = guarded && antiRecursion->IsEmpty();
  std::string own;
  // If the text read here does hold a reference, it is kept and used after the push, so the
  // variable is not read twice.
  if (readFirst) {
    own = ownText();
    if (!MayHoldReferences(own)) return ownPiece(std::move(own));
  }
  const std::string key = guarded ? GuardKey(*variable) : std::string();
  // With A set to "%B%" and B set to "%A%", expanding A pushes A, then B, and the second push of A
  // fails here instead of recursing without end.
  if (guarded && !antiRecursion->TryPushVariable(key))
    throw EVariableRecursionException("Recursive Variable reference found : " + variable->GetName());
  std::shared_ptr<IDescriptor> result;
  try {
    // When the guard already holds names, the variable is read only after its own name is pushed,
    // so a cycle met while reading it is caught as well.
    if (!readFirst) own = ownText();
    // The usual value holds no reference: it is taken as it is, without a parse.
    result = MayHoldReferences(own) ? InternalExpandExpression(own, antiRecursion) : ownPiece(std::move(own));
  } catch (...) {
    // The result of this pop is ignored so that the first exception is the one that reaches the
    // caller. Without the pop the name would stay on the guard, and the next use of the variable
    // would look recursive.
    if (guarded) antiRecursion->TryPopVariable(key);
    throw;
  }
  // Push and pop must balance, so a name that has gone missing from the guard is reported instead
  // of ignored.
  if (guarded && !antiRecursion->TryPopVariable(key))
    throw EVariableRecursionException("Recursion protection failed : " + variable->GetName());
  return result;
}

bool TExpressionEngine::TryValueOfReferences(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                             std::shared_ptr<IDescriptor>& value) {
  // Returning false means that the full parser must handle the text. Every such return comes
  // before the loop that evaluates the items, so no reference has been evaluated by that loop when
  // the parser takes over.
  if (!FLooksUpPlainReferences || !FVariableNameSpace || !FAntiRecursion || std::memchr(text.data(), 0, text.size())) return false;
  const bool percent = !FIgnorePercent;
  const bool dollar = !FIgnoreDollar;
  // The escapes and references of the text in order, found as the parser's loop finds them; each
  // reference is resolved where the parse would resolve it, before any is evaluated, and with the
  // parser's guard.
  struct TItem {
    TItem(size_t begin, size_t end, std::string_view escaped) : Begin(begin), End(end), Escaped(escaped) {}
    size_t Begin, End;
    std::string_view Escaped;
    std::shared_ptr<IVariable> Variable;
    std::shared_ptr<IDescriptor> Read; // what resolving a variable with an effect made
    bool Expand = true;
    std::shared_ptr<IKennetParseData> Parsed; // a reference of another form, parsed alone
    std::shared_ptr<IDescriptor> Call;        // the function of "Name.Function()"
  };
  std::vector<TItem> items;
  items.reserve(16);
  const size_t n = text.size();
  constexpr size_t kNone = std::string_view::npos;
  // The next position of each sign is remembered and searched again only once the scan has passed
  // it, so a text with many of one sign is not searched repeatedly for the other.
  size_t nextPercent = percent ? text.find('%') : kNone;
  size_t nextDollar = dollar ? text.find('$') : kNone;
  for (size_t i = 0; i < n;) {
    if (nextPercent != kNone && nextPercent < i) nextPercent = text.find('%', i);
    if (nextDollar != kNone && nextDollar < i) nextDollar = text.find('$', i);
    // The value for "not found" is the largest size_t, so the minimum picks whichever sign exists,
    // and equals kNone only when neither is left.
    i = std::min(nextPercent, nextDollar);
    if (i == kNone) break;
    const bool isPercent = i == nextPercent;
    const bool isDollar = !isPercent;
    // A doubled percent sign is an escape for one: in "100%%" the item covers bytes 3 to 5 and the
    // result is "100%". It must be tested before names, or the second sign would be taken as a
    // closing one.
    if (isPercent && i + 1 < n && text[i + 1] == '%') {
      items.emplace_back(i, i + 2, "%");
      i += 2;
      continue;
    }
    // Only "$$(" is an escape, and it gives "$(". A "$$" before anything else is skipped without
    // an item, so "a$$b" keeps both signs.
    if (isDollar && i + 1 < n && text[i + 1] == '$') {
      if (i + 2 < n && text[i + 2] == '(') items.emplace_back(i, i + 3, "$(");
      i += i + 2 < n && text[i + 2] == '(' ? 3 : 2;
      continue;
    }
    // A dollar sign without an opening bracket is ordinary text.
    if (isDollar && (i + 1 == n || text[i + 1] != '(')) {
      ++i;
      continue;
    }
    // The name starts after "%" or after the two characters of "$(".
    size_t name = i + (isPercent ? 1 : 2);
    // An exclamation mark before the name asks for the value without expansion. In "%!Home%" the
    // name runs from 2 to 6 and the item covers 0 to 7.
    const bool expand = !(name < n && text[name] == '!');
    if (!expand) ++name;
    size_t end = name;
    while (end < n && !EndsName(text[end])) ++end;
    if (end > name && text[name] != '!' && end < n && text[end] == (isPercent ? '%' : ')')) {
      std::shared_ptr<IVariable> variable;
      // An unknown name gives up the whole scan, so that the parser decides what becomes of it.
      if (!FVariableNameSpace->TryResolveVariable(std::string(text.substr(name, end - name)), variable) || !variable) return false;
      std::shared_ptr<IDescriptor> read;
      if (!TVariableDescriptor::ReadsWithoutEffect(*variable))
        read = std::make_shared<TVariableDescriptor>(variable, *FAntiRecursion, FMaskPasswordVars);
      TItem& item = items.emplace_back(i, end + 1, std::string_view());
      item.Variable = std::move(variable);
      item.Read = std::move(read);
      item.Expand = expand;
      i = end + 1;
      continue;
    }
    // "Name.Member()" or "Name.Member": resolved as the parser resolves it (the name hinted as a
    // namespace, the member as a function of what it named); any other outcome is parsed.
    const char closing = isPercent ? '%' : ')';
    // In "%Name.Trim()%" the dot is at 5, the member runs from 6 to 10, and the empty brackets
    // move the expected closing sign to 12. Brackets with arguments do not match and go to the
    // parser.
    size_t member = end + 1, memberEnd = member;
    while (memberEnd < n && !EndsName(text[memberEnd])) ++memberEnd;
    size_t after = memberEnd + (memberEnd + 1 < n && text[memberEnd] == '(' && text[memberEnd + 1] == ')' ? 2 : 0);
    if (expand && end > name && text[name] != '!' && end < n && text[end] == '.' && memberEnd > member && text[member] != '!' &&
        after < n && text[after] == closing) {
      if (auto call = ResolveCall(text.substr(name, end - name), text.substr(member, memberEnd - member))) {
        items.emplace_back(i, after + 1, std::string_view()).Call = std::move(call);
        i = after + 1;
        continue;
      }
    }
    // Any other form, such as a call with arguments, is parsed on its own from this position, and
    // the scan continues after it.
    auto parsed = Parser().ParseReference(text, i);
    const auto& source = parsed->GetAST();
    // Errors need the full parse, which collects their descriptions; here they only end the scan.
    if (parsed->HasErrors() || !source || source->GetChildNodeCount() != 1) return false;
    const TTextPositionRange& range = source->GetChildNodes().First()->GetTextPositionRange();
    after = static_cast<size_t>(range.GetEndPosition().GetByteOffset());
    // The node must begin at the sign, move forward and stay inside the text. A range that did not
    // advance would keep the loop at the same position for ever.
    if (static_cast<size_t>(range.GetStartPosition().GetByteOffset()) != i || after <= i || after > n) return false;
    items.emplace_back(i, after, std::string_view()).Parsed = std::move(parsed);
    i = after;
  }
  // The signs found were all plain text, so the text is its own value.
  if (items.empty()) {
    value = Text(std::string(text));
    return true;
  }
  // Texts are joined as they come; the values of descriptors are turned into text in their
  // places only once every reference is evaluated, as the join of a parsed text does. A
  // reference alone keeps its own value.
  const bool alone = items.size() == 1 && items.front().Begin == 0 && items.front().End == n;
  std::string joined;
  joined.reserve(n);
  // Pairs an offset in the joined text with the descriptor that belongs there. For "a%N%b" with an
  // integer N of 5, joined is "ab" and the pair is 1 and 5, which later gives "a5b". A text
  // variable is written straight into joined instead.
  std::vector<std::pair<size_t, std::shared_ptr<IDescriptor>>> values;
  size_t at = 0;
  for (auto& item : items) {
    // Copies the plain text between the previous item and this one.
    joined += text.substr(at, item.Begin - at);
    at = item.End;
    if (!item.Escaped.empty()) {
      joined += item.Escaped;
    } else if (item.Call) {
      // A call without arguments, as SetFunctionParameters hands them over.
      if (auto* function = item.Call->AsFunctionDescriptor()) function->SetParameters({});
      // Only the position is noted. The function runs when its descriptor is turned into text, or
      // when the caller reads it if the reference stands alone.
      values.emplace_back(joined.size(), item.Call);
    } else if (item.Variable) {
      TTextOut out;
      // Values are computed with the guard passed by the caller, while the scan above resolved
      // names with the engine's own.
      auto descriptor = VariableValue(item.Variable, antiRecursion, false, item.Expand, &out);
      if (out.Taken)
        joined += out.Text;
      else
        values.emplace_back(joined.size(), std::move(descriptor));
    } else {
      const auto& node = item.Parsed->GetAST()->GetChildNodes().First();
      if (node->GetNodeType() == N::VariableExpression)
        values.emplace_back(joined.size(), ValueOfVariableReference(node, antiRecursion));
      else if (node->GetNodeType() == N::ObjectExpression)
        values.emplace_back(joined.size(), ValueOfObjectReference(node, antiRecursion));
      else
        joined += SourceText(text, *node);
    }
  }
  joined += text.substr(at);
  // The count of values matters too: an escape alone, or a variable whose text went straight into
  // joined, leaves no descriptor to return and ends as text below.
  if (alone && values.size() == 1) {
    value = std::move(values.front().second);
    return true;
  }
  if (values.empty()) {
    value = Text(std::move(joined));
    return true;
  }
  std::string result;
  result.reserve(joined.size() + 16 * values.size());
  size_t from = 0;
  for (const auto& [offset, descriptor] : values) {
    // Offsets never decrease, because joined only grows, so one pass is enough. Two references
    // side by side share an offset and add nothing between them.
    result.append(joined, from, offset - from);
    from = offset;
    // A missing value leaves no trace in the text.
    if (descriptor) result += descriptor->ToString();
  }
  result.append(joined, from);
  value = Text(std::move(result));
  return true;
}

// Looks up a variable and then one of its members without a parse. Null means that this is not
// such a pair and says nothing about an error; the caller then parses the reference.
std::shared_ptr<IDescriptor> TExpressionEngine::ResolveCall(std::string_view name, std::string_view member) {
  // The resolver's state around one reference, as the parser keeps it.
  FResolver->PushState();
  struct TPop {
    IObjectTypeResolver& Resolver;
    ~TPop() { Resolver.PopState(); }
  } pop{*FResolver};
  // The reset comes after the push, so it clears only the temporary state and the outer lookup
  // finds its own again.
  FResolver->Reset();
  N kind = N::VariableNamespace;
  std::shared_ptr<IDescriptor> descriptor;
  // The kind goes in as a hint and comes back as what was found, so it is tested after the call. A
  // namespace or an object before the dot is turned down here.
  if (!FResolver->Resolve(name, {}, FAntiRecursion, kind, descriptor) || kind != N::VariableName || !descriptor ||
      !descriptor->AsVariableDescriptor())
    return nullptr;
  // This second lookup depends on the first, which left the resolver at the variable whose member
  // is wanted, so the two calls cannot be swapped.
  kind = N::FunctionExpression;
  std::shared_ptr<IDescriptor> found;
  if (!FResolver->Resolve(member, {}, FAntiRecursion, kind, found) ||
      (kind != N::FunctionExpression && kind != N::ObjectProperty) || !found)
    return nullptr;
  return found;
}

std::shared_ptr<IDescriptor> TExpressionEngine::ValueOfText(std::string_view text,
                                                            const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                                            std::string& errorMessage) {
  if (std::shared_ptr<IDescriptor> value; TryValueOfReferences(text, antiRecursion, value)) return value;
  // The parse result keeps the tree alive while nested expansions use the same parser.
  Parser();
  // A local share of the parser is needed because a nested expansion moves FParser away while
  // values are computed below.
  auto parser = FParser;
  auto result = parser->Parse(text);
  const auto& errors = result->Errors();
  // Errors do not stop the evaluation. They are joined with "|", and a message that is not empty
  // makes InternalTryExpand report failure although a value was built.
  for (int i = 0; i < errors.Count(); ++i) {
    if (!errorMessage.empty()) errorMessage += "|";
    errorMessage += errors.Items(i)->ErrorDescription();
  }
  const auto& source = result->GetAST();
  if (!source || source->GetChildNodeCount() == 0) return Text(std::string(text));
  TPieces pieces;
  // Room for each node, the plain text before it and the tail: "a%X%b" has one node and needs
  // three pieces.
  pieces.reserve(2 * static_cast<size_t>(source->GetChildNodeCount()) + 1);
  int64_t at = 0;
  for (const auto& child : source->GetChildNodes()) {
    const TTextPositionRange& range = child->GetTextPositionRange();
    AddPlainText(text, at, range.GetStartPosition().GetByteOffset(), pieces);
    at = range.GetEndPosition().GetByteOffset();
    // A reference the parser marked invalid stays in the result as it was written and is not
    // evaluated.
    if (KennetNode(*child).GetIsInvalid()) {
      pieces.push_back(TPiece::Of(SourceText(text, *child)));
      continue;
    }
    switch (child->GetNodeType()) {
      case N::VariableExpression: pieces.push_back(TPiece::Of(ValueOfVariableReference(child, antiRecursion))); break;
      case N::ObjectExpression: pieces.push_back(TPiece::Of(ValueOfObjectReference(child, antiRecursion))); break;
      case N::Escaped: pieces.push_back(TPiece::Of(NodeAs<TEscapedNode>(*child).GetUnEscapedValue())); break;
      default: pieces.push_back(TPiece::Of(SourceText(text, *child))); break;
    }
  }
  AddPlainText(text, at, -1, pieces);
  return Join(pieces, text.size());
}

// Works out the arguments of the function calls directly under a node and stores them in their
// descriptors. It has to run before such a descriptor is read, because reading a function
// descriptor runs the function with the arguments it has at that moment.
void TExpressionEngine::SetFunctionParameters(const TNode& node, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion) {
  if (node->GetChildNodeCount() == 0) return;
  for (const auto& child : node->GetChildNodes()) {
    if (child->GetNodeType() != N::FunctionExpression) continue;
    auto& function = NodeAs<TFunctionExpressionNode>(*child);
    std::vector<std::string> parameters;
    if (child->GetChildNodeCount() > 0)
      for (const auto& parameter : child->GetChildNodes()) {
        if (parameter->GetNodeType() != N::Parameter) continue;
        auto value = ValueOfParameter(parameter, antiRecursion);
        // The first argument without a value ends the list, so with three arguments and no value
        // for the second, the function gets only the first.
        if (!value) break;
        parameters.push_back(value->ToString());
      }
    if (const auto& descriptor = function.GetDescriptor())
      if (auto* f = descriptor->AsFunctionDescriptor()) f->SetParameters(std::move(parameters));
  }
}

std::shared_ptr<IDescriptor> TExpressionEngine::ValueOfVariableReference(const TNode& node,
                                                                         const std::shared_ptr<IVariableAntiRecursion>& antiRecursion) {
  SetFunctionParameters(node, antiRecursion);
  if (node->GetChildNodeCount() == 0) return Text(std::string());
  auto& expression = NodeAs<TVariableExpressionNode>(*node);
  // In a chain such as a variable followed by members, the last step carries the value of the
  // whole reference, so only that node is read.
  const auto& last = node->GetChildNodes().Last();
  switch (last->GetNodeType()) {
    case N::VariableName: {
      if (const auto& variable = expression.GetVariable()) {
        const auto& descriptor = expression.GetDescriptor();
        auto* vd = descriptor ? descriptor->AsVariableDescriptor() : nullptr;
        // A null variable descriptor counts as not asking for the default. The expand setting
        // comes from the node, which knows how the reference was written.
        return GetVariableValue(variable, antiRecursion, vd && vd->GetUseDefault(), expression.GetExpandExpression());
      }
      // A name without a variable behind it gives the name itself as text.
      return Text(NodeAs<TVariableNameNode>(*last).GetName());
    }
    case N::ObjectProperty: return NodeAs<TObjectPropertyNode>(*last).GetDescriptor();
    case N::FunctionExpression: return NodeAs<TFunctionExpressionNode>(*last).GetDescriptor();
    default: return Text(std::string());
  }
}

std::shared_ptr<IDescriptor> TExpressionEngine::ValueOfObjectReference(const TNode& node,
                                                                       const std::shared_ptr<IVariableAntiRecursion>& antiRecursion) {
  // Follows the same order as a variable reference: arguments first, then the descriptor of the
  // last step.
  SetFunctionParameters(node, antiRecursion);
  if (node->GetChildNodeCount() > 0) {
    const auto& last = node->GetChildNodes().Last();
    switch (last->GetNodeType()) {
      case N::ObjectName: return NodeAs<TObjectNameNode>(*last).GetDescriptor();
      case N::ObjectProperty: return NodeAs<TObjectPropertyNode>(*last).GetDescriptor();
      case N::FunctionExpression: return NodeAs<TFunctionExpressionNode>(*last).GetDescriptor();
      default: break;
    }
  }
  // Unlike a variable reference, an object reference without a usable last step is an error.
  // InternalTryExpand turns it into the error message.
  throw Exception("Unknown node type passed to GetValueOf IASTObjectExpressionNode.");
}

std::shared_ptr<IDescriptor> TExpressionEngine::ValueOfPiece(const TNode& node,
                                                             const std::shared_ptr<IVariableAntiRecursion>& antiRecursion) {
  // A reference is evaluated in full with its own arguments, while a bare name, property or
  // function only hands over the descriptor stored in its node.
  switch (node->GetNodeType()) {
    case N::ObjectExpression: return ValueOfObjectReference(node, antiRecursion);
    case N::VariableExpression: return ValueOfVariableReference(node, antiRecursion);
    case N::ObjectName: return NodeAs<TObjectNameNode>(*node).GetDescriptor();
    case N::ObjectProperty: return NodeAs<TObjectPropertyNode>(*node).GetDescriptor();
    case N::FunctionExpression: return NodeAs<TFunctionExpressionNode>(*node).GetDescriptor();
    // Plain and quoted literals share one node class, so a single cast serves all three.
    case N::Literal:
    case N::SingleQuotedText:
    case N::DoubleQuotedText: return Text(NodeAs<TLiteralNode>(*node).GetStringLiteral());
    default: throw Exception("Unknown node type passed to GetValueOf IASTFunctionParameterNode.");
  }
}

// An argument made of several pieces (a literal followed by a reference, say) is their joined
// text; one piece keeps its own descriptor.
std::shared_ptr<IDescriptor> TExpressionEngine::ValueOfParameter(const TNode& node,
                                                                 const std::shared_ptr<IVariableAntiRecursion>& antiRecursion) {
  // Functions that stand directly in the argument get their own arguments first, so calls nested
  // in calls are prepared before the outer one is read.
  SetFunctionParameters(node, antiRecursion);
  // Null tells SetFunctionParameters to stop collecting, and a single piece without a value has
  // the same effect for the whole argument.
  if (node->GetChildNodeCount() == 0) return nullptr;
  TPieces pieces;
  for (const auto& piece : node->GetChildNodes()) {
    auto value = ValueOfPiece(piece, antiRecursion);
    if (!value) return nullptr;
    pieces.push_back(TPiece::Of(std::move(value)));
  }
  // The pieces are all values whose text length is not known yet, so nothing is reserved.
  return Join(pieces, 0);
}

} // namespace Orvel
