#pragma once
// The pages of Copy Files, Move Files and FileSet Copy/Move.
#include "KWFilePages.h"

namespace Orvel {

// Copy Files and Move Files; Move has no "Recurse".
class TCopyFrame : public TKWFilePage {
  ORVEL_CLASS(TCopyFrame, TKWFilePage)
public:
  TCopyFrame();
  ~TCopyFrame() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

class TFileSetCopyMoveFrame : public TKWFilePage {
  ORVEL_CLASS(TFileSetCopyMoveFrame, TKWFilePage)
public:
  TFileSetCopyMoveFrame();
  ~TFileSetCopyMoveFrame() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

} // namespace Orvel
