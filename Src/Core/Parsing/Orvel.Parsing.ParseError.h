/*
 * Holds what a parse reports: immutable error objects and the list that keeps them in the order
 * they were added. That order matters to the parser, which compares a new error's start with the
 * end of the last one in the list.
 */
#pragma once
// A parse error (its description, kind and range) and the list a parse collects them in.
#include <memory>
#include <string>
#include <vector>

#include "Core/Parsing/Orvel.Parsing.Interfaces.h"

namespace Orvel {

template <class TErrorKind>
class TParseError : public virtual IParseError<TErrorKind> {
public:
  TParseError(std::string description, TErrorKind kind, const TTextPositionRange& range)
      : FErrorDescription(std::move(description)), FTextPositionRange(range), FErrorType(kind) {}
  // Joins the two positions into a range and hands over to the constructor above.
  TParseError(std::string description, TErrorKind kind, const TTextPosition& start, const TTextPosition& end)
      : TParseError(std::move(description), kind, TTextPositionRange(start, end)) {}

  const std::string& ErrorDescription() const override { return FErrorDescription; }
  const TTextPositionRange& TextPositionRange() const override { return FTextPositionRange; }
  TErrorKind ErrorType() const override { return FErrorType; }

private:
  std::string FErrorDescription;
  TTextPositionRange FTextPositionRange;
  TErrorKind FErrorType;
};

template <class TErrorKind>
class TParseErrors : public IParseErrors<TErrorKind> {
public:
  using TError = typename IParseErrors<TErrorKind>::TError;

  int Count() const override { return static_cast<int>(FErrors.size()); }
  // The bounds test comes before the cast, so -1 yields a null pointer instead of becoming a huge
  // index.
  TError Items(int index) const override {
    return index >= 0 && index < Count() ? FErrors[static_cast<size_t>(index)] : nullptr;
  }
  void Add(TError error) override { FErrors.push_back(std::move(error)); }

private:
  std::vector<TError> FErrors;
};

} // namespace Orvel
