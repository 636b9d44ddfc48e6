#include "Core/Utils/Orvel.Core.Utils.FileMask.h"

#include <cstddef>

namespace Orvel {

namespace {

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool MatchSet(std::string_view mask, size_t& mi, char c) {
  // mask[mi] == '['
  size_t k = mi + 1;
  bool negate = k < mask.size() && mask[k] == '!';
  if (negate) ++k;
  bool hit = false;
  size_t start = k;
  while (k < mask.size() && (mask[k] != ']' || k == start)) {
    char lo = Fold(mask[k]);
    char hi = lo;
    if (k + 2 < mask.size() && mask[k + 1] == '-' && mask[k + 2] != ']') {
      hi = Fold(mask[k + 2]);
      k += 2;
    }
    char fc = Fold(c);
    if (fc >= lo && fc <= hi) hit = true;
    ++k;
  }
  mi = k < mask.size() ? k + 1 : k;
  return hit != negate;
}

bool MatchFrom(std::string_view mask, size_t mi, std::string_view name, size_t ni) {
  while (mi < mask.size()) {
    char m = mask[mi];
    if (m == '*') {
      while (mi < mask.size() && mask[mi] == '*') ++mi;
      if (mi == mask.size()) return true;
      // A rest without wildcards ("*.cpp") can only match the end of the name: one comparison
      // rather than one at every place of the name.
      if (mask.find_first_of("*?[", mi) == std::string_view::npos) {
        const size_t rest = mask.size() - mi;
        return name.size() - ni >= rest && MatchFrom(mask, mi, name, name.size() - rest);
      }
      for (size_t k = ni; k <= name.size(); ++k)
        if (MatchFrom(mask, mi, name, k)) return true;
      return false;
    }
    if (ni >= name.size()) return false;
    if (m == '?') {
      ++mi;
      ++ni;
    } else if (m == '[') {
      if (!MatchSet(mask, mi, name[ni])) return false;
      ++ni;
    } else {
      if (Fold(m) != Fold(name[ni])) return false;
      ++mi;
      ++ni;
    }
  }
  return ni == name.size();
}

} // namespace

bool MatchFileMask(std::string_view mask, std::string_view name) { return MatchFrom(mask, 0, name, 0); }

bool MatchSearchMask(std::string_view mask, std::string_view name) {
  return mask == "*.*" || mask == "*" || MatchFileMask(mask, name);
}

} // namespace Orvel
