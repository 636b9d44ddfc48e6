/*
 * Covers the XML helpers: escaping text, indenting a document tree, collecting namespaces, saving
 * and loading through streams, XSLT transformation to HTML, and the indenting writer. Documents
 * are mostly built from short literals by Parse, changed or written by a helper, and compared with
 * the exact expected text, line breaks included. Tests that need files use the fixture, which
 * gives each of them its own folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Utils/Orvel.Core.Utils.XML.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

class XMLHelpersTest : public testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kw-xml-XXXXXX";
    // mkdtemp writes the final name into the array it is given, so the template has to be a
    // modifiable copy.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

// A parse failure is reported with its reason, but the document is still returned and the test
// goes on.
std::shared_ptr<IXMLDOMDocument2> Parse(const std::string& text) {
  auto doc = NewXMLDocument();
  EXPECT_TRUE(doc->loadXML(text)) << doc->parseError().reason;
  return doc;
}

const char* const kStylesheet =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"html\"/>"
    "<xsl:template match=\"/\"><html><body><xsl:value-of select=\"/log/title\"/></body></html></xsl:template>"
    "</xsl:stylesheet>";

} // namespace

TEST(XMLEscapeTest, EscapeForXML) {
  struct Case {
    std::string text;
    bool quotes, cdata;
    std::string expected;
  } cases[] = {
      {"a&b<c \"q\"", true, false, "a&amp;b&lt;c &quot;q&quot;"},
      {"it's > \"x\"", true, false, "it&#39;s &gt; &quot;x&quot;"},
      {"it's \"x\"", false, false, "it's \"x\""},
      {"&amp; &lt;", true, false, "&amp;amp; &amp;lt;"},
      {"a]]>b <&>", true, true, "a]>b <&>"},
      {std::string("a\0b\vc", 5), true, false, "a b c"},
      {"tab\tlf\ncr\r", true, false, "tab\tlf\ncr\r"},
      // A form feed would make the written file unreadable, so it goes too.
      {"form\ffeed", true, false, "form feed"},
      {"\xEF\xBF\xBF|\xF0\x9F\x98\x80|\xFF", true, false, " |\xF0\x9F\x98\x80| "},
  };
  // Without the quotes flag both kinds of quote stay as they are. In CDATA mode markup is left
  // alone and only "]]>" is broken up, since it would end the section. Characters that XML 1.0
  // forbids and invalid bytes each turn into one space. The row with a zero byte passes its
  // length, 5, because the literal would otherwise stop at that byte.
  for (const auto& c : cases) EXPECT_EQ(EscapeForXML(c.text, c.quotes, c.cdata), c.expected) << c.text;
}

TEST(XMLEscapeTest, UnEscapeUndoesOneLevel) {
  EXPECT_EQ(UnEscapeForXML(EscapeForXML("&lt;")), "&lt;");
  // The text must be decoded in a single pass: "&amp;amp;" gives "&amp;", and decoding that result
  // again would lose a level.
  EXPECT_EQ(UnEscapeForXML("&quot;a&#39; &gt;&lt; &amp;amp;"), "\"a' >< &amp;");
  // A lone "\n" grows into "\r\n" while "\r\n" and a lone "\r" stay, so the round trips below use
  // only "\r\n" as a line break.
  EXPECT_EQ(UnEscapeForXML("one\ntwo\r\nthree\rfour"), "one\r\ntwo\r\nthree\rfour");
  for (std::string text : {"plain", "a & b < c > \"d\" 'e'", "x &amp; y", "two\r\nlines", "&#39;&quot;"})
    EXPECT_EQ(UnEscapeForXML(EscapeForXML(text)), text);
}

TEST_F(XMLHelpersTest, PrettyFormatWritesOneElementPerLine) {
  auto doc = GetEmptyXMLDoc();
  auto root = doc->createElement("root");
  doc->appendChild(root);
  for (const char* name : {"a", "b"}) {
    auto leaf = doc->createElement(name);
    leaf->set_text(std::string("value ") + name);
    root->appendChild(leaf);
  }
  // The level is passed by reference and changed during the walk, and it must be back at its
  // starting value afterwards.
  int level = 0;
  PrettyFormatXML(root, 2, level);
  EXPECT_EQ(level, 0);
  doc->save((Dir / "pretty.xml").string());
  EXPECT_EQ(ReadBytes(Dir / "pretty.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<root>\r\n  <a>value a</a>\r\n  <b>value b</b>\r\n</root>\r\n");
}

TEST(XMLPrettyFormatTest, NestingMixedContentAndOtherNodes) {
  auto doc = Parse("<r><!--c--><g><i>1</i><![CDATA[d]]></g>lost<m>keep<n/></m><t>only text</t></r>");
  // The level counts spaces, not depth: starting at 1 with a step of 3, children are indented by
  // 4, grandchildren by 7, and the closing tag by 1. Text beside elements is removed, so "lost"
  // and "keep" vanish, but "only text" stays because its element has no child elements.
  int level = 1;
  PrettyFormatXML(doc->documentElement(), 3, level);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(doc->documentElement()->xml(),
            "<r><!--c-->\r\n    <g>\r\n       <i>1</i>\r\n       <![CDATA[d]]>\r\n    </g>\r\n"
            "    <m>\r\n       <n/>\r\n    </m>\r\n    <t>only text</t>\r\n </r>");
  // Formatting again changes nothing: the inserted line breaks are replaced.
  std::string once = doc->xml();
  PrettyFormatXML(doc->documentElement(), 3, level);
  EXPECT_EQ(doc->xml(), once);
}

TEST(XMLHelpersMiscTest, AttributesNamespacesAndStreams) {
  auto doc = Parse("<r xmlns=\"urn:d\" xmlns:p=\"urn:p\" a=\"1\"><p:x/><i>v</i></r>");
  EXPECT_TRUE(XMLHasAttribute(doc->documentElement(), "a"));
  EXPECT_FALSE(XMLHasAttribute(doc->documentElement(), "b"));
  // The first child has no children, so this passes a null node, which must count as having no
  // attribute.
  EXPECT_FALSE(XMLHasAttribute(doc->documentElement()->firstChild()->firstChild(), "a"));

  std::string namespaces;
  // XPath 1.0 cannot select names in a default namespace without a prefix, so the default one is
  // listed under the prefix given here, "d". Each declaration ends with a space.
  GetNamespacesFromDocumentRootNode(doc, "d", namespaces);
  EXPECT_EQ(namespaces, "xmlns:d=\"urn:d\" xmlns:p=\"urn:p\" ");
  doc->setProperty("SelectionNamespaces", Variant(namespaces));
  EXPECT_EQ(doc->selectSingleNode("/d:r/d:i")->text(), "v");

  std::stringstream stream;
  XMLSaveToStream(doc, stream);
  auto back = NewXMLDocument();
  ASSERT_TRUE(XMLLoadFromStream(back, stream));
  EXPECT_EQ(back->xml(), doc->xml());
  std::stringstream broken("<a>");
  EXPECT_FALSE(XMLLoadFromStream(back, broken));
}

TEST_F(XMLHelpersTest, TransformXMLtoHTML) {
  auto input = Parse("<log><title>Build 7</title></log>");
  fs::path xslt = Dir / "log.xslt", out = Dir / "log.html";
  WriteBytes(xslt, kStylesheet);
  // Old content must be replaced, not kept or added to.
  WriteBytes(out, "stale");
  std::string error;
  ASSERT_TRUE(TransformXMLtoHTML(out.string(), xslt.string(), input, error)) << error;
  EXPECT_EQ(ReadBytes(out), "<html><body>Build 7</body></html>\n");

  // A stylesheet file that is not well-formed.
  std::string broken = std::string(KW_TEST_FIXTURES_DIR) + "/Xml/broken.xslt";
  EXPECT_FALSE(TransformXMLtoHTML(out.string(), broken, input, error));
  // rfind with position 0 tests whether the message starts with this text; what follows depends on
  // the parser.
  EXPECT_EQ(error.rfind("Error parsing xslt file - reason: ", 0), 0u) << error;
  EXPECT_NE(error.find(", source text: "), std::string::npos);
  // The 13 is the length of "\r\nXSLT file: ", so the compared tail is that label plus the path.
  EXPECT_EQ(error.substr(error.size() - broken.size() - 13), "\r\nXSLT file: " + broken);

  // Well-formed, but no stylesheet, or one that does not compile.
  for (const char* text : {"<notxsl/>", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                        "<xsl:template match=\"/\"><xsl:value-of select=\"1 +\"/></xsl:template>"
                                        "</xsl:stylesheet>"}) {
    WriteBytes(xslt, text);
    EXPECT_FALSE(TransformXMLtoHTML(out.string(), xslt.string(), input, error));
    EXPECT_EQ(error.rfind("Error assigning stylesheet : ", 0), 0u) << error;
  }

  // A stylesheet that tries to write a file fails, and neither file is there afterwards.
  fs::path written = Dir / "written.txt";
  WriteBytes(xslt, "<xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                   "<xsl:template match=\"/\"><xsl:document href=\"" + written.string() +
                       "\" method=\"text\">x</xsl:document><html/></xsl:template></xsl:stylesheet>");
  EXPECT_FALSE(TransformXMLtoHTML(out.string(), xslt.string(), input, error));
  EXPECT_EQ(error.rfind("Error transforming xml : ", 0), 0u) << error;
  EXPECT_FALSE(fs::exists(written));
  // The first transformation did create this file, so its absence shows that old output does not
  // survive the failure.
  EXPECT_FALSE(fs::exists(out));

  EXPECT_FALSE(TransformXMLtoHTML(out.string(), (Dir / "missing.xslt").string(), input, error));
  EXPECT_EQ(error.rfind("Error parsing xslt file - reason: The system cannot locate the object specified.", 0), 0u);
  // The good stylesheet is put back so that the null input is the only reason left to fail.
  WriteBytes(xslt, kStylesheet);
  EXPECT_FALSE(TransformXMLtoHTML(out.string(), xslt.string(), nullptr, error));
  EXPECT_EQ(error.rfind("Error assigning processor input : ", 0), 0u) << error;
}

TEST(XMLHelperWriterTest, IndentedDocument) {
  auto doc = GetEmptyXMLDoc();
  doc->appendChild(Parse("<r a=\"1\"><i>x &amp; y</i><g><j/></g></r>")->documentElement());
  int level = 0;
  PrettyFormatXML(doc->documentElement(), 2, level); // white space of its own is not doubled
  doc->documentElement()->appendChild(Parse("<m>t<b/></m>")->documentElement()); // mixed content stays as it is
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<r a=\"1\">\r\n\t<i>x &amp; y</i>\r\n\t<g>\r\n\t\t<j/>\r\n\t</g>\r\n\t<m>t<b/></m>\r\n</r>";
  // The writer indents with tabs of its own, replacing the two-space indentation made above.
  EXPECT_EQ(TXMLHelper::WriteDocumentToString(doc), expected);

  std::ostringstream stream;
  TXMLHelper::WriteDocumentToStream(doc, &stream, true, "UTF-16");
  std::string bytes = stream.str();
  ASSERT_GE(bytes.size(), 4u);
  // The byte order mark for little-endian UTF-16, then "<" as two bytes. The length is given
  // because the literal contains a zero byte.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
  // Two bytes for the mark and two per character; the extra character is there because "UTF-16" is
  // one longer than the "UTF-8" in the expected text.
  EXPECT_EQ(bytes.size(), 2 + 2 * (expected.size() + 1)) << "UTF-16 with the declaration naming it";

  try {
    TXMLHelper::WriteDocumentToStream(nullptr, &stream, false, "");
    // ADD_FAILURE records the missing exception without leaving the test, so the null stream case
    // below still runs.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TXMLHelper.WriteDocument: Document60 cannot be nil");
  }
  try {
    TXMLHelper::WriteDocumentToStream(doc, nullptr, false, "");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TXMLHelper.WriteDocument: stream cannot be nil");
  }
}
