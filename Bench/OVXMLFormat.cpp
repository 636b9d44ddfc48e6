// Load and save of a generated tree of 10,000 objects in the old object-XML format (what ".ovxml"
// files and project versions 1 to 7 hold), and the in-memory copy of the same tree. Throughput
// is the size of the document per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Project/Legacy/Orvel.Core.Serialization.OVXML.h"

using namespace Orvel;

namespace {

// Builds one tree on first use, then times writing it, reading it back and copying it in memory.
// Tree() registers the class and keeps the root; Text() keeps that tree's XML, which feeds the
// load and gives all three benchmarks their byte count. The class is registered only inside
// Tree(), so the load relies on Text() having gone through it.
constexpr int cObjects = 10000;

// An action-like object: a few strings of each form, numbers, a flag and a list.
class TBenchItem : public TSerializableObject {
  ORVEL_CLASS(TBenchItem, TSerializableObject)
public:
  std::string Description, Command, Notes;
  int Retries = 0;
  bool Enabled = true;
  TStringList Lines;
  std::vector<std::shared_ptr<ISerializable>> Children;
  void GetChildren(const TSerializeChildProc& proc) override {
    for (const auto& c : Children) proc(c);
  }
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override { Children.push_back(child); }
};

} // namespace

ORVEL_DEFINE_CLASS(TBenchItem, b) {
  b.ClassAttr<SerializeAsAttribute>("bench.item");
  b.Prop("Description", &TBenchItem::Description);
  b.Prop("Command", &TBenchItem::Command);
  b.Prop("Notes", &TBenchItem::Notes);
  // The declared defaults here and on the next line equal the member initialisers, 0 and true.
  b.Prop("Retries", &TBenchItem::Retries).Default(0);
  b.Prop("Enabled", &TBenchItem::Enabled).Default(true);
  b.Strings("Lines", &TBenchItem::Lines);
}

namespace {

const std::shared_ptr<TBenchItem>& Tree() {
  static auto root = [] {
    TSerializationRegistry::RegisterClass(&TBenchItem::StaticClassInfo());
    auto r = MakeObject<TBenchItem>();
    r->Description = "Project";
    for (int i = 0; i < cObjects; ++i) {
      auto item = MakeObject<TBenchItem>();
      item->Description = "Action" + std::to_string(i);
      item->Command = "make -C out/" + std::to_string(i) + " all & check";
      // XML cannot hold "<" or the "&" in Command unescaped, and a parser turns a literal CR LF
      // into LF, so these strings exercise escaping.
      item->Notes = "first line\r\nsecond line with <markup>";
      // Runs 0, 1, 2, 0 and so on, so 3,334 of the 10,000 items hold the declared default.
      item->Retries = i % 3;
      // False for i = 0, 7, 14 and so on: 1,429 items differ from the default.
      item->Enabled = i % 7 != 0;
      item->Lines.Add("*.cpp");
      item->Lines.Add("*.h");
      r->Children.push_back(item);
    }
    return r;
  }();
  return root;
}

std::string Text() {
  static std::string text = [] {
    TOVXMLWriter writer;
    writer.WriteRootObject(Tree());
    writer.SetPrettyFormat(true);
    return writer.SaveAsXMLString();
  }();
  return text;
}

void OVXMLSave(benchmark::State& state) {
  for (auto _ : state) {
    TOVXMLWriter writer;
    writer.WriteRootObject(Tree());
    writer.SetPrettyFormat(true);
    benchmark::DoNotOptimize(writer.SaveAsXMLString());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Text().size()));
}

void OVXMLLoad(benchmark::State& state) {
  // Taken before the loop, so building the tree and its text is not timed.
  const std::string text = Text();
  for (auto _ : state) {
    TOVXMLReader reader;
    reader.LoadFromXMLString(text);
    std::shared_ptr<ISerializable> obj;
    reader.ReadRootObject(nullptr, nullptr, obj);
    benchmark::DoNotOptimize(obj);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void OVXMLCopy(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(CopyOVXMLObject(Tree(), nullptr));
  // A copy produces no text; counting the document's size puts its figure on the same scale as
  // save and load.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Text().size()));
}

} // namespace

BENCHMARK(OVXMLSave)->Unit(benchmark::kMillisecond);
BENCHMARK(OVXMLLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(OVXMLCopy)->Unit(benchmark::kMillisecond);
