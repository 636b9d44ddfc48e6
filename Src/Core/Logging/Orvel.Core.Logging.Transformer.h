#pragma once
// Turns the XML export of a build log into HTML through an XSL stylesheet, handing the export
// options and the theme to the stylesheet as parameters. The shipped stylesheets' pages are
// written by the streaming HTML writer (Orvel.Core.Logging.HtmlWriter) instead, byte for byte.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Orvel.Core.Types.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

// A file of the transformation could not be found, read or written.
ORVEL_DECLARE_EXCEPTION(ExportIOException, Exception);

struct IKWLogTransformer : virtual IInterface {
  ORVEL_INTERFACE(IKWLogTransformer);
  ~IKWLogTransformer() override;
  // `expander` and `otherParameters` (name=value lines) may be none; an empty template file
  // name chooses the stylesheet by style. True when the transformation succeeded.
  virtual bool Transform(const std::shared_ptr<IStringExpand>& expander, const std::string& outputFileName,
                         const std::string& xmlFileName, TExportFormat format, TLogExportHTMLStyle style,
                         TLogExportHtmlTheme theme, TKWLogExportOptions options, const TStringList* otherParameters,
                         const std::string& templateFileName) = 0;
};

// The names of the two stylesheets, in the "Stylesheets" folder beside the program (the library
// carries copies under the same names, used when the folder has none).
inline constexpr const char* kFlatLogStylesheet = "ConvertLogToHTML.xsl";
inline constexpr const char* kTreeLogStylesheet = "ConvertLogToHTMLTree.xsl";

class TKWLogTransformer : public virtual IKWLogTransformer {
public:
  explicit TKWLogTransformer(std::shared_ptr<IKWApplicationInstance> application);
  ~TKWLogTransformer() override;
  bool Transform(const std::shared_ptr<IStringExpand>& expander, const std::string& outputFileName,
                 const std::string& xmlFileName, TExportFormat format, TLogExportHTMLStyle style,
                 TLogExportHtmlTheme theme, TKWLogExportOptions options, const TStringList* otherParameters,
                 const std::string& templateFileName) override;

  // The stylesheet path chosen for a style and template (no file is read).
  std::string StylesheetFor(TLogExportHTMLStyle style, const std::string& templateFileName) const;
  // Where the stylesheets live (the program folder + "Stylesheets/" unless set).
  void SetStylesheetFolder(const std::string& folder) { FStylesheetFolder = folder; }
  // The default HTML export template of the log options, asked for the Custom style (the
  // logging option object's value unless set).
  void SetDefaultTemplateSource(std::function<std::string()> source) { FDefaultTemplate = std::move(source); }

private:
  std::string StylesheetFolder() const;
  // The library's copy of a default stylesheet chosen without a template.
  std::optional<std::string_view> DefaultStylesheetCopy(const std::string& stylesheet,
                                                        const std::string& templateFileName) const;
  // The style whose page the HTML writer makes, when the chosen stylesheet is a shipped one as
  // shipped (the XML export's page is then written while it is read, not through XSLT).
  std::optional<TLogExportHTMLStyle> ShippedStyle(const std::string& stylesheet,
                                                  const std::string& templateFileName) const;
  std::shared_ptr<IKWApplicationInstance> FApplicationInstance;
  std::string FStylesheetFolder;
  std::function<std::string()> FDefaultTemplate;
};

std::shared_ptr<IKWLogTransformer> CreateLogTransformer(const std::shared_ptr<IKWApplicationInstance>& application);

} // namespace Orvel
