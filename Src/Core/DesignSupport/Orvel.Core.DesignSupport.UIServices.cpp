/*
 * Routes each request for a person's attention to one process-wide service object. A host swaps
 * its own in with SetUIServices; until then a built-in object passes files, messages and text
 * zooming to the separately installed hooks and declines the rest. The shorthands below fetch the
 * current object for each call, so a swap takes effect at the next request.
 */
#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"

#include <mutex>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.ZoomEdit.h"

namespace Orvel {

IKWUIServices::~IKWUIServices() = default;

TMsgDlgType TMessageBoxRequest::Kind() const {
  // The mask keeps just the icon bits: mbYESNO | mbICONHAND is 20, which leaves 16 and gives
  // mtError.
  switch (Style & 0xF0) {
    case mbICONHAND: return TMsgDlgType::mtError;
    case mbICONQUESTION: return TMsgDlgType::mtConfirmation;
    case mbICONEXCLAMATION: return TMsgDlgType::mtWarning;
    case mbICONASTERISK: return TMsgDlgType::mtInformation;
    default: return TMsgDlgType::mtCustom;
  }
}

namespace {

// What answers while no host has installed its services: the standing hooks, else nobody.
class TStandingUIServices : public IKWUIServices {
public:
  bool MessageBox(const TMessageBoxRequest& request, int& answer) override {
    // Set before the hook is asked, because without a hook the answer is left as it stands.
    answer = request.DefaultResult();
    return AskMessageBoxHook(request.Text, request.Caption, request.Style, answer);
  }
  bool InputBox(TInputBoxRequest&) override { return false; }
  bool FileDialog(TFileDialogRequest& request) override { return AskFileDialogHook(request); }
  bool ZoomEdit(TZoomEditRequest& r) override {
    return AskEditTextFieldHook(r.Owner, r.Value, r.UsePerc, r.UseCurrentForEvaluation, r.Expander, r.CursorPosition);
  }
  int ShowModal(TKWPresenter&) override { return mrCANCEL; }
  bool OpenVariableEditor() override { return false; }
};

std::mutex gLock;
std::shared_ptr<IKWUIServices> gServices;

} // namespace

std::shared_ptr<IKWUIServices> UIServices() {
  static const auto standing = std::make_shared<TStandingUIServices>();
  std::lock_guard guard(gLock);
  // The caller gets its own reference, so services replaced by another thread live on until the
  // running request ends.
  return gServices ? gServices : standing;
}

std::shared_ptr<IKWUIServices> SetUIServices(std::shared_ptr<IKWUIServices> services) {
  std::lock_guard guard(gLock);
  // After the swap the parameter holds the former services, null if there were none, which a
  // caller can pass back to restore them.
  std::swap(gServices, services);
  return services;
}

int ShowErrorBox(const std::string& text, const std::string& caption) {
  int answer = mrOK;
  UIServices()->MessageBox({text, caption, mbOK | mbICONHAND}, answer);
  return answer;
}

int ShowInformationBox(const std::string& text, const std::string& caption) {
  int answer = mrOK;
  UIServices()->MessageBox({text, caption, mbOK | mbICONASTERISK}, answer);
  return answer;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  TInputBoxRequest request{caption, prompt, value};
  if (!UIServices()->InputBox(request)) return false;
  value = request.Value;
  return true;
}

} // namespace Orvel
