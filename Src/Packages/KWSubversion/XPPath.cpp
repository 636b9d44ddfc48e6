/*
 * Splits paths into lists of segments and works on those lists, on text alone. SetBasePath
 * normalises the base into FBase and picks the separator style from its first character.
 * AbsolutePath then climbs or appends from FBase, RelativePath strips the segments a path shares
 * with it, and Join writes either result with the base's separator. Both answers depend on the
 * base set last, so SetBasePath comes first.
 */
#include "XPPath.h"

#include <cctype>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::KWSubversion {

ORVEL_DEFINE_EXCEPTION(EXPPath);

namespace {

using TSegments = std::vector<std::string>;

bool IsSep(char c) { return c == '\\' || c == '/'; }

// A leading separator gives an empty first segment, which stands for the root: "/a/b" becomes "",
// "a", "b", while "C:\a" becomes "C:", "a".
TSegments Split(const std::string& path) {
  TSegments out;
  std::string cur;
  for (char c : path) {
    if (IsSep(c)) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

bool IsDriveRoot(const std::string& s) {
  return s.size() >= 3 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':' && IsSep(s[2]);
}
bool IsAbsolute(const std::string& s) { return (!s.empty() && IsSep(s[0])) || IsDriveRoot(s); }

// Appends the segments, dropping "." and climbing on ".."; false when ".." would leave the root.
bool Normalise(const TSegments& in, TSegments& out) {
  for (const auto& seg : in) {
    if (seg == ".") continue;
    if (seg == "..") {
      // A lone first segment that is a root, "" or "C:", may not be removed. "C:\a\..\.." drops
      // "a" and then fails at "C:", with out left as far as it got.
      if (out.empty() || (out.size() == 1 && IsAbsolute(out[0] + "\\"))) return false;
      out.pop_back();
      continue;
    }
    out.push_back(seg);
  }
  return true;
}

class TXPPath : public IXPPath {
public:
  bool SetMetaCharacter(const std::string& text) override {
    FMeta = text;
    return !FMeta.empty();
  }
  std::string GetMetaCharacter() const override { return FMeta; }

  void SetBasePath(const std::string& path) override {
    std::string p = Trim(path);
    // "/" is spared because trimming it would leave an empty text, which is taken below as no base
    // with "\" as separator.
    if (!p.empty() && IsSep(p.back()) && p != "/") p.pop_back();
    FBase.clear();
    FSlash = !p.empty() && p[0] == '/';
    if (p.empty()) {
      FBase.emplace_back();
      return;
    }
    if (!IsAbsolute(p + "\\") && !StartsWithMeta(p)) throw EXPPath("TXPPath.SetBasePath(" + p + "): non-root path");
    // Split("/") would give two empty segments; the empty text gives the single one that stands
    // for the root.
    if (!Normalise(Split(p == "/" ? std::string() : p), FBase))
      throw EXPPath("TXPPath.SetBasePath(" + p + "): invalid argument");
  }
  std::string GetBasePath() const override { return Join(FBase) + Sep(); }

  bool AbsolutePath(const std::string& path, std::string& result) override {
    if (path.empty()) {
      result = Join(FBase);
      return true;
    }
    TSegments segs = Split(path);
    TSegments out;
    // A relative path starts from a copy of the base: with "C:\proj\src", "..\lib" gives
    // "C:\proj\lib". A rooted path starts from nothing.
    if (!IsAbsolute(segs[0] + "\\") && !IsSep(path[0])) out = FBase;
    bool ok = Normalise(segs, out);
    result = Join(out);
    return ok;
  }

  bool RelativePath(const std::string& path, std::string& result) override {
    std::string p = Trim(path);
    result.clear();
    if (!IsAbsolute(p) && !StartsWithMeta(p)) return false;
    if (p.size() > 1 && IsSep(p.back())) p.pop_back();
    TSegments segs;
    Normalise(Split(p), segs);
    size_t same = 0;
    while (same < segs.size() && same < FBase.size() && Same(segs[same], FBase[same])) ++same;
    TSegments out;
    // With base "C:\proj\src", "C:\proj\lib\a.txt" shares two segments, so one ".." stands for
    // "src" and the result is "..\lib\a.txt". The base itself gives an empty text; a path on
    // another drive shares nothing and comes back whole.
    if (same == FBase.size()) {
      out.assign(segs.begin() + same, segs.end());
    } else if (same > 0) {
      out.assign(FBase.size() - same, "..");
      out.insert(out.end(), segs.begin() + same, segs.end());
    } else {
      out = segs;
    }
    result = Join(out);
    return true;
  }

private:
  bool StartsWithMeta(const std::string& p) const { return !FMeta.empty() && p.starts_with(FMeta); }
  bool Same(const std::string& a, const std::string& b) const { return FSlash ? a == b : SameText(a, b); }
  std::string Sep() const { return FSlash ? "/" : "\\"; }
  std::string Join(const TSegments& segs) const {
    std::string out;
    for (size_t i = 0; i < segs.size(); ++i) {
      if (i) out += Sep();
      out += segs[i];
    }
    return out;
  }

  std::string FMeta;
  TSegments FBase{std::string()};
  bool FSlash = false;
};

} // namespace

std::shared_ptr<IXPPath> CreateXPPath() { return std::make_shared<TXPPath>(); }

} // namespace Orvel::KWSubversion
