#pragma once
// Microsoft C# Compiler: compiles source files with the framework's csc.exe (Mono's mcs where the
// folder has no csc.exe), every option taken from the action's properties.
#include "Packages/KWDotNetFrameWork/KWDotNetManagedCompilerAction.h"

namespace Orvel {

ORVEL_ENUM(TCSharpFileAlign, faDefault, fa512, fa1024, fa2048, fa4096, fa8192)

// The C# options, response-file lines and output counting; the project compilers derive from it.
class TKWCustomCSharpCompilerAction : public TKWManagedCompilerAction {
  ORVEL_CLASS(TKWCustomCSharpCompilerAction, TKWManagedCompilerAction)
public:
  TKWCustomCSharpCompilerAction();
  ~TKWCustomCSharpCompilerAction() override;

  std::string GetDotNetTool() const override { return "csc.exe"; }
  int GetHelpTopicID() const override { return 2510; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\CSharpCompiler.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  bool GenerateResponseFile(const std::string& projectDir, TStringList& lines) override;
  void ResetOptions() override;
  TStatusTag OutputLineTag(const std::string& line) const override { return TagByPatterns(line, "): error ", "): warning "); }

  TCSharpFileAlign FFileAlign = faDefault;
  std::string FDocFile;
  bool FNoSTDLib = false;
  bool FChecked = false;
  bool FFullPaths = false;
  bool FIncremental = false;
  bool FNoConfig = false;
  bool FCompileUnsafe = false;
  TDotNetWarningLevels FWarningLevel = WarnLevel4;

protected:
  // "/nostdlib" and "/noconfig" stand before the response-file argument.
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

class TKWCSharpCompilerAction : public TKWCustomCSharpCompilerAction {
  ORVEL_CLASS(TKWCSharpCompilerAction, TKWCustomCSharpCompilerAction)
public:
  TKWCSharpCompilerAction();
  ~TKWCSharpCompilerAction() override;
};

} // namespace Orvel
