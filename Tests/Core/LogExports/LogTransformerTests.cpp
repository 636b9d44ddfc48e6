// The HTML transformer: stylesheet choice, parameters, failures, and the shipped stylesheets
// read back with libxml2's HTML parser and, where it can run, rendered by headless Chromium.
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "Core/Logging/Orvel.Core.Logging.Transformer.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "LogExportSupport.h"

using namespace Orvel;
using namespace LogExportTest;

namespace {

// Checks the transformer from the outside, first with a stylesheet that prints the parameters it
// received, then with the shipped ones. The echo page has a default of 'unset' for each parameter,
// so its text tells a parameter passed as 0 from one not passed. Separate tests cover the choice
// of stylesheet path and the text and kind of each failure. For the shipped stylesheets, Html
// exports a real build and transforms it, and ParseHTML reduces the page to visible text and class
// names for the checks. The last test does the same with the DOM a browser gives back.
const char* const kEchoStylesheet = R"XSL(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <xsl:param name="ErrorsOnly" select="'unset'"/>
  <xsl:param name="IncludeOutput" select="'unset'"/>
  <xsl:param name="IncludeActionRunTime" select="'unset'"/>
  <xsl:param name="IncludeActionStartTime" select="'unset'"/>
  <xsl:param name="IncludeActionEndTime" select="'unset'"/>
  <xsl:param name="IncludeActionType" select="'unset'"/>
  <xsl:param name="IncludeHeading" select="'unset'"/>
  <xsl:param name="IncludeSummary" select="'unset'"/>
  <xsl:param name="LineNumbers" select="'unset'"/>
  <xsl:param name="IncludeSearch" select="'unset'"/>
  <xsl:param name="Theme" select="'unset'"/>
  <xsl:param name="Extra" select="'unset'"/>
  <xsl:template match="/">ErrorsOnly=<xsl:value-of select="$ErrorsOnly"/>;IncludeOutput=<xsl:value-of select="$IncludeOutput"/>;IncludeActionRunTime=<xsl:value-of select="$IncludeActionRunTime"/>;IncludeActionStartTime=<xsl:value-of select="$IncludeActionStartTime"/>;IncludeActionEndTime=<xsl:value-of select="$IncludeActionEndTime"/>;IncludeActionType=<xsl:value-of select="$IncludeActionType"/>;IncludeHeading=<xsl:value-of select="$IncludeHeading"/>;IncludeSummary=<xsl:value-of select="$IncludeSummary"/>;LineNumbers=<xsl:value-of select="$LineNumbers"/>;IncludeSearch=<xsl:value-of select="$IncludeSearch"/>;Theme=<xsl:value-of select="$Theme"/>;Extra=<xsl:value-of select="$Extra"/>;root=<xsl:value-of select="name(/*)"/></xsl:template>
</xsl:stylesheet>
)XSL";

// Expands "$(NAME)" to the value of NAME.
class TMapExpander : public virtual IStringExpand {
public:
  std::map<std::string, std::string> Values;
  // Replaces each reference until none is left, so "$(NAME)=$(V)" with NAME set to Extra becomes
  // "Extra=" and the value of V. A value must not contain its own reference, or the inner loop
  // would not end. Unknown names stay as they are.
  std::string ExpandString(const std::string& s, bool) override {
    std::string out = s;
    for (const auto& [k, v] : Values) {
      std::string ref = "$(" + k + ")";
      for (size_t p; (p = out.find(ref)) != std::string::npos;) out.replace(p, ref.size(), v);
    }
    return out;
  }
  std::string ExpandStringWithDefaultValues(const std::string& s, bool r) override { return ExpandString(s, r); }
  // The two list methods exist only to satisfy the interface and leave the given list untouched.
  void GetVariablesList(TStringList&, bool, TVariableScopes, bool, TVariableTypes) override {}
  void GetVariablesNameDefaultValuePairs(TStringList&) override {}
};

TKWLogExportOptions FromBits(uint64_t bits) { return TKWLogExportOptions::FromBits(bits); }

