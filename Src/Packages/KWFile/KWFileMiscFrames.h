#pragma once
// The pages of Generate Random Number, Sort Text List and Get Disk Free Space.
#include "KWFilePages.h"

namespace Orvel {

class TRandomFrame : public TKWFilePage {
  ORVEL_CLASS(TRandomFrame, TKWFilePage)
public:
  TRandomFrame();
  ~TRandomFrame() override;
};

class TSortFrame : public TKWFilePage {
  ORVEL_CLASS(TSortFrame, TKWFilePage)
public:
  TSortFrame();
  ~TSortFrame() override;
};

class TDiskFreeSpaceFrame : public TKWFilePage {
  ORVEL_CLASS(TDiskFreeSpaceFrame, TKWFilePage)
public:
  TDiskFreeSpaceFrame();
  ~TDiskFreeSpaceFrame() override;
};

} // namespace Orvel
