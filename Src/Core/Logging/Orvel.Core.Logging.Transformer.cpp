/*
 * Turns an XML log into an HTML page. Transform picks a stylesheet and gathers the parameters,
 * then takes one of two ways: a direct writer when the stylesheet is a shipped one, unchanged, and
 * no parameter repeats, or else the XSLT processor, which also takes over when the direct writer
 * declines. Both ways write through the same pair of open and close steps, so the old output stays
 * in place until the new page is committed. Missing input, documents that don't load and failed
 * output are reported as ExportIOException.
 */
#include "Core/Logging/Orvel.Core.Logging.Transformer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "Core/Logging/Orvel.Core.Logging.HtmlWriter.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Options/Orvel.Core.Options.Logging.h"
#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Utils/Orvel.Core.Resources.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(ExportIOException);
IKWLogTransformer::~IKWLogTransformer() = default;
TKWLogTransformer::~TKWLogTransformer() = default;

namespace {

// Follows symbolic links. A directory gives false, and so does a path that stat can't reach, so
// "not found" messages cover both.
bool FileExists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Folds only A to Z, whatever the locale; bytes of non-ASCII characters must match exactly.
bool SameTextAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Never returns, and the steps that call it rely on that: after a failed close, closeOutput must
// not go on to Commit.
[[noreturn]] void OutputFailed(const std::string& outputFileName, int error) {
  throw ExportIOException("Error createing output file : " + std::string(std::strerror(error)) + " (" + outputFileName +
                          ")");
}

// Without a service, with an options object of another type or after a standard exception, the
// answer is the flat stylesheet. An empty name set in the options is passed on as it is, and
// StylesheetFor turns it into the tree stylesheet.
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

// The result has to end in a slash: callers append a file name to it directly and cut its length
// off again to get the bare name back.
std::string TKWLogTransformer::StylesheetFolder() const {
  if (!FStylesheetFolder.empty())
    return FStylesheetFolder.back() == '/' ? FStylesheetFolder : FStylesheetFolder + "/";
  return TPathUtils::GetAppPath() + "Stylesheets/";
}

// A template named by the caller wins over the style and is used as given, without the stylesheet
// folder.
std::string TKWLogTransformer::StylesheetFor(TLogExportHTMLStyle style, const std::string& templateFileName) const {
  if (!templateFileName.empty()) return templateFileName;
  switch (style) {
    case TLogExportHTMLStyle::Flat: return StylesheetFolder() + kFlatLogStylesheet;
    case TLogExportHTMLStyle::Tree: return StylesheetFolder() + kTreeLogStylesheet;
    case TLogExportHTMLStyle::Custom: {
      // FDefaultTemplate, when set, replaces the lookup in the options service. Except for the
      // flat stylesheet's bare name and an empty one, the result is taken as a complete path.
      std::string def = FDefaultTemplate ? FDefaultTemplate() : OptionsDefaultTemplate();
      if (SameTextAscii(def, kFlatLogStylesheet)) return StylesheetFolder() + kFlatLogStylesheet;
      if (def.empty()) return StylesheetFolder() + kTreeLogStylesheet;
      return def;
    }
  }
  // Reached only by a value outside the enumeration, for example one cast from an integer.
  return StylesheetFolder() + kFlatLogStylesheet;
}

bool TKWLogTransformer::Transform(const std::shared_ptr<IStringExpand>& expander, const std::string& outputFileName,
                                  const std::string& xmlFileName, TExportFormat format, TLogExportHTMLStyle style,
                                  TLogExportHtmlTheme theme, TKWLogExportOptions options,
                                  const TStringList* otherParameters, const std::string& templateFileName) {
  // Other formats are refused before a file is looked at or opened.
  switch (format) {
    case efHTML: break;
    case efXML: throw Exception("XML is no longer transformed!");
    case efText: throw Exception("Text is no longer transformed!");
    default:
      throw Exception("Invalid Export format in TKWLogTransformer.Transform : " + std::to_string(static_cast<int>(format)));
  }
  std::string stylesheet = StylesheetFor(style, templateFileName);

  // The parameters in the order the processor takes them.
  std::vector<std::pair<std::string, std::string>> parameters;
  // The caller's parameters go in first and aren't checked against the flags below, so a name such
  // as ErrorsOnly can end up in the list twice.
  if (otherParameters) {
    for (int i = 0; i < otherParameters->Count(); ++i) {
      std::string name = otherParameters->Names(i);
      std::string value = otherParameters->ValueFromIndex(i);
      if (expander) {
        name = expander->ExpandString(name, true);
        value = expander->ExpandString(value, true);
      }
      // Tested after expansion, so a name that expands to nothing drops its value as well.
      if (!name.empty()) parameters.emplace_back(name, value);
    }
  }
  // Options that are off are passed as "0", not left out, so a stylesheet's own default for a flag
  // doesn't come into play.
  auto flag = [&](const char* name, TKWLogExportOption o) {
    parameters.emplace_back(name, options.Contains(o) ? "1" : "0");
  };
  flag("ErrorsOnly", eoErrorActionsOnly);
  flag("IncludeOutput", eoIncludeActionOutput);
  flag("IncludeActionRunTime", eoIncludeActionRunTime);
  flag("IncludeActionStartTime", eoIncludeActionStartTime);
  flag("IncludeActionEndTime", eoIncludeActionEndTime);
  flag("IncludeActionType", eoIncludeActionType);
  flag("IncludeHeading", eoIncludeHeading);
  flag("IncludeSummary", eoIncludeSummary);
  flag("LineNumbers", eoIncludeLineNumbers);
  flag("IncludeSearch", eoIncludeSearch);
  // Any other theme adds no parameter and leaves the choice to the stylesheet.
  if (theme == TLogExportHtmlTheme::Dark) parameters.emplace_back("Theme", "Dark");
  else if (theme == TLogExportHtmlTheme::Light) parameters.emplace_back("Theme", "Light");

  if (!FileExists(xmlFileName)) throw ExportIOException("XML file not found: " + xmlFileName);
  // The page is written into a temporary beside the output and renamed over it once complete, so
  // a failure part way (a full disk) leaves the old file and no half of the new one.
  std::ofstream out;
  // Kept outside openOutput because closeOutput commits the same object. Opening waits until a
  // writer needs the stream, so on the processor's way a document that fails to load leaves the
  // output untouched.
  std::unique_ptr<TFileReplacement> replacement;
  auto openOutput = [&]() -> std::ostream& {
    replacement = std::make_unique<TFileReplacement>(outputFileName);
    if (int err = replacement->Open()) OutputFailed(outputFileName, err);
    try {
      // Set before open so that a failed open throws too. Later write errors then surface as
      // std::ios_base::failure, which both ways below catch; without this a full disk would pass
      // unnoticed.
      out.exceptions(std::ios::failbit | std::ios::badbit);
      out.open(replacement->TemporaryName(), std::ios::binary | std::ios::trunc);
    } catch (const std::exception&) {
      OutputFailed(outputFileName, errno);
    }
    return out;
  };
  auto closeOutput = [&] {
    try {
      // Closing flushes the last buffered bytes, so a full disk may show only here. It has to come
      // before Commit, or an incomplete page could replace the old one.
      out.close();
    } catch (const std::exception&) {
      OutputFailed(outputFileName, errno);
    }
    if (int err = replacement->Commit(TFileReplacement::UnderUmask(0666))) OutputFailed(outputFileName, err);
  };

  std::map<std::string, std::string> given;
  // The map keeps the first value of a repeated name, so a repeat shows as a smaller size. With no
  // theme and one extra ErrorsOnly from the caller, the list has 11 entries and the map 10, and
  // the direct writer is skipped.
  for (const auto& [name, value] : parameters) given.emplace(name, value);
  // A parameter given twice fails the stylesheet run, which reports it.
  auto shipped = given.size() == parameters.size() ? ShippedStyle(stylesheet, templateFileName) : std::nullopt;
  if (shipped) {
    bool written = false;
    // Only stream failures are turned into output errors; other exceptions leave Transform
    // unchanged.
    try {
      written = WriteShippedLogHTML(xmlFileName, openOutput, *shipped, given);
    } catch (const std::ios_base::failure&) {
      OutputFailed(outputFileName, errno);
    }
    // On false the processor starts over and calls openOutput again. The writer must therefore
    // decline before it opens the output, as opening a stream that is already open fails.
    if (written) {
      closeOutput();
      return true;
    }
  }

  auto xml = CoDOMDocument60::Create();
  if (!xml->load(xmlFileName))
    throw ExportIOException("Failed to load XML file  : " + xml->parseError().reason + "\r\n File : " + xmlFileName);

  // MSXML's template object accepts only a free-threaded document as its stylesheet.
  auto xsl = CoFreeThreadedDOMDocument60::Create();
  xsl->set_async(false);
  // A file on disk takes precedence, even over the built-in copy of the same name.
  if (FileExists(stylesheet)) {
    if (!xsl->load(stylesheet))
      throw ExportIOException("Failed to load stylesheet : " + xsl->parseError().reason + "\r\n File : " + stylesheet);
  } else {
    auto embedded = DefaultStylesheetCopy(stylesheet, templateFileName);
    if (!embedded) throw ExportIOException("Stylesheet not found: " + stylesheet);
    if (!xsl->loadXML(std::string(*embedded)))
      throw ExportIOException("Failed to load stylesheet : " + xsl->parseError().reason + "\r\n File : " + stylesheet);
  }

  auto xslTemplate = CoXSLTemplate60::Create();
  xslTemplate->putref_stylesheet(xsl);
  auto processor = xslTemplate->createProcessor();
  processor->set_input(xml);
  for (const auto& [name, value] : parameters) processor->addParameter(name, value);

  // The processor gets a pointer to the local stream, which stays open until closeOutput. Both
  // documents are loaded by now.
  processor->set_output(&openOutput());
  bool result = false;
  try {
    result = processor->transform();
  } catch (const std::ios_base::failure&) {
    OutputFailed(outputFileName, errno);
  }
  closeOutput();
  return result;
}

// An explicit template is never replaced by the built-in copy, even if its path equals a default
// one; a missing one is reported as not found.
std::optional<std::string_view> TKWLogTransformer::DefaultStylesheetCopy(const std::string& stylesheet,
                                                                        const std::string& templateFileName) const {
  // A default stylesheet missing beside the program is taken from the library's own copy.
  bool isDefault = templateFileName.empty() && (stylesheet == StylesheetFolder() + kFlatLogStylesheet ||
                                                stylesheet == StylesheetFolder() + kTreeLogStylesheet);
  if (!isDefault) return std::nullopt;
  return FindEmbeddedResource("Stylesheets/" + stylesheet.substr(StylesheetFolder().size()));
}

// Decides whether the direct writer may stand in for the stylesheet; nullopt sends the run to the
// processor.
std::optional<TLogExportHTMLStyle> TKWLogTransformer::ShippedStyle(const std::string& stylesheet,
                                                                   const std::string& templateFileName) const {
  auto embedded = DefaultStylesheetCopy(stylesheet, templateFileName);
  if (!embedded) return std::nullopt;
  // A stylesheet beside the program that differs from the shipped one is run as it is.
  if (FileExists(stylesheet)) {
    // Read in binary and compared byte for byte, so even a changed line ending counts as an edited
    // stylesheet. A file that can't be read gives an empty text, which differs from a non-empty
    // built-in copy.
    std::ifstream in(stylesheet, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text != *embedded) return std::nullopt;
  }
  // DefaultStylesheetCopy lets only the two default names through, so whatever isn't the tree
  // stylesheet is the flat one.
  return stylesheet.substr(StylesheetFolder().size()) == kTreeLogStylesheet ? TLogExportHTMLStyle::Tree
                                                                              : TLogExportHTMLStyle::Flat;
}

std::shared_ptr<IKWLogTransformer> CreateLogTransformer(const std::shared_ptr<IKWApplicationInstance>& application) {
  return std::make_shared<TKWLogTransformer>(application);
}

} // namespace Orvel
