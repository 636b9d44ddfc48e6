#pragma once
// The pages of the AssemblyInfo Updater ("Options", "Attributes") and of PropertySet load from
// AssemblyInfo, as headless page models. Only property sets of the .NET version kinds are offered.
#include <string>

#include "Packages/KWDotNetFrameWork/KWDotNetPropertyPage.h"

namespace Orvel {

class TAssemblyInfoUpdaterFrame : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TAssemblyInfoUpdaterFrame, TKWDotNetPropertyPage)
public:
  TAssemblyInfoUpdaterFrame();
};

// The attribute rows are the items of "AttributeList" (name=value each); the current row is its
// selection, whose value "EditValue" opens in the zoom editor.
class TAssemblyInfoUpdaterEntriesFrame : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TAssemblyInfoUpdaterEntriesFrame, TKWDotNetPropertyPage)
public:
  TAssemblyInfoUpdaterEntriesFrame();

private:
  void EditValue();
};

class TAssemblyInfoToPropSetFrame : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TAssemblyInfoToPropSetFrame, TKWDotNetPropertyPage)
public:
  TAssemblyInfoToPropSetFrame();
};

} // namespace Orvel
