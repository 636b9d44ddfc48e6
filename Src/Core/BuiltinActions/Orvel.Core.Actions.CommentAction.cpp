#include "Core/BuiltinActions/Orvel.Core.Actions.CommentAction.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TCustomCommentAction, b) { KWActionInfo(b, "Comment", "", true); }

TCustomCommentAction::TCustomCommentAction() { SetActionTextColor(0x808000); }

TCustomCommentAction::~TCustomCommentAction() = default;

void TCustomCommentAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  for (const char* name : {"IgnoreFailure", "PauseInterval", "Enabled"}) list.Add(name);
}

ORVEL_DEFINE_CLASS(TCommentAction, b) {
  KWActionInfo(b, "Comment", "", true);
  b.ClassAttr<SerializeAsAttribute>("action.comment");
}

TCommentAction::~TCommentAction() = default;

} // namespace Orvel

namespace Orvel::Actions::CommentAction {

void RegisterAction() { Orvel::RegisterAction<TCommentAction>("Misc", "HCOMMENT"); }

} // namespace Orvel::Actions::CommentAction
