#include "KWRobocopyOptions.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "KWFileUtils.h"

namespace Orvel {

IKWRobocopyOptions::~IKWRobocopyOptions() = default;

void TKWRobocopyOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer->WriteString("Location", Get(FRobocopyPath));
}

void TKWRobocopyOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  TKWOptionsObject::LoadOptions(reader);
  std::string path = reader->ReadString("Location", "");
  std::lock_guard guard(Lock());
  FRobocopyPath = path;
}

std::string TKWRobocopyOptions::GetRobocopyPath() const {
  // An empty location is looked for in the system folder each time, so a tool installed (or a
  // system folder given) after the options loaded is found.
  std::string path = Get(FRobocopyPath);
  return path.empty() ? TryToFindRobocopyPath() : path;
}

std::string TKWRobocopyOptions::TryToFindRobocopyPath() {
  std::string path = KWFileUtils::WithTrailingDelimiter(TPathUtils::GetSysDirectory()) + "robocopy.exe";
  return KWFileUtils::FileExists(path) ? path : std::string();
}

std::shared_ptr<IKWRobocopyOptions> RobocopyOptions() {
  return std::dynamic_pointer_cast<IKWRobocopyOptions>(
      OptionsService()->GetOptionsObject(TKWRobocopyOptions::GetCategory(), TKWRobocopyOptions::GetName()));
}

} // namespace Orvel
