/*
 * Exercises the XML document classes from parsing and editing to saving, XPath queries and XSL
 * transformations. Most tests parse a literal, work on the nodes it yields, and compare the
 * serialized text or node values with exact strings. Errors come in two forms: a failed load
 * answers false and fills parseError, while a bad edit, query, property or transformation throws
 * EXMLDOMError. Files are written only inside a temporary directory made for each test. Two tests
 * check that documents and stylesheets cannot pull in external content or write files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF and zero bytes as they are. A file that cannot be opened reads as an
// empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces earlier content. The stream closes on return, so the bytes are written out before the
// caller goes on.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string Fixture(const std::string& name) { return std::string(KW_TEST_FIXTURES_DIR) + "/Xml/" + name; }

class XmlDomTest : public testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/kw-xmldom-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

// A parse error is recorded but does not stop the test: the caller still gets the document, then
// without a root element.
std::shared_ptr<IXMLDOMDocument2> Parse(const std::string& text) {
  auto doc = CoFreeThreadedDOMDocument60::Create();
  EXPECT_TRUE(doc->loadXML(text)) << doc->parseError().reason;
  return doc;
}

} // namespace

TEST_F(XmlDomTest, OwnSerializerWritesTextAsItStands) {
  auto doc = CoFreeThreadedDOMDocument60::Create();
  doc->appendChild(doc->createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
  auto root = doc->createElement("root");
  doc->appendChild(root);
  // The line feed must be written as &#10;, because a parser turns a raw one inside an attribute
  // value into a space.
  root->setAttribute("q", Variant("a\"b&c\nd"));
  root->appendChild(doc->createTextNode("x\r\n<&>"));
  // CDATA cannot contain "]]>", so the writer splits it: the first section ends after "c]]" and
  // the second starts with ">d".
  root->appendChild(doc->createCDATASection("c]]>d"));
  root->appendChild(doc->createComment(" note "));
  root->appendChild(doc->createElement("empty"));

  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<root q=\"a&quot;b&amp;c&#10;d\">x\r\n&lt;&amp;&gt;<![CDATA[c]]]]><![CDATA[>d]]><!-- note --><empty/></root>\r\n";
  EXPECT_EQ(doc->xml(), expected);
  doc->save((Dir / "out.xml").string());
  EXPECT_EQ(ReadBytes(Dir / "out.xml"), expected) << "a CR inside text is written as a CR";

  // What was written reads back to the same values (the parser turns CR LF into LF).
  auto back = Parse(expected);
  auto r = back->documentElement();
  EXPECT_EQ(VarToStr(r->getAttribute("q")), "a\"b&c\nd");
  // The four children are the text, the joined CDATA, the comment and the empty element.
  ASSERT_EQ(r->childNodes()->length(), 4) << "the parser joins adjacent CDATA sections";
  EXPECT_EQ(r->firstChild()->text(), "x\n<&>");
  EXPECT_EQ(r->childNodes()->item(1)->text(), "c]]>d");
  EXPECT_EQ(back->firstChild()->nodeName(), "xml") << "the declaration shows as the first node";
}

TEST_F(XmlDomTest, SaveUsesTheDeclaredEncodingAndReplacesTheFile) {
  struct Case {
    const char* declaration;
    // The UTF-16 case holds zero bytes, so its length is passed explicitly: two bytes of byte
    // order mark plus five characters of two bytes make 12. Without the length the string would
    // end at the first zero.
    std::string prefix; // the bytes the file starts with
  } cases[] = {
      {"", "<r>\xC3\xA9</r>"},
      {"version=\"1.0\" encoding=\"UTF-8\"", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\xC3\xA9"},
      {"version=\"1.0\" encoding=\"UTF-16\"", std::string("\xFF\xFE<\0?\0x\0m\0l\0", 12)},
  };
  for (const auto& c : cases) {
    auto doc = CoFreeThreadedDOMDocument60::Create();
    // The empty declaration stands for a document without one, which is saved as UTF-8 with no
    // first line added.
    if (*c.declaration) doc->appendChild(doc->createProcessingInstruction("xml", c.declaration));
    auto r = doc->createElement("r");
    r->set_text("\xC3\xA9");
    doc->appendChild(r);
    fs::path file = Dir / "enc.xml";
    // The file exists beforehand with its own mode, so the save has both content to replace and
    // permissions to keep.
    WriteBytes(file, "old");
    ::chmod(file.c_str(), 0640);
    doc->save(file.string());
    std::string bytes = ReadBytes(file);
    EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << c.declaration;
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the file keeps its mode";
    auto back = CoFreeThreadedDOMDocument60::Create();
    ASSERT_TRUE(back->load(file.string())) << back->parseError().reason;
    EXPECT_EQ(back->documentElement()->text(), "\xC3\xA9") << c.declaration;
  }
  // All three rounds saved under the same name, so exactly one entry may remain.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1) << "no temporary file is left";
}

TEST_F(XmlDomTest, LoadFailureReportsWhyAndEmptiesTheDocument) {
  auto doc = Parse("<a><b/></a>");
  // The document already holds a tree, so this shows that a failed load discards the old content
  // too.
  EXPECT_FALSE(doc->loadXML("<a>\n  <b></c>\n</a>"));
  TXMLDOMParseError e = doc->parseError();
  EXPECT_NE(e.errorCode, 0);
  EXPECT_FALSE(e.reason.empty());
  EXPECT_EQ(e.line, 2);
  // The whole source line is reported, including its indentation.
  EXPECT_EQ(e.srcText, "  <b></c>");
  EXPECT_EQ(doc->documentElement(), nullptr);

  EXPECT_FALSE(doc->load((Dir / "missing.xml").string()));
  EXPECT_EQ(doc->parseError().reason, "The system cannot locate the object specified.");
  EXPECT_FALSE(doc->load("http://127.0.0.1:9/remote.xml")) << "no network access";

  EXPECT_TRUE(doc->loadXML("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>text is UTF-8</a>"))
      << "loadXML reads UTF-8 whatever the declaration says";
  // A successful load also clears the error left by the failed ones before it.
  EXPECT_EQ(doc->parseError().errorCode, 0);
}

TEST_F(XmlDomTest, ExternalEntitiesAndDtdsAreNeverLoaded) {
  auto doc = CoFreeThreadedDOMDocument60::Create();
  // The load succeeds although the external entity is not fetched; its reference merely
  // contributes no text.
  ASSERT_TRUE(doc->load(Fixture("external-entity.xml"))) << doc->parseError().reason;
  EXPECT_EQ(doc->selectSingleNode("/report/a")->text(), "inline text") << "internal entities keep their text";
  EXPECT_EQ(doc->selectSingleNode("/report/b")->text(), "");
  EXPECT_EQ(doc->documentElement()->xml().find("TOP-SECRET"), std::string::npos);
  EXPECT_NE(doc->documentElement()->xml().find("<b>&leak;</b>"), std::string::npos) << "the reference stays a reference";

  ASSERT_TRUE(doc->load(Fixture("external-dtd.xml"))) << doc->parseError().reason;
  // getAttribute answers Null for an attribute that is absent, so a default value supplied by the
  // DTD would show here.
  EXPECT_TRUE(doc->documentElement()->getAttribute("injected").IsNull()) << "the external DTD was read";
}

TEST_F(XmlDomTest, WhiteSpaceOnlyTextIsDroppedUnlessPreserved) {
  const std::string text = "<a>\n  <b> x </b>\n  <c xml:space=\"preserve\"> </c>\n</a>";
  auto doc = Parse(text);
  auto a = doc->documentElement();
  EXPECT_EQ(a->childNodes()->length(), 2);
  EXPECT_EQ(a->firstChild()->text(), "x") << "element text is trimmed";
  // Only text() trims; the text node itself keeps its blanks.
  EXPECT_EQ(VarToStr(a->firstChild()->firstChild()->nodeValue()), " x ");
  EXPECT_TRUE(a->lastChild()->hasChildNodes()) << "xml:space keeps white space";

  // The text is loaded again because the white space dropped by the first load is no longer in the
  // tree. The count then rises from 2 to 5: b, c and the three runs of white space around them.
  doc->set_preserveWhiteSpace(true);
  ASSERT_TRUE(doc->loadXML(text));
  EXPECT_EQ(doc->documentElement()->childNodes()->length(), 5);
  EXPECT_EQ(doc->documentElement()->firstChild()->nextSibling()->text(), " x ");
}

TEST_F(XmlDomTest, XPathSelection) {
  auto doc = Parse("<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><i n=\"1\">a</i><i n=\"2\">b</i><p:j>c</p:j></r>");
  EXPECT_EQ(doc->selectNodes("/r/i")->length(), 0) << "a default namespace needs a prefix";
  // Prefixes in a query come from this property, not from the document: q selects what the
  // document calls p. Either kind of quote is accepted.
  doc->setProperty("SelectionNamespaces", Variant("xmlns:d='urn:d' xmlns:q=\"urn:p\""));
  auto items = doc->selectNodes("/d:r/d:i");
  ASSERT_EQ(items->length(), 2);
  EXPECT_EQ(items->nextNode()->text(), "a");
  EXPECT_EQ(items->nextNode()->text(), "b");
  EXPECT_EQ(items->nextNode(), nullptr);
  EXPECT_EQ(doc->selectSingleNode("//d:i[@n='2']/@n")->nodeType(), NODE_ATTRIBUTE);
  EXPECT_EQ(doc->documentElement()->selectSingleNode("q:j")->text(), "c") << "relative to the node";
  // No match answers null, whereas a malformed path throws. So does count(), which is valid XPath
  // but yields a number instead of nodes.
  EXPECT_EQ(doc->selectSingleNode("/d:r/d:none"), nullptr);
  EXPECT_THROW(doc->selectNodes("/d:r/["), EXMLDOMError);
  EXPECT_THROW(doc->selectNodes("count(/d:r)"), EXMLDOMError);
  EXPECT_THROW(doc->setProperty("SelectionLanguage", Variant("XSLPattern")), EXMLDOMError);
}

TEST_F(XmlDomTest, TreeEditingKeepsNodesAliveAndValid) {
  auto doc = Parse("<r><a/><b/></r>");
  auto r = doc->documentElement();
  auto a = r->firstChild();
  auto removed = r->removeChild(a);
  EXPECT_EQ(r->xml(), "<r><b/></r>");
  r->appendChild(removed);
  EXPECT_EQ(r->xml(), "<r><b/><a/></r>") << "a removed node can be inserted again";
  r->insertBefore(doc->createTextNode("1"), r->firstChild());
  // The reference node is now the second child, so "2" lands between "1" and b.
  r->insertBefore(doc->createTextNode("2"), r->firstChild()->nextSibling());
  EXPECT_EQ(r->childNodes()->length(), 4) << "adjacent text nodes are not merged";
  EXPECT_EQ(r->text(), "12");

  // Each of these would break the tree: a second root element, a node placed inside its own
  // descendant, a name with a blank, and a reference node that is not a child of r.
  EXPECT_THROW(doc->appendChild(doc->createElement("second")), EXMLDOMError);
  EXPECT_THROW(a->appendChild(r), EXMLDOMError);
  EXPECT_THROW(doc->createElement("not valid"), EXMLDOMError);
  EXPECT_THROW(r->insertBefore(doc->createTextNode("x"), Parse("<o/>")->documentElement()), EXMLDOMError);

  // A node of another document is copied in.
  auto other = Parse("<o k=\"v\"><p/></o>");
  // The return value is the copy inside r; the source document keeps its own element.
  auto copied = r->appendChild(other->documentElement());
  EXPECT_EQ(copied->xml(), "<o k=\"v\"><p/></o>");
  EXPECT_EQ(other->documentElement()->xml(), "<o k=\"v\"><p/></o>");

  // Loading again leaves earlier nodes usable; so does dropping the document.
  ASSERT_TRUE(doc->loadXML("<new/>"));
  EXPECT_EQ(r->xml(), "<r>12<b/><a/><o k=\"v\"><p/></o></r>");
  doc.reset();
  // r still belongs to the tree it was parsed into, whose root is r itself and not the later
  // <new/>.
  EXPECT_EQ(r->ownerDocument()->documentElement()->nodeName(), "r");
}

TEST_F(XmlDomTest, AttributesIncludeNamespaceDeclarations) {
  auto doc = Parse("<r xmlns=\"urn:d\" xmlns:p=\"urn:p\" a=\"1\"/>");
  auto attrs = doc->documentElement()->attributes();
  // The two namespace declarations count as attributes and come before the ordinary one. The same
  // order holds below, where xmlns:z is written before a although it was set later.
  ASSERT_EQ(attrs->length(), 3);
  EXPECT_EQ(attrs->item(0)->nodeName(), "xmlns");
  EXPECT_EQ(attrs->item(1)->xml(), "xmlns:p=\"urn:p\"");
  EXPECT_EQ(VarToStr(attrs->getNamedItem("a")->nodeValue()), "1");
  auto r = doc->documentElement();
  r->setAttribute("a", Variant(2));
  r->setAttribute("xmlns:z", Variant("urn:z"));
  r->removeAttribute("xmlns:p");
  EXPECT_EQ(r->xml(), "<r xmlns=\"urn:d\" xmlns:z=\"urn:z\" a=\"2\"/>");
  EXPECT_EQ(attrs->getNamedItem("none"), nullptr);
}

TEST_F(XmlDomTest, TransformationsCannotWriteFilesOrReachTheNetwork) {
  auto input = Parse("<log><title>T &amp; U</title></log>");
  // Wraps the body in a stylesheet and runs it against the shared input. Listing exsl as an
  // extension prefix makes exsl:document an instruction; otherwise it would be copied as a plain
  // element. If a step throws, output keeps its earlier value.
  auto run = [&](const std::string& body, std::string& output) {
    auto xsl = Parse("<xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
                     " xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
                     "<xsl:output method=\"html\"/><xsl:template match=\"/\">" +
                     body + "</xsl:template></xsl:stylesheet>");
    auto tmpl = CoXSLTemplate60::Create();
    tmpl->putref_stylesheet(xsl);
    auto processor = tmpl->createProcessor();
    processor->set_input(input);
    bool ok = processor->transform();
    output = processor->output();
    return ok;
  };
  std::string output;
  // A harmless stylesheet must work first, so that the refusals below cannot come from a broken
  // setup.
  ASSERT_TRUE(run("<p><xsl:value-of select=\"/log/title\"/></p>", output));
  EXPECT_EQ(output, "<p>T &amp; U</p>\n");

  std::string written = (Dir / "written.txt").string();
  // Two ways to write a file and one way to read a remote document.
  const std::string refused[] = {
      "<xsl:document href=\"" + written + "\" method=\"text\">x</xsl:document><p/>",
      "<exsl:document href=\"" + written + "\" method=\"text\">x</exsl:document><p/>",
      "<p><xsl:value-of select=\"document('http://127.0.0.1:9/remote.xml')\"/></p>",
  };
  for (const auto& body : refused) {
    try {
      run(body, output);
      ADD_FAILURE() << "not refused: " << body;
    } catch (const EXMLDOMError& e) {
      // The message is checked because another failure, such as a refused connection, could throw
      // the same type.
      EXPECT_NE(std::string(e.what()).find("may not access"), std::string::npos) << e.what();
    }
    // Checked even after the exception, since a file could have been created before the run
    // failed.
    EXPECT_FALSE(fs::exists(written)) << body;
  }
  try {
    // terminate="yes" ends the run as an exception that carries the stylesheet's own message text.
    run("<xsl:message terminate=\"yes\">stopped here</xsl:message>", output);
    ADD_FAILURE() << "a terminating message fails the run";
  } catch (const EXMLDOMError& e) {
    EXPECT_NE(std::string(e.what()).find("stopped here"), std::string::npos) << e.what();
  }
}
