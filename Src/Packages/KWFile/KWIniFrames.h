#pragma once
// The pages of Read Ini File, Write Ini File and Erase Ini File Section. Both INI pages edit their
// value with one of three editors chosen by the value type, carrying the value over on a switch.
#include "KWFilePages.h"

namespace Orvel {

class TKWIniValuePage : public TKWFilePage {
  ORVEL_CLASS(TKWIniValuePage, TKWFilePage)
public:
  ~TKWIniValuePage() override;

protected:
  TKWIniValuePage();
  // Shows the value as text of the stored type.
  void ShowValue(const std::string& value, int type);
  // The value as the shown editor holds it, and its type.
  std::string ValueText() const;
  int ValueType() const;
  // Runs after a switch to String (true) or another type (false).
  virtual void TypeSwitched(bool /*toString*/) {}

private:
  void Switch(int type);
  int FShownType = 0;
};

class TReadIniFrame : public TKWIniValuePage {
  ORVEL_CLASS(TReadIniFrame, TKWIniValuePage)
public:
  TReadIniFrame();
  ~TReadIniFrame() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
  void TypeSwitched(bool toString) override { SetEnabled("chkExpandVars", toString); }
};

// Write Ini File; for Erase Ini File Section only the file and the section.
class TWriteIniFrame : public TKWIniValuePage {
  ORVEL_CLASS(TWriteIniFrame, TKWIniValuePage)
public:
  TWriteIniFrame();
  ~TWriteIniFrame() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

} // namespace Orvel
