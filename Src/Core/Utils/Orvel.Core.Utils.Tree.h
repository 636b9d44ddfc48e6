#pragma once
// A generic tree: a node holds its children strongly and its parent weakly, so a tree is freed
// from its root. Used by the dependency resolution of action lists, which walks it to find
// cycles and flattens it into the order the lists run in.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"

namespace Orvel {

enum class TVisitorDirection { VisitChildren, VisitParents };
enum class TRecursionMethod { HeadRecursion, TailRecursion };
enum class TFlatternOption { Unique, ExcludeRoot };
using TFlatternOptions = TSet<TFlatternOption>;

ORVEL_DECLARE_EXCEPTION(ETreeNodeAlreadyExists, Exception);

// Text of a node value for the duplicate message; types with no text form leave the
// placeholders of the message as they are.
template <class T>
bool TreeValueText(const T& value, std::string& text) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    text = std::string(std::string_view(value));
    return true;
  } else if constexpr (requires { value->ToString(); }) {
    if (!value) return false;
    text = value->ToString();
    return true;
  } else if constexpr (requires { value.ToString(); }) {
    text = value.ToString();
    return true;
  } else {
    return false;
  }
}

template <class T>
struct ITreeNode : virtual IInterface {
  ORVEL_INTERFACE(ITreeNode);
  using TNode = std::shared_ptr<ITreeNode<T>>;
  using TVisitor = std::function<bool(const TNode&)>;
  using TComparer = std::function<int(const T&, const T&)>;

  virtual TNode AddChild() = 0;
  virtual void AddChild(const TNode& child) = 0;
  virtual TNode AddChild(const T& value) = 0;
  virtual TNode GetParent() const = 0;
  virtual void SetParent(const TNode& parent) = 0;
  virtual const std::vector<TNode>& GetChildren() const = 0;
  virtual const T& GetData() const = 0;
  virtual void SetData(const T& value) = 0;
  virtual bool HasChildren() const = 0;
  // Whether the walk went to its end (a visitor returning false stops it everywhere).
  virtual bool Accept(const TVisitor& visitor, TRecursionMethod method, TVisitorDirection direction) = 0;
  // Raises ETreeNodeAlreadyExists when a value occurs twice on the walk from this node.
  virtual void CheckForDuplicates(const TNode& node, const TComparer& comparer, TVisitorDirection direction) = 0;
  virtual void SortChildren(const TComparer& comparer) = 0;
  // The values of the subtree, each node after all of its descendants.
  virtual std::vector<T> Flattern(TFlatternOptions options) = 0;
};

template <class T>
class TTreeNode : public TWeakReferencedObject, public virtual ITreeNode<T> {
public:
  using typename ITreeNode<T>::TNode;
  using typename ITreeNode<T>::TVisitor;
  using typename ITreeNode<T>::TComparer;

  static TNode Create() { return std::make_shared<TTreeNode<T>>(); }

  ~TTreeNode() override {
    // Children go one by one from the front, each taking its own subtree with it.
    while (!FChildren.empty()) FChildren.erase(FChildren.begin());
  }

  TNode AddChild() override {
    TNode child = Create();
    AddChild(child);
    return child;
  }
  void AddChild(const TNode& child) override {
    child->SetParent(Self());
    FChildren.push_back(child);
  }
  TNode AddChild(const T& value) override {
    TNode child = AddChild();
    child->SetData(value);
    return child;
  }
  TNode GetParent() const override { return FParent.lock(); }
  void SetParent(const TNode& parent) override { FParent = parent; }
  const std::vector<TNode>& GetChildren() const override { return FChildren; }
  const T& GetData() const override { return FData; }
  void SetData(const T& value) override { FData = value; }
  bool HasChildren() const override { return !FChildren.empty(); }

  bool Accept(const TVisitor& visitor, TRecursionMethod method, TVisitorDirection direction) override {
    TNode self = Self();
    if (method == TRecursionMethod::HeadRecursion && !visitor(self)) return false;
    if (direction == TVisitorDirection::VisitChildren) {
      for (size_t i = 0; i < FChildren.size(); ++i) {
        TNode child = FChildren[i];
        if (!child->Accept(visitor, method, direction)) return false;
      }
    } else if (TNode parent = GetParent()) {
      if (!parent->Accept(visitor, method, direction)) return false;
    }
    if (method == TRecursionMethod::TailRecursion) return visitor(self);
    return true;
  }

  void CheckForDuplicates(const TNode& /*node*/, const TComparer& comparer, TVisitorDirection direction) override {
    std::vector<T> seen;
    TNode previous;
    Accept(
        [&](const TNode& n) {
          for (const T& v : seen) {
            if (comparer(v, n->GetData()) == 0) {
              TNode other = direction == TVisitorDirection::VisitParents ? previous : n->GetParent();
              throw ETreeNodeAlreadyExists(DuplicateMessage(n->GetData(), other));
            }
          }
          seen.push_back(n->GetData());
          previous = n;
          return true;
        },
        TRecursionMethod::HeadRecursion, direction);
  }

  void SortChildren(const TComparer& comparer) override {
    std::stable_sort(FChildren.begin(), FChildren.end(),
                     [&](const TNode& a, const TNode& b) { return comparer(a->GetData(), b->GetData()) < 0; });
  }

  std::vector<T> Flattern(TFlatternOptions options) override {
    std::vector<T> result;
    std::vector<T> seen;
    bool unique = options.Contains(TFlatternOption::Unique);
    bool excludeRoot = options.Contains(TFlatternOption::ExcludeRoot);
    Accept(
        [&](const TNode& n) {
          if (excludeRoot && !n->GetParent()) return true;
          if (unique) {
            if (std::find(seen.begin(), seen.end(), n->GetData()) != seen.end()) return true;
            seen.push_back(n->GetData());
          }
          result.push_back(n->GetData());
          return true;
        },
        TRecursionMethod::TailRecursion, TVisitorDirection::VisitChildren);
    return result;
  }

private:
  TNode Self() { return SharedAs<ITreeNode<T>>(); }

  static std::string DuplicateMessage(const T& value, const TNode& other) {
    std::string a, b;
    if (TreeValueText(value, a) && other && TreeValueText(other->GetData(), b))
      return "Item [" + a + "] and [" + b + "] reference each other.";
    return "Item [%s] and [%s] reference each other.";
  }

  std::weak_ptr<ITreeNode<T>> FParent;
  std::vector<TNode> FChildren;
  T FData{};
};

} // namespace Orvel
