// Fuzz target of the reference-language parser. The first byte of an input chooses the parser
// options, the rest is the text. Besides crashes, hangs and sanitizer reports, it stops on any
// broken promise of the parse result: the plain-text shortcut agrees with a full parse, the
// resolver's state is balanced, node ranges lie inside the text and inside their parents and
// follow each other in order, UTF-16 offsets match their byte offsets, and error texts carry the
// common prefix and never cut a character of valid input in two.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Kennet/KennetTestWorld.h"
#include "Core/Parsing/Orvel.Lexing.TextReader.h"

using namespace KennetTest;

namespace {

[[noreturn]] void Broken(const char* what, std::string_view text) {
  std::fprintf(stderr, "broken: %s\ninput: [%.*s]\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

void Check(bool ok, const char* what, std::string_view text) {
  if (!ok) Broken(what, text);
}

// ByteToUtf16Pos of every byte offset of the text (its size included), found in one walk: a
// position check then costs a look-up instead of a count from the start of the text. An offset
// inside a character counts the bytes before it one unit each, as a count of the cut text does.
std::vector<size_t> Utf16Positions(std::string_view text) {
  std::vector<size_t> positions(text.size() + 1);
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    size_t next = i;
    const char32_t c = NextCodePoint(text, next);
    for (size_t k = i; k < next; ++k) positions[k] = units + (k - i) + 1;
    units += c >= 0x10000 ? 2 : 1;
    i = next;
  }
  positions[text.size()] = units + 1;
  return positions;
}

struct TChecked {
  std::string_view Text;
  std::vector<size_t> Positions;
};

void CheckPosition(const TTextPosition& p, const TChecked& in) {
  const std::string_view text = in.Text;
  Check(p.GetByteOffset() >= 0 && static_cast<size_t>(p.GetByteOffset()) <= text.size(), "byte offset outside the text", text);
  Check(static_cast<size_t>(p.GetOffset()) == in.Positions[static_cast<size_t>(p.GetByteOffset())],
        "UTF-16 offset does not match the byte offset", text);
}

void CheckNode(const std::shared_ptr<IASTNode<TKennetASTNodeType>>& node, const TChecked& in, int depth) {
  const std::string_view text = in.Text;
  Check(depth < 1000, "tree too deep", text);
  const TTextPosition start = node->GetStartTextPosition();
  const TTextPosition end = node->GetEndTextPosition();
  CheckPosition(start, in);
  CheckPosition(end, in);
  Check(start.GetByteOffset() <= end.GetByteOffset(), "node ends before it starts", text);
  if (node->GetChildNodeCount() == 0) return;
  int64_t at = start.GetByteOffset();
  for (const auto& child : node->GetChildNodes()) {
    Check(child->GetParentNode() == node, "child without its parent link", text);
    Check(child->GetStartTextPosition().GetByteOffset() >= at, "children overlap or leave their parent", text);
    CheckNode(child, in, depth + 1);
    at = child->GetEndTextPosition().GetByteOffset();
  }
  Check(at <= end.GetByteOffset(), "a child ends after its parent", text);
}

void CheckResult(const IKennetParseData& data, const TChecked& in) {
  const std::string_view text = in.Text;
  Check(data.GetAST() != nullptr, "no tree", text);
  Check(data.GetAST()->IsType(TKennetASTNodeType::Source), "the root is not a source node", text);
  CheckNode(data.GetAST(), in, 0);
  const bool validInput = IsValidUtf8(text);
  for (int i = 0; i < data.Errors().Count(); ++i) {
    const std::string& d = data.Errors().Items(i)->ErrorDescription();
    Check(d.rfind("[Expression Error]: ", 0) == 0, "error without its prefix", text);
    if (validInput) Check(IsValidUtf8(d), "error text cuts a character", text);
  }
}

std::string Errors(const IKennetParseData& data) {
  std::string s;
  for (int i = 0; i < data.Errors().Count(); ++i) s += data.Errors().Items(i)->ErrorDescription() + "|";
  return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TWorld world = TWorld::Standard();
  if (size == 0) return 0;
  auto options = std::make_shared<TKennetParserOptions>();
  options->SetIgnoreDollarExpressions(data[0] & 1);
  options->SetIgnorePercentExpressions(data[0] & 2);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  auto resolver = std::make_shared<TFakeResolver>(world);
  TKennetParser parser(options, resolver, nullptr);
  try {
    auto quick = parser.Parse(std::string_view(text));
    Check(resolver->Depth == 0, "resolver state not balanced", text);
    auto full = parser.Parse(std::make_shared<TTextReader>(text));
    Check(resolver->Depth == 0, "resolver state not balanced", text);
    const TChecked checked{text, Utf16Positions(text)};
    CheckResult(*quick, checked);
    CheckResult(*full, checked);
    Check(quick->GetRange().IsEqualTo(full->GetRange()), "shortcut range differs", text);
    Check(quick->GetAST()->GetTextPositionRange().ToString() == full->GetAST()->GetTextPositionRange().ToString(),
          "shortcut source range differs", text);
    Check(Dump(quick->GetAST(), text) == Dump(full->GetAST(), text), "shortcut tree differs", text);
    Check(Errors(*quick) == Errors(*full), "shortcut errors differ", text);
  } catch (const EFakeResolveError&) {
    // Reading the failing variable raises by design; the parser must only stay balanced.
    Check(resolver->Depth == 0, "resolver state not balanced after a failure", text);
  }
  return 0;
}
