/*
 * Pins down the OVXML format: the exact text written, what reading accepts, skips or raises, and
 * how objects are copied. Two sample classes stand in for stored ones, the first with typed
 * properties and children, the second with custom properties. The fixture registers them once for
 * the suite, and its helpers turn an object into text and text back into an object, so that many
 * tests are a comparison of strings or a round trip. Registered classes, aliases and type
 * conversions outlive the test that adds them, while the handler for unknown classes is cleared
 * after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "Core/Project/Legacy/Orvel.Core.Serialization.OVXML.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Utils/TempFolder.h"

using namespace Orvel;

namespace {

ORVEL_ENUM(TOvKind, okPlain, okFancy, okOther)

// A stored class with a property of each kind the format treats differently.
class TOvSample : public TSerializableObject {
  ORVEL_CLASS(TOvSample, TSerializableObject)
public:
  // Hidden starts as "ctor" so that a test can tell the constructor's value from one that was
  // read; IsHiddenStored compares with the same text and must change with it.
  std::string Name, Note, Secret, Script, Hidden = "ctor";
  int Count = 0, Forced = 0, Plain = 7;
  uint32_t Unsigned = 0;
  bool Flag = false;
  double Ratio = 0;
  TOvKind Kind = okPlain;
  TStringList Lines;
  std::vector<std::shared_ptr<ISerializable>> Children;
  // Loaded records how often it ran and which states were set at that moment, which lets tests
  // check that it runs once and while the object still counts as being read.
  int LoadedCalls = 0;
  TObjectStates StatesWhenLoaded;

  bool IsHiddenStored() const { return Hidden != "ctor"; }
  // Writing takes the children from here, and reading hands them back through AddChildObject in
  // document order, so the vector keeps its order over a round trip.
  void GetChildren(const TSerializeChildProc& proc) override {
    for (const auto& c : Children) proc(c);
  }
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override { Children.push_back(child); }
  void Loaded() override {
    ++LoadedCalls;
    StatesWhenLoaded = GetObjectStates();
  }
};

// The registered names are what the XML carries. "note" is in lower case on purpose, to show that
// the name is written as registered and sorted without regard to case.
ORVEL_DEFINE_CLASS(TOvSample, b) {
  b.ClassAttr<SerializeAsAttribute>("test.ovsample");
  b.Prop("Name", &TOvSample::Name);
  b.Prop("note", &TOvSample::Note);
  b.Prop("Secret", &TOvSample::Secret).Attr<SerializeEncryptedAttribute>("");
  b.Script("Script", &TOvSample::Script);
  b.Prop("Hidden", &TOvSample::Hidden).Stored(&TOvSample::IsHiddenStored);
  b.Prop("Count", &TOvSample::Count).Default(0);
  // Has the same default as Count, but the forced attribute has it written even at 0; the pair
  // shows the difference.
  b.Prop("Forced", &TOvSample::Forced).Default(0).Attr<SerializeIfForced>();
  // Has no default, so it is written even when it still holds the constructor's 7.
  b.Prop("Plain", &TOvSample::Plain);
  b.Prop("Unsigned", &TOvSample::Unsigned);
  b.Prop("Flag", &TOvSample::Flag).Default(false);
  b.Prop("Ratio", &TOvSample::Ratio);
  b.Prop("Kind", &TOvSample::Kind).Default(okPlain);
  b.Strings("Lines", &TOvSample::Lines);
}

// An object that keeps part of its values in a store of its own.
class TOvCustom : public TSerializableObject, public ICustomPropertyObject {
  ORVEL_CLASS(TOvCustom, TSerializableObject)
public:
  // Values and Types run in parallel, and WriteProperties takes the type at the index of the
  // value. Add fills both, while UpdateProperty, which reading calls, fills Values alone, so only
  // objects built with Add may be written.
  std::vector<std::pair<std::string, std::string>> Values;
  std::vector<std::pair<std::string, TCustomPropType>> Types;
  void UpdateProperty(const std::string& name, const std::string& value) override { Values.emplace_back(name, value); }
  // Accepts any name, so no stored custom property is turned away for being unknown.
  bool HasProperty(const std::string&) override { return true; }
  void WriteProperties(ICustomPropertyWriter& writer) override {
    for (size_t i = 0; i < Values.size(); ++i) writer.WriteProperty(Values[i].first, Types[i].second, Values[i].second);
  }
  void Add(const std::string& name, TCustomPropType type, const std::string& value) {
    Values.emplace_back(name, value);
    Types.emplace_back(name, type);
  }
};

ORVEL_DEFINE_CLASS(TOvCustom, b) { b.ClassAttr<SerializeAsAttribute>("test.ovcustom"); }

class OVXMLFormatTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Serialization::OVXML::RegisterClasses();
    TSerializationRegistry::RegisterClasses({&TOvSample::StaticClassInfo(), &TOvCustom::StaticClassInfo()});
    // Lets text that names TOvFormerSample create a TOvSample.
    TSerializationRegistry::RegisterClassAlias(&TOvSample::StaticClassInfo(), "TOvFormerSample");
  }
  // The handler is shared by all tests, and one test installs a lambda that refers to its own
  // local variable; left in place, it would outlive that variable.
  void TearDown() override { ClassNotFoundProc() = nullptr; }

  // A fixed ID keeps the written text predictable, so that tests can compare it literally.
  static std::shared_ptr<TOvSample> NewSample(const std::string& id = "S1") {
    auto s = MakeObject<TOvSample>();
    s->SetObjectID(id);
    return s;
  }

  // Uses EXPECT because the ASSERT macros return without a value and so do not compile in a
  // function that returns one.
  static std::string Xml(const std::shared_ptr<ISerializable>& obj) {
    TOVXMLWriter writer;
    EXPECT_TRUE(writer.WriteRootObject(obj));
    return writer.SaveAsXMLString();
  }

  // Reads the first object of the text, failing the test when the text does not load.
  static std::shared_ptr<ISerializable> Read(const std::string& xml, const std::shared_ptr<ISerializable>& target = nullptr) {
    TOVXMLReader reader;
    EXPECT_TRUE(reader.LoadFromXMLString(xml)) << reader.GetErrorString();
    std::shared_ptr<ISerializable> obj;
    // Without a target the reader creates the object itself. The result stays null when the first
    // element cannot be read as an object, and callers test for that.
    reader.ReadRootObject(target, nullptr, obj);
    return obj;
  }

  // Wraps the given elements in one TOvSample with the ID "R", so a test spells out only the
  // properties it is about. Gives null when no such object comes back.
  static std::shared_ptr<TOvSample> ReadSample(const std::string& objectBody) {
    return std::dynamic_pointer_cast<TOvSample>(
        Read("<OVXML><Object Class=\"TOvSample\" XMLID=\"R\">" + objectBody + "</Object></OVXML>"));
  }
};

TEST_F(OVXMLFormatTest, WritesTheDocumentLayoutOfTheFormat) {
  auto s = NewSample();
  s->Name = "ab";
  s->Note = "a b";
  s->Flag = true;
  s->Plain = 7;
  s->Lines.Add("x");
  auto child = NewSample("C1");
  child->Count = 3;
  s->Children.push_back(child);
  // Properties come in alphabetical order without regard to case, not in the order of
  // registration: "note" stands between "Name" and "Plain". Child objects follow the properties of
  // their parent. Kind, Hidden and the empty strings are missing because they hold their defaults
  // or nothing, and Count appears only in the child, where it is 3.
  EXPECT_EQ(Xml(s),
            "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
            "<OVXML><Object Class=\"TOvSample\" XMLID=\"S1\">"
            "<Property name=\"Flag\" type=\"Boolean\">true</Property>"
            "<Property name=\"Forced\" type=\"Integer\">0</Property>"
            "<Property name=\"Lines\" type=\"TStrings\"><![CDATA[x\r\n]]></Property>"
            "<Property MultiValue=\"0\" name=\"Name\" type=\"string\">ab</Property>"
            "<Property MultiValue=\"1\" name=\"note\" type=\"string\"><![CDATA[a b]]></Property>"
            "<Property name=\"Plain\" type=\"Integer\">7</Property>"
            "<Property name=\"Ratio\" type=\"Double\">0</Property>"
            "<Property name=\"Unsigned\" type=\"Cardinal\">0</Property>"
            "<Object Class=\"TOvSample\" XMLID=\"C1\">"
            "<Property name=\"Count\" type=\"Integer\">3</Property>"
            "<Property name=\"Forced\" type=\"Integer\">0</Property>"
            "<Property name=\"Plain\" type=\"Integer\">7</Property>"
            "<Property name=\"Ratio\" type=\"Double\">0</Property>"
            "<Property name=\"Unsigned\" type=\"Cardinal\">0</Property>"
            "</Object></Object></OVXML>\r\n");
}

TEST_F(OVXMLFormatTest, StringValuesChooseTextOrCDataAndAreEscapedOnce) {
  struct Case {
    std::string value, element;
  } cases[] = {
      {"ab", "<Property MultiValue=\"0\" name=\"Name\" type=\"string\">ab</Property>"},
      {"a b", "<Property MultiValue=\"1\" name=\"Name\" type=\"string\"><![CDATA[a b]]></Property>"},
      {"a\tb", "<Property MultiValue=\"1\" name=\"Name\" type=\"string\"><![CDATA[a\tb]]></Property>"},
      {"a\r\nb", "<Property MultiValue=\"1\" name=\"Name\" type=\"string\"><![CDATA[a\r\nb]]></Property>"},
      {"a&b", "<Property MultiValue=\"0\" name=\"Name\" type=\"string\">a&amp;amp;b</Property>"},
      {"<x>", "<Property MultiValue=\"0\" name=\"Name\" type=\"string\">&amp;lt;x&amp;gt;</Property>"},
      {"a ]]> b", "<Property MultiValue=\"1\" name=\"Name\" type=\"string\"><![CDATA[a ]]&gt; b]]></Property>"},
  };
  for (const auto& c : cases) {
    auto s = NewSample();
    s->Name = c.value;
    const std::string xml = Xml(s);
    EXPECT_NE(xml.find(c.element), std::string::npos) << xml;
    // Reading back proves that both layers of escaping are undone, and undone only once.
    auto back = std::dynamic_pointer_cast<TOvSample>(Read(xml));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name, c.value);
  }
}

TEST_F(OVXMLFormatTest, DefaultsAndEmptyValuesAreLeftOutUnlessForced) {
  auto s = NewSample();
  const std::string xml = Xml(s);
  // The names are searched for with their quotes, so that only a whole attribute value matches.
  for (const char* absent : {"\"Name\"", "\"Lines\"", "\"Count\"", "\"Flag\"", "\"Kind\"", "\"Hidden\""})
    EXPECT_EQ(xml.find(absent), std::string::npos) << absent;
  // A forced property is written at its default; a property without a default always is.
  EXPECT_NE(xml.find("<Property name=\"Forced\" type=\"Integer\">0</Property>"), std::string::npos);
  EXPECT_NE(xml.find("<Property name=\"Plain\" type=\"Integer\">7</Property>"), std::string::npos);
  s->Flag = false;
  s->Hidden = "shown";
  EXPECT_NE(Xml(s).find("name=\"Hidden\""), std::string::npos);

  // On reading, what was left out keeps the constructor's value.
  auto back = ReadSample("<Property MultiValue=\"0\" name=\"Name\" type=\"string\">n</Property>");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Hidden, "ctor");
  EXPECT_EQ(back->Plain, 7);
}

TEST_F(OVXMLFormatTest, AFileRoundTripKeepsEveryValueChildrenIDsAndStringLists) {
  KWTest::TTempFolder dir;
  auto s = NewSample();
  s->Name = "name";
  s->Note = "two\r\nlines & <more>";
  s->Script = "var a = 1;\r\nif (a < 2) {}";
  s->Count = -5;
  // Lies above 2147483647, the largest signed 32-bit value, so it survives only if it is handled
  // as unsigned throughout.
  s->Unsigned = 4000000000u;
  s->Flag = true;
  s->Ratio = 2.5;
  s->Kind = okFancy;
  // These lines hold what the escaping could damage: an entity that must not turn into "<", the
  // end mark of a CDATA section, and markup with quotes.
  s->Lines.Add("&lt; stays as typed");
  s->Lines.Add("a ]]> b");
  s->Lines.Add("<tag attr=\"q\">");
  auto custom = MakeObject<TOvCustom>();
  custom->SetObjectID("C2");
  custom->Add("Single", ptString, "one");
  custom->Add("Many", ptStrings, "l1\r\nl2");
  custom->Add("Number", ptInteger, "42");
  custom->Add("Empty", ptString, "");
  s->Children.push_back(NewSample("C1"));
  s->Children.push_back(custom);

  TOVXMLWriter writer;
  ASSERT_TRUE(writer.WriteRootObject(s));
  // Set after the object is written and before the save, so the layout added for readers must not
  // leak into the values compared below.
  writer.SetPrettyFormat(true);
  const std::string file = dir / "sample.ovxml";
  ASSERT_TRUE(writer.SaveFile(file));
  EXPECT_EQ(writer.GetFileName(), file);

  TOVXMLReader reader;
  ASSERT_TRUE(reader.LoadFile(file)) << reader.GetErrorString();
  std::shared_ptr<ISerializable> obj;
  reader.ReadRootObject(nullptr, nullptr, obj);
  auto back = std::dynamic_pointer_cast<TOvSample>(obj);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetObjectID(), "S1");
  EXPECT_EQ(back->Name, "name");
  EXPECT_EQ(back->Note, s->Note);
  EXPECT_EQ(back->Script, s->Script);
  EXPECT_EQ(back->Count, -5);
  EXPECT_EQ(back->Unsigned, 4000000000u);
  EXPECT_TRUE(back->Flag);
  EXPECT_EQ(back->Ratio, 2.5);
  EXPECT_EQ(back->Kind, okFancy);
  EXPECT_EQ(back->Lines.Text(), s->Lines.Text());
  EXPECT_EQ(back->LoadedCalls, 1);
  // Loaded runs while osReading is still set; the next line checks that the state is gone once the
  // read is over.
  EXPECT_EQ(back->StatesWhenLoaded, TObjectStates({osReading}));
  EXPECT_TRUE(back->GetObjectStates().IsEmpty());
  ASSERT_EQ(back->Children.size(), 2u);
  EXPECT_EQ(back->Children[0]->GetObjectID(), "C1");
  // Children name the object that was read first as their root, not themselves.
  EXPECT_EQ(back->Children[0]->GetRootObject(), obj);
  auto customBack = std::dynamic_pointer_cast<TOvCustom>(back->Children[1]);
  ASSERT_NE(customBack, nullptr);
  using P = std::pair<std::string, std::string>;
  // The empty custom value comes back too, whereas an empty string property is left out of the
  // text.
  EXPECT_EQ(customBack->Values,
            (std::vector<P>{{"Single", "one"}, {"Many", "l1\r\nl2"}, {"Number", "42"}, {"Empty", ""}}));
}

TEST_F(OVXMLFormatTest, CustomPropertiesChooseTextOrCData) {
  auto c = MakeObject<TOvCustom>();
  c->SetObjectID("C");
  c->Add("a", ptString, "one");
  c->Add("b", ptStrings, "l1\r\nl2");
  c->Add("c", ptString, "");
  // A custom property that is not a string type has no MultiValue attribute, and its value is
  // written as given, with the capital T.
  c->Add("d", ptBoolean, "True");
  const std::string xml = Xml(c);
  EXPECT_NE(xml.find("<CustomProperty name=\"a\" type=\"ptString\" MultiValue=\"0\">one</CustomProperty>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<CustomProperty name=\"b\" type=\"ptStrings\" MultiValue=\"1\"><![CDATA[l1\r\nl2]]></CustomProperty>"),
            std::string::npos);
  // Stops before the end of the tag, so the check holds whichever way an empty element is closed.
  EXPECT_NE(xml.find("name=\"c\" type=\"ptString\" MultiValue=\"0\""), std::string::npos);
  EXPECT_NE(xml.find("<CustomProperty name=\"d\" type=\"ptBoolean\">True</CustomProperty>"), std::string::npos);
}

TEST_F(OVXMLFormatTest, EncryptedPropertiesAreEncryptedOnlyWhenTheWriterIsGivenAnEncryptor) {
  auto s = NewSample();
  s->Secret = "hunter2";
  EXPECT_NE(Xml(s).find(">hunter2<"), std::string::npos);

  TOVXMLWriter writer;
  // The encryptor has to be set before the object is written, since the values are turned into
  // text at that point.
  writer.SetPropertyEncryptor(PropertyEncryptor(static_cast<int>(TCryptoAlgorithm::Blowfish)));
  ASSERT_TRUE(writer.WriteRootObject(s));
  const std::string xml = writer.SaveAsXMLString();
  EXPECT_EQ(xml.find("hunter2"), std::string::npos);
  auto back = std::dynamic_pointer_cast<TOvSample>(Read(xml));
  ASSERT_NE(back, nullptr);
  // The reader was given no decryptor, so Secret comes back still encrypted and is decrypted here
  // by hand.
  EXPECT_EQ(PropertyDecryptor(static_cast<int>(TCryptoAlgorithm::Blowfish))(back->Secret, ""), "hunter2");
}

TEST_F(OVXMLFormatTest, StoredTypesAreReconciledWithCurrentTypes) {
  struct Case {
    std::string stored, current;
    bool compatible;
  } cases[] = {
      {"string", "string", true},         {"WideString", "string", true},   {"AnsiString", "UnicodeString", true},
      {"TStrings", "string", true},       {"TScriptProperty", "string", true}, {"Integer", "Cardinal", true},
      {"Int64", "Integer", true},         {"TBuildVariableType", "Integer", true}, {"WordBool", "Boolean", true},
      {"Boolean", "Integer", false},      {"TBuildVariableType", "Cardinal", false}, {"TOldKind", "TOvKind", false},
      {"integer", "Integer", true},
  };
  for (const auto& c : cases) EXPECT_EQ(OVXMLTypesCompatible(c.stored, c.current), c.compatible) << c.stored << " " << c.current;
}

TEST_F(OVXMLFormatTest, ReadingFollowsTheStoredTypeAndItsElementForm) {
  // Turns the old value "Fancy" into "okFancy" and passes other values on unchanged. Nothing
  // removes the conversion afterwards, which is why the next test uses a different type name.
  TSerializationRegistry::RegisterTypeConversion("TOldKind", "TOvKind",
                                                 [](const std::string& v) { return v == "Fancy" ? "okFancy" : v; });
  // Each element is a case of its own. Script is decoded twice, from "&amp;amp;" by the XML parser
  // to "&amp;" and then by the reader to "&". The note and the lines hold plain text where a CDATA
  // section is expected, so both stay empty. Unknown names, unknown elements and comments are
  // passed over without an error.
  auto s = ReadSample(
      "<Property name=\"Name\" type=\"WideString\">wide</Property>"
      "<Property MultiValue=\"1\" name=\"note\" type=\"string\">a text node where a section belongs</Property>"
      "<Property name=\"Script\" type=\"TScriptProperty\">x &amp;amp; y</Property>"
      "<Property name=\"Unsigned\" type=\"Integer\">12</Property>"
      "<Property name=\"Plain\" type=\"TBuildVariableType\">3</Property>"
      "<Property name=\"Kind\" type=\"TOldKind\">Fancy</Property>"
      "<Property name=\"Count\" type=\"Boolean\">true</Property>"
      "<property name=\"Hidden\" type=\"string\">lower-case element</property>"
      "<Property name=\"NoSuchThing\" type=\"string\">x</Property>"
      "<Property name=\"lines\" type=\"TStrings\">not a section</Property>"
      "<!-- a comment --><Unknown/>");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Name, "wide");
  EXPECT_EQ(s->Note, "");
  EXPECT_EQ(s->Script, "x & y");
  EXPECT_EQ(s->Unsigned, 12u);
  EXPECT_EQ(s->Plain, 3);
  EXPECT_EQ(s->Kind, okFancy);
  EXPECT_EQ(s->Count, 0);       // Boolean is no Integer: skipped
  EXPECT_EQ(s->Hidden, "ctor"); // element names count their case
  EXPECT_EQ(s->Lines.Count(), 0);
  EXPECT_EQ(s->GetObjectID(), "R");

  // The XML parser leaves entities inside a CDATA section alone, so the "<" in both results is the
  // reader's own work. The single line feed in the list also becomes a CR LF pair, and the last
  // line gains one.
  auto script = ReadSample("<Property name=\"Script\" type=\"TScriptProperty\"><![CDATA[in &lt; section]]></Property>"
                           "<Property name=\"Lines\" type=\"TStrings\"><![CDATA[a &lt; b\nc]]></Property>");
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->Script, "in < section");
  EXPECT_EQ(script->Lines.Text(), "a < b\r\nc\r\n"); // lists of old files were stored unescaped
}

TEST_F(OVXMLFormatTest, AStoredEnumerationTypeWithoutAConversionIsSkipped) {
  // okOther is a valid name of the current type, yet the value is dropped because the stored type
  // is neither the same nor convertible.
  auto s = ReadSample("<Property name=\"Kind\" type=\"TUnconvertedKind\">okOther</Property>");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Kind, okPlain);
}

TEST_F(OVXMLFormatTest, AValueTheSetterRejectsEndsTheRead) {
  // A type that does not fit is skipped quietly, but a value that cannot be converted to a fitting
  // type raises and ends the whole read.
  EXPECT_THROW(ReadSample("<Property name=\"Ratio\" type=\"Double\">not a number</Property>"), Exception);
}

TEST_F(OVXMLFormatTest, ATargetIsReadOnlyWhenItsClassMatches) {
  const std::string xml =
      "<OVXML><Object Class=\"TOvSample\" XMLID=\"T\"><Property MultiValue=\"0\" name=\"Name\" type=\"string\">n</Property>"
      "</Object></OVXML>";
  auto target = NewSample("before");
  // The target itself is returned, with its name and even its ID replaced by the stored ones.
  EXPECT_EQ(Read(xml, target), target);
  EXPECT_EQ(target->Name, "n");
  EXPECT_EQ(target->GetObjectID(), "T");

  auto other = MakeObject<TOvCustom>();
  other->SetObjectID("untouched");
  // A class mismatch gives null and no new object in its place; the ID is checked to show that the
  // target was not partly filled.
  EXPECT_EQ(Read(xml, other), nullptr);
  EXPECT_EQ(other->GetObjectID(), "untouched");
}

TEST_F(OVXMLFormatTest, RootObjectsThatCannotBeReadGiveNothing) {
  // All four texts are well-formed and load, so the null comes from ReadRootObject: there is no
  // child, the element has another name, the class is unknown, or text comes first.
  for (const char* xml : {"<OVXML/>", "<OVXML><Other Class=\"TOvSample\"/></OVXML>",
                          "<OVXML><Object Class=\"TNotRegistered\"/></OVXML>", "<OVXML>text first</OVXML>"})
    EXPECT_EQ(Read(xml), nullptr) << xml;
  // A former class name finds the current class.
  EXPECT_NE(std::dynamic_pointer_cast<TOvSample>(Read("<OVXML><Object Class=\"TOvFormerSample\"/></OVXML>")), nullptr);
}

TEST_F(OVXMLFormatTest, AnUnregisteredClassIsSkippedOrRaisesAsTheHostAsks) {
  const std::string xml =
      "<OVXML><Object Class=\"TOvSample\"><Object Class=\"TGone\"><Object Class=\"TOvSample\"/></Object>"
      "<Object Class=\"TOvSample\" XMLID=\"kept\"/></Object></OVXML>";
  // With no handler installed, an unknown class is passed over. The TOvSample nested in TGone is
  // not lifted to the parent, so only "kept" remains.
  auto s = std::dynamic_pointer_cast<TOvSample>(Read(xml));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Children.size(), 1u); // the unknown element is skipped with everything inside it
  EXPECT_EQ(s->Children[0]->GetObjectID(), "kept");

  std::string asked;
  // The handler receives the missing name and decides through the flag whether the read raises.
  ClassNotFoundProc() = [&](const std::string& name, bool& raise) {
    asked = name;
    raise = true;
  };
  // A try block instead of EXPECT_THROW, because the class name and the message of the exception
  // are checked as well.
  try {
    Read(xml);
    ADD_FAILURE() << "no exception";
  } catch (const ESerializableClassNotFound& e) {
    EXPECT_EQ(asked, "TGone");
    EXPECT_EQ(e.ClassTypeName(), "TGone");
    EXPECT_STREQ(e.what(), "class : TGone not registered");
  }
}

TEST_F(OVXMLFormatTest, FailedLoadsExplainWhereTheTextBroke) {
  TOVXMLReader reader;
  // The closing tag on the third line meets an Object that is still open, hence "Line : 3"; the
  // position within the line is left unchecked.
  EXPECT_FALSE(reader.LoadFromXMLString("<OVXML>\n  <Object Class=\"a\">\n</OVXML>"));
  const std::string e = reader.GetErrorString();
  EXPECT_NE(e.find("\r\nLine : 3\r\nChar : "), std::string::npos) << e;

  std::istringstream stream("not xml");
  EXPECT_FALSE(reader.LoadFromStream(stream));
  EXPECT_NE(reader.GetErrorString().find("Line : 1"), std::string::npos);

  EXPECT_FALSE(reader.LoadFile("/nonexistent/folder/file.kwp7"));
  EXPECT_FALSE(reader.GetErrorString().empty());
  // The reader takes on the file name even when loading fails.
  EXPECT_EQ(reader.GetFileName(), "/nonexistent/folder/file.kwp7");

  std::istringstream good("<OVXML/>");
  // From this position only "XML/>" would be left, which does not parse, so success shows that the
  // reader goes back to the start. The empty error text then shows that a good load clears the
  // earlier failure.
  good.seekg(3);
  EXPECT_TRUE(reader.LoadFromStream(good)); // from the stream's start
  EXPECT_EQ(reader.GetErrorString(), "");
}

TEST_F(OVXMLFormatTest, ReadObjectWalksTheTopLevelObjectsInOrder) {
  const std::string xml =
      "<OVXML><Object Class=\"TOvSample\" XMLID=\"1\"/><Object Class=\"TOvCustom\" XMLID=\"2\"/><Skip/>"
      "<Object Class=\"TOvSample\" XMLID=\"3\"/></OVXML>";
  TOVXMLReader reader;
  ASSERT_TRUE(reader.LoadFromXMLString(xml));
  std::shared_ptr<ISerializable> obj;
  reader.ReadObject(nullptr, nullptr, obj); // nothing read yet and no element to start from
  EXPECT_EQ(obj, nullptr);
  reader.ReadRootObject(nullptr, nullptr, obj);
  // The dash marks a call that gave no object. Skip uses up one call and yields null without
  // ending the walk, so the sequence is 1, 2, nothing, 3; the call after the last element also
  // gives null. A null result alone therefore does not mean the end.
  std::vector<std::string> ids{obj ? obj->GetObjectID() : "-"};
  for (int i = 0; i < 3; ++i) {
    reader.ReadObject(nullptr, nullptr, obj);
    ids.push_back(obj ? obj->GetObjectID() : "-");
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "-", "3"}));
  reader.ReadObject(nullptr, nullptr, obj);
  EXPECT_EQ(obj, nullptr);
}

TEST_F(OVXMLFormatTest, AReaderOnAnElementNeedsAChild) {
  auto doc = CoFreeThreadedDOMDocument60::Create();
  auto empty = doc->createElement("Namespaces");
  doc->appendChild(empty);
  try {
    TOVXMLReader reader(doc, empty);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TOVXMLReader.Create - AParentElement has zero child nodes!");
  }
}

TEST_F(OVXMLFormatTest, AWriterOnAnElementAppendsUnderIt) {
  auto first = NewSample("A");
  TOVXMLWriter writer;
  ASSERT_TRUE(writer.WriteRootObject(first));
  // Both writers share one document: the second starts at the root element, so B lands beside A
  // and not inside it. The reader then finds them in that order.
  TOVXMLWriter more(writer.GetXMLDocument(), writer.GetXMLDocument()->documentElement());
  more.WriteObject(NewSample("B"));
  TOVXMLReader reader;
  ASSERT_TRUE(reader.LoadFromXMLDoc(writer.GetXMLDocument()));
  std::shared_ptr<ISerializable> a, b;
  reader.ReadRootObject(nullptr, nullptr, a);
  reader.ReadObject(nullptr, nullptr, b);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetObjectID() + b->GetObjectID(), "AB");
}

TEST_F(OVXMLFormatTest, WritingGivesAnObjectWithoutIDANewOneThatItKeeps) {
  auto s = NewSample("");
  // The ID is created during the write and must be set on the object as well, or later writes
  // could not refer to the same one.
  const std::string xml = Xml(s);
  ASSERT_EQ(s->GetObjectID().size(), 38u);
  EXPECT_NE(xml.find("XMLID=\"" + s->GetObjectID() + "\""), std::string::npos);
  EXPECT_FALSE(TOVXMLWriter().WriteRootObject(nullptr));
}

TEST_F(OVXMLFormatTest, SavingFailsCleanly) {
  KWTest::TTempFolder dir;
  TOVXMLWriter empty;
  EXPECT_FALSE(empty.SaveFile(dir / "x.ovxml"));
  // A writer that has written no object reports failure, or an empty text, in each of the three
  // ways to save.
  EXPECT_EQ(empty.SaveAsXMLString(), "");
  std::ostringstream out;
  EXPECT_FALSE(empty.SaveToStream(out));

  TOVXMLWriter writer;
  ASSERT_TRUE(writer.WriteRootObject(NewSample()));
  // The folder does not exist, and saving must neither succeed nor create it.
  EXPECT_FALSE(writer.SaveFile(dir / "missing/x.ovxml"));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  ASSERT_TRUE(writer.SaveToStream(out));
  // The same stream was passed to the failed save above, so finding the mark at its very start
  // also shows that the failure wrote nothing.
  EXPECT_EQ(out.str().substr(0, 2), "\xFF\xFE"); // the declaration's UTF-16, with its mark
}

TEST_F(OVXMLFormatTest, CopyIsADeepCopyWithTheSameIDsAndExactValues) {
  auto root = NewSample("root");
  auto s = NewSample("S");
  // A bare line feed has to survive as it is, without becoming a CR LF pair.
  s->Name = "line1\nline2";
  s->Lines.Add("&lt;kept&gt;");
  s->Lines.Add("]]>");
  s->Secret = "plain";
  s->Forced = 0;
  s->Kind = okOther;
  s->Children.push_back(NewSample("K1"));
  s->Children.push_back(NewSample("K2"));

  auto copyObj = CopyOVXMLObject(s, root);
  auto copy = std::dynamic_pointer_cast<TOvSample>(copyObj);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, s);
  EXPECT_EQ(copy->GetObjectID(), "S");
  // The given root applies to the copy and to its children alike, although the copy is not added
  // to that root's Children.
  EXPECT_EQ(copy->GetRootObject(), root);
  EXPECT_EQ(copy->Name, "line1\nline2");
  EXPECT_EQ(copy->Lines.Text(), s->Lines.Text());
  EXPECT_EQ(copy->Secret, "plain");
  EXPECT_EQ(copy->Kind, okOther);
  EXPECT_EQ(copy->LoadedCalls, 1);
  ASSERT_EQ(copy->Children.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // Other objects with the same IDs: the children are copied too, not shared with the source.
    EXPECT_NE(copy->Children[i], s->Children[i]);
    EXPECT_EQ(copy->Children[i]->GetObjectID(), s->Children[i]->GetObjectID());
    EXPECT_EQ(copy->Children[i]->GetRootObject(), root);
  }
  // Without a root the copy is the root of its children.
  auto alone = CopyOVXMLObject(s, nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<TOvSample>(alone)->Children[0]->GetRootObject(), alone);
}

} // namespace
