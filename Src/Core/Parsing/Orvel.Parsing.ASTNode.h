#pragma once
// Syntax-tree nodes of the parser kit. A node owns its children through its child list and
// points at its parent weakly; a node may refuse a child of the wrong kind in ChildAdded.
#include <memory>
#include <string>
#include <vector>

#include "Core/Parsing/Orvel.Parsing.Interfaces.h"

namespace Orvel {

template <class TNodeKind>
class TASTNodeBase;

// The children of a node, in order. Adding tells the owning node (ChildAdded); a child the node
// refuses there is taken out again and the refusal raised.
template <class TNodeKind>
class TASTNodeList {
public:
  using TNode = std::shared_ptr<IASTNode<TNodeKind>>;

  explicit TASTNodeList(TASTNodeBase<TNodeKind>* parentNode = nullptr) : FParentNode(parentNode) {}

  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  const TNode& operator[](int index) const { return FItems[static_cast<size_t>(index)]; }
  // Nothing when the index is out of range.
  TNode Items(int index) const {
    return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)] : nullptr;
  }
  const TNode& First() const { return FItems.front(); }
  const TNode& Last() const { return FItems.back(); }
  void Add(TNode node);
  void Delete(int index) { FItems.erase(FItems.begin() + index); }
  void Clear() { FItems.clear(); }
  typename std::vector<TNode>::const_iterator begin() const { return FItems.begin(); }
  typename std::vector<TNode>::const_iterator end() const { return FItems.end(); }

  TASTNodeBase<TNodeKind>* GetParentNode() const { return FParentNode; }
  void SetParentNode(TASTNodeBase<TNodeKind>* parentNode) { FParentNode = parentNode; }

private:
  TASTNodeBase<TNodeKind>* FParentNode;
  std::vector<TNode> FItems;
};

template <class TNodeKind>
class TASTNodeBase : public virtual IASTNode<TNodeKind> {
public:
  using TNode = std::shared_ptr<IASTNode<TNodeKind>>;

  TASTNodeBase() = default;
  TASTNodeBase(const TASTNodeBase&) = delete;
  TASTNodeBase& operator=(const TASTNodeBase&) = delete;

  TASTNodeBase* AsNodeBase() override { return this; }
  // Called after a child was appended; raise to refuse it.
  virtual void ChildAdded(const TNode& child) { (void)child; }
  TNodeKind GetNodeType() const override = 0;
  std::string GetDisplayText() const override { return {}; }
  bool GetIsRoot() const override { return false; }

  TNode GetParentNode() const override { return FParentNode.lock(); }
  void SetParentNode(const TNode& parent) { FParentNode = parent; }
  int GetChildNodeCount() const override { return FChildNodes.Count(); }
  TASTNodeList<TNodeKind>& GetChildNodes() override { return FChildNodes; }
  std::string ToString() const override { return {}; }
  int32_t GetLength() const override { return FTextPositionRange.GetLength(); }
  int32_t GetStartOffset() const { return FTextPositionRange.GetStartPosition().GetOffset(); }
  TTextRange GetTextRange() const override {
    return TTextRange(FTextPositionRange.GetStartPosition().GetOffset(), FTextPositionRange.GetEndPosition().GetOffset());
  }
  const TTextPositionRange& GetTextPositionRange() const override { return FTextPositionRange; }
  TTextPosition GetStartTextPosition() const override { return FTextPositionRange.GetStartPosition(); }
  TTextPosition GetEndTextPosition() const override { return FTextPositionRange.GetEndPosition(); }
  void SetStartTextPosition(const TTextPosition& position) override { FTextPositionRange.SetStartPosition(position); }
  void SetEndTextPosition(const TTextPosition& position) override { FTextPositionRange.SetEndPosition(position); }
  bool Contains(int32_t offset) const override { return GetTextRange().Contains(offset); }
  bool IntersectsWith(int32_t offset) const override { return GetTextRange().IntersectsWith(offset); }
  bool IsType(TNodeKind kind) const override { return this->GetNodeType() == kind; }

  TNode FindAncestor(TNodeKind kind) const override {
    TNode parent = GetParentNode();
    if (!parent) return nullptr;
    if (parent->IsType(kind)) return parent;
    return parent->FindAncestor(kind);
  }
  TNode FindNode(int32_t offset) override {
    for (const TNode& child : FChildNodes)
      if (child->Contains(offset)) return child;
    return nullptr;
  }
  TNode FindNodeRecursive(int32_t offset) override {
    TNode found = FindNode(offset);
    while (found) {
      TNode deeper = found->FindNode(offset);
      if (!deeper) break;
      found = deeper;
    }
    return found;
  }
  TNode FindDescendant(int32_t offset, TNodeKind kind) override {
    TNode child = FindNode(offset);
    if (!child) return nullptr;
    if (TNode deeper = child->FindDescendant(offset, kind)) return deeper;
    return child->IsType(kind) ? child : nullptr;
  }

private:
  std::weak_ptr<IASTNode<TNodeKind>> FParentNode;
  // Held in the node: most nodes of a tree have children, and a list made apart costs an allocation each.
  TASTNodeList<TNodeKind> FChildNodes{this};
  TTextPositionRange FTextPositionRange;
};

template <class TNodeKind>
void TASTNodeList<TNodeKind>::Add(TNode node) {
  FItems.push_back(std::move(node));
  if (!FParentNode) return;
  try {
    FParentNode->ChildAdded(FItems.back());
  } catch (...) {
    FItems.pop_back();
    throw;
  }
}

} // namespace Orvel
