/*
 * Runs a modal dialog around the host's services, from preparation to the final Closed call.
 */
#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"

#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"

namespace Orvel {

TKWPresenter::TKWPresenter(std::string caption) : FCaption(std::move(caption)) {
  AddCommand("OK", [this] { Close(mrOK); });
  AddCommand("Cancel", [this] { Close(mrCANCEL); });
}

TKWPresenter::~TKWPresenter() = default;

int TKWPresenter::ShowModal() {
  FModalResult = mrNone;
  Changing([this] { Showing(); });
  // This assignment replaces what Close stored, so Closed and ModalResult see the services'
  // answer.
  FModalResult = UIServices()->ShowModal(*this);
  Closed(FModalResult);
  return FModalResult;
}

} // namespace Orvel
