#pragma once
// The four pages of XCopy: source and destination with the modes, the copy options, the
// attribute and security options, and the exclude list.
#include <string>

#include "KWFileListPages.h"

namespace Orvel {

class TXCopyMainFrame : public TKWFilePageEx {
  ORVEL_CLASS(TXCopyMainFrame, TKWFilePage)
public:
  TXCopyMainFrame();
  ~TXCopyMainFrame() override;

private:
  // The source menu's entries fill the destination box when that box has the focus.
  void BrowseFromMenu(bool folder);
};

class TXCopyOptionsFrame : public TKWFilePageEx {
  ORVEL_CLASS(TXCopyOptionsFrame, TKWFilePage)
public:
  TXCopyOptionsFrame();
  ~TXCopyOptionsFrame() override;
};

class TXCopyAttribFrame : public TKWFilePageEx {
  ORVEL_CLASS(TXCopyAttribFrame, TKWFilePage)
public:
  TXCopyAttribFrame();
  ~TXCopyAttribFrame() override;
};

// The exclude list: xcopy matches substrings, so an entry with "*" is offered without it.
class TKWXcopyExcludeFilesFrame : public TKWFileListPage {
  ORVEL_CLASS(TKWXcopyExcludeFilesFrame, TKWFileListPage)
public:
  TKWXcopyExcludeFilesFrame();
  ~TKWXcopyExcludeFilesFrame() override;
  bool CheckFileName(std::string& name) override;
};

} // namespace Orvel
