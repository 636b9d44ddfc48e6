/*
 * Tries out the base classes for lexers, parsers and syntax trees on a toy language. TWordParser
 * creates a TWordLexer for the reader it is given, pulls tokens through AdvanceToNext and reports
 * an error for certain words, so a test chooses its errors by choosing the text. The base classes
 * supply what is checked: token positions, dropped and formatted errors, saving and restoring the
 * position, the range of the result and the searches in a tree. Offsets and columns count from 1.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Core/Parsing/Orvel.Lexing.BaseLexer.h"
#include "Core/Parsing/Orvel.Parsing.ASTNode.h"
#include "Core/Parsing/Orvel.Parsing.BaseParser.h"

using namespace Orvel;

namespace {

// A tiny language: words, numbers and line ends, blanks between them skipped.
enum class TWordToken { Word, Number, LineEnd, End };
enum class TWordNode { Root, Word, Other };
enum class TWordError { Plain, Wide };

class TWordLexer : public TBaseLexer<TWordToken> {
public:
  using TBaseLexer::TBaseLexer;
  bool IsNewLineToken(TWordToken kind) const override { return kind == TWordToken::LineEnd; }
  TWordToken GetEndTokenID() const override { return TWordToken::End; }
  // The first character alone decides between a number and a word, so "1a" is a number. A
  // character of 0 stands for the end of the text.
  TTokenType Next() override {
    while (FReader->Current() == ' ') {
      FReader->Read();
      // Moves the token's start along with each skipped blank; otherwise the blanks would be part
      // of its text and position.
      IncTokenStart();
    }
    TTextChar c = FReader->Read();
    if (c == 0) return CreateToken(TWordToken::End, false, "END");
    if (c == '\n') return CreateToken(TWordToken::LineEnd, true, "LF");
    bool digit = c >= '0' && c <= '9';
    // The stop at 0 is needed as much as the other two: a word at the very end of the text has no
    // blank or line end after it.
    for (TTextChar n = FReader->Current(); n != 0 && n != ' ' && n != '\n'; n = FReader->Current()) FReader->Read();
    return CreateToken(digit ? TWordToken::Number : TWordToken::Word, false, {});
  }
};

class TWordASTNode : public TASTNodeBase<TWordNode> {
public:
  // The positions take offset, character and line in that order. Only the offsets matter to the
  // tree searches here.
  explicit TWordASTNode(TWordNode kind, int32_t start = -1, int32_t end = -1) : FKind(kind) {
    SetStartTextPosition(TTextPosition(start, 0, 1));
    SetEndTextPosition(TTextPosition(end, 0, 1));
  }
  TWordNode GetNodeType() const override { return FKind; }

private:
  TWordNode FKind;
};

// Reports an error for every word that starts with "err" (over the word), "errx" (over the word
// and the blank after it) and "wide" (to offset 1000); runs a test body instead when one is set.
class TWordParser : public TBaseParser<TWordToken, TWordNode, TWordError> {
public:
  using TBase = TBaseParser<TWordToken, TWordNode, TWordError>;
  // Takes the place of the token loop in DoParse. It gets the parser itself, whose otherwise
  // protected members are made public below for this use.
  std::function<void(TWordParser&)> Body;

  std::string GetErrorString(TWordError kind, std::string_view text1, std::string_view) const override {
    return (kind == TWordError::Plain ? "Bad " : "Wide ") + std::string(text1);
  }
  using TBase::AdvanceToNext;
  using TBase::AdvanceToNextIf;
  using TBase::Drop;
  using TBase::FCurrentToken;
  using TBase::FPrevToken;
  using TBase::GetPrevTokenKind;
  using TBase::LookAheadToken;
  using TBase::Pop;
  using TBase::Push;
  using TBase::TokenString;

protected:
  std::shared_ptr<ILexer<TWordToken>> CreateLexer(const std::shared_ptr<ITextReader>& reader) override {
    return std::make_shared<TWordLexer>(reader);
  }
  void DoParse(IParseData<TWordNode, TWordError>& data) override {
    // Set before anything else, so the result has a tree even when a body runs or the text is
    // empty.
    data.SetAST(std::make_shared<TWordASTNode>(TWordNode::Root));
    if (Body) return Body(*this);
    for (AdvanceToNext(); !FCurrentToken->IsKind(TWordToken::End); AdvanceToNext()) {
      std::string_view w = FCurrentToken->Text();
      // The lexer stands just behind the current token. For "errx err" that is offset 5, so the
      // range below ends at 6, exactly where the second word starts.
      int32_t end = FLexer->TextPosition().GetOffset();
      // Has to be asked before the test for "err", which "errx" would pass as well.
      if (w == "errx")
        ReportError(TWordError::Plain, FCurrentToken->StartPosition(), TTextPosition(end + 1, 0, 1), w, {});
      else if (w.substr(0, 3) == "err")
        ReportError(TWordError::Plain);
      else if (w == "wide")
        ReportError(TWordError::Wide, FCurrentToken->StartPosition(), TTextPosition(1000, 0, 1), w, {});
    }
  }
};

std::vector<std::string> ErrorTexts(const IParseData<TWordNode, TWordError>& data) {
  std::vector<std::string> v;
  for (int i = 0; i < data.Errors().Count(); ++i) v.push_back(data.Errors().Items(i)->ErrorDescription());
  return v;
}

TEST(ParserKitTest, ErrorsInsideTheLastErrorsRangeAreDropped) {
  TWordParser p;
  // The second error starts where the first one ended: kept.
  EXPECT_EQ(ErrorTexts(*p.Parse("errx err")), (std::vector<std::string>{"[Expression Error]: Bad errx [\u2038errx err]",
                                                                           "[Expression Error]: Bad err [errx\u2038err]"}));
  EXPECT_EQ(ErrorTexts(*p.Parse("err err")).size(), 2u);
  // One that starts inside it is not.
  auto data = p.Parse("a wide err err");
  // "wide" covers offsets 3 to 1000, and the two later words start at 8 and 12, inside that range.
  // The range is kept as reported, although the text is only 14 characters long.
  ASSERT_EQ(data->Errors().Count(), 1);
  EXPECT_EQ(data->Errors().Items(0)->TextPositionRange().ToString(),
            "[( Char :3, Line:1, Offset:3) ,( Char :0, Line:1, Offset:1000) )");
  EXPECT_EQ(data->Errors().Items(0)->ErrorType(), TWordError::Wide);
  // An index outside the list gives null at either end and does not raise.
  EXPECT_EQ(data->Errors().Items(1), nullptr);
  EXPECT_EQ(data->Errors().Items(-1), nullptr);
  EXPECT_TRUE(data->HasErrors());
}

// The caret sign stands between the previous token and the one in error, and the room left by
// these two is shared out evenly. The blank before "prev" uses up one of the 21 characters, hence
// 20 times "x" in the second text.
TEST(ParserKitTest, TheContextHoldsAboutFiftyCharactersAroundTheCaret) {
  TWordParser p;
  // Skipped blanks between the two tokens are not shown.
  EXPECT_EQ(ErrorTexts(*p.Parse("one two err four five"))[0], "[Expression Error]: Bad err [one two\u2038err four five]");
  // (50 - 4 - 3) / 2 = 21 characters on each side.
  EXPECT_EQ(ErrorTexts(*p.Parse(std::string(40, 'x') + " prev err " + std::string(40, 'y')))[0],
            "[Expression Error]: Bad err [" + std::string(20, 'x') + " prev\u2038err " + std::string(20, 'y') + "]");
  // Two tokens of 30 characters leave no room around them.
  const std::string prev(30, 'q'), cur = "err" + std::string(27, 'r');
  // Both tokens are shown in full even though they make 60 characters together; only the
  // surroundings give way.
  EXPECT_EQ(ErrorTexts(*p.Parse("abc " + prev + " " + cur + " def"))[0],
            "[Expression Error]: Bad " + cur + " [" + prev + "\u2038" + cur + "]");
}

TEST(ParserKitTest, TokensKnowTheirPositionsAndText) {
  TWordLexer lexer(std::string("  ab\n 12"));
  auto ab = lexer.Next();
  EXPECT_EQ(ab.StartOffset(), 3);
  EXPECT_EQ(ab.StartColumn(), 3);
  EXPECT_EQ(ab.Text(), "ab");
  EXPECT_EQ(ab.ToDisplayString(), "ab");
  auto lf = lexer.Next();
  EXPECT_EQ(lf.ToDisplayString(), "LF");
  // The line feed belongs to its own token, so that token already ends on the next line, at its
  // first column.
  EXPECT_EQ(lf.EndPosition().GetLine(), 2);
  EXPECT_EQ(lf.EndPosition().GetCharacter(), 1);
  // Peeking does not consume: the same "12" comes from Next below, with index 3 after the word and
  // the line end.
  EXPECT_EQ(lexer.PeekNext().Text(), "12");
  EXPECT_EQ(lexer.PeekNextID(), TWordToken::Number);
  auto num = lexer.Next();
  EXPECT_EQ(num.StartLine(), 2);
  EXPECT_EQ(num.StartColumn(), 2);
  EXPECT_EQ(num.TokenIndex(), 3);
  EXPECT_TRUE(lexer.Next().IsKind(TWordToken::End));
  EXPECT_TRUE(lexer.IsAtEnd());
  lexer.Reset();
  EXPECT_EQ(lexer.Next().TokenIndex(), 1);
}

TEST(ParserKitTest, MovingThroughTheTokens) {
  TWordParser p;
  p.Body = [](TWordParser& q) {
    q.AdvanceToNext();
    EXPECT_EQ(q.FCurrentToken->Text(), "a");
    EXPECT_EQ(q.GetPrevTokenKind(), TWordToken::End); // no previous token yet
    q.Push();
    q.AdvanceToNext();
    q.AdvanceToNext();
    EXPECT_EQ(q.FCurrentToken->Text(), "1");
    // Goes back from "1" to the token that was current at the Push, and "b" is ahead again.
    q.Pop();
    EXPECT_EQ(q.FCurrentToken->Text(), "a");
    EXPECT_EQ(q.LookAheadToken().Text(), "b");
    EXPECT_FALSE(q.AdvanceToNextIf(TWordToken::Number));
    EXPECT_TRUE(q.AdvanceToNextIf(TWordToken::Word));
    EXPECT_EQ(q.FPrevToken->Text(), "a");
    // An empty function counts as a condition that is not met; calling it would raise.
    EXPECT_FALSE(q.AdvanceToNextIf(std::function<bool(TWordToken)>()));
    EXPECT_TRUE(q.AdvanceToNextIf([](TWordToken k) { return k == TWordToken::Number; }));
    EXPECT_EQ(q.TokenString(*q.FCurrentToken), "1");
    q.Push();
    q.AdvanceToNext();
    // Drop forgets the saved position without returning to it, so "c" stays current where Pop
    // would go back to "1".
    q.Drop();
    EXPECT_EQ(q.FCurrentToken->Text(), "c");
    // Given a kind, AdvanceToNext only tells whether the next token is of that kind. The parser
    // does not move for either answer: "c" stays current and "1" stays the previous token.
    EXPECT_TRUE(q.AdvanceToNext(TWordToken::Word)); // "d" is next
    EXPECT_EQ(q.FCurrentToken->Text(), "c");
    EXPECT_FALSE(q.AdvanceToNext(TWordToken::LineEnd));
    EXPECT_EQ(q.FPrevToken->Text(), "1");
  };
  p.Parse("a b 1 c d");
}

TEST(ParserKitTest, TheResultsRangeRunsFromTheReadersStartOffset) {
  TWordParser p;
  auto reader = std::make_shared<TTextReader>("abc def");
  auto data = p.Parse(reader, 3, 5);
  // The range starts at the 5 handed in and ends at 8, one past the seven characters of the text.
  // Without a start offset it begins at -1, and an empty text ends at 1.
  EXPECT_EQ(data->GetRange().ToString(), "(5,8)");
  EXPECT_NE(data->GetAST(), nullptr);
  EXPECT_EQ(p.Parse("")->GetRange().ToString(), "(-1,1)");
}

TEST(ParserKitTest, TreeSearches) {
  auto root = std::make_shared<TWordASTNode>(TWordNode::Root, 1, 20);
  auto a = std::make_shared<TWordASTNode>(TWordNode::Word, 1, 5);
  auto a1 = std::make_shared<TWordASTNode>(TWordNode::Other, 2, 3);
  auto b = std::make_shared<TWordASTNode>(TWordNode::Other, 6, 10);
  root->GetChildNodes().Add(a);
  root->GetChildNodes().Add(b);
  a->GetChildNodes().Add(a1);
  // Adding a child does not have to be relied on for the way up: the parent links that
  // FindAncestor follows are set here by hand.
  a->SetParentNode(root);
  a1->SetParentNode(a);
  EXPECT_EQ(root->FindNode(7), b);
  // Offset 15 lies in the root but in neither child, and FindNode looks only among the children,
  // so the root itself is not returned.
  EXPECT_EQ(root->FindNode(15), nullptr);
  // Both a and a1 contain offset 2; the recursive search returns the deepest node.
  EXPECT_EQ(root->FindNodeRecursive(2), a1);
  EXPECT_EQ(root->FindNodeRecursive(7), b);
  // The kind decides which of the two nodes at offset 2 is found, so the outer one can be reached
  // too.
  EXPECT_EQ(root->FindDescendant(2, TWordNode::Word), a);
  EXPECT_EQ(root->FindDescendant(2, TWordNode::Other), a1);
  EXPECT_EQ(root->FindDescendant(8, TWordNode::Word), nullptr);
  EXPECT_EQ(a1->FindAncestor(TWordNode::Root), root);
  EXPECT_EQ(root->FindAncestor(TWordNode::Root), nullptr);
  EXPECT_EQ(root->GetChildNodeCount(), 2);
  EXPECT_EQ(b->GetChildNodeCount(), 0);
  EXPECT_EQ(a->GetLength(), 4);
  // The end offset still counts as inside, although the length is only 5 - 1 = 4.
  EXPECT_TRUE(a->Contains(5));
  EXPECT_TRUE(a->IsType(TWordNode::Word));
}

} // namespace
