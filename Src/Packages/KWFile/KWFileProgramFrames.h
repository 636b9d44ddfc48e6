#pragma once
// The pages of Execute Program, Run DOS Command, Shell Execute and Close Process.
#include "KWFilePages.h"

namespace Orvel {

// Execute Program's "Program" page; Run DOS Command's is the same page laid out for a command.
class TRunProgramFrame : public TKWFilePage {
  ORVEL_CLASS(TRunProgramFrame, TKWFilePage)
public:
  TRunProgramFrame();
  ~TRunProgramFrame() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

class TRunDosCmdFrame : public TRunProgramFrame {
  ORVEL_CLASS(TRunDosCmdFrame, TRunProgramFrame)
public:
  TRunDosCmdFrame();
  ~TRunDosCmdFrame() override;
};

// Static text; reads and writes nothing.
class TRunDOSReadme : public TKWFilePage {
  ORVEL_CLASS(TRunDOSReadme, TKWFilePage)
public:
  TRunDOSReadme();
  ~TRunDOSReadme() override;
};

class TKWShellExecuteFrame : public TKWFilePage {
  ORVEL_CLASS(TKWShellExecuteFrame, TKWFilePage)
public:
  TKWShellExecuteFrame();
  ~TKWShellExecuteFrame() override;
};

class TCloseProcessFrame : public TKWFilePage {
  ORVEL_CLASS(TCloseProcessFrame, TKWFilePage)
public:
  TCloseProcessFrame();
  ~TCloseProcessFrame() override;
};

} // namespace Orvel
