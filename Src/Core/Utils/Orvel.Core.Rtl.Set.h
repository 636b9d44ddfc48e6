/*
 * Each value is one bit of a 64-bit word, so union, difference and intersection are single bitwise
 * operations that return a new set.
 */
#pragma once
// TSet<E>: a set of enumeration values (at most 64), the counterpart of the platform's sets.
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace Orvel {

template <class E>
class TSet {
  static_assert(std::is_enum_v<E>);

public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) FBits |= Bit(e);
  }
  // Takes the bits as they are, even those no enumerator names, and equality compares these too.
  static constexpr TSet FromBits(uint64_t bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }
  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr TSet& Include(E e) { FBits |= Bit(e); return *this; }
  constexpr TSet& Exclude(E e) { FBits &= ~Bit(e); return *this; }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr uint64_t Bits() const { return FBits; }
  constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
  friend constexpr bool operator==(TSet a, TSet b) = default;

private:
  // The enumerator's number is the shift: number 3 gives 8. It must lie in 0 to 63, since a longer
  // shift is undefined.
  static constexpr uint64_t Bit(E e) { return uint64_t{1} << static_cast<unsigned>(e); }
  uint64_t FBits = 0;
};

} // namespace Orvel
