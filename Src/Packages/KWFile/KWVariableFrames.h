#pragma once
// The pages of Save Variables to INI, Load Variables from INI, Log Variable Values and Replace
// Variables.
#include "KWFilePages.h"

namespace Orvel {

// Both variable actions: the INI file and the grid of variables to save or load.
class TVariablesSaveLoadForm : public TKWFilePage {
  ORVEL_CLASS(TVariablesSaveLoadForm, TKWFilePage)
public:
  TVariablesSaveLoadForm();
  ~TVariablesSaveLoadForm() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void Recount();
  bool FLoad = false;
};

// What the option pages share: the section and the masked key box. The box shows one "*" per
// character of the key; the key itself lives only in the page and the action.
class TVariablesOptionsFrame : public TKWFilePage {
  ORVEL_CLASS(TVariablesOptionsFrame, TKWFilePage)
public:
  TVariablesOptionsFrame();
  ~TVariablesOptionsFrame() override;

private:
  std::string FKey;
};

class TVariablesSaveOptionsFrame : public TVariablesOptionsFrame {
  ORVEL_CLASS(TVariablesSaveOptionsFrame, TVariablesOptionsFrame)
public:
  TVariablesSaveOptionsFrame();
  ~TVariablesSaveOptionsFrame() override;
};

class TVariablesLoadOptionsFrame : public TVariablesOptionsFrame {
  ORVEL_CLASS(TVariablesLoadOptionsFrame, TVariablesOptionsFrame)
public:
  TVariablesLoadOptionsFrame();
  ~TVariablesLoadOptionsFrame() override;
};

class TLogVarFrame : public TKWFilePage {
  ORVEL_CLASS(TLogVarFrame, TKWFilePage)
public:
  TLogVarFrame();
  ~TLogVarFrame() override;
};

class TReplaceVariablesFrame : public TKWFilePage {
  ORVEL_CLASS(TReplaceVariablesFrame, TKWFilePage)
public:
  TReplaceVariablesFrame();
  ~TReplaceVariablesFrame() override;
};

} // namespace Orvel
