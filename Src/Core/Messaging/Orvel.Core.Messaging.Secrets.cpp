/*
 * Keeps one process-wide list of secret strings and replaces their occurrences in text with a
 * fixed mask. Writers build a new list and swap it in under the lock; readers copy the shared
 * pointer under the same lock and then search without it, so a change does not disturb a pass
 * under way. Replacement goes through MaskAll, which applies MaskOne for one secret after another
 * in list order.
 */
#include "Core/Messaging/Orvel.Core.Messaging.Secrets.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvel {

namespace {

// The known secrets, longest first (a secret that holds another is masked whole), as an
// immutable list that Add replaces: masking takes the list without a lock held.
using TSecretList = std::vector<std::string>;

struct TSecretStore {
  std::mutex Lock;
  std::shared_ptr<const TSecretList> List = std::make_shared<TSecretList>();
  std::atomic<bool> Any{false};
};

TSecretStore& Store() {
  static TSecretStore store;
  return store;
}

std::shared_ptr<const TSecretList> Snapshot() {
  auto& store = Store();
  std::lock_guard guard(store.Lock);
  return store.List;
}

// Bytes from 0x80 up count as word bytes, so a UTF-8 letter beside a short secret is part of the
// same word.
bool IsWordByte(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || u == '_' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

const std::string kMask = "*****";

bool MaskOne(std::string& text, const std::string& secret) {
  const bool wholeWordOnly = secret.size() < TBuildSecrets::kMinInnerLength;
  bool changed = false;
  size_t from = 0;
  for (size_t at; (at = text.find(secret, from)) != std::string::npos;) {
    const size_t end = at + secret.size();
    if (wholeWordOnly && ((at > 0 && IsWordByte(text[at - 1])) || (end < text.size() && IsWordByte(text[end])))) {
      // Moves on by one byte, not by the whole secret, so an overlapping hit is still found. With
      // "abc" in "abcd abc", the hit at 0 is refused because of the "d", and the one at 5 is
      // masked.
      from = at + 1;
      continue;
    }
    text.replace(at, secret.size(), kMask);
    from = at + kMask.size();
    changed = true;
  }
  return changed;
}

} // namespace

void TBuildSecrets::Add(std::string_view value) {
  // A value of nothing but asterisks would match its own mask.
  if (value.empty() || value.find_first_not_of('*') == std::string_view::npos) return;
  auto& store = Store();
  std::lock_guard guard(store.Lock);
  const auto& current = *store.List;
  if (std::find(current.begin(), current.end(), value) != current.end()) return;
  auto next = std::make_shared<TSecretList>(current);
  // Finds the first shorter entry: adding a length of 5 to lengths 8, 5, 3 gives 8, 5, 5, 3.
  auto at = std::find_if(next->begin(), next->end(), [&](const std::string& s) { return s.size() < value.size(); });
  next->insert(at, std::string(value));
  store.List = std::move(next);
  store.Any.store(true);
}

bool TBuildSecrets::Any() { return Store().Any.load(std::memory_order_acquire); }

namespace {
bool MaskAll(std::string& text, const TSecretList& secrets) {
  // MaskOne must stand left of the || below, or the first change would skip the remaining secrets.
  bool changed = false;
  if (!text.empty())
    for (const auto& secret : secrets) changed = MaskOne(text, secret) || changed;
  return changed;
}
} // namespace

bool TBuildSecrets::MaskInPlace(std::string& text) { return Any() && MaskAll(text, *Snapshot()); }

TRecordTextVisitor TBuildSecrets::Masker() {
  // The captured pointer keeps this list alive even after Add or Clear replaces it.
  return [secrets = Snapshot()](std::string& text) { MaskAll(text, *secrets); };
}

std::string TBuildSecrets::Mask(std::string text) {
  MaskInPlace(text);
  return text;
}

void TBuildSecrets::Clear() {
  auto& store = Store();
  std::lock_guard guard(store.Lock);
  store.List = std::make_shared<TSecretList>();
  store.Any.store(false);
}

} // namespace Orvel
