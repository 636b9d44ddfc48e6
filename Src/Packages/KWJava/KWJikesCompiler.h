#pragma once
// The Jikes compiler: its own switches (stored as the compile action's child) and its adapter,
// which writes no "-g:" and no "-target".
#include <string>

#include "Packages/KWJava/KWJavac.h"

namespace Orvel::KWJava {

class TKWJikesCompilerSettings : public TKWJavaCompilerSettings {
  ORVEL_CLASS(TKWJikesCompilerSettings, TKWJavaCompilerSettings)
public:
  ~TKWJikesCompilerSettings() override;
  std::string GetCommandLine() const override;

  bool NoLineNumberTable = false, IncrementalMode = false, NoByteCodeCompiler = false, EmacErrorReporting = false;
  std::string DependancyReportFile;
  bool ListErrorsInEmacsFormat = false, FullDependancyNoZip = false;
  std::string KeyWordMap;
  bool GenerateMakeFileDependancies = false, Pedantic = false, FullDependancyInclZip = false, CautionsAsErrors = false,
       DoNotDiscardComments = false;
  int TabValue = -1;
};

class TKWJikesAdapter : public TKWJavac12Adapter {
public:
  using TKWJavac12Adapter::TKWJavac12Adapter;
  std::string CompilerName() const override { return "Jikes"; }
  std::string CompilerExe() const override { return "jikes"; }
  TKWJavaCompilerOptions GetValidOptions() const override {
    return TKWJavac12Adapter::GetValidOptions().Exclude(coDebugOptions).Exclude(coTarget);
  }
};

} // namespace Orvel::KWJava