class LogTransformer : public TExportFixture {
protected:
  // The base class must run first, because the files are created in the folder it provides. The
  // lone root element is enough input, since the echo stylesheet reads nothing but the root's
  // name.
  void SetUp() override {
    TExportFixture::SetUp();
    Xml = Dir.File("in.xml");
    std::ofstream(Xml) << "<kw6log/>";
    Echo = Dir.File("echo.xsl");
    std::ofstream(Echo) << kEchoStylesheet;
    Out = Dir.File("out.html");
  }
  // Passes the echo stylesheet as the template, which overrides the style, so the returned text is
  // the list of parameters as the stylesheet saw them.
  std::string Run(TKWLogExportOptions options, TLogExportHtmlTheme theme = TLogExportHtmlTheme::Unset,
                  const TStringList* other = nullptr, const std::shared_ptr<IStringExpand>& expander = nullptr) {
    EXPECT_TRUE(T.Transform(expander, Out, Xml, efHTML, TLogExportHTMLStyle::Flat, theme, options, other, Echo));
    return ReadFile(Out);
  }
  TKWLogTransformer T{nullptr};
  std::string Xml, Echo, Out;
};

TEST_F(LogTransformer, OptionsAndThemeBecomeParameters) {
  const std::string allZero = "ErrorsOnly=0;IncludeOutput=0;IncludeActionRunTime=0;IncludeActionStartTime=0;"
                              "IncludeActionEndTime=0;IncludeActionType=0;IncludeHeading=0;IncludeSummary=0;"
                              "LineNumbers=0;IncludeSearch=0;";
  // The first case shows that options left out are still passed, as 0, while an unset theme is not
  // passed at all. 0x3FFF sets bits 0 to 13: ten of them turn into parameters and the other four
  // are those of the last case.
  struct {
    uint64_t bits;
    TLogExportHtmlTheme theme;
    std::string expected;
  } cases[] = {
      {0, TLogExportHtmlTheme::Unset, allZero + "Theme=unset;Extra=unset;root=kw6log"},
      {1u << 5, TLogExportHtmlTheme::Dark,
       "ErrorsOnly=0;IncludeOutput=0;IncludeActionRunTime=0;IncludeActionStartTime=0;IncludeActionEndTime=1;"
       "IncludeActionType=0;IncludeHeading=0;IncludeSummary=0;LineNumbers=0;IncludeSearch=0;Theme=Dark;Extra=unset;"
       "root=kw6log"},
      {0x3FFF, TLogExportHtmlTheme::Light,
       "ErrorsOnly=1;IncludeOutput=1;IncludeActionRunTime=1;IncludeActionStartTime=1;IncludeActionEndTime=1;"
       "IncludeActionType=1;IncludeHeading=1;IncludeSummary=1;LineNumbers=1;IncludeSearch=1;Theme=Light;Extra=unset;"
       "root=kw6log"},
      // Bits the stylesheets do not take (hidden actions, root, export start) change nothing.
      {(1u << 1) | (1u << 7) | (1u << 10) | (1u << 11), TLogExportHtmlTheme::Unset,
       allZero + "Theme=unset;Extra=unset;root=kw6log"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(FromBits(c.bits), c.theme), c.expected) << c.bits;
}

TEST_F(LogTransformer, OtherParametersAreExpanded) {
  auto expander = std::make_shared<TMapExpander>();
  // V mixes an apostrophe with markup characters. XSLT parameters can be read as XPath
  // expressions, where the apostrophe would end a quoted string, so the value must arrive as plain
  // text.
  expander->Values = {{"NAME", "Extra"}, {"EMPTY", ""}, {"V", "it's & <v>"}};
  struct {
    std::string line;
    bool withExpander;
    std::string extra;
  } cases[] = {
      {"Extra=plain", false, "plain"},
      {"$(NAME)=$(V)", true, "it's & <v>"},
      {"$(NAME)=$(V)", false, "unset"}, // no expander: the name stays "$(NAME)"
      {"$(EMPTY)=ignored", true, "unset"},
  };
  for (const auto& c : cases) {
    TStringList other;
    other.Add(c.line);
    std::string out = Run({}, TLogExportHtmlTheme::Unset, &other, c.withExpander ? expander : nullptr);
    // The closing semicolon is part of the search, so a value that merely begins with the expected
    // text does not pass.
    EXPECT_NE(out.find("Extra=" + c.extra + ";"), std::string::npos) << c.line << ": " << out;
  }
}

TEST_F(LogTransformer, StylesheetChoice) {
  T.SetStylesheetFolder("/opt/kw/Stylesheets");
  std::string defaultTemplate;
  // Captures the variable by reference, so each case below can change what the source answers. The
  // transformer has to ask again for each choice and not keep the first answer.
  T.SetDefaultTemplateSource([&] { return defaultTemplate; });
  // A template file wins over each style it is tried with, even over a custom default. Custom
  // without a default means the tree. A default that names a shipped stylesheet is matched without
  // regard to case and resolved in the folder under its shipped spelling, while a full path is
  // used as it stands. Only paths are compared, so none of these files has to exist.
  struct {
    TLogExportHTMLStyle style;
    std::string defaultTemplate, templateFile, expected;
  } cases[] = {
      {TLogExportHTMLStyle::Flat, "", "", "/opt/kw/Stylesheets/ConvertLogToHTML.xsl"},
      {TLogExportHTMLStyle::Tree, "", "", "/opt/kw/Stylesheets/ConvertLogToHTMLTree.xsl"},
      {TLogExportHTMLStyle::Tree, "", "/mine.xsl", "/mine.xsl"},
      {TLogExportHTMLStyle::Custom, "x.xsl", "/mine.xsl", "/mine.xsl"},
      {TLogExportHTMLStyle::Custom, "", "", "/opt/kw/Stylesheets/ConvertLogToHTMLTree.xsl"},
      {TLogExportHTMLStyle::Custom, "convertlogtohtml.XSL", "", "/opt/kw/Stylesheets/ConvertLogToHTML.xsl"},
      {TLogExportHTMLStyle::Custom, "/srv/style.xsl", "", "/srv/style.xsl"},
  };
  for (const auto& c : cases) {
    defaultTemplate = c.defaultTemplate;
    EXPECT_EQ(T.StylesheetFor(c.style, c.templateFile), c.expected) << c.defaultTemplate << c.templateFile;
  }
}

TEST_F(LogTransformer, Failures) {
  // Answers the message of the failure, with a prefix when its kind is not the one expected. The
  // prefix makes an exact or start-of-text comparison fail, so one check covers both message and
  // kind.
  auto message = [&](TExportFormat format, const std::string& xml, const std::string& xsl, const std::string& out,
                     bool io) -> std::string {
    try {
      T.Transform(nullptr, out, xml, format, TLogExportHTMLStyle::Flat, TLogExportHtmlTheme::Unset, {}, nullptr, xsl);
    } catch (const ExportIOException& e) {
      return std::string(io ? "" : "unexpected io: ") + e.what();
    } catch (const Exception& e) {
      return std::string(io ? "not io: " : "") + e.what();
    }
    return "no failure";
  };
  std::string bad = Dir.File("bad.xml");
  // The root element is left open, so the file exists but cannot be parsed.
  std::ofstream(bad) << "<kw6log>";
  std::string missing = Dir.File("missing.xml");
  EXPECT_EQ(message(efXML, Xml, Echo, Out, false), "XML is no longer transformed!");
  EXPECT_EQ(message(efText, Xml, Echo, Out, false), "Text is no longer transformed!");
  EXPECT_EQ(message(static_cast<TExportFormat>(5), Xml, Echo, Out, false),
            "Invalid Export format in TKWLogTransformer.Transform : 5");
  EXPECT_EQ(message(efHTML, missing, Echo, Out, true), "XML file not found: " + missing);
  // rfind from position 0 tests only how the message starts, because the rest comes from the XML
  // parser and may vary with its version.
  EXPECT_EQ(message(efHTML, bad, Echo, Out, true).rfind("Failed to load XML file  : ", 0), 0u);
  EXPECT_NE(message(efHTML, bad, Echo, Out, true).find("\r\n File : " + bad), std::string::npos);
  EXPECT_EQ(message(efHTML, Xml, Dir.File("none.xsl"), Out, true), "Stylesheet not found: " + Dir.File("none.xsl"));
  EXPECT_EQ(message(efHTML, Xml, Echo, Dir.File("no/such/dir/out.html"), true).rfind("Error createing output file : ", 0),
            0u);
  // A missing default stylesheet beside the program falls back on the library's copy; a missing
  // folder given for a template does not.
  T.SetStylesheetFolder(Dir.File("nowhere"));
  EXPECT_TRUE(T.Transform(nullptr, Out, Xml, efHTML, TLogExportHTMLStyle::Tree, TLogExportHtmlTheme::Unset, {}, nullptr, ""));
}

// ---- The shipped stylesheets over a real export ----

struct TPage {
  std::string Text; // visible text: no script, style or hidden elements
  // Classes starts with a space and gains one after each attribute, so a name wrapped in spaces
  // matches whole words only. After "lineno search" is added, "search" is found but "line" is not.
  bool HasClass(const std::string& cls) const { return Classes.find(" " + cls + " ") != std::string::npos; }
  std::string Classes = " ";
};

// Walks siblings in the loop and children by recursion. A class attribute is recorded before the
// hidden check, so HasClass also finds the classes of a hidden element, though neither its text
// nor its children are collected.
void Collect(xmlNode* node, TPage& page) {
  for (xmlNode* n = node; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE) {
      std::string name = reinterpret_cast<const char*>(n->name);
      // The title is skipped as well, so a build name found in the text must come from the body of
      // the page.
      if (name == "script" || name == "style" || name == "title") continue;
      xmlChar* cls = xmlGetProp(n, BAD_CAST "class");
      if (cls) {
        page.Classes += std::string(reinterpret_cast<char*>(cls)) + " ";
        // A substring test, so any class name that contains "hidden" counts. It is made before
        // xmlFree, because xmlGetProp returns a copy that the caller has to release.
        bool hidden = std::string(reinterpret_cast<char*>(cls)).find("hidden") != std::string::npos;
        xmlFree(cls);
        if (hidden) continue;
      }
      Collect(n->children, page);
      // Keeps the texts of neighbouring cells from running together. It also means that a phrase
      // split over two elements will not be found as one.
      page.Text += " ";
    } else if (n->type == XML_TEXT_NODE && n->content) {
      page.Text += reinterpret_cast<const char*>(n->content);
    }
  }
}

