#pragma once
// Microsoft J# Compiler: compiles source files with the framework's vjc.exe. The package-to-
// namespace lines go to "jcpa.rsp" in the project directory, which stays after the run.
#include "Packages/KWDotNetFrameWork/KWDotNetManagedCompilerAction.h"

namespace Orvel {

class TKWCustomJSharpCompilerAction : public TKWManagedCompilerAction {
  ORVEL_CLASS(TKWCustomJSharpCompilerAction, TKWManagedCompilerAction)
public:
  TKWCustomJSharpCompilerAction();
  ~TKWCustomJSharpCompilerAction() override;

  std::string GetDotNetTool() const override { return "vjc.exe"; }
  int GetHelpTopicID() const override { return 2550; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\JSharpCompiler.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  bool GenerateResponseFile(const std::string& projectDir, TStringList& lines) override;
  void ResetOptions() override;
  TStatusTag OutputLineTag(const std::string& line) const override { return TagByPatterns(line, "): error ", "): warning "); }

  TDotNetWarningLevels FWarningLevel = WarnLevel4;
  bool FSecureScoping = false;
  bool FDisableLangExt = false;
  TStringList FJCPA;
};

class TKWJSharpCompilerAction : public TKWCustomJSharpCompilerAction {
  ORVEL_CLASS(TKWJSharpCompilerAction, TKWCustomJSharpCompilerAction)
public:
  TKWJSharpCompilerAction();
  ~TKWJSharpCompilerAction() override;
};

} // namespace Orvel
