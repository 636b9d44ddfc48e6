#include "Core/CustomActions/Orvel.Core.Actions.Custom.EnvironmentBlock.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {
using MK = TDispMemberKind;
const std::vector<TKWDispatchMember> kMembers = {
    {"Clear", MK::dmkMethod},          {"LoadCurrentEnvironmentBlock", MK::dmkMethod},
    {"AddOrSet", MK::dmkMethod},       {"RemoveVariable", MK::dmkMethod},
    {"PrivateGetEnvironmentVars", MK::dmkMethod}, {"PrivateGetIsAltered", MK::dmkMethod}};

std::string ArgText(const std::vector<Variant>& args, size_t i) {
  if (i >= args.size()) throw EOleSysError(ComErrorMessage(DISP_E_BADPARAMCOUNT), DISP_E_BADPARAMCOUNT);
  return VarToStr(args[i]);
}
} // namespace

TCustomEnvironmentBlock::TCustomEnvironmentBlock()
    : TKWTableDispatch(kMembers, true), FEnvironmentBlock(TEnvironmentBlockFactory::Create(nullptr)) {}
TCustomEnvironmentBlock::~TCustomEnvironmentBlock() = default;

void TCustomEnvironmentBlock::Clear() {
  FIsAltered = true;
  FEnvironmentBlock->Clear();
}

void TCustomEnvironmentBlock::LoadCurrentEnvironmentBlock() {
  FIsAltered = true;
  FEnvironmentBlock->Clear();
  FEnvironmentBlock->LoadCurrentEnvironmentBlock();
}

void TCustomEnvironmentBlock::AddOrSet(const std::string& name, const std::string& value) {
  FIsAltered = true;
  FEnvironmentBlock->AddOrSet(name, value);
}

void TCustomEnvironmentBlock::RemoveVariable(const std::string& name) {
  FEnvironmentBlock->RemoveVariable(name);
  FIsAltered = true;
}

std::shared_ptr<IStringsObject> TCustomEnvironmentBlock::PrivateGetEnvironmentVars() {
  auto vars = CoStringsImpl::Create();
  for (const auto& line : FEnvironmentBlock->GetEntries()) vars->Add(line);
  return vars;
}

void TCustomEnvironmentBlock::SetEnvironment(const std::shared_ptr<IStringsObject>& vars) {
  if (!vars) return;
  for (int i = 0; i < vars->Count(); ++i) {
    const std::string line = vars->Item(i);
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    FEnvironmentBlock->AddOrSet(line.substr(0, eq), line.substr(eq + 1));
  }
}

bool TCustomEnvironmentBlock::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) {
  switch (IndexOfID(id)) {
    case 0: Clear(); return true;
    case 1: LoadCurrentEnvironmentBlock(); return true;
    case 2: AddOrSet(ArgText(args, 0), ArgText(args, 1)); return true;
    case 3: RemoveVariable(ArgText(args, 0)); return true;
    case 4: result = Variant(std::static_pointer_cast<IInterface>(PrivateGetEnvironmentVars())); return true;
    case 5: result = FIsAltered; return true;
    default: return false;
  }
}

} // namespace Orvel
