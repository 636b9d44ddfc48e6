#pragma once
// The result of one parse: the range parsed, the root of the tree and the errors found.
#include <memory>

#include "Core/Parsing/Orvel.Parsing.Interfaces.h"
#include "Core/Parsing/Orvel.Parsing.ParseError.h"

namespace Orvel {

template <class TNodeKind, class TErrorKind>
class TParseResult : public virtual IParseData<TNodeKind, TErrorKind> {
public:
  const TTextRange& GetRange() const override { return FRange; }
  void SetRange(const TTextRange& range) override { FRange = range; }
  const std::shared_ptr<IASTNode<TNodeKind>>& GetAST() const override { return FAST; }
  void SetAST(std::shared_ptr<IASTNode<TNodeKind>> ast) override { FAST = std::move(ast); }
  IParseErrors<TErrorKind>& Errors() override { return FErrors; }
  const IParseErrors<TErrorKind>& Errors() const override { return FErrors; }
  bool HasErrors() const override { return FErrors.Count() > 0; }

private:
  TTextRange FRange{-1, -1};
  std::shared_ptr<IASTNode<TNodeKind>> FAST;
  TParseErrors<TErrorKind> FErrors;
};

} // namespace Orvel
