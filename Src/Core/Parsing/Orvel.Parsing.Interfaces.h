#pragma once
// The interfaces of the parser kit: syntax-tree nodes, parse errors, the parse result and the
// parser. Generic in the node kind and the error kind of the language.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Parsing/Orvel.Lexing.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

template <class TNodeKind>
class TASTNodeList;
template <class TNodeKind>
class TASTNodeBase;

template <class TNodeKind>
struct IASTNode : virtual IInterface {
  ORVEL_INTERFACE(IASTNode);
  using TNode = std::shared_ptr<IASTNode<TNodeKind>>;

  // The kit's node class behind the interface, from which a language reaches its own node
  // classes with a static cast (the interfaces are virtual bases, so only a dynamic cast could).
  virtual TASTNodeBase<TNodeKind>* AsNodeBase() = 0;

  virtual TNodeKind GetNodeType() const = 0;
  virtual TNode GetParentNode() const = 0;
  // 0 while the node has no children.
  virtual int GetChildNodeCount() const = 0;
  // The owned child list.
  virtual TASTNodeList<TNodeKind>& GetChildNodes() = 0;
  virtual std::string GetDisplayText() const = 0;
  virtual std::string ToString() const = 0;
  virtual bool GetIsRoot() const = 0;
  virtual int32_t GetLength() const = 0;
  virtual TTextRange GetTextRange() const = 0;
  virtual const TTextPositionRange& GetTextPositionRange() const = 0;
  virtual TTextPosition GetStartTextPosition() const = 0;
  virtual TTextPosition GetEndTextPosition() const = 0;
  virtual void SetStartTextPosition(const TTextPosition& position) = 0;
  virtual void SetEndTextPosition(const TTextPosition& position) = 0;
  virtual bool Contains(int32_t offset) const = 0;
  virtual TNode FindAncestor(TNodeKind kind) const = 0;
  virtual TNode FindDescendant(int32_t offset, TNodeKind kind) = 0;
  // The first direct child whose range holds the offset.
  virtual TNode FindNode(int32_t offset) = 0;
  // The deepest node on the way down through FindNode.
  virtual TNode FindNodeRecursive(int32_t offset) = 0;
  virtual bool IntersectsWith(int32_t offset) const = 0;
  virtual bool IsType(TNodeKind kind) const = 0;
};

template <class TErrorKind>
struct IParseError : virtual IInterface {
  ORVEL_INTERFACE(IParseError);
  virtual const std::string& ErrorDescription() const = 0;
  virtual const TTextPositionRange& TextPositionRange() const = 0;
  virtual TErrorKind ErrorType() const = 0;
};

template <class TErrorKind>
struct IParseErrors {
  using TError = std::shared_ptr<IParseError<TErrorKind>>;
  virtual ~IParseErrors() = default;
  virtual int Count() const = 0;
  // Nothing when the index is out of range.
  virtual TError Items(int index) const = 0;
  virtual void Add(TError error) = 0;
};

template <class TNodeKind, class TErrorKind>
struct IParseData : virtual IInterface {
  ORVEL_INTERFACE(IParseData);
  virtual const TTextRange& GetRange() const = 0;
  virtual void SetRange(const TTextRange& range) = 0;
  virtual const std::shared_ptr<IASTNode<TNodeKind>>& GetAST() const = 0;
  virtual void SetAST(std::shared_ptr<IASTNode<TNodeKind>> ast) = 0;
  virtual IParseErrors<TErrorKind>& Errors() = 0;
  virtual const IParseErrors<TErrorKind>& Errors() const = 0;
  virtual bool HasErrors() const = 0;
};

template <class TNodeKind, class TErrorKind>
struct IParser : virtual IInterface {
  ORVEL_INTERFACE(IParser);
  using TParseDataPtr = std::shared_ptr<IParseData<TNodeKind, TErrorKind>>;
  virtual TParseDataPtr Parse(const std::shared_ptr<ITextReader>& reader) = 0;
  // Sets the reader's offset and line first (the new lexer starts from the text's start again).
  virtual TParseDataPtr Parse(const std::shared_ptr<ITextReader>& reader, int32_t line, int32_t offset) = 0;
  virtual TParseDataPtr Parse(std::string_view text) = 0;
};

// Declared for the languages; nothing in the kit uses it.
template <class T>
using TWherePredicate = std::function<bool(const T&)>;

} // namespace Orvel
