#pragma once
// The status action: runs "svn status", sorts every status line into eighteen counters and can
// fail the build on up to four conditions over them.
#include "KWSubversionBase.h"

namespace Orvel::KWSubversion {

ORVEL_ENUM(TFailCond, fcNone, fcTotalItemsModified, fcTotalItemsUnmodified, fcTotalItemsAdded, fcTotalItemsDelete,
           fcTotalItemsinConflict, fcTotalItemsrelatedtoExternalsDefinition, fcTotalItemsIgnored,
           fcTotalItemsNotUnderVersionControl, fcTotalItemsMissing, fcTotalItemswithTypeMismatch,
           fcTotalPropertiesModified, fcTotalPropertiesUnModified, fcTotalPropertiesinConflict, fcTotalitemsUnlocked,
           fcTotalitemsLocked, fcTotalitemswithHistorywithCommit, fcTotalitemsSwitched, fcTotalitemswithNewerRevisions)
ORVEL_ENUM(TFailLogic, flLT, flLTE, flE, flGT, flGTE)

inline constexpr int kStatusCounterCount = 18;

class TKWCustomSubversionStatus : public TKWSubversionBaseAction {
  ORVEL_CLASS(TKWCustomSubversionStatus, TKWSubversionBaseAction)
public:
  TKWCustomSubversionStatus();
  ~TKWCustomSubversionStatus() override;
  void OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) override;
  void GetHiddenProperties(TStringList& list) const override;

  // Counter n (0 to 17) in the published order.
  int Counter(int n) const { return FCounters[n]; }
  template <int N>
  int CounterT() const { return FCounters[N]; }
  // Sorts one status line (its line break, if any, included) into the counters.
  void ClassifyLine(const std::string& line);
  void ResetCounters();
  // The counter messages and the fail conditions after a run that succeeded so far.
  bool Evaluate(bool result);

  struct TFailCondition {
    TFailCond Cond = fcNone;
    TFailLogic Logic = flE;
    int Count = 0;
  };
  TFailCondition FFail[4];
  bool FFailComparisonLogicAND = true;
  bool FSubVersion16OrHigher = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  void BeforeExecute(ICommandLineBuilder& builder) override;
  bool InterpretResult(uint32_t exitCode) override;

private:
  int FCounters[kStatusCounterCount] = {};
};

class TKWSubversionStatus : public TKWCustomSubversionStatus {
  ORVEL_CLASS(TKWSubversionStatus, TKWCustomSubversionStatus)
public:
  ~TKWSubversionStatus() override;
  template <int N>
  TFailCond GetCond() const { return FFail[N].Cond; }
  template <int N>
  void SetCond(TFailCond v) { FFail[N].Cond = v; }
  template <int N>
  TFailLogic GetLogic() const { return FFail[N].Logic; }
  template <int N>
  void SetLogic(TFailLogic v) { FFail[N].Logic = v; }
  template <int N>
  int GetCount() const { return FFail[N].Count; }
  template <int N>
  void SetCount(int v) { FFail[N].Count = v; }
};

} // namespace Orvel::KWSubversion
