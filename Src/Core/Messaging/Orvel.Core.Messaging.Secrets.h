#pragma once
// The secrets a build has revealed: password values handed out in the clear by an expansion (to
// set a variable, start a program, raise an error), to a script that read them, or into the
// environment that programs inherit. Every record posted to a message channel has
// each occurrence of them in its texts replaced by "*****" before any receiver sees it, so no
// console line, archive row or export can hold one. A value shorter than kMinInnerLength is
// masked only where it stands as a word of its own, so a short secret does not blank out parts of
// ordinary words.
#include <functional>
#include <string>
#include <string_view>

namespace Orvel {

using TRecordTextVisitor = std::function<void(std::string&)>;

class TBuildSecrets {
public:
  static constexpr size_t kMinInnerLength = 4;
  // Remembers `value` for the rest of the process; empty values and values already known are
  // ignored.
  static void Add(std::string_view value);
  // Whether any secret is known: the one check a post makes when none is.
  static bool Any();
  // Replaces every occurrence of a known secret in `text`; answers whether anything changed.
  static bool MaskInPlace(std::string& text);
  static std::string Mask(std::string text);
  // A visitor that masks the texts it is handed with the secrets known now: a record's texts take
  // the list once, not once each.
  static TRecordTextVisitor Masker();
  // Forgets every secret (tests).
  static void Clear();
};

} // namespace Orvel
