#pragma once
// The engine's one regular-expression API: the static class RegEx and
// reference-counted results (IMatch, IGroup, ICapture and their collections). Matching is PCRE2 in
// UTF-8 mode with every line break accepted as a newline; invalid UTF-8 in a subject never makes
// a match fail with an error. Positions and lengths that callers see count UTF-16 code units from
// 1, like every other position in the engine.
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

// A pattern that does not compile, or an empty pattern.
ORVEL_DECLARE_EXCEPTION(ERegularExpressionError, Exception);

enum class RegExOption : uint8_t { None, IgnoreCase, MultiLine, ExplicitCapture, Compiled, SingleLine, IgnorePatternSpace };
using RegExOptions = TSet<RegExOption>;
using TStringArray = std::vector<std::string>;

// One captured stretch of the subject. A capture keeps the subject it was taken from, so its
// position stays right however its expression is used afterwards.
struct ICapture : virtual IInterface {
  ORVEL_INTERFACE(ICapture);
  ~ICapture() override;
  // 1-based UTF-16 position in the subject; 0 for a group that took no part in the match.
  virtual int Index() const = 0;
  // Length in UTF-16 code units.
  virtual int Length() const = 0;
  virtual std::string Value() const = 0;
};

struct IGroup : virtual ICapture {
  ORVEL_INTERFACE(IGroup);
  ~IGroup() override;
  // False for every group of a failed match and for a group that took no part in the match.
  virtual bool Success() const = 0;
};

// Walks a collection: MoveNext is true while the index is below Count; Current is nil outside.
template <class T>
struct IRegExEnumerator : virtual IInterface {
  virtual bool MoveNext() = 0;
  virtual std::shared_ptr<T> Current() const = 0;
};

// Range-for over a collection that has Count() and an integer item accessor.
template <class TCollection, class TItem>
class TRegExIterator {
public:
  using iterator_category = std::input_iterator_tag;
  using value_type = std::shared_ptr<TItem>;
  using difference_type = std::ptrdiff_t;
  TRegExIterator(const TCollection* c, int i) : FCollection(c), FIndex(i) {}
  value_type operator*() const { return FCollection->At(FIndex); }
  TRegExIterator& operator++() { ++FIndex; return *this; }
  bool operator==(const TRegExIterator& o) const { return FIndex == o.FIndex; }
  bool operator!=(const TRegExIterator& o) const { return FIndex != o.FIndex; }

private:
  const TCollection* FCollection;
  int FIndex;
};

struct IGroupCollection : virtual IInterface {
  ORVEL_INTERFACE(IGroupCollection);
  ~IGroupCollection() override;
  virtual int Count() const = 0;
  // An integer variant (16-, 32-bit signed; 8-, 16-, 32-bit unsigned) selects by number, 0 being
  // the whole match; a text variant selects by group name. Anything else, an unknown name or a
  // number out of range gives nil.
  virtual std::shared_ptr<IGroup> Item(const Variant& index) const = 0;
  virtual std::shared_ptr<IRegExEnumerator<IGroup>> GetEnumerator() const = 0;

  std::shared_ptr<IGroup> At(int index) const { return Item(Variant(index)); }
  TRegExIterator<IGroupCollection, IGroup> begin() const { return {this, 0}; }
  TRegExIterator<IGroupCollection, IGroup> end() const { return {this, Count()}; }
};

struct IMatch : virtual IGroup {
  ORVEL_INTERFACE(IMatch);
  ~IMatch() override;
  // Groups 0 to the pattern's group count; empty when the match failed.
  virtual std::shared_ptr<IGroupCollection> Groups() const = 0;
  // The next match after this one in the same subject (unsuccessful at the end).
  virtual std::shared_ptr<IMatch> NextMatch() const = 0;
  // The replacement text expanded against this match.
  virtual std::string Result(std::string_view replacement) const = 0;
};

