#pragma once
// Text Find / Replace's "Find String" and "Replace" pages, and the page of Text Replace
// (Deprecated). The Replace and Behaviour pages follow the Find page's unwritten state through
// the page owner.
#include <memory>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageOwner.h"
#include "KWFilePages.h"
#include "KWTextFind.h"

namespace Orvel {

// The owner's first page that is a Find page; none without an owner offering IPropertyPageOwner.
std::shared_ptr<IKWTextFindFrame> FindTextFindFrame(const std::weak_ptr<IInterface>& owner);

class TTextFindFrame : public TKWFilePage, public virtual IKWTextFindFrame {
  ORVEL_CLASS(TTextFindFrame, TKWFilePage)
public:
  TTextFindFrame();
  ~TTextFindFrame() override;
  bool RegExpEnabled() override { return Checked("chkRegExpr"); }
  bool WildCardsEnabled() override { return Enabled("chkWildcards") && Checked("chkWildcards"); }
  bool UsingFileSet() override { return Checked("rbFileSet"); }
  bool UsingVariable() override { return Checked("rbVariable"); }
};

class TTextFindReplaceFrame : public TKWFilePage, public virtual IPropertyPageActivate, public virtual IPropertyPageOwned {
  ORVEL_CLASS(TTextFindReplaceFrame, TKWFilePage)
public:
  TTextFindReplaceFrame();
  ~TTextFindReplaceFrame() override;
  void OnPageActivate() override { UpdateEnabling(); }
  void OnPageDeActivate() override {}
  void SetPageOwner(const std::shared_ptr<IInterface>& owner) override { FOwner = owner; }

private:
  std::weak_ptr<IInterface> FOwner;
};

class TfrmTextReplace : public TKWFilePage {
  ORVEL_CLASS(TfrmTextReplace, TKWFilePage)
public:
  TfrmTextReplace();
  ~TfrmTextReplace() override;
};

} // namespace Orvel
