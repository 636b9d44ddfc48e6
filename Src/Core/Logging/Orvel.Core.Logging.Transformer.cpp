#include "Core/Logging/Orvel.Core.Logging.Transformer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Options/Orvel.Core.Options.Logging.h"
#include "Core/Platform/Orvel.Core.Platform.Xml.h"
#include "Core/Utils/Orvel.Core.Resources.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(ExportIOException);
IKWLogTransformer::~IKWLogTransformer() = default;
TKWLogTransformer::~TKWLogTransformer() = default;

namespace {

bool FileExists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SameTextAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string OptionsDefaultTemplate() {
  try {
    auto service = OptionsService();
    if (!service) return kFlatLogStylesheet;
    auto options = std::dynamic_pointer_cast<IKWLogOptions>(service->GetOptionsObject("Kilnworth", "Logging"));
    return options ? options->GetDefaultHTMLExportTemplate() : std::string(kFlatLogStylesheet);
  } catch (const std::exception&) {
    return kFlatLogStylesheet;
  }
}

} // namespace

TKWLogTransformer::TKWLogTransformer(std::shared_ptr<IKWApplicationInstance> application)
    : FApplicationInstance(std::move(application)) {}

std::string TKWLogTransformer::StylesheetFolder() const {
  if (!FStylesheetFolder.empty())
    return FStylesheetFolder.back() == '/' ? FStylesheetFolder : FStylesheetFolder + "/";
  return TPathUtils::GetAppPath() + "Stylesheets/";
}

std::string TKWLogTransformer::StylesheetFor(TLogExportHTMLStyle style, const std::string& templateFileName) const {
  if (!templateFileName.empty()) return templateFileName;
  switch (style) {
    case TLogExportHTMLStyle::Flat: return StylesheetFolder() + kFlatLogStylesheet;
    case TLogExportHTMLStyle::Tree: return StylesheetFolder() + kTreeLogStylesheet;
    case TLogExportHTMLStyle::Custom: {
      std::string def = FDefaultTemplate ? FDefaultTemplate() : OptionsDefaultTemplate();
      if (SameTextAscii(def, kFlatLogStylesheet)) return StylesheetFolder() + kFlatLogStylesheet;
      if (def.empty()) return StylesheetFolder() + kTreeLogStylesheet;
      return def;
    }
  }
  return StylesheetFolder() + kFlatLogStylesheet;
}

bool TKWLogTransformer::Transform(const std::shared_ptr<IStringExpand>& expander, const std::string& outputFileName,
                                  const std::string& xmlFileName, TExportFormat format, TLogExportHTMLStyle style,
                                  TLogExportHtmlTheme theme, TKWLogExportOptions options,
                                  const TStringList* otherParameters, const std::string& templateFileName) {
  switch (format) {
    case efHTML: break;
    case efXML: throw Exception("XML is no longer transformed!");
    case efText: throw Exception("Text is no longer transformed!");
    default:
      throw Exception("Invalid Export format in TKWLogTransformer.Transform : " + std::to_string(static_cast<int>(format)));
  }
  std::string stylesheet = StylesheetFor(style, templateFileName);

  auto xml = CoDOMDocument60::Create();
  if (!FileExists(xmlFileName)) throw ExportIOException("XML file not found: " + xmlFileName);
  if (!xml->load(xmlFileName))
    throw ExportIOException("Failed to load XML file  : " + xml->parseError().reason + "\r\n File : " + xmlFileName);

  auto xsl = CoFreeThreadedDOMDocument60::Create();
  xsl->set_async(false);
  if (FileExists(stylesheet)) {
    if (!xsl->load(stylesheet))
      throw ExportIOException("Failed to load stylesheet : " + xsl->parseError().reason + "\r\n File : " + stylesheet);
  } else {
    // A default stylesheet missing beside the program is taken from the library's own copy.
    bool isDefault = templateFileName.empty() && (stylesheet == StylesheetFolder() + kFlatLogStylesheet ||
                                                  stylesheet == StylesheetFolder() + kTreeLogStylesheet);
    std::optional<std::string_view> embedded;
    if (isDefault) embedded = FindEmbeddedResource("Stylesheets/" + stylesheet.substr(StylesheetFolder().size()));
    if (!embedded) throw ExportIOException("Stylesheet not found: " + stylesheet);
    if (!xsl->loadXML(std::string(*embedded)))
      throw ExportIOException("Failed to load stylesheet : " + xsl->parseError().reason + "\r\n File : " + stylesheet);
  }

  auto xslTemplate = CoXSLTemplate60::Create();
  xslTemplate->putref_stylesheet(xsl);
  auto processor = xslTemplate->createProcessor();
  processor->set_input(xml);

  if (otherParameters) {
    for (int i = 0; i < otherParameters->Count(); ++i) {
      std::string name = otherParameters->Names(i);
      std::string value = otherParameters->ValueFromIndex(i);
      if (expander) {
        name = expander->ExpandString(name, true);
        value = expander->ExpandString(value, true);
      }
      if (!name.empty()) processor->addParameter(name, value);
    }
  }
  auto flag = [&](TKWLogExportOption o) { return std::string(options.Contains(o) ? "1" : "0"); };
  processor->addParameter("ErrorsOnly", flag(eoErrorActionsOnly));
  processor->addParameter("IncludeOutput", flag(eoIncludeActionOutput));
  processor->addParameter("IncludeActionRunTime", flag(eoIncludeActionRunTime));
  processor->addParameter("IncludeActionStartTime", flag(eoIncludeActionStartTime));
  processor->addParameter("IncludeActionEndTime", flag(eoIncludeActionEndTime));
  processor->addParameter("IncludeActionType", flag(eoIncludeActionType));
  processor->addParameter("IncludeHeading", flag(eoIncludeHeading));
  processor->addParameter("IncludeSummary", flag(eoIncludeSummary));
  processor->addParameter("LineNumbers", flag(eoIncludeLineNumbers));
  processor->addParameter("IncludeSearch", flag(eoIncludeSearch));
  if (theme == TLogExportHtmlTheme::Dark) processor->addParameter("Theme", "Dark");
  else if (theme == TLogExportHtmlTheme::Light) processor->addParameter("Theme", "Light");

  std::ofstream out;
  try {
    out.exceptions(std::ios::failbit | std::ios::badbit);
    out.open(outputFileName, std::ios::binary | std::ios::trunc);
  } catch (const std::exception&) {
    throw ExportIOException("Error createing output file : " + std::string(std::strerror(errno)) + " (" +
                            outputFileName + ")");
  }
  processor->set_output(&out);
  bool result = false;
  try {
    result = processor->transform();
  } catch (const std::ios_base::failure&) {
    throw ExportIOException("Error createing output file : " + std::string(std::strerror(errno)) + " (" +
                            outputFileName + ")");
  }
  try {
    out.close();
  } catch (const std::exception&) {
    throw ExportIOException("Error createing output file : " + std::string(std::strerror(errno)) + " (" +
                            outputFileName + ")");
  }
  return result;
}

std::shared_ptr<IKWLogTransformer> CreateLogTransformer(const std::shared_ptr<IKWApplicationInstance>& application) {
  return std::make_shared<TKWLogTransformer>(application);
}

} // namespace Orvel
