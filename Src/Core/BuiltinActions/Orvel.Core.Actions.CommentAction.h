#pragma once
// Comment: documents the project. The runner never executes a comment, and the sibling walks of
// the flow-control actions pass over it.
#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TCustomCommentAction : public TKWAction {
  ORVEL_CLASS(TCustomCommentAction, TKWAction)
public:
  TCustomCommentAction();
  ~TCustomCommentAction() override;
  TKWActionType GetActionType() const override { return atCommentAction; }
  bool GetCanIgnoreFailure() const override { return false; }
  bool GetCanHaveScripts() const override { return false; }
  void GetHiddenProperties(TStringList& list) const override;
  bool Execute() override { return true; }
};

class TCommentAction : public TCustomCommentAction {
  ORVEL_CLASS(TCommentAction, TCustomCommentAction)
public:
  ~TCommentAction() override;
  std::string GetQuickHelpFilename() const override { return "Comment.html"; }
  int GetHelpTopicID() const override { return 1580; }
};

} // namespace Orvel

namespace Orvel::Actions::CommentAction {

void RegisterAction();

} // namespace Orvel::Actions::CommentAction
