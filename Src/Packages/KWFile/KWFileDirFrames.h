#pragma once
// The pages of Delete Files, Clean Directory, Move Directory and Rename File or Directory.
#include "KWFilePages.h"

namespace Orvel {

class TDeleteFilesFrame : public TKWFilePage {
  ORVEL_CLASS(TDeleteFilesFrame, TKWFilePage)
public:
  TDeleteFilesFrame();
  ~TDeleteFilesFrame() override;
};

class TCleanDirectoryFrame : public TKWFilePage {
  ORVEL_CLASS(TCleanDirectoryFrame, TKWFilePage)
public:
  TCleanDirectoryFrame();
  ~TCleanDirectoryFrame() override;
};

class TMoveDirectoryFrame : public TKWFilePage {
  ORVEL_CLASS(TMoveDirectoryFrame, TKWFilePage)
public:
  TMoveDirectoryFrame();
  ~TMoveDirectoryFrame() override;
};

class TRenameDirFrame : public TKWFilePage {
  ORVEL_CLASS(TRenameDirFrame, TKWFilePage)
public:
  TRenameDirFrame();
  ~TRenameDirFrame() override;
};

} // namespace Orvel
