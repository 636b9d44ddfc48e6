#pragma once
// The pages of the five loop actions: file or file set, folder, file contents, INI file, and the
// list iterator's items and separator.
#include "KWFileListPages.h"

namespace Orvel {

class TFileIteratorFrame : public TKWFilePageEx {
  ORVEL_CLASS(TFileIteratorFrame, TKWFilePage)
public:
  TFileIteratorFrame();
  ~TFileIteratorFrame() override;
};

class TFolderIteratorFrame : public TKWFilePageEx {
  ORVEL_CLASS(TFolderIteratorFrame, TKWFilePage)
public:
  TFolderIteratorFrame();
  ~TFolderIteratorFrame() override;
};

class TReadTextFileIteratorFrame : public TKWFilePageEx {
  ORVEL_CLASS(TReadTextFileIteratorFrame, TKWFilePage)
public:
  TReadTextFileIteratorFrame();
  ~TReadTextFileIteratorFrame() override;
};

class TIniFileIteratorFrame : public TKWFilePageEx {
  ORVEL_CLASS(TIniFileIteratorFrame, TKWFilePage)
public:
  TIniFileIteratorFrame();
  ~TIniFileIteratorFrame() override;
};

class TListIteratorFrame : public TKWFilePageEx {
  ORVEL_CLASS(TListIteratorFrame, TKWFilePage)
public:
  TListIteratorFrame();
  ~TListIteratorFrame() override;
};

class TListIteratorSeparatorFrame : public TKWFilePageEx {
  ORVEL_CLASS(TListIteratorSeparatorFrame, TKWFilePage)
public:
  TListIteratorSeparatorFrame();
  ~TListIteratorSeparatorFrame() override;
};

} // namespace Orvel
