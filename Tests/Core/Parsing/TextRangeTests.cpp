/*
 * Pins the offset arithmetic of text ranges and the ordering of text positions. The range tests
 * show that containment, intersection and union work on ordered bounds, while the signed length
 * and the printed form keep the bounds as they were given. The position tests compare by line and
 * character, then build ranges from pairs of positions. Each test makes its own values, so none
 * depends on another having run.
 */
#include <gtest/gtest.h>

#include "Core/Parsing/Orvel.Lexing.TextPosition.h"
#include "Core/Parsing/Orvel.Lexing.TextRange.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

using namespace Orvel;

namespace {

TEST(TextRangeTest, AReversedRangeIsReadInOrderUntilNormalised) {
  // The bounds are stored as given, so the signed length is 3 - 5 = -2, while the queries below
  // see the inclusive span 3 to 5.
  TTextRange r(5, 3);
  EXPECT_FALSE(r.GetIsNormalised());
  EXPECT_EQ(r.GetLength(), -2);
  EXPECT_EQ(r.GetAbsoluteLength(), 2);
  EXPECT_TRUE(r.Contains(4));
  EXPECT_TRUE(r.IntersectsWith(3));
  EXPECT_FALSE(r.Contains(6));
  EXPECT_EQ(r.GetFirstOffset(), 3);
  EXPECT_EQ(r.GetLastOffset(), 5);
  EXPECT_EQ(r.ToString(), "(5,3)");
  // This returns an ordered copy; the next check proves that r itself still holds (5,3).
  EXPECT_EQ(r.NormalisedTextRange().ToString(), "(3,5)");
  EXPECT_EQ(r.ToString(), "(5,3)");
  r.Normalise();
  EXPECT_EQ(r.ToString(), "(3,5)");
  EXPECT_TRUE(r.GetIsNormalised());
}

TEST(TextRangeTest, ARangeWithAStartOnly) {
  // With a start only, the length is 0, yet offset 7 is still contained because the end offset is
  // inclusive.
  TTextRange r(7);
  EXPECT_TRUE(r.Contains(7));
  EXPECT_FALSE(r.Contains(8));
  EXPECT_FALSE(r.Contains(6));
  EXPECT_EQ(r.GetLength(), 0);
  EXPECT_EQ(r.GetAbsoluteLength(), 0);
  EXPECT_TRUE(r.GetIsZeroLength());
  EXPECT_EQ(TTextRange().ToString(), "(-1,-1)");
  // The second argument is a length, not an end: 3 + 4 = 7.
  EXPECT_EQ(TTextRange::CreateWithLength(3, 4).ToString(), "(3,7)");
  EXPECT_EQ(TTextRange::FromSpan(3, 4).ToString(), "(3,7)");
}

TEST(TextRangeTest, UnionAndComparisons) {
  TTextRange second(12, 10);
  // The reversed operand is read as 10 to 12, so the result runs from min(4,10) to max(9,12) and
  // also covers the gap between 9 and 10.
  EXPECT_EQ(TTextRange::Union(TTextRange(4, 9), second).ToString(), "(4,12)");
  second.Normalise();
  EXPECT_EQ(TTextRange::Union(TTextRange(4, 9), second).ToString(), "(4,12)");

  TTextRange a(4, 9);
  // The sign tells where the other range lies: 6 is after 4 and gives 1, 2 is before it and gives
  // -1.
  EXPECT_EQ(a.CompareTo(TTextRange(9, 4)), 0);
  EXPECT_EQ(a.CompareTo(TTextRange(6, 7)), 1);
  EXPECT_EQ(a.CompareTo(TTextRange(2, 3)), -1);
  // Bordering needs a shared offset: 9 touches the end of 4 to 9, but 10 is already one too far.
  EXPECT_TRUE(a.BordersOn(TTextRange(9, 12)));
  EXPECT_TRUE(a.BordersOn(TTextRange(1, 4)));
  EXPECT_FALSE(a.BordersOn(TTextRange(10, 12)));
  EXPECT_TRUE(a.BordersOn(9));
  EXPECT_TRUE(a.IsEqualTo(TTextRange(9, 4)));
  EXPECT_FALSE(a.IsEqualTo(TTextRange(4, 8)));
  EXPECT_TRUE(a.IntersectsWith(TTextRange(9, 20)));
  EXPECT_TRUE(a.OverlapsWith(TTextRange(12, 6)));
  EXPECT_FALSE(a.IntersectsWith(TTextRange(10, 20)));
}

TEST(TextPositionTest, OrderIsByLineAndCharacterOnly) {
  TTextPosition a(10, 3, 2), b(99, 3, 2), c(5, 1, 3);
  EXPECT_EQ(a.CompareTo(b), 0);
  EXPECT_TRUE(a.IsEqualTo(b));
  EXPECT_EQ(a.CompareTo(c), 1);
  EXPECT_EQ(c.CompareTo(a), -1);
  EXPECT_EQ(TTextPosition::First(a, b).GetOffset(), 10); // a on a tie
  EXPECT_EQ(TTextPosition::Last(a, b).GetOffset(), 99);  // b on a tie
  EXPECT_EQ(TTextPosition::First(c, a).GetOffset(), 10);
  EXPECT_EQ(TTextPosition::Last(a, c).GetOffset(), 5);
  EXPECT_EQ(a.ToString(), "( Char :3, Line:2, Offset:10) ");
  EXPECT_TRUE(TTextPosition::Empty().GetIsEmpty());
  EXPECT_EQ(TTextPosition::Zero().ToString(), "( Char :0, Line:0, Offset:0) ");
}

TEST(TextPositionTest, Ranges) {
  TTextPositionRange r(TTextPosition(20, 1, 3), TTextPosition(4, 4, 1));
  EXPECT_EQ(r.GetLength(), 16); // of the normalised copy
  EXPECT_EQ(r.GetLines(), 2);
  EXPECT_TRUE(r.Contains(4));
  EXPECT_TRUE(r.Contains(20));
  EXPECT_FALSE(r.Contains(21));
  EXPECT_FALSE(r.GetIsNormalised());
  r.Normalise();
  EXPECT_EQ(r.GetStartPosition().GetOffset(), 4);
  EXPECT_TRUE(r.GetIsNormalised());
  // The range counts as not normalised after this, even though offsets 4 to 30 are already in
  // ascending order.
  r.SetEndPosition(TTextPosition(30, 2, 3));
  EXPECT_FALSE(r.GetIsNormalised());

  TTextPositionRange one(TTextPosition(7, 2, 1, 6));
  EXPECT_TRUE(one.GetIsZeroLength());
  EXPECT_EQ(TTextPositionRange(1, 1, 1, -1, 1, 9).Contains(1), true);
  EXPECT_EQ(TTextPositionRange(1, 1, 1, -1, 1, 9).Contains(2), false);
  EXPECT_TRUE(TTextPositionRange().GetIsEmpty());
  EXPECT_EQ(TTextPositionRange::Union(TTextPositionRange(TTextPosition(8, 8, 1), TTextPosition(2, 2, 1)),
                                      TTextPositionRange(TTextPosition(9, 9, 1), TTextPosition(12, 12, 1)))
                .ToString(),
            "[( Char :2, Line:1, Offset:2) ,( Char :12, Line:1, Offset:12) )");
  // Catching by hand lets the message be compared; FAIL covers the case where nothing is thrown.
  try {
    r.GetFirstPosition();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Not Implemented");
  }
}

} // namespace
