#pragma once
// The pages of Create Text File, Read Text File, Write to Text File, Get Text At Index and
// Extract Version Info, and the version field dialog.
#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "KWFilePages.h"

namespace Orvel {

class TCreateFileFrame : public TKWFilePage {
  ORVEL_CLASS(TCreateFileFrame, TKWFilePage)
public:
  TCreateFileFrame();
  ~TCreateFileFrame() override;
};

class TReadFileFrame : public TKWFilePage {
  ORVEL_CLASS(TReadFileFrame, TKWFilePage)
public:
  TReadFileFrame();
  ~TReadFileFrame() override;
};

class TWriteToTextFileFrame : public TKWFilePage {
  ORVEL_CLASS(TWriteToTextFileFrame, TKWFilePage)
public:
  TWriteToTextFileFrame();
  ~TWriteToTextFileFrame() override;
};

class TKWTextGetLineFrame : public TKWFilePage {
  ORVEL_CLASS(TKWTextGetLineFrame, TKWFilePage)
public:
  TKWTextGetLineFrame();
  ~TKWTextGetLineFrame() override;
};

class TExtractFileVersionInfoFrame : public TKWFilePage {
  ORVEL_CLASS(TExtractFileVersionInfoFrame, TKWFilePage)
public:
  TExtractFileVersionInfoFrame();
  ~TExtractFileVersionInfoFrame() override;
};

// The field dialog of the version page: a version field name (offered or typed) and the
// variable that takes it.
class TVariableSelectForm : public TKWPresenter {
public:
  TVariableSelectForm();
  ~TVariableSelectForm() override;
  // False (nothing changed) when cancelled.
  static bool SelectVariable(const std::shared_ptr<IKWAction>& action, std::string& fieldName, std::string& variableName);

private:
  // The entry chosen last, so that typing is told from choosing.
  int FChosen = 0;
};

} // namespace Orvel