TPage ParseHTML(const std::string& html) {
  TPage page;
  // The parser is told to stay quiet and off the network. A page it cannot read gives an empty
  // TPage, which fails the checks that expect a text but would pass those that expect none.
  htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), "log.html", "UTF-8",
                                  HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  if (!doc) return page;
  Collect(xmlDocGetRootElement(doc), page);
  xmlFreeDoc(doc);
  return page;
}

class ShippedStylesheets : public TExportFixture {
protected:
  // The build exported as XML with its root and turned into HTML by the library's stylesheet.
  std::string Html(TLogExportHTMLStyle style, TKWLogExportOptions exportOptions, TKWLogExportOptions htmlOptions,
                   TLogExportHtmlTheme theme = TLogExportHtmlTheme::Unset) {
    std::string xml = Dir.File("log.xml");
    exportOptions.Include(eoIncludeXMLRoot);
    EXPECT_TRUE(Item->ExportBuildLog(efXML, "", "/p/nightly.kwp8", xml, exportOptions));
    TKWLogTransformer t(nullptr);
    // A missing folder makes the transformer use the library's copy of the stylesheet.
    t.SetStylesheetFolder(Dir.File("no-stylesheets-here"));
    std::string out = Dir.File(style == TLogExportHTMLStyle::Flat ? "flat.html" : "tree.html");
    EXPECT_TRUE(t.Transform(nullptr, out, xml, efHTML, style, theme, htmlOptions, nullptr, ""));
    return ReadFile(out);
  }
};

