#pragma once
// An immutable text that copies share: a copy takes a reference instead of copying the characters.
// Records that travel to several receivers carry identifiers this way, so the engine makes an
// action's identifiers once per run of the action instead of once per record and per field. It
// reads as a const std::string wherever one is asked for.
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace Orvel {

class TSharedText {
public:
  TSharedText() = default;
  // Takes the text over (its characters are not copied again); an empty text holds nothing.
  TSharedText(std::string text) { // NOLINT(google-explicit-constructor): a text stands for one
    if (text.empty()) return;
    auto body = std::make_shared<const TBody>(TBody{std::move(text)});
    FText = std::shared_ptr<const std::string>(body, &body->Text);
  }
  TSharedText(const char* text) : TSharedText(std::string(text ? text : "")) {} // NOLINT(google-explicit-constructor)

  const std::string& str() const { return FText ? *FText : Empty(); }
  operator const std::string&() const { return str(); } // NOLINT(google-explicit-constructor)
  operator std::string_view() const { return str(); }   // NOLINT(google-explicit-constructor)
  bool empty() const { return !FText; }
  size_t size() const { return str().size(); }
  size_t length() const { return str().size(); }
  const char* c_str() const { return str().c_str(); }
  const char* data() const { return str().data(); }

  friend bool operator==(const TSharedText& a, const TSharedText& b) { return a.FText == b.FText || a.str() == b.str(); }
  friend bool operator==(const TSharedText& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const TSharedText& a, const char* b) { return a.str() == std::string_view(b ? b : ""); }
  friend bool operator==(const TSharedText& a, const std::string& b) { return a.str() == b; }
  friend std::string operator+(const TSharedText& a, std::string_view b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a.str()).append(b);
    return out;
  }
  friend std::string operator+(std::string_view a, const TSharedText& b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b.str());
    return out;
  }
  friend std::ostream& operator<<(std::ostream& os, const TSharedText& t) { return os << t.str(); }

private:
  // The thread that makes records copies a text into each (writing the reference counts at the
  // start of the block make_shared allocates) while the threads that deliver them read the text.
  // With counts and text on one cache line that line went from processor to processor with every
  // record, a tenth of a loop's pass. Aligned to a line, the text has a line of its own, and the
  // counts share theirs with nothing that another thread reads.
  struct alignas(64) TBody {
    std::string Text;
  };
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::shared_ptr<const std::string> FText;
};

} // namespace Orvel
