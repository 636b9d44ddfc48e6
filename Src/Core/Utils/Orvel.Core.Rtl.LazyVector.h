#pragma once
// A vector that holds one pointer while it is empty, for members that most of many objects
// leave empty (an action's script events and message groups): its storage is made with the
// first element and let go of by clear(). The part of std::vector's interface its users need.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Orvel {

template <class T>
class TLazyVector {
public:
  size_t size() const { return FItems ? FItems->size() : 0; }
  bool empty() const { return !FItems || FItems->empty(); }
  T* begin() { return FItems ? FItems->data() : nullptr; }
  T* end() { return begin() + size(); }
  const T* begin() const { return FItems ? FItems->data() : nullptr; }
  const T* end() const { return begin() + size(); }
  T& operator[](size_t i) { return (*FItems)[i]; }
  const T& operator[](size_t i) const { return (*FItems)[i]; }
  T& back() { return FItems->back(); }
  const T& back() const { return FItems->back(); }
  void push_back(T item) {
    if (!FItems) FItems = std::make_unique<std::vector<T>>();
    FItems->push_back(std::move(item));
  }
  void pop_back() { FItems->pop_back(); }
  void clear() { FItems.reset(); }

private:
  std::unique_ptr<std::vector<T>> FItems;
};

} // namespace Orvel