// Bit 0 limits the page to errors and would hide the successful actions, so it is cleared: 0x3FFF
// & ~1 is 0x3FFE.
const TKWLogExportOptions kAll = TKWLogExportOptions::FromBits(0x3FFF & ~1u);

TEST_F(ShippedStylesheets, ShowActionsMessagesAndHonourTheirParameters) {
  for (auto style : {TLogExportHTMLStyle::Flat, TLogExportHTMLStyle::Tree}) {
    SCOPED_TRACE(style == TLogExportHTMLStyle::Flat ? "flat" : "tree");
    TPage page = ParseHTML(Html(style, FromBits(1u << 2), kAll, TLogExportHtmlTheme::Dark));
    for (const char* text : {"Nightly", "Compile & link", "Group <a>", "Fail step", "After", "line one", "line <two>",
                             "a ]> b", "inside", "after group", "Console", "Build failed", "Summary"})
      EXPECT_NE(page.Text.find(text), std::string::npos) << text << "\n" << page.Text;
    EXPECT_TRUE(page.HasClass("dark"));
    EXPECT_TRUE(page.HasClass("lineno"));
    EXPECT_TRUE(page.HasClass("search"));

    // Everything off: no heading, summary, search, line numbers or output; Light theme.
    page = ParseHTML(Html(style, FromBits(1u << 2), {}, TLogExportHtmlTheme::Light));
    EXPECT_NE(page.Text.find("Fail step"), std::string::npos);
    for (const char* text : {"line one", "Summary", "Build failed"})
      EXPECT_EQ(page.Text.find(text), std::string::npos) << text;
    EXPECT_TRUE(page.HasClass("light"));
    EXPECT_FALSE(page.HasClass("lineno"));
    EXPECT_FALSE(page.HasClass("search"));

    // Errors only: the failed action stays, the successful ones go.
    page = ParseHTML(Html(style, {}, FromBits(1)));
    EXPECT_NE(page.Text.find("Fail step"), std::string::npos);
    // The search is case-sensitive, so the action "After" is not confused with the message "after
    // group".
    EXPECT_EQ(page.Text.find("After"), std::string::npos);
    EXPECT_EQ(page.Text.find("Compile & link"), std::string::npos);

    // The time columns come with their options.
    std::string html = Html(style, FromBits((1u << 4) | (1u << 6)), FromBits((1u << 4) | (1u << 6)));
    EXPECT_NE(ParseHTML(html).Text.find("2026-12-19 10:00:08"), std::string::npos);
    EXPECT_NE(ParseHTML(html).Text.find("00:00:01"), std::string::npos);
  }
}

