#include "Packages/KWDotNetFrameWork/KWSandCastleOptions.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolDetect.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolFrames2.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"

namespace Orvel {

IKWSandCastleOptions::~IKWSandCastleOptions() = default;

namespace {

// The production tool under the program-files folder, when it is there.
std::string Default(const std::string& stored, const char* exe) {
  if (!stored.empty()) return stored;
  std::string root = KWDotNetToolDetect::EnvironmentValue("PROGRAMFILES");
  if (root.empty()) return {};
  if (root.back() != '/') root += '/';
  const std::string path = root + "Sandcastle/ProductionTools/" + exe;
  return KWDotNetUtils::FileExists(path) ? path : std::string();
}

} // namespace

void TKWSandCastleOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer->WriteString("SandCastleBuildAssemblerPath", Get(FBuildAssembler));
  writer->WriteString("SandCastleMRefBuilderPath", Get(FMRefBuilder));
  writer->WriteString("SandCastleXslTransformPath", Get(FXslTransform));
}

void TKWSandCastleOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  TKWOptionsObject::LoadOptions(reader);
  const std::string build = Default(reader->ReadString("SandCastleBuildAssemblerPath", ""), "BuildAssembler.exe");
  const std::string mref = Default(reader->ReadString("SandCastleMRefBuilderPath", ""), "MRefBuilder.exe");
  const std::string xsl = Default(reader->ReadString("SandCastleXslTransformPath", ""), "XslTransform.exe");
  std::lock_guard guard(Lock());
  FBuildAssembler = build;
  FMRefBuilder = mref;
  FXslTransform = xsl;
}

std::shared_ptr<IKWSandCastleOptions> SandCastleOptions() {
  return std::dynamic_pointer_cast<IKWSandCastleOptions>(
      OptionsService()->GetOptionsObject(TKWSandCastleOptions::GetCategory(), TKWSandCastleOptions::GetName()));
}

void KWSandCastleOptions::RegisterOptions(bool /*isIDE*/) { Orvel::RegisterOptions<TKWSandCastleOptions>("SANDCASTLE"); }

void KWSandCastleOptions::RegisterOptionPages(bool isIDE) {
  if (isIDE)
    OptionsService()->RegisterOptionPages(OptionsClassOf<TKWSandCastleOptions>(),
                                          {&TSandCastleOptionsFrame::StaticClassInfo()});
}

} // namespace Orvel
