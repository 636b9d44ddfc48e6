#include "Core/BuiltinActions/Orvel.Core.Actions.SaveProjectAction.h"

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

namespace {

// The extension with its dot, as written (the check compares it exactly).
std::string FileExtension(const std::string& path) {
  const size_t dot = path.find_last_of("./");
  return dot == std::string::npos || path[dot] != '.' ? std::string() : path.substr(dot);
}

} // namespace

ORVEL_DEFINE_CLASS(TKWSaveProjectAction, b) {
  KWActionInfo(b, "Save Kilnworth Project");
  b.ClassAttr<SerializeAsAttribute>("action.saveproject");
  b.Prop("SaveAs", &TKWSaveProjectAction::FSaveAs).Default(false);
  b.Prop("TargetPath", &TKWSaveProjectAction::FTargetPath);
}

TKWSaveProjectAction::TKWSaveProjectAction() = default;
TKWSaveProjectAction::~TKWSaveProjectAction() = default;

bool TKWSaveProjectAction::Execute() {
  // A proxy stands for an included or parallel view of a project; the real project is saved.
  auto project = GetProject();
  while (auto proxy = std::dynamic_pointer_cast<IKWProjectProxy>(project)) {
    auto root = proxy->RootProject();
    if (!root || root == project) break;
    project = root;
  }
  if (!project) {
    SendMessage("No project to save", TStatusTag::Error);
    return false;
  }
  std::string path;
  if (FSaveAs) {
    if (!TryExpandExpression("Project Save Path", FTargetPath, path, true)) return false;
    const std::string ext = FileExtension(path);
    if (ext != ".kwp8" && ext != ".kwz8") {
      SendMessage("Error : The project file extension must be either .kwp8 or .kwz8", TStatusTag::Error);
      return false;
    }
  } else {
    path = project->GetFileName();
    // A project that never had a file has nowhere to be saved; writing to "" would fail anyway.
    if (path.empty()) {
      SendMessage("An error occured saving the project file to " + path + ":", TStatusTag::Error);
      SendMessage("The project has no file name; use Save As with a target path", TStatusTag::Error);
      return false;
    }
  }
  try {
    auto writer = TProjectWriterFactory::CreateWriter(path);
    if (!writer->WriteToFile(project, path, TEncoding::UTF8())) {
      SendMessage("An error occured saving the project file to " + path, TStatusTag::Error);
      return false;
    }
    // Kept from a file of another format: what this one cannot hold.
    for (const auto& leftOut : writer->GetSaveWarnings()) SendMessage(leftOut, TStatusTag::Warning);
    if (!FSaveAs) project->SaveProjectInfo();
  } catch (const std::exception& e) {
    SendMessage("An error occured saving the project file to " + path + ":", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  SendMessage("Saved project file to " + path, TStatusTag::Success);
  return true;
}

std::string TKWSaveProjectAction::GetFormattedDescription() const {
  return FSaveAs ? "Save copy of project as " + FTargetPath : GetActionName();
}

} // namespace Orvel

namespace Orvel::Actions::SaveProjectAction {

void RegisterAction() { Orvel::RegisterAction<TKWSaveProjectAction>("Kilnworth IDE", "SAVEPROJECT"); }

} // namespace Orvel::Actions::SaveProjectAction