// Runs the browser on the page and answers its DOM after scripts ran; empty when the browser is
// missing or does not start.
std::string RenderWithChromium(const std::string& page, const std::string& profile, std::string& why) {
  const char* candidates[] = {"/usr/bin/chromium", "/usr/bin/chromium-browser"};
  std::string browser;
  for (const char* c : candidates)
    if (::access(c, X_OK) == 0) browser = c;
  if (browser.empty()) {
    why = "Chromium is not installed (Debian package chromium)";
    return {};
  }
  // The timeout turns a hung browser into a non-zero exit. The profile lies in a folder named by
  // the caller, so no user profile is touched. Both paths stand in single quotes and must not
  // contain one themselves.
  std::string cmd = "timeout 60 " + browser + " --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir='" +
                    profile + "' --dump-dom 'file://" + page + "' 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) {
    why = "Chromium could not be started";
    return {};
  }
  std::string dom;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) dom.append(buf, n);
  int rc = ::pclose(p);
  // A browser can also exit with 0 and print nothing useful, hence the second test for a body. The
  // caller sees an empty string in either case, with the reason in why.
  if (rc != 0 || dom.find("<body") == std::string::npos) {
    why = "Chromium failed to render the page (exit " + std::to_string(rc) + ")";
    return {};
  }
  return dom;
}

TEST_F(ShippedStylesheets, RenderedInChromium) {
  std::string html = Html(TLogExportHTMLStyle::Tree, FromBits(1u << 2), kAll);
  std::string page = Dir.File("render.html");
  std::ofstream(page) << html;
  std::string why;
  std::string dom = RenderWithChromium(page, Dir.File("profile"), why);
  // Stays in the test body because GTEST_SKIP returns from the function it stands in. A machine
  // without a working browser reports a skip, not a failure.
  if (dom.empty()) GTEST_SKIP() << why;
  // Parsed with the same rules as the static pages, so elements the scripts leave with a hidden
  // class do not count as visible.
  TPage rendered = ParseHTML(dom);
  for (const char* text : {"Nightly", "Main", "Compile & link", "Group <a>", "Fail step", "After", "line one",
                           "line <two>", "inside", "after group", "Error"})
    EXPECT_NE(rendered.Text.find(text), std::string::npos) << text << "\n" << rendered.Text;
}

} // namespace
