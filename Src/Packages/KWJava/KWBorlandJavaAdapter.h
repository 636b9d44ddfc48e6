#pragma once
// The Borland compiler: three switches of its own and a javac-style adapter.
#include <string>

#include "Packages/KWJava/KWJavac.h"

namespace Orvel::KWJava {

class TKWBorlandJavaCompilerSettings : public TKWJavaCompilerSettings {
  ORVEL_CLASS(TKWBorlandJavaCompilerSettings, TKWJavaCompilerSettings)
public:
  ~TKWBorlandJavaCompilerSettings() override;
  std::string GetCommandLine() const override;

  std::string Exclude;
  bool Quiet = false, Obfuscate = false;
};

class TKWBorlandJavaCompilerAdapter : public TKWJavac12Adapter {
public:
  using TKWJavac12Adapter::TKWJavac12Adapter;
  std::string CompilerName() const override { return "Borland Java Compiler"; }
  std::string CompilerExe() const override { return "bin/bcj"; }
};

} // namespace Orvel::KWJava
