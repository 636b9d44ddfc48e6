/*
 * Declares the pages as thin classes, most of them just a constructor that sets up controls and
 * bindings and leaves the transfer of values to the base page. The copy options page adds its own
 * read and write steps, because its attribute boxes map to two sets. The list pages differ in the
 * arguments they hand to TKWFileListPage. The option page stands apart: it implements
 * IKWOptionPage and moves its one value itself.
 */
#pragma once
// The pages of the four Robocopy actions, and the page of the Robocopy option.
#include <string>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "KWFileListPages.h"

namespace Orvel {

// Source, destination, retries and extra options, for all four actions.
class TRobocopyMainFrame : public TKWFilePageEx {
  ORVEL_CLASS(TRobocopyMainFrame, TKWFilePage)
public:
  TRobocopyMainFrame();
  ~TRobocopyMainFrame() override;
};

// Robocopy only: subfolders, copy flags, attributes set or cleared on the copies.
class TRobocopyCopyOptionsFrame : public TKWFilePageEx {
  ORVEL_CLASS(TRobocopyCopyOptionsFrame, TKWFilePage)
public:
  TRobocopyCopyOptionsFrame();
  ~TRobocopyCopyOptionsFrame() override;

protected:
  // This and DoWriteActionData belong together: both walk the same table of boxes, and the box
  // text written by one is what the other reads.
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

// Casts to TKWRobocopyMainAction, so it cannot show a job action.
class TRobocopyIncludeFrame : public TKWFilePageEx {
  ORVEL_CLASS(TRobocopyIncludeFrame, TKWFilePage)
public:
  TRobocopyIncludeFrame();
  ~TRobocopyIncludeFrame() override;
};

// Needs a TKWRobocopyMainAction as well, whose date fields it binds by member pointer.
class TRobocopyExcludeFrame : public TKWFilePageEx {
  ORVEL_CLASS(TRobocopyExcludeFrame, TKWFilePage)
public:
  TRobocopyExcludeFrame();
  ~TRobocopyExcludeFrame() override;
};

class TRobocopyLogOptionsFrame : public TKWFilePageEx {
  ORVEL_CLASS(TRobocopyLogOptionsFrame, TKWFilePage)
public:
  TRobocopyLogOptionsFrame();
  ~TRobocopyLogOptionsFrame() override;
};

class TRobocopyMoveOptionsFrame : public TKWFilePageEx {
  ORVEL_CLASS(TRobocopyMoveOptionsFrame, TKWFilePage)
public:
  TRobocopyMoveOptionsFrame();
  ~TRobocopyMoveOptionsFrame() override;
};

// Mirror only: one box standing for both subfolder switches.
class TRobocopyMirrorOptionsFrame : public TKWFilePageEx {
  ORVEL_CLASS(TRobocopyMirrorOptionsFrame, TKWFilePage)
public:
  TRobocopyMirrorOptionsFrame();
  ~TRobocopyMirrorOptionsFrame() override;
};

// The one page here that needs a TKWRobocopyJobAction; another action makes its list callback
// throw.
class TRobocopyJobsFrame : public TKWFileListPage {
  ORVEL_CLASS(TRobocopyJobsFrame, TKWFileListPage)
public:
  TRobocopyJobsFrame();
  ~TRobocopyJobsFrame() override;
};

class TKWRobocopyIncludeFilesFrame : public TKWFileListPage {
  ORVEL_CLASS(TKWRobocopyIncludeFilesFrame, TKWFileListPage)
public:
  TKWRobocopyIncludeFilesFrame();
  ~TKWRobocopyIncludeFilesFrame() override;
};

class TKWRobocopyExcludeFilesFrame : public TKWFileListPage {
  ORVEL_CLASS(TKWRobocopyExcludeFilesFrame, TKWFileListPage)
public:
  TKWRobocopyExcludeFilesFrame();
  ~TKWRobocopyExcludeFilesFrame() override;
};

class TKWRobocopyExcludeDirFrame : public TKWFileListPage {
  ORVEL_CLASS(TKWRobocopyExcludeDirFrame, TKWFileListPage)
public:
  TKWRobocopyExcludeDirFrame();
  ~TKWRobocopyExcludeDirFrame() override;
};

// Where robocopy.exe lives.
class TRobocopyOptionsFrame : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TRobocopyOptionsFrame, TObject)
public:
  TRobocopyOptionsFrame();
  ~TRobocopyOptionsFrame() override;
  std::string GetPageName() override { return "Robocopy"; }
  // Nothing to prepare: the controls exist after construction and ReadOptions fills in the
  // location.
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>&) override {}
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void OnPageActivate() override {}
};

} // namespace Orvel
