#include "KWRandomNumberAction.h"

#include <chrono>
#include <cstdint>
#include <random>

#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "KWFileUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWRandomNumberAction, b) {
  using C = TKWRandomNumberAction;
  KWActionInfo(b, "Generate Random Number");
  b.ClassAttr<SerializeAsAttribute>("action.randomnumber.generate");
  AsVariableName(b.Prop("Variable", &C::FVariable));
  b.Prop("RandInt", &C::FRandInt);
  b.Prop("LowerRange", &C::FLowerRange).Default(0);
  b.Prop("Range", &C::FRange).Default(100);
}

TKWRandomNumberAction::~TKWRandomNumberAction() = default;

std::string TKWRandomNumberAction::GetFormattedDescription() const {
  const std::string range = FRandInt ? std::to_string(FLowerRange) + " to " + std::to_string(FRange) : "0.0 to 1.0";
  return GetActionName() + " [ " + range + " -> " + FVariable + " ]";
}

bool TKWRandomNumberAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return KWFileUtils::Require(error, FVariable.empty(), "Variable", "Variable has not been specified");
}

bool TKWRandomNumberAction::Execute() {
  if (FVariable.empty()) {
    SendMessage("Variable has not been set", TStatusTag::Error);
    return false;
  }
  std::mt19937_64 generator(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  if (!FRandInt) {
    const double r = std::uniform_real_distribution<double>(0.0, 1.0)(generator);
    SetVariable(FVariable, Variant(r));
    SendMessage(FVariable + " set to " + FloatToStr(r), TStatusTag::Success);
    return true;
  }
  if (FRange < FLowerRange) {
    SendMessage("Lower range cannot be greater than Upper range", TStatusTag::Error);
    return false;
  }
  // The span can exceed 32 bits (from a negative lower range), so it is drawn in 64.
  const int64_t span = static_cast<int64_t>(FRange) - FLowerRange;
  const int64_t offset = span == 0 ? 0 : std::uniform_int_distribution<int64_t>(0, span - 1)(generator);
  const int32_t n = static_cast<int32_t>(FLowerRange + offset);
  SetVariable(FVariable, Variant(n));
  SendMessage(FVariable + " set to " + std::to_string(n), TStatusTag::Success);
  return true;
}

} // namespace Orvel
