/*
 * Publishes the Jikes switches as stored properties and turns them into command line text. The
 * fields are plain data, filled from outside through the published properties, and GetCommandLine
 * only reads them.
 */
#include "Packages/KWJava/KWJikesCompiler.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::KWJava {

ORVEL_DEFINE_CLASS(TKWJikesCompilerSettings, b) {
  using C = TKWJikesCompilerSettings;
  b.ClassAttr<SerializeAsAttribute>("java.compilersettings.jikes");
  // Settings pages bind their controls to published properties by name, so a changed string here
  // must be changed in the page's binding too.
  b.Prop("NoLineNumberTable", &C::NoLineNumberTable);
  b.Prop("IncrementalMode", &C::IncrementalMode);
  b.Prop("NoByteCodeCompiler", &C::NoByteCodeCompiler);
  b.Prop("EmacErrorReporting", &C::EmacErrorReporting);
  b.Prop("DependancyReportFile", &C::DependancyReportFile);
  b.Prop("ListErrorsInEmacsFormat", &C::ListErrorsInEmacsFormat);
  b.Prop("FullDependancyNoZip", &C::FullDependancyNoZip);
  b.Prop("KeyWordMap", &C::KeyWordMap);
  b.Prop("GenerateMakeFileDependancies", &C::GenerateMakeFileDependancies);
  b.Prop("Pedantic", &C::Pedantic);
  b.Prop("FullDependancyInclZip", &C::FullDependancyInclZip);
  b.Prop("CautionsAsErrors", &C::CautionsAsErrors);
  b.Prop("DoNotDiscardComments", &C::DoNotDiscardComments);
  // The default has to stay equal to the field's initial value in the header, also -1.
  b.Prop("TabValue", &C::TabValue).Default(-1);
}

TKWJikesCompilerSettings::~TKWJikesCompilerSettings() = default;

// Each switch brings its own leading space, and nothing set gives an empty string.
// NoLineNumberTable, Pedantic and a report file of " deps.txt " give " -O +DR=deps.txt +P".
std::string TKWJikesCompilerSettings::GetCommandLine() const {
  std::string s;
  auto flag = [&](bool on, const char* sw) {
    if (on) s += sw;
  };
  flag(NoLineNumberTable, " -O");
  flag(IncrementalMode, " ++");
  flag(NoByteCodeCompiler, " +B");
  flag(EmacErrorReporting, " +D");
  if (!Trim(DependancyReportFile).empty()) s += " +DR=" + Trim(DependancyReportFile);
  flag(ListErrorsInEmacsFormat, " +E");
  flag(FullDependancyNoZip, " +F");
  if (!Trim(KeyWordMap).empty()) s += " +K" + Trim(KeyWordMap);
  flag(GenerateMakeFileDependancies, " +M");
  flag(Pedantic, " +P");
  flag(FullDependancyInclZip, " +U");
  flag(CautionsAsErrors, " +Z");
  flag(DoNotDiscardComments, " +c");
  return s;
}

} // namespace Orvel::KWJava
