#pragma once
// The NDoc pages as headless page models: "NDoc Options" (mode, inputs, version), "Documenter"
// (the chosen documenter and its properties), the assembly entry dialog and the "NDoc" option
// page. A version click on the first page refills the documenters of the pages that follow it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageOwner.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolFrames2.h"
#include "Packages/KWDotNetFrameWork/KWNDocAction.h"

namespace Orvel {

struct IKWNDocPropertyPage : virtual IInterface {
  ORVEL_INTERFACE(IKWNDocPropertyPage);
  ~IKWNDocPropertyPage() override;
  virtual void NDocVersionChanged(TNDocVersion version) = 0;
};

class TNDOCFrame : public TKWDotNetPropertyPage, public virtual IPropertyPageOwned {
  ORVEL_CLASS(TNDOCFrame, TKWDotNetPropertyPage)
public:
  TNDOCFrame();
  void SetPageOwner(const std::shared_ptr<IInterface>& owner) override { FOwner = owner; }
  // The working "assembly=xml" lines.
  const std::vector<std::string>& AssemblyLines() const { return FAssemblies; }

private:
  void ShowAssemblies();
  void EditAssembly(int index);
  void NotifyVersion();
  std::vector<std::string> FAssemblies;
  std::weak_ptr<IInterface> FOwner;
};

// Edits one "assembly=xml" line.
class TNDocEditAssemblyForm : public TKWPresenter {
public:
  TNDocEditAssemblyForm(std::shared_ptr<IKWAction> action, const std::string& assembly, const std::string& xml);
  ~TNDocEditAssemblyForm() override;
  // assembly "=" xml, or empty without an assembly.
  std::string Result() const;

private:
  std::shared_ptr<IKWAction> FAction;
};

class TNDocDocumenterFrame : public TKWDotNetPropertyPage, public virtual IKWNDocPropertyPage {
  ORVEL_CLASS(TNDocDocumenterFrame, TKWDotNetPropertyPage)
public:
  TNDocDocumenterFrame();
  void NDocVersionChanged(TNDocVersion version) override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  std::string ComboText() const;
  void ShowDocumenter();
  void SaveGrid();
  std::map<TDocumenter, std::vector<std::string>> FLists;
  TDocumenter FCurrent = docDefault;
};

class TNDocOptionsFrame : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TNDocOptionsFrame, TObject)
public:
  TNDocOptionsFrame();
  std::string GetPageName() override { return "NDoc"; }
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>&) override {}
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void OnPageActivate() override {}
};

} // namespace Orvel
