#pragma once
// A free list of file names, one per line, with a file browser to add names.
#include <memory>
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"

namespace Orvel::KWForms {

class TFileListEditor : public TKWPresenter {
public:
  // Controls: "txtAddFiles" (the box names are typed or browsed into), "txtFiles" (the list, one
  // item per line). Commands: "Browse", "AddFiles", "OK", "Cancel".
  TFileListEditor();
  explicit TFileListEditor(std::shared_ptr<IStringExpand> expander);
  ~TFileListEditor() override;

  const std::string& Title() const { return Caption(); }
  void SetTitle(const std::string& title) { SetCaption(title); }
  const std::vector<std::string>& Files() const { return Items("txtFiles"); }
  void SetFiles(std::vector<std::string> files) { SetItems("txtFiles", std::move(files)); }
  const std::shared_ptr<IStringExpand>& Expander() const { return FExpander; }

private:
  void Browse();
  void AddFiles();
  std::shared_ptr<IStringExpand> FExpander;
};

} // namespace Orvel::KWForms
