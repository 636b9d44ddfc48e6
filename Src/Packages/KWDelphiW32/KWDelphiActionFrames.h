#pragma once
// The pages of the package's other actions and of the Pascal analyser options, as headless page
// models: the resource compiler, the DUnit and Vantrel runners, the project-group iterator and the
// Pascal analyser.
#include <string>
#include <vector>

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Packages/KWDelphiW32/KWDelphiFrames.h"

namespace Orvel {

class TResourceCompilerFrame : public TKWDelphiActionPage {
  ORVEL_CLASS(TResourceCompilerFrame, TKWDelphiActionPage)
public:
  TResourceCompilerFrame();
  // The ordinals of the version list: Delphi 3 to 7, 2005 to 13, then C++ Builder 3 to 6.
  const std::vector<int>& Versions() const { return FVersions; }

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  std::vector<int> FVersions;
};

class TDUnitFrame : public TKWDelphiActionPage {
  ORVEL_CLASS(TDUnitFrame, TKWDelphiActionPage)
public:
  explicit TDUnitFrame(std::string caption = "Unit Test Project");
};

class TVantrelFrame : public TDUnitFrame {
  ORVEL_CLASS(TVantrelFrame, TDUnitFrame)
public:
  TVantrelFrame() : TDUnitFrame("Vantrel Project") {}
};

class TBPGFileIteratorFrame : public TKWDelphiActionPage {
  ORVEL_CLASS(TBPGFileIteratorFrame, TKWDelphiActionPage)
public:
  TBPGFileIteratorFrame();

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

class TPALActionFrame : public TKWDelphiActionPage {
  ORVEL_CLASS(TPALActionFrame, TKWDelphiActionPage)
public:
  TPALActionFrame();

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

class TPALOptionsFrame : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TPALOptionsFrame, TObject)
public:
  TPALOptionsFrame();
  std::string GetPageName() override { return "Pascal Analyzer Options"; }
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>&) override {}
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void OnPageActivate() override {}
};

} // namespace Orvel
