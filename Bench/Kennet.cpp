// Cost of reading a text for references: lexing and parsing a 200-character text with 10
// references, and a text of the same length with none, against a plain copy of that text. A
// text without a reference is not tokenised; it should cost about as much as the copy.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Core/Kennet/Orvel.Kennet.Parser.h"

using namespace Orvel;

namespace {

// Every name is a variable whose value has one function, Trim.
class TBenchDescriptor : public virtual IFunctionDescriptor, public virtual IVariableDescriptor {
public:
  std::string GetDescription() const override { return {}; }
  std::string GetObjectTypeName() const override { return "string"; }
  std::string GetReturnTypeName() const override { return "string"; }
  std::vector<std::string> GetMemberNames() const override { return {"Trim"}; }
  bool HasMember(std::string_view name) const override { return name == "Trim"; }
  Variant GetValue() override { return Variant("value"); }
  std::string ToString() override { return "value"; }
  bool TryGetMember(std::string_view, std::shared_ptr<IDescriptor>&) override { return false; }
  void SetParameters(std::vector<std::string>) override {}
  std::shared_ptr<IVariable> Variable() const override { return nullptr; }
  bool GetUseDefault() const override { return false; }
  void SetUseDefault(bool) override {}
};

class TBenchResolver : public virtual IObjectTypeResolver {
public:
  bool Resolve(std::string_view, std::string_view, const std::shared_ptr<IVariableAntiRecursion>&,
               TKennetASTNodeType& kind, std::shared_ptr<IDescriptor>& descriptor) override {
    if (kind != TKennetASTNodeType::FunctionExpression) kind = TKennetASTNodeType::VariableName;
    descriptor = FDescriptor;
    return true;
  }
  void Reset() override {}
  void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>&) override {}
  void PushState() override {}
  void PopState() override {}

private:
  std::shared_ptr<IDescriptor> FDescriptor = std::make_shared<TBenchDescriptor>();
};

// 200 characters, 10 references of the usual kinds.
const std::string kTenReferences =
    "Building %ProjectName% %Version%.%Build% for %Platform% from $(SourceDir)\\src into %OutDir%\\bin, "
    "logging to %LogDir%\\%Name.Trim()%.log with %Options% as $(User) at 50%% of the machine load, done.";
const std::string kNoReference =
    "Building the project version one point two for the usual platform from the source folder into the "
    "output folder, logging to the log folder with the default options as the current user today, done.";

void BM_ParseTenReferences(benchmark::State& state) {
  TKennetParser parser(nullptr, std::make_shared<TBenchResolver>(), nullptr);
  auto check = parser.Parse(std::string_view(kTenReferences));
  if (check->HasErrors() || check->GetAST()->GetChildNodeCount() != 11) {
    state.SkipWithError("the text does not parse into its ten references and an escape");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(parser.Parse(std::string_view(kTenReferences)));
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(std::to_string(kTenReferences.size()) + " chars");
}
BENCHMARK(BM_ParseTenReferences);

void BM_LexTenReferences(benchmark::State& state) {
  for (auto _ : state) {
    TKennetLexer lexer(std::make_shared<TTextReader>(kTenReferences, TTextReader::TBorrow{}));
    while (!lexer.Next().IsKind(TTokenKind::tkEOF)) {
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LexTenReferences);

void BM_ParseNoReference(benchmark::State& state) {
  TKennetParser parser(nullptr, std::make_shared<TBenchResolver>(), nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(parser.Parse(std::string_view(kNoReference)));
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(std::to_string(kNoReference.size()) + " chars");
}
BENCHMARK(BM_ParseNoReference);

// What an expansion of a text without references cannot avoid: the scan that finds none, and
// the copy of the text that is its result.
void BM_ScanAndCopyNoReference(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(TKennetParser::MayHoldReferences(kNoReference, false, false));
    std::string copy = kNoReference;
    benchmark::DoNotOptimize(copy);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanAndCopyNoReference);

void BM_CopyText(benchmark::State& state) {
  for (auto _ : state) {
    std::string copy = kNoReference;
    benchmark::DoNotOptimize(copy);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyText);

} // namespace
