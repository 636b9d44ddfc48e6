#pragma once
// The pages of Delete Files, Clean Directory, Move Directory, Rename File or Directory, Concatenate
// Files, If File/Folder Exists, Get File Size, Set File Attributes, Create Directory and Delete
// Directory.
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

class TConcatFilesFrame : public TKWFilePage {
  ORVEL_CLASS(TConcatFilesFrame, TKWFilePage)
public:
  TConcatFilesFrame();
  ~TConcatFilesFrame() override;
};

class TCheckFileFrame : public TKWFilePage {
  ORVEL_CLASS(TCheckFileFrame, TKWFilePage)
public:
  TCheckFileFrame();
  ~TCheckFileFrame() override;
};

class TGetFileSizeFrame : public TKWFilePage {
  ORVEL_CLASS(TGetFileSizeFrame, TKWFilePage)
public:
  TGetFileSizeFrame();
  ~TGetFileSizeFrame() override;
};

class TFileAttributeFrame : public TKWFilePage {
  ORVEL_CLASS(TFileAttributeFrame, TKWFilePage)
public:
  TFileAttributeFrame();
  ~TFileAttributeFrame() override;
};

// The base of the Create Directory and Delete Directory pages; "Force directories" shows only for
// an action whose flags hold 16.
class TFileOrDirFrame : public TKWFilePage {
  ORVEL_CLASS(TFileOrDirFrame, TKWFilePage)
public:
  TFileOrDirFrame();
  ~TFileOrDirFrame() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
};

class TCreateDirectoryFrame : public TFileOrDirFrame {
  ORVEL_CLASS(TCreateDirectoryFrame, TFileOrDirFrame)
public:
  TCreateDirectoryFrame();
  ~TCreateDirectoryFrame() override;
};

class TDeleteDirFrame : public TFileOrDirFrame {
  ORVEL_CLASS(TDeleteDirFrame, TFileOrDirFrame)
public:
  TDeleteDirFrame();
  ~TDeleteDirFrame() override;
};

} // namespace Orvel
