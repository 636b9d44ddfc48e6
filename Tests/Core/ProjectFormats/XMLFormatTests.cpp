/*
 * Checks the XML reader and writer on the small test tree: the shape of the document, escaping,
 * names, custom properties, secrets, copying and the errors a bad document raises. Most tests pass
 * a tree through WriteXML and ReadXML and compare the result with what went in, and some compare
 * the exact bytes as well. The XML encoding comes from the global FileEncoding(), so tests that
 * change it set it to UTF-16 again at the end. ReadXML names the root class itself, because the
 * root's stored name is not registered for the test class.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Core/Project/Formats/Orvel.Core.Project.DSL.h"
#include "Core/Project/Formats/Orvel.Core.Project.XML.h"
#include "Core/Project/Formats/Orvel.Core.Serialization.DSL.h"
#include "Core/Project/Formats/Orvel.Core.Serialization.XML.h"
#include "FormatTestTree.h"

using namespace Orvel;
using namespace KWFmtTest;

namespace {

std::string WriteXML(const std::shared_ptr<ISerializable>& root, bool pretty = true) {
  TXMLWriter writer;
  EXPECT_TRUE(writer.WriteProject(root));
  // The layout can still be chosen after the tree is written, since the bytes are produced by the
  // call below.
  writer.SetPrettyFormat(pretty);
  return writer.SaveToBytes();
}

// Throws with the reader's message when the document does not load. Returns null when it loads but
// holds no project, so callers have to check before they use the result.
std::shared_ptr<TFmtProject> ReadXML(const std::string& bytes, TXMLReader* given = nullptr) {
  RegisterFormatTestClasses();
  TXMLReader own;
  TXMLReader& reader = given ? *given : own;
  // Has to come before Deserialize, which would otherwise look up "project" in the registry.
  reader.SetRootClass(&TFmtProject::StaticClassInfo());
  std::istringstream in(bytes);
  if (!reader.LoadFromStream(in)) throw Exception(reader.GetErrorString());
  return std::dynamic_pointer_cast<TFmtProject>(reader.Deserialize(nullptr));
}

// A class registered under the name of a property of the project.
class TFmtNamed : public TFmtNode {
  ORVEL_CLASS(TFmtNamed, TFmtNode)
};
ORVEL_DEFINE_CLASS(TFmtNamed, b) { (void)b; }

} // namespace


TEST(XMLFormat, TextToXMLToTextGivesTheOriginalBytes) {
  for (const char* encoding : {"UTF-16", "UTF-8"}) {
    FileEncoding() = encoding;
    for (bool pretty : {true, false}) {
      TDSLWriter text;
      // The text is UTF-8 in each round; the loops vary the encoding and the layout of the XML in
      // between. Neither may leave a trace in the final text.
      std::string original = text.SaveToString(MakeSampleProject(), TEncoding::UTF8());
      auto fromText = TDSLReader(&TFmtProject::StaticClassInfo()).LoadFromText(original);
      auto fromXML = ReadXML(WriteXML(fromText, pretty));
      ASSERT_TRUE(fromXML);
      EXPECT_EQ(TDSLWriter().SaveToString(fromXML, TEncoding::UTF8()), original) << encoding << pretty;
    }
  }
  FileEncoding() = "UTF-16";
}

TEST(XMLFormat, DocumentShapeAndDeclaration) {
  FileEncoding() = "UTF-16";
  auto p = std::make_shared<TFmtProject>();
  p->Name = "x";
  std::string bytes = WriteXML(p, false);
  ASSERT_GE(bytes.size(), 2u);
  // The byte order mark of little-endian UTF-16.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  FileEncoding() = "UTF-8";
  // Compares the whole document, so it also shows that UTF-8 output has no byte order mark and
  // that values at their defaults, such as a count of 0, are left out.
  EXPECT_EQ(WriteXML(p, false),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kilnworth><project><name>x</name></project></kilnworth>\r\n");
  FileEncoding() = "UTF-16";
}

// Values that need XML escaping: element text is escaped twice in the file, CDATA once, and
// everything reads back unchanged (line ends as CR LF).
TEST(XMLFormat, EscapedValuesReadBackUnchanged) {
  struct TCase {
    std::string Value;
    std::string InFile;
  };
  // In the first case a&b is escaped to a&amp;b, and escaping that again gives a&amp;amp;b. The
  // values with white space go into CDATA, which is escaped once. That also turns the ">" of "]]>"
  // into &gt;, so the value cannot close its own section early.
  const TCase cases[] = {
      {"a&b", "<name>a&amp;amp;b</name>"},
      {"a<b>'\"", "<name>a&amp;lt;b&amp;gt;&amp;#39;&amp;quot;</name>"},
      {"&amp;", "<name>&amp;amp;amp;</name>"},
      {" lead", "<name><![CDATA[ lead]]></name>"},
      {"trail\t", "<name><![CDATA[trail\t]]></name>"},
      {"x < y", "<name><![CDATA[x &lt; y]]></name>"},
      {"a ]]> b", "<name><![CDATA[a ]]&gt; b]]></name>"},
      {"two\r\nlines", "<name><![CDATA[two\r\nlines]]></name>"},
  };
  FileEncoding() = "UTF-8";
  for (const auto& c : cases) {
    auto p = std::make_shared<TFmtProject>();
    p->Name = c.Value;
    std::string bytes = WriteXML(p, false);
    EXPECT_NE(bytes.find(c.InFile), std::string::npos) << bytes;
    auto back = ReadXML(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, c.Value);
  }
  // Line ends written as LF come back as CR LF.
  auto p = std::make_shared<TFmtProject>();
  p->Name = "one\ntwo";
  EXPECT_EQ(ReadXML(WriteXML(p))->Name, "one\r\ntwo");
  FileEncoding() = "UTF-16";
}

TEST(XMLFormat, MalformedXMLRaisesWithLineAndColumn) {
  try {
    // The end tag "nam" does not match "name", and it stands on the third line, as the message has
    // to say.
    ReadXML("<?xml version=\"1.0\"?>\n<kilnworth>\n  <project><name>x</nam></project>\n</kilnworth>");
    FAIL();
  } catch (const std::exception& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("\r\nLine : 3\r\nChar : "), std::string::npos) << m;
  }
  // The project reader raises too instead of handing back nothing.
  std::istringstream in("not xml at all");
  try {
    TXMLProjectReader(kw8, &TFmtProject::StaticClassInfo()).LoadFromStream(in);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Line : 1"), std::string::npos) << e.what();
  }
}

TEST(XMLFormat, DocumentErrors) {
  EXPECT_THROW(ReadXML("<other><project/></other>"), Exception);
  // A document with the right root but no project is not an error; it gives null.
  EXPECT_EQ(ReadXML("<kilnworth/>"), nullptr);
  try {
    ReadXML("<KILNWORTH><project><name>n</name></project></KILNWORTH>");
  } catch (...) {
    FAIL() << "the root element is compared without regard to case";
  }
}

TEST(XMLFormat, ElementsAndNames) {
  RegisterFormatTestClasses();
  // A registered type reads as a child; an element named like a property reads as the property
  // even when a class of that name is registered; unknown names without a dot are skipped, with
  // a dot only when the registry does not ask for an exception.
  TSerializationRegistry::RegisterClass(&TFmtNamed::StaticClassInfo(), "name");
  auto p = ReadXML("<kilnworth><project><name>n</name><nosuch>1</nosuch><un.known/>"
                   "<test.variable><name>v</name><defaultvalue>d</defaultvalue></test.variable>"
                   "<!-- a comment --><count>4</count></project></kilnworth>");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Name, "n");
  EXPECT_EQ(p->Count, 4);
  // The variable is the one child: the unknown elements and the comment leave nothing behind.
  ASSERT_EQ(p->Children.size(), 1u);
  EXPECT_EQ(p->Child<TFmtVariable>(0)->DefaultValue, "d");
  // A child gets the project as its root object while it is read.
  EXPECT_EQ(p->Child<TFmtVariable>(0)->GetRootObject(), std::static_pointer_cast<ISerializable>(p));

  // The hook decides whether an unknown type raises. It is global, so it is cleared at the end of
  // the test.
  ClassNotFoundProc() = [](const std::string&, bool& raise) { raise = true; };
  EXPECT_THROW(ReadXML("<kilnworth><project><un.known/></project></kilnworth>"), ESerializableClassNotFound);
  // A name without a dot counts as an unknown property and is skipped even with the hook in place.
  EXPECT_NO_THROW(ReadXML("<kilnworth><project><unknown/></project></kilnworth>"));
  ClassNotFoundProc() = nullptr;
}

TEST(XMLFormat, CustomPropertiesInBothFormats) {
  RegisterFormatTestClasses();
  auto p = std::make_shared<TFmtProject>();
  auto c = std::make_shared<TFmtCustom>();
  c->Items = {{"path", ptString, ""}, {"count", ptInteger, ""}};
  p->Children.push_back(c);
  FileEncoding() = "UTF-8";
  // An empty string is not written; an empty integer is written as an empty element.
  std::string xml = WriteXML(p, false);
  EXPECT_NE(xml.find("<custom.props><as.count/></custom.props>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("as.path"), std::string::npos);
  // A space and a bare LF: the value needs CDATA in XML and two joined strings in text, and comes
  // back with CR LF from both.
  c->Items[0].Value = "a b\nc";
  c->Items[1].Value = "5";
  auto back = ReadXML(WriteXML(p));
  auto rc = back->Child<TFmtCustom>(0);
  ASSERT_TRUE(rc);
  EXPECT_EQ(rc->Items[0].Value, "a b\r\nc");
  EXPECT_EQ(rc->Items[1].Value, "5");

  std::string text = TDSLWriter().SaveToString(p, TEncoding::UTF8());
  EXPECT_NE(text.find("    as.path = \"a b\" +\r\n"), std::string::npos) << text;
  auto fromText = std::dynamic_pointer_cast<TFmtProject>(TDSLReader(&TFmtProject::StaticClassInfo()).LoadFromText(text));
  EXPECT_EQ(fromText->Child<TFmtCustom>(0)->Items[0].Value, "a b\r\nc");
  EXPECT_EQ(fromText->Child<TFmtCustom>(0)->Items[1].Value, "5");
  FileEncoding() = "UTF-16";
}

TEST(XMLFormat, CopyKeepsStringListsAndSecrets) {
  // Level 0 stands for Blowfish and level 1 for AES256.
  for (int level : {0, 1}) {
    auto root = std::make_shared<TFmtProject>();
    root->Level = level;
    auto source = std::make_shared<TFmtAction>();
    // The lines already hold entities, "]]>" and a tag. Unescaping once too often would turn &lt;
    // into "<" and fail the comparison.
    source->Lines.SetText("&lt;kept&gt;\r\n&amp; a ]]> b\r\n<tag attr=\"v\">\r\n");
    source->Password = "hidden value";
    source->Children.push_back(std::make_shared<TFmtVariable>());
    // The source was never attached to the root. The copy gets its root object, and with it the
    // algorithm for the password, from this argument.
    auto copy = std::dynamic_pointer_cast<TFmtAction>(CopyXMLObject(source, root));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Lines.Text(), source->Lines.Text());
    EXPECT_EQ(copy->Password, "hidden value") << "encrypted and decrypted with the root's algorithm";
    ASSERT_EQ(copy->Children.size(), 1u);
    EXPECT_EQ(copy->Children[0]->GetRootObject(), std::static_pointer_cast<ISerializable>(root));
    EXPECT_EQ(copy->GetRootObject(), std::static_pointer_cast<ISerializable>(root));
  }
}

TEST(XMLFormat, SecretsUseTheirAttributesKeyAndOldPlainTextIsKept) {
  auto p = std::make_shared<TFmtProject>();
  p->KeyedSecret = "keyed value";
  const std::string bytes = WriteXML(p);
  EXPECT_EQ(bytes.find("keyed value"), std::string::npos);
  EXPECT_EQ(ReadXML(bytes)->KeyedSecret, "keyed value") << "read with the key it was written with";

  // Stored unencrypted, as older projects have it. The attribute of this property accepts that
  // where a plain encrypted one need not.
  auto old = ReadXML("<?xml version=\"1.0\"?>\n<kilnworth>\n  <project><oldsecret>plain phrase</oldsecret></project>\n</kilnworth>");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->OldSecret, "plain phrase");
  const std::string saved = WriteXML(old);
  EXPECT_EQ(saved.find("plain phrase"), std::string::npos) << "the next save encrypts it";
  EXPECT_EQ(ReadXML(saved)->OldSecret, "plain phrase");
}

TEST(XMLFormat, WriterFailureWritesNothing) {
  auto p = std::make_shared<TFmtProject>();
  // The base class is not registered, so the writer has no element name for this child.
  p->Children.push_back(std::make_shared<TFmtNode>()); // no stored name
  TXMLWriter writer;
  EXPECT_FALSE(writer.WriteProject(p));
  std::ostringstream out;
  // The project writer reports the failure too, and does so before a single byte reaches the
  // stream.
  EXPECT_FALSE(TXMLProjectWriter().WriteToStream(p, out, nullptr, true));
  EXPECT_TRUE(out.str().empty());
}

// An entity the reader does not expand would cut the value it stands in ("MSG[&x;]" read as
// "MSG["): the load fails and names the entity's line and column. The predefined entities and
// character references read whole.
TEST(XMLFormat, EntitiesThatAreNotExpandedFailTheLoad) {
  const std::string head = "<?xml version=\"1.0\"?>\n";
  // The "&" of the entity is the 31st character: 11 for the root tag, 9 for the project tag, 6 for
  // the name tag and 4 for "MSG[". The expected positions below rest on this, so a change to this
  // line moves them.
  const std::string body = "<kilnworth><project><name>MSG[&x;]</name></project></kilnworth>";
  struct TCase {
    const char* What;
    std::string Text;
    const char* Where; // the end of the message
  };
  // With a DOCTYPE line the body is the third line, without one the second. The last case leaves
  // the column open.
  const TCase cases[] = {
      {"declared in the document", head + "<!DOCTYPE kilnworth [<!ENTITY x \"text\">]>\n" + body, "\r\nLine : 3\r\nChar : 31"},
      {"external", head + "<!DOCTYPE kilnworth [<!ENTITY x SYSTEM \"secret.txt\">]>\n" + body, "\r\nLine : 3\r\nChar : 31"},
      {"undefined, with a DTD that is not read", head + "<!DOCTYPE kilnworth SYSTEM \"kw.dtd\">\n" + body,
       "\r\nLine : 3\r\nChar : 31"},
      {"undefined, without a DTD", head + body, "\r\nLine : 2\r\nChar : "},
  };
  for (const auto& c : cases) {
    try {
      ReadXML(c.Text);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.What << ": loaded";
    } catch (const std::exception& e) {
      std::string m = e.what();
      EXPECT_NE(m.find("'x'"), std::string::npos) << c.What << ": " << m;
      EXPECT_NE(m.find(c.Where), std::string::npos) << c.What << ": " << m;
    }
  }
  // The project reader says why too.
  std::istringstream in(cases[0].Text);
  try {
    TXMLProjectReader(kw8, &TFmtProject::StaticClassInfo()).LoadFromStream(in);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Error loading project: ", 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find("Line : 3"), std::string::npos) << e.what();
  }
  // The doubly escaped parts take two steps: &amp;lt; becomes &lt; in the parser and then "<". The
  // references &#65; and &#x42; give "A" and "B" directly.
  auto p = ReadXML(head + "<kilnworth><project><name>MSG[&amp;lt;&#65;&#x42;&amp;amp;&quot;]</name></project></kilnworth>");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Name, "MSG[<AB&\"]");
}
