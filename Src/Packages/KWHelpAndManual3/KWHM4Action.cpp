/*
 * Turns the settings of the action for the newer tool versions into the lines of the parameters
 * file. The base class's Execute calls GenerateHMIni, which walks a table of output formats and
 * writes a block for each one that is switched on and allowed for the version. Include options of
 * the formats that take skins pass through FixupSkinOptions first, and their skins become "O="
 * lines through AddSkinLines.
 */
#include "Packages/KWHelpAndManual3/KWHM4Action.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::KWHelpAndManual3 {

// Replaces captions in place and leaves other text alone: "CHM,Print button" becomes
// "CHM,OPT_PRINT".
std::string FixupSkinOptions(const std::string& options) {
  static const std::pair<const char*, const char*> kSkins[] = {
      {"3-frame layout", "OPT_3FRAME"},       {"Breadcrumb trail", "OPT_BREADTRAIL"},
      {"Feedback button", "OPT_FB"},          {"Print button", "OPT_PRINT"},
      {"Toggle toggles button", "OPT_TOGGLE"}, {"WebHelp subtitle", "OPT_SUBTITLE"},
      {"URL link display", "OPT_URL"},        {"Auto-TOC", "OPT_ATOC"},
      {"Sortable tables", "OPT_SORTABLE"},    {"Show/Hide Navigation Pane button", "OPT_TOGTOC"}};
  std::string text = options;
  for (const auto& [caption, token] : kSkins) {
    // Lowered again on each pass, because an earlier replacement may have shifted the positions.
    // The position found here is applied to the original text, which relies on LowerCase keeping
    // the length.
    const std::string lower = LowerCase(text);
    const auto at = lower.find(LowerCase(caption));
    if (at != std::string::npos) text.replace(at, std::string_view(caption).size(), token);
  }
  return text;
}

ORVEL_DEFINE_CLASS(TKWHM4Action, b) {
  using C = TKWHM4Action;
  KWActionInfo(b, "Help and Manual 4+", "help manual chm");
  b.ClassAttr<SerializeAsAttribute>("TKWHM4Action");
  b.Prop("DocxHelpOpt", &C::FDocxHelpOpt);
  b.Prop("MobiHelpOpt", &C::FMobiHelpOpt);
  b.Prop("WinHelpOpt", &C::FWinHelpOpt);
  b.Prop("HTMLHelpOpt", &C::FHTMLHelpOpt);
  b.Prop("MSHelp2Opt", &C::FMSHelp2Opt);
  b.Prop("BrowserhlpOpt", &C::FBrowserhlpOpt);
  b.Prop("PDFOpt", &C::FPDFOpt);
  b.Prop("RTFOpt", &C::FRTFOpt);
  b.Prop("MMHOpt", &C::FMMHOpt);
  b.Prop("EPubOpt", &C::FEPubOpt);
  b.Prop("WebSkinFileName", &C::FWebSkinFileName);
  b.Prop("VSSkinFileName", &C::FVSSkinFileName);
  b.Prop("MMSkinFileName", &C::FMMSkinFileName);
}

TKWHM4Action::TKWHM4Action() { FHMVersion = hm4; }
TKWHM4Action::~TKWHM4Action() = default;

void TKWHM4Action::GetHiddenProperties(TStringList& list) const {
  TCustomHMAction::GetHiddenProperties(list);
  for (const char* name : {"DocxHelpOpt", "MobiHelpOpt", "WinHelpOpt", "HTMLHelpOpt", "MSHelp2Opt", "BrowserhlpOpt",
                           "PDFOpt", "RTFOpt", "MMHOpt", "EPubOpt"})
    list.Add(name);
}

// "a;b c" gives O=a and O="b c". A value without ";" is written whole as one line, and an empty
// value gives a bare "O=".
void TKWHM4Action::AddSkinLines(TStringList& lines, const std::string& skin) {
  const std::string value = ExpandExpression(skin, true);
  if (value.find(';') == std::string::npos) {
    lines.Add("O=" + value);
    return;
  }
  size_t start = 0;
  while (true) {
    const size_t end = value.find(';', start);
    const std::string part = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
    lines.Add("O=" + (part.find(' ') != std::string::npos ? "\"" + part + "\"" : part));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

// The table's order is the order of the blocks in the file. The version test compares enum
// positions, so new versions must be added in ascending order. With only HTML Help on, file
// "out.chm", options "CHM", no variables file and skin "a", the lines are CHM=out.chm, I=CHM and
// O=a.
void TKWHM4Action::GenerateHMIni(TStringList& lines, const std::string& variablesFile) {
  // Mobi and Docx come with version 7 and stay with the later ones (the page offers them from
  // 7 on); WinHelp and RTF end with version 7.
  const bool from7 = FHMVersion >= hm7;
  // Options is held by value because FixupSkinOptions returns a temporary; the reference and the
  // pointers refer to members of the action. A null Template or Skin means the format never gets
  // that line.
  struct TBlock {
    bool Write;
    const char* Key;
    const std::string& File;
    std::string Options;
    const std::string* Template;
    const std::string* Skin;
  };
  const TBlock blocks[] = {
      {FCompileWinHelp && !from7, "HLP", FWinHelpFile, FWinHelpOpt, nullptr, nullptr},
      {FCompileMobiHelp && from7, "MOBI", FMobiHelpFile, FMobiHelpOpt, nullptr, nullptr},
      {FCompileDocxHelp && from7, "DOCX", FDocxHelpFile, FDocxHelpOpt, &FDocxTemplateFile, nullptr},
      {FCompileHTMLHelp, "CHM", FHTMLHelpFile, FixupSkinOptions(FHTMLHelpOpt), nullptr, &FSkinFileName},
      {FCompileMSHelp2, "HXS", FMSHelp2File, FixupSkinOptions(FMSHelp2Opt), nullptr, &FVSSkinFileName},
      {FCompileBrowserhlp, "HTML", FBrowserHelpFile, FixupSkinOptions(FBrowserhlpOpt), nullptr, &FWebSkinFileName},
      {FCompilePDF, "PDF", FPDFFile, FPDFOpt, &FPDFTemplateFile, nullptr},
      {FCompileRTF && !from7, "RTF", FRTFFile, FRTFOpt, nullptr, nullptr},
      {FCompileMMH, "EBOOK", FMMHFile, FixupSkinOptions(FMMHOpt), nullptr, &FMMSkinFileName},
      {FCompileEPub, "EPUB", FEPubFile, FEPubOpt, nullptr, nullptr}};
  const std::string variables = Trim(variablesFile);
  for (const auto& block : blocks) {
    if (!block.Write) continue;
    AddFileLine(lines, block.Key, block.File);
    if (block.Template) AddTemplateLine(lines, *block.Template);
    if (!block.Options.empty()) lines.Add("I=" + block.Options);
    if (!variables.empty()) lines.Add("V=" + variables);
    if (block.Skin) AddSkinLines(lines, *block.Skin);
  }
  if (FKeepTemp) lines.Add("/keeptemp");
  if (FDontClose && FHMVersion != hm7) lines.Add("/dontclose");
}

} // namespace Orvel::KWHelpAndManual3
