#pragma once
// The action for projects of version 3 of the help-authoring tool (".hm3"): its include options
// are bit sets over the tool's build options.
#include "Packages/KWHelpAndManual3/KWHMBaseAction.h"

namespace Orvel::KWHelpAndManual3 {

class THM3Action : public TCustomHMAction {
  ORVEL_CLASS(THM3Action, TCustomHMAction)
public:
  THM3Action();
  ~THM3Action() override;
  void GetHiddenProperties(TStringList& list) const override;
  void GenerateHMIni(TStringList& lines, const std::string& variablesFile) override;

  int FWinHelpOpt = 8, FHTMLHelpOpt = 4, FMSHelp2Opt = 2, FBrowserhlpOpt = 16, FPDFOpt = 64, FRTFOpt = 32,
      FMMHOpt = 128;
};

} // namespace Orvel::KWHelpAndManual3
