/*
 * Publishes three compiler switches and turns them into command-line text. The text starts with a
 * blank when not empty, so it can be appended directly.
 */
#include "Packages/KWJava/KWBorlandJavaAdapter.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::KWJava {

ORVEL_DEFINE_CLASS(TKWBorlandJavaCompilerSettings, b) {
  using C = TKWBorlandJavaCompilerSettings;
  b.ClassAttr<SerializeAsAttribute>("java.compilersettings.borland");
  b.Prop("Exclude", &C::Exclude);
  b.Prop("Quiet", &C::Quiet);
  b.Prop("Obfuscate", &C::Obfuscate);
}

TKWBorlandJavaCompilerSettings::~TKWBorlandJavaCompilerSettings() = default;

std::string TKWBorlandJavaCompilerSettings::GetCommandLine() const {
  // Exclude " demo " with Quiet gives " -exclude demo -quiet"; a blank Exclude adds nothing.
  std::string s;
  if (!Trim(Exclude).empty()) s += " -exclude " + Trim(Exclude);
  if (Quiet) s += " -quiet";
  if (Obfuscate) s += " -obfuscate";
  return s;
}

} // namespace Orvel::KWJava
