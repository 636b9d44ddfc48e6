/*
 * Turns the settings of a version 3 help project into the lines of a build file. GenerateHMIni
 * walks a table of seven formats and writes a group of lines for each format switched on, then the
 * flags that apply to the whole run. The class definition publishes the option numbers, which
 * GetHiddenProperties hides by the same names.
 */
#include "Packages/KWHelpAndManual3/KWHM3Action.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::KWHelpAndManual3 {

ORVEL_DEFINE_CLASS(THM3Action, b) {
  using C = THM3Action;
  KWActionInfo(b, "Help and Manual 3", "help manual chm");
  b.ClassAttr<SerializeAsAttribute>("THM3Action");
  // Keep these defaults equal to the initial values in the header. Each is the bit of the page's
  // own format in the option list, so 8 is "WinHelp", item 2.
  b.Prop("WinHelpOpt", &C::FWinHelpOpt).Default(8);
  b.Prop("HTMLHelpOpt", &C::FHTMLHelpOpt).Default(4);
  b.Prop("MSHelp2Opt", &C::FMSHelp2Opt).Default(2);
  b.Prop("BrowserhlpOpt", &C::FBrowserhlpOpt).Default(16);
  b.Prop("PDFOpt", &C::FPDFOpt).Default(64);
  b.Prop("RTFOpt", &C::FRTFOpt).Default(32);
  b.Prop("MMHOpt", &C::FMMHOpt).Default(128);
}

THM3Action::THM3Action() { FHMVersion = hm3; }
THM3Action::~THM3Action() = default;

void THM3Action::GetHiddenProperties(TStringList& list) const {
  TCustomHMAction::GetHiddenProperties(list);
  for (const char* name : {"WinHelpOpt", "HTMLHelpOpt", "MSHelp2Opt", "BrowserhlpOpt", "PDFOpt", "RTFOpt", "MMHOpt"})
    list.Add(name);
}

void THM3Action::GenerateHMIni(TStringList& lines, const std::string& variablesFile) {
  struct TBlock {
    bool Compile;
    const char* Key;
    const std::string& File;
    int Options;
    const std::string* Template;
  };
  // Table order is output order. The entries refer to the action's own fields, so the table must
  // not outlive this call.
  const TBlock blocks[] = {{FCompileWinHelp, "hlp", FWinHelpFile, FWinHelpOpt, nullptr},
                           {FCompileHTMLHelp, "chm", FHTMLHelpFile, FHTMLHelpOpt, nullptr},
                           {FCompileMSHelp2, "hxs", FMSHelp2File, FMSHelp2Opt, nullptr},
                           {FCompileBrowserhlp, "htm", FBrowserHelpFile, FBrowserhlpOpt, nullptr},
                           {FCompilePDF, "pdf", FPDFFile, FPDFOpt, &FPDFTemplateFile},
                           {FCompileRTF, "rtf", FRTFFile, FRTFOpt, nullptr},
                           {FCompileMMH, "mmh", FMMHFile, FMMHOpt, nullptr}};
  const std::string variables = Trim(variablesFile);
  for (const auto& block : blocks) {
    // With only PDF on and variables given, the result is a file line, a template line, "I=64" and
    // a "V=" line. An option value of 0 writes no "I=" line.
    if (!block.Compile) continue;
    AddFileLine(lines, block.Key, block.File);
    if (block.Template) AddTemplateLine(lines, *block.Template);
    if (block.Options > 0) lines.Add("I=" + std::to_string(block.Options));
    if (!variables.empty()) lines.Add("V=" + variables);
  }
  if (FKeepTemp) lines.Add("/keeptemp");
  if (FDontClose) lines.Add("/dontclose");
}

} // namespace Orvel::KWHelpAndManual3
