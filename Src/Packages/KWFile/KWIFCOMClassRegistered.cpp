#include "KWIFCOMClassRegistered.h"

#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Utils/Orvel.Core.Rtl.Guid.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWIfCOMClassRegistered, b) {
  KWActionInfo(b, "If COM Class Registered");
  b.ClassAttr<SerializeAsAttribute>("action.comclass.registered");
  b.Prop("CLSID", &TKWIfCOMClassRegistered::FCLSID);
  b.Prop("ProgID", &TKWIfCOMClassRegistered::FProgID);
  b.Prop("UseProgID", &TKWIfCOMClassRegistered::FUseProgID).Default(true);
  b.Prop("Invert", &TKWIfCOMClassRegistered::FInvert);
  b.Prop("FailIfNotRegistered", &TKWIfCOMClassRegistered::FFailIfNotRegistered);
}

TKWIfCOMClassRegistered::~TKWIfCOMClassRegistered() = default;

bool TKWIfCOMClassRegistered::Execute() {
  FRegistered = false;
  std::string text;
  TGUID clsid{};
  bool known = false;
  if (FUseProgID) {
    if (!TryExpandExpression("Programmatic ID", FProgID, text, true)) {
      SendMessage("Programmatic ID is invalid.", TStatusTag::Error);
      return false;
    }
    known = TComClassRegistry::CLSIDFromProgID(text, clsid);
  } else {
    if (!TryExpandExpression("Class ID (GUID)", FCLSID, text, true)) {
      SendMessage("Class ID (GUID) is invalid.", TStatusTag::Error);
      return false;
    }
    if (text.front() != '{' && text.back() != '}') text = "{" + text + "}";
    if (!TryStringToGUID(text, clsid)) {
      SendMessage("Class ID " + text + " is not a valid GUID.", TStatusTag::Error);
      return false;
    }
    known = true;
  }
  if (known) {
    std::shared_ptr<IInterface> instance;
    // The instance is only a proof; it is released at once.
    try {
      FRegistered = TComClassRegistry::CreateInstance(clsid, instance) >= 0 && instance;
    } catch (const std::exception&) {
      FRegistered = false; // a factory that fails makes no instance
    }
  }
  SendMessage("COM Class " + text + (FRegistered ? " is registered." : " is not registered."), TStatusTag::Information);
  if (FFailIfNotRegistered) return TestResult();
  if (!TestResult()) SetActionStatus(bsCompletedSkipped);
  return true;
}

void TKWIfCOMClassRegistered::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) {
  if (state == nsBeforeChildren && !TestResult()) source = naParentNextSibling;
}

} // namespace Orvel
