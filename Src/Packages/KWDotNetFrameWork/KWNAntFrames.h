#pragma once
// The NAnt pages as headless page models: the action's page "NAnt" and the option page of the
// nant.exe location. TKWNameValueGridPage holds the name/value grid that the NAnt page shares
// with the documenter and obfuscator pages.
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Packages/KWDotNetFrameWork/KWDotNetPropertyPage.h"

namespace Orvel {

// A grid of name=value rows over a string-list property. Reading shows the lines and one empty
// row after them; writing stores the rows that are not entirely empty. Its row 0 is the grid's
// first data row (the title row is not a row here).
class TKWNameValueGridPage : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TKWNameValueGridPage, TKWDotNetPropertyPage)
public:
  ~TKWNameValueGridPage() override;
  // The column of the grid's cursor after "&Add" or "&Delete": 0 name, 1 value.
  int GridColumn() const { return FGridColumn; }

protected:
  void BindNameValueGrid(const std::string& control, const std::string& property);

private:
  std::string GridName(int row) const;
  void AddGridRow();
  void DeleteGridRow();
  std::string FGrid;
  int FGridColumn = 0;
};

class TNAntFrame : public TKWNameValueGridPage {
  ORVEL_CLASS(TNAntFrame, TKWNameValueGridPage)
public:
  TNAntFrame();
};

class TNAntOptionsFrame : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TNAntOptionsFrame, TObject)
public:
  TNAntOptionsFrame();
  std::string GetPageName() override { return "NAnt"; }
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>&) override {}
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void OnPageActivate() override {}
};

} // namespace Orvel
