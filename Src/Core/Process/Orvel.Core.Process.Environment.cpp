#include "Core/Process/Orvel.Core.Process.Environment.h"

#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IEnvironmentBlock::~IEnvironmentBlock() = default;

namespace {
std::string_view NameOf(const std::string& entry) {
  auto eq = entry.find('=');
  return eq == std::string::npos ? std::string_view(entry) : std::string_view(entry).substr(0, eq);
}
} // namespace

void TEnvBlock::Clear() {
  FVariables.clear();
  FData.clear();
  FChanged = true;
}

void TEnvBlock::LoadCurrentEnvironmentBlock() {
  Clear();
  for (auto& entry : TProcessEnvironment::Block()) {
    std::string trimmed = Trim(entry);
    if (trimmed.empty() || trimmed == "=::=::\\") continue;
    FVariables.push_back(std::move(entry));
  }
}

int TEnvBlock::IndexOfName(const std::string& name) const {
  for (size_t i = 0; i < FVariables.size(); ++i)
    if (NameOf(FVariables[i]) == name) return static_cast<int>(i);
  for (size_t i = 0; i < FVariables.size(); ++i)
    if (SameText(NameOf(FVariables[i]), name)) return static_cast<int>(i);
  return -1;
}

void TEnvBlock::AddOrSet(const std::string& name, const std::string& value) {
  // A name must be a name: an empty one would make an entry no program can read.
  if (name.empty()) return;
  int i = IndexOfName(name);
  if (i >= 0) {
    if (value.empty()) FVariables.erase(FVariables.begin() + i);
    else FVariables[static_cast<size_t>(i)] = std::string(NameOf(FVariables[static_cast<size_t>(i)])) + "=" + value;
  } else {
    FVariables.push_back(name + "=" + value);
  }
  FChanged = true;
}

void TEnvBlock::ApplyValues(const TStringList* list) {
  if (!list) return;
  for (int i = 0; i < list->Count(); ++i) {
    const std::string& line = list->Get(i);
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    AddOrSet(line.substr(0, eq), line.substr(eq + 1));
  }
}

void TEnvBlock::RemoveVariable(const std::string& name) {
  int i = IndexOfName(name);
  if (i < 0) return;
  FVariables.erase(FVariables.begin() + i);
  FChanged = true;
}

char* const* TEnvBlock::GetEnvironmentBlock() {
  if (FChanged || FData.empty()) {
    FData.clear();
    FData.reserve(FVariables.size() + 1);
    for (auto& v : FVariables) FData.push_back(v.data());
    FData.push_back(nullptr);
    FChanged = false;
  }
  return FData.data();
}

std::string TEnvBlock::GetEnvironmentBlockText() const {
  std::string out;
  for (const auto& v : FVariables) {
    out += v;
    out += "\r\n";
  }
  return out;
}

std::shared_ptr<IEnvironmentBlock> TEnvironmentBlockFactory::Create(const TStringList* list) {
  auto block = std::make_shared<TEnvBlock>();
  block->LoadCurrentEnvironmentBlock();
  block->ApplyValues(list);
  return block;
}

} // namespace Orvel
