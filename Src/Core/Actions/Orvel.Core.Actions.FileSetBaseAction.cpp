#include "Core/Actions/Orvel.Core.Actions.FileSetBaseAction.h"

#include "Core/Actions/Orvel.Core.Actions.HeldObject.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TFileSetBaseAction, b) {
  b.Prop("FileSetName", &TFileSetBaseAction::GetFileSetName, &TFileSetBaseAction::SetFileSetName);
}

bool TFileSetBaseAction::Execute() {
  if (FFileSetName.empty()) {
    SendMessage("File set name is not set", TStatusTag::Error);
    return false;
  }
  try {
    auto service = GetProjectObjectService();
    auto object = service ? service->AquireProjectObject(FFileSetName, "FileSetObject") : nullptr;
    if (!object) {
      SendMessage("File set object not found: " + FFileSetName, TStatusTag::Error);
      return false;
    }
    return WithHeldObject(service, object, [&] {
      auto fileSet = std::dynamic_pointer_cast<IKWFileSet>(object);
      if (!fileSet) throw Exception("The project object " + object->Get_Name() + " is not of the expected kind");
      SendMessage("Using FileSet: " + FFileSetName, TStatusTag::Information);
      return DoFileSetOperation(fileSet);
    });
  } catch (const std::exception& e) {
    SendMessage("File set operation failed:", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
}

} // namespace Orvel
