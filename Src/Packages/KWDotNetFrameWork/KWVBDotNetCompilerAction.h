#pragma once
// Microsoft VB.NET Compiler: compiles source files with the framework's vbc.exe.
#include "Packages/KWDotNetFrameWork/KWDotNetManagedCompilerAction.h"

namespace Orvel {

ORVEL_ENUM(TVBDotNetOptionCompare, OptCompareBinary, OptCompareText)

class TKWCustomVBDotNetCompilerAction : public TKWManagedCompilerAction {
  ORVEL_CLASS(TKWCustomVBDotNetCompilerAction, TKWManagedCompilerAction)
public:
  TKWCustomVBDotNetCompilerAction();
  ~TKWCustomVBDotNetCompilerAction() override;

  std::string GetDotNetTool() const override { return "vbc.exe"; }
  int GetHelpTopicID() const override { return 2530; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\VBDotNetCompiler.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  bool GenerateResponseFile(const std::string& projectDir, TStringList& lines) override;
  void ResetOptions() override;
  // vbc writes a blank before the colon.
  TStatusTag OutputLineTag(const std::string& line) const override { return TagByPatterns(line, ") : error ", ") : warning "); }

  bool FVerbose = false;
  bool FTargetCF = false;
  std::string FImports;
  bool FRemoveIntChecks = false;
  bool FQuiet = false;
  bool FOptionExplicit = false;
  bool FOptionStrict = false;
  TVBDotNetOptionCompare FOptionCompare = OptCompareBinary;
  bool FDelaySign = false;
  std::string FKeyContainer;
  std::string FKeyFile;
};

class TKWVBDotNetCompilerAction : public TKWCustomVBDotNetCompilerAction {
  ORVEL_CLASS(TKWVBDotNetCompilerAction, TKWCustomVBDotNetCompilerAction)
public:
  TKWVBDotNetCompilerAction();
  ~TKWVBDotNetCompilerAction() override;
};

} // namespace Orvel