struct IMatchCollection : virtual IInterface {
  ORVEL_INTERFACE(IMatchCollection);
  ~IMatchCollection() override;
  virtual int Count() const = 0;
  // Nil out of range.
  virtual std::shared_ptr<IMatch> Item(int index) const = 0;
  virtual std::shared_ptr<IRegExEnumerator<IMatch>> GetEnumerator() const = 0;

  std::shared_ptr<IMatch> At(int index) const { return Item(index); }
  TRegExIterator<IMatchCollection, IMatch> begin() const { return {this, 0}; }
  TRegExIterator<IMatchCollection, IMatch> end() const { return {this, Count()}; }
};

using MatchEvaluator = std::function<std::string(const std::shared_ptr<IMatch>& match)>;

// A compiled pattern with its options. Not for two threads at once; the static RegEx routines
// make a private expression per call and are safe anywhere.
struct IRegularExpression : virtual IInterface {
  ORVEL_INTERFACE(IRegularExpression);
  ~IRegularExpression() override;
  // Without a match the result is still a match, with Success false and no groups.
  virtual std::shared_ptr<IMatch> Match(std::string_view input) const = 0;
  virtual std::shared_ptr<IMatch> Match(std::string_view input, int startAt) const = 0;
  // The first match inside the `length` characters that start at `beginning`.
  virtual std::shared_ptr<IMatch> Match(std::string_view input, int beginning, int length) const = 0;
  // Match(input) without copying `input`: the match and everything reached from it read the
  // caller's text, which must outlive them. For walking the matches of a large text.
  virtual std::shared_ptr<IMatch> MatchInPlace(std::string_view input) const = 0;
  virtual bool IsMatch(std::string_view input) const = 0;
  virtual bool IsMatch(std::string_view input, int startAt) const = 0;
  // Every match replaced; with a count, the first `count` matches (a count below 1 means all).
  virtual std::string Replace(std::string_view input, std::string_view replacement) const = 0;
  virtual std::string Replace(std::string_view input, const MatchEvaluator& evaluator) const = 0;
  virtual std::string Replace(std::string_view input, std::string_view replacement, int count) const = 0;
  virtual std::string Replace(std::string_view input, const MatchEvaluator& evaluator, int count) const = 0;
  virtual std::shared_ptr<IMatchCollection> Matches(std::string_view input) const = 0;
  virtual std::shared_ptr<IMatchCollection> Matches(std::string_view input, int startAt) const = 0;
  // Split(input) cuts at no more than 99 matches (100 pieces, not counting captured separators).
  virtual TStringArray Split(std::string_view input) const = 0;
  // At most count - 1 cuts; a count of 0 or below sets no limit. Matches that start before
  // startAt are passed over. The text of the highest-numbered group follows each piece.
  virtual TStringArray Split(std::string_view input, int count) const = 0;
  virtual TStringArray Split(std::string_view input, int count, int startAt) const = 0;
};

class RegEx {
public:
  static std::shared_ptr<IRegularExpression> NewRegularExpression(std::string_view pattern, RegExOptions options = {});
  static bool IsMatch(std::string_view input, std::string_view pattern, RegExOptions options = {});
  static std::shared_ptr<IMatch> Match(std::string_view input, std::string_view pattern, RegExOptions options = {});
  static std::shared_ptr<IMatchCollection> Matches(std::string_view input, std::string_view pattern,
                                                   RegExOptions options = {});
  static std::string Replace(std::string_view input, std::string_view pattern, std::string_view replacement,
                             RegExOptions options = {});
  static std::string Replace(std::string_view input, std::string_view pattern, const MatchEvaluator& evaluator,
                             RegExOptions options = {});
  // The instance Split(input): at most 100 pieces.
  static TStringArray Split(std::string_view input, std::string_view pattern, RegExOptions options = {});
  // Backslash before each of \ [ ] ^ $ . | ? * + ( ) { }, CR LF as \r\n; with wildcards an
  // escaped * becomes (.*) and an escaped ? becomes (.).
  static std::string Escape(std::string_view text, bool useWildCards = false);
};

} // namespace Orvel
