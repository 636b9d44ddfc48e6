#include "KWDiskInfoAction.h"

#include "AboutDisk.h"
#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "KWFileUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TCustomDiskInfoAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TDiskInfoAction, b) {
  using C = TCustomDiskInfoAction;
  KWActionInfo(b, "Get Disk Free Space", "Drive");
  b.ClassAttr<SerializeAsAttribute>("action.disk.getfreespace");
  b.Char("Drive", &C::FDrive).Default('C');
  AsVariableName(b.Prop("KWVariable", &C::FKWVariable));
  AsVariableName(b.Prop("DriveVariable", &C::FDriveVariable));
  b.Prop("DriveFromVariable", &C::FDriveFromVariable);
}

TCustomDiskInfoAction::~TCustomDiskInfoAction() = default;
TDiskInfoAction::~TDiskInfoAction() = default;

std::string TCustomDiskInfoAction::GetFormattedDescription() const {
  return FDriveFromVariable ? GetActionName() + " [ Drive %" + FDriveVariable + "% ]"
                            : GetActionName() + " [ Drive " + std::string(1, FDrive) + ": ]";
}

bool TCustomDiskInfoAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool drive = KWFileUtils::Require(error, FDrive == '\0', "Drive Letter", "The Drive to check has not been set");
  return KWFileUtils::Require(error, FKWVariable.empty(), "Variable",
                              "The Variable to save the disk free space to has not been set") &&
         drive;
}

bool TCustomDiskInfoAction::Execute() {
  std::string expanded;
  if (!TryExpandExpression("Variable name", FKWVariable, expanded, true)) return false;
  std::string letter(1, FDrive);
  if (FDriveFromVariable) {
    if (!IsVariableDefined(FDriveVariable)) {
      SendMessage("Drive variable not found : \"" + FDriveVariable + "\"", TStatusTag::Error);
      return false;
    }
    SendMessage("Reading drive letter from variable \"" + FDriveVariable + "\"", TStatusTag::Information);
    letter = GetVariableAsString(FDriveVariable);
    if (letter.size() == 2 && letter[1] == ':') letter.resize(1);
  }
  if (letter.size() != 1) {
    SendMessage("Drive letter must be a single character: " + letter, TStatusTag::Error);
    return false;
  }
  SendMessage("Getting free space on drive " + letter + ":", TStatusTag::Information);
  if (!IsVariableDefined(FKWVariable)) {
    SendMessage("Variable :" + FKWVariable + " - is not defined!", TStatusTag::Error);
    return false;
  }
  int64_t free = -1;
  try {
    TAboutDisk disk;
    disk.SetDisk(letter[0]);
    free = disk.GetDiskFree();
  } catch (const std::exception& e) {
    SendMessage(std::string("Error getting drive info : ") + e.what(), TStatusTag::Error);
    return false;
  }
  if (free < 0) {
    SendMessage("Error getting drive info : " + std::to_string(free), TStatusTag::Error);
    return false;
  }
  SetVariable(FKWVariable, Variant(free));
  SendMessage("Set Variable \"" + FKWVariable + "\" to \"" + std::to_string(free) + "\"", TStatusTag::Success);
  return true;
}

void TCustomDiskInfoAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  KWFileUtils::AddLines(list, {"[Drive]", "Drive=Drive Letter", "DriveVariable=Drive Variable",
                           "DriveFromVariable=Get Drive From Variable", "[Variable]", "KWVariable=Variable To Set"});
}

void TCustomDiskInfoAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  list.Add("KWVariable=Name of the Variable to set with the value of the disk free space");
  list.Add("Drive=The Drive Letter to query for disk free space (just the letter, without a colon)");
}

} // namespace Orvel
