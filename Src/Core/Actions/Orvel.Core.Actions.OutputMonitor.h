#pragma once
// Output monitors of actions: each watches the messages its action logs for a text, a wildcard
// pattern or a regular expression, and uses the matches to re-tag or hide lines, terminate the
// action, decide its result or store what it found in a variable.
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.RegularExpression.h"

namespace Orvel {

class TKWActionOutputMonitor : public TSerializableObject, public virtual IKWActionOutputMonitor {
  ORVEL_CLASS(TKWActionOutputMonitor, TSerializableObject)
public:
  ~TKWActionOutputMonitor() override;

  bool GetResult(bool result, const std::shared_ptr<IKWAction>& action) override;
  void MonitorOutput(const std::shared_ptr<IKWAction>& action, const TMonitorExpandExpressionProc& expand,
                     std::string& text, TStatusTag& tag, bool& suppress) override;
  void Reset() override;

  TMonitorBehaviour GetBehaviour() const override { return FBehaviour; }
  TMonitorMatchMode GetMatchMode() const override { return FMatchMode; }
  void SetBehaviour(TMonitorBehaviour value) override { FBehaviour = value; }
  void SetMatchMode(TMonitorMatchMode value) override { FMatchMode = value; }
  std::string GetMatchString() const override { return FMatchString; }
  void SetMatchString(const std::string& value) override { FMatchString = value; }
  bool GetCaseSensitive() const override { return FCaseSensitive; }
  void SetCaseSensitive(bool value) override { FCaseSensitive = value; }
  std::string GetVariableName() const override { return FVariableName; }
  void SetVariableName(const std::string& value) override { FVariableName = value; }
  bool GetWholeWords() const override { return FWholeWords; }
  void SetWholeWords(bool value) override { FWholeWords = value; }

  // The pattern built from the match string as last expanded (empty before the first message).
  std::string GetActualMatchString() const { return FActualMatchString; }

private:
  void BuildExpression(const std::string& expanded);
  void MonitorLine(const std::shared_ptr<IKWAction>& action, const std::string& line, TStatusTag& tag, bool& suppress);
  bool Store(const std::shared_ptr<IKWAction>& action, const Variant& value, bool result);
  std::string Quoted() const { return "\"" + FMatchString + "\""; }

  TMonitorMatchMode FMatchMode = mmString;
  TMonitorBehaviour FBehaviour = mbFailIfFound;
  std::string FMatchString;
  bool FCaseSensitive = false;
  bool FWholeWords = false;
  std::string FVariableName;

  int FMatchCount = 0;
  std::string FMatchedOutput;
  std::string FExpandedMatchString;
  std::string FActualMatchString;
  std::shared_ptr<IRegularExpression> FRegExpr;
  std::string FError;
  bool FTerminateFailed = false;
};

} // namespace Orvel

namespace Orvel::Actions::OutputMonitor {

// Registers the monitor class for storage and with the service container (a new one per resolve).
void RegisterTypes();

} // namespace Orvel::Actions::OutputMonitor
