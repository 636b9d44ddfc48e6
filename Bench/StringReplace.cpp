// The literal replace and the tag replace over a 1 MB text with 10,000 hits, each beside the
// plain std::string find-and-append loop that does the same work, so one run shows whether ours
// keeps up.
#include <benchmark/benchmark.h>

#include <string>

#include "Core/Utils/Orvel.Core.Utils.Strings.h"

using namespace Orvel;

namespace {

constexpr size_t kTextSize = 1 << 20;
constexpr int kHits = 10000;

// Filler text with `marker(i)` spread evenly through it.
template <class F>
std::string MakeText(F marker) {
  // Each marker and the filler before it take gap bytes together: 1,048,576 / 10,000 gives 104, so
  // the 14-byte {{ProjectDir}} gets 90 bytes of filler. The whole text is 1,040,000 bytes, which
  // the reserve covers without a reallocation.
  std::string text;
  text.reserve(kTextSize + 64);
  const std::string filler = "The quick brown fox jumps over the lazy dog; build output line. ";
  const size_t gap = kTextSize / kHits;
  for (int i = 0; i < kHits; ++i) {
    std::string m = marker(i);
    // A marker longer than the gap gets no filler; without the test the unsigned subtraction would
    // wrap to a huge count.
    size_t fill = gap > m.size() ? gap - m.size() : 0;
    for (size_t k = 0; k < fill; ++k) text += filler[(i + k) % filler.size()];
    text += m;
  }
  return text;
}

const std::string& ReplaceText() {
  // Built on the first call and kept until the program ends, so both replace cases read the same
  // text and its construction stays out of their timed loops.
  static const std::string text = MakeText([](int) { return std::string("{{ProjectDir}}"); });
  return text;
}

const std::string& TagText() {
  static const std::string text = MakeText([](int i) { return "<%Var" + std::to_string(i % 100) + "%>"; });
  return text;
}

const std::string kOld = "{{ProjectDir}}";
const std::string kNew = "/home/builder/projects/kilnworth";

// Copies the stretch before each hit, then the replacement, and goes on behind the hit, so
// inserted text is not searched again. from must not be empty: find would match at pos each time
// and the loop would not advance.
std::string PlainReplace(const std::string& s, const std::string& from, const std::string& to) {
  std::string out;
  size_t pos = 0, at;
  while ((at = s.find(from, pos)) != std::string::npos) {
    out.append(s, pos, at - pos);
    out += to;
    pos = at + from.size();
  }
  out.append(s, pos, std::string::npos);
  return out;
}

// Changes the tag's inner text in place, Var7 becoming "value of Var7"; the unused number is there
// to fit TFastTagReplaceProc.
void ExpandTag(std::string& tag, uint32_t) { tag = "value of " + tag; }

std::string PlainTagReplace(const std::string& s, const std::string& startTag, const std::string& endTag) {
  std::string out, tag;
  size_t pos = 0;
  for (;;) {
    size_t start = s.find(startTag, pos);
    if (start == std::string::npos) break;
    size_t end = s.find(endTag, start + startTag.size());
    // A start tag without an end tag ends the search; the append after the loop then copies it and
    // the rest unchanged.
    if (end == std::string::npos) break;
    out.append(s, pos, start - pos);
    tag.assign(s, start + startTag.size(), end - start - startTag.size());
    ExpandTag(tag, 0);
    out += tag;
    pos = end + endTag.size();
  }
  out.append(s, pos, std::string::npos);
  return out;
}

void BM_Replace_PlainFindAppend(benchmark::State& state) {
  const std::string& text = ReplaceText();
  for (auto _ : state) benchmark::DoNotOptimize(PlainReplace(text, kOld, kNew));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_Replace_SuperFastStringReplace(benchmark::State& state) {
  const std::string& text = ReplaceText();
  // Compared once before the timed loop. After SkipWithError the loop body does not run, so a
  // wrong result yields an error instead of a time.
  if (SuperFastStringReplace(text, kOld, kNew, {rfReplaceAll}) != PlainReplace(text, kOld, kNew))
    state.SkipWithError("results differ");
  for (auto _ : state) benchmark::DoNotOptimize(SuperFastStringReplace(text, kOld, kNew, {rfReplaceAll}));
  // Counts input bytes, so the figures compare although the output is longer.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_TagReplace_PlainFindAppend(benchmark::State& state) {
  const std::string& text = TagText();
  for (auto _ : state) benchmark::DoNotOptimize(PlainTagReplace(text, "<%", "%>"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_TagReplace_FastTagReplace(benchmark::State& state) {
  const std::string& text = TagText();
  const TFastTagReplaceProc proc = ExpandTag;
  if (FastTagReplace(text, "<%", "%>", proc) != PlainTagReplace(text, "<%", "%>")) state.SkipWithError("results differ");
  for (auto _ : state) benchmark::DoNotOptimize(FastTagReplace(text, "<%", "%>", proc));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

} // namespace

BENCHMARK(BM_Replace_PlainFindAppend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Replace_SuperFastStringReplace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TagReplace_PlainFindAppend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TagReplace_FastTagReplace)->Unit(benchmark::kMicrosecond);
