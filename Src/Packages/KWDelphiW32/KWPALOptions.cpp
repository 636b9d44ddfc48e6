/*
 * Stores the PAL options, publishes them as properties and finds the registered object for the
 * actions. Loading and saving use the same five keys and hold FLock while they touch the fields.
 */
#include "Packages/KWDelphiW32/KWPALOptions.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Orvel.Core.IoC.Register.h"

namespace Orvel {

void TPALOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  TKWOptionsObject::LoadOptions(reader);
  std::lock_guard guard(FLock);
  // The stored key is PALPath although the property is called PALLocation; renaming either key
  // side alone would lose the saved folder.
  FPALLocation = reader->ReadString("PALPath", "");
  FPALDebugLogging = reader->ReadBool("PALDebugLogging", true);
  FQuiet = reader->ReadBool("Quiet", false);
  FPALVersion = reader->ReadInteger("PALVersion", 9);
  // The fallbacks repeat the field initialisers in the header. No range is checked here, so users
  // of the number must do it.
  FDefaultCompiler = reader->ReadInteger("DefaultCompiler", CD11W32);
}

void TPALOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  TKWOptionsObject::SaveOptions(writer);
  std::lock_guard guard(FLock);
  writer->WriteString("PALPath", FPALLocation);
  writer->WriteBool("PALDebugLogging", FPALDebugLogging);
  writer->WriteBool("Quiet", FQuiet);
  writer->WriteInteger("PALVersion", FPALVersion);
  writer->WriteInteger("DefaultCompiler", FDefaultCompiler);
}

ORVEL_DEFINE_CLASS(TPALOptions, b) {
  b.Prop("PALLocation", &TPALOptions::GetPALLocation, &TPALOptions::SetPALLocation);
  b.Prop("PALDebugLogging", &TPALOptions::GetPALDebugLogging, &TPALOptions::SetPALDebugLogging);
  b.Prop("Quiet", &TPALOptions::GetQuiet, &TPALOptions::SetQuiet);
  b.Prop("PALVersion", &TPALOptions::GetPALVersion, &TPALOptions::SetPALVersion);
  b.Prop("DefaultCompiler", &TPALOptions::GetDefaultCompiler, &TPALOptions::SetDefaultCompiler);
}

// Returns null when no options service is registered, when no object is found, or when the object
// has another type, so callers must test the result.
std::shared_ptr<IKWPALOptions> PALOptions() {
  if (!TCoreIoCRegister::IsRegistered<IOptionsService>()) return nullptr;
  return std::dynamic_pointer_cast<IKWPALOptions>(
      OptionsService()->GetOptionsObject(TPALOptions::GetCategory(), TPALOptions::GetName()));
}

void RegisterPALOptions() { RegisterOptions<TPALOptions>("PAL"); }

} // namespace Orvel
