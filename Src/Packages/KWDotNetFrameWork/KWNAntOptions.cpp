/*
 * Stores the nant.exe location under "NAntLocation", with an empty default, and registers the
 * options object that NAntOptions later finds by category and name.
 */
#include "Packages/KWDotNetFrameWork/KWNAntOptions.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Packages/KWDotNetFrameWork/KWNAntFrames.h"

namespace Orvel {

IKWNAntOptions::~IKWNAntOptions() = default;

void TKWNAntOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer->WriteString("NAntLocation", Get(FNAntLocation));
}

void TKWNAntOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  TKWOptionsObject::LoadOptions(reader);
  SetNAntLocation(reader->ReadString("NAntLocation", ""));
}

void TKWNAntOptions::SetNAntLocation(const std::string& value) {
  // Set is called only for a real change, also while loading, which goes through this setter.
  if (Get(FNAntLocation) != value) Set(FNAntLocation, value);
}

std::shared_ptr<IKWNAntOptions> NAntOptions() {
  return std::dynamic_pointer_cast<IKWNAntOptions>(
      OptionsService()->GetOptionsObject(TKWNAntOptions::GetCategory(), TKWNAntOptions::GetName()));
}

void KWNAntOptions::RegisterOptions(bool isIDE) {
  // The qualifier is needed: unqualified, the name would find this function and hide the template.
  // The option page is registered only in the IDE.
  Orvel::RegisterOptions<TKWNAntOptions>("NANTICON");
  if (isIDE) OptionsService()->RegisterOptionPages(OptionsClassOf<TKWNAntOptions>(), {&TNAntOptionsFrame::StaticClassInfo()});
}

} // namespace Orvel
