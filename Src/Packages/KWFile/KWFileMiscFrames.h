#pragma once
// The pages of Generate Random Number, Sort Text List, Get Disk Free Space and Mutex/Lock File.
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

class TMutexActionFrame : public TKWFilePage {
  ORVEL_CLASS(TMutexActionFrame, TKWFilePage)
public:
  TMutexActionFrame();
  ~TMutexActionFrame() override;
};

} // namespace Orvel
