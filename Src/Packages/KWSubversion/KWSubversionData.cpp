/*
 * Holds one flag and one string per svn switch in a fixed array indexed by the option's ordinal;
 * the Kind column of svnOptions decides which of the two an accessor may touch, and a new store
 * starts with all flags false and all strings empty.
 */
#include "KWSubversionData.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel::KWSubversion {

namespace {

struct TSVNOptionData {
  bool Flag = false;
  std::string Argument;
};

class TOptions : public ISVNOptions {
public:
  TSVNOptionKind GetKind(TSVNOption option) const override { return Row(option).Kind; }
  bool GetFlag(TSVNOption option) const override {
    Check(option, svkFlag);
    return FData[option].Flag;
  }
  std::string GetArgument(TSVNOption option) const override {
    Check(option, svkArgument);
    return FData[option].Argument;
  }
  void SetFlag(TSVNOption option, bool value) override {
    Check(option, svkFlag);
    FData[option].Flag = value;
  }
  void SetArgument(TSVNOption option, const std::string& value) override {
    Check(option, svkArgument);
    FData[option].Argument = value;
  }

private:
  // The unsigned cast turns a negative ordinal into a huge one, so one comparison covers both
  // ends. The accessors come through here, by way of Check, before they index FData.
  static const TSVNOptionProperties& Row(TSVNOption option) {
    ORVEL_ASSERT(static_cast<unsigned>(option) < kSVNOptionCount, "range error in AOption argument");
    return svnOptions[option];
  }
  static void Check(TSVNOption option, TSVNOptionKind kind) {
    ORVEL_ASSERT(Row(option).Kind == kind, "wrong kind of value for argument AOption");
  }
  TSVNOptionData FData[kSVNOptionCount];
};

} // namespace

std::shared_ptr<ISVNOptions> CreateSVNOptions() { return std::make_shared<TOptions>(); }

} // namespace Orvel::KWSubversion
