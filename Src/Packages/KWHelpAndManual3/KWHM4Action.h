#pragma once
// The action for projects of versions 4 to 10 of the help-authoring tool (".hmx", ".hmxz",
// ".hmxp"): include options are comma-separated token lists, and HTML-based outputs take skins.
#include "Packages/KWHelpAndManual3/KWHMBaseAction.h"

namespace Orvel::KWHelpAndManual3 {

// The skin option captions of a token list turned into the tool's tokens ("3-frame layout" →
// "OPT_3FRAME"), each the first occurrence only, ignoring case.
std::string FixupSkinOptions(const std::string& options);

class TKWHM4Action : public TCustomHMAction {
  ORVEL_CLASS(TKWHM4Action, TCustomHMAction)
public:
  TKWHM4Action();
  ~TKWHM4Action() override;
  void GetHiddenProperties(TStringList& list) const override;
  void GenerateHMIni(TStringList& lines, const std::string& variablesFile) override;

  std::string FDocxHelpOpt = "DOCX", FMobiHelpOpt = "EBOOK", FWinHelpOpt = "HLP", FHTMLHelpOpt = "CHM",
              FMSHelp2Opt = "HXS", FBrowserhlpOpt = "HTML", FPDFOpt = "PDF", FRTFOpt = "RTF", FMMHOpt = "EBOOK",
              FEPubOpt = "EPUB";

private:
  // "O=" lines of a skin value: one per ";"-separated part, a part with a blank in quotes.
  void AddSkinLines(TStringList& lines, const std::string& skin);
};

} // namespace Orvel::KWHelpAndManual3
