/*
 * Checks how published properties turn into text and back, and how the registry, writers and
 * readers build on that. The sample classes declare their properties in tables; the tests then
 * work on them by name, register the classes under stored names, write object trees into a
 * recording sink and create children from stored names. The registry, the format settings, the
 * class-not-found hook and the file encoding are shared by the whole process. Tests therefore
 * register the classes they look up and put changed settings back.
 */
#include <gtest/gtest.h>

#include "Core/Orvel.Core.Attributes.h"
#include "Core/Orvel.Core.Types.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"

using namespace Orvel;

namespace {

ORVEL_ENUM(TColour, clRed, clGreen, clBlue)
using TColours = TSet<TColour>;

// A class with a property of every kind.
class TSample : public TSerializableObject {
  ORVEL_CLASS(TSample, TSerializableObject)
public:
  // The starting values matter to the writer test: Count, Flag and Colour begin equal to their
  // declared defaults, while Big, Ratio and When have no declared default and are written even
  // when they are 0.
  int Count = 0;
  int64_t Big = 0;
  bool Flag = false;
  double Ratio = 0;
  double When = 0;
  std::string Text;
  std::string Script;
  std::string Secret;
  TColour Colour = clRed;
  TColours Colours;
  char Letter = 'a';
  TStringList Lines;
  Variant Any;
  // Published below through a getter alone, so the property can be read as text but is left out
  // when an object is stored.
  std::string ReadOnlyValue = "fixed";
  const std::string& GetReadOnly() const { return ReadOnlyValue; }
  // Decides at write time whether Text is stored; the value "hidden" suppresses it.
  bool IsTextStored() const { return Text != "hidden"; }
};

// The names given here, not the C++ field names, are what lookups and stored text use. "big" is in
// lower case on purpose for the sorting test. A value equal to its Default is skipped by the
// writer, and the attribute on Secret sends its text through the encryption callback on writing
// and the decryption callback on reading.
ORVEL_DEFINE_CLASS(TSample, b) {
  b.ClassAttr<SerializeAsAttribute>("test.sample");
  b.ClassAttr<SerializeAsAliasAttribute>("test.oldsample");
  b.ClassAttr<SerializeClassAliasAttribute>("TOldSample");
  b.Prop("Count", &TSample::Count).Default(0);
  b.Prop("big", &TSample::Big);
  b.Prop("Flag", &TSample::Flag).Default(false);
  b.Prop("Ratio", &TSample::Ratio);
  b.DateTime("When", &TSample::When);
  b.Prop("Text", &TSample::Text).Stored(&TSample::IsTextStored);
  b.Script("Script", &TSample::Script);
  b.Prop("Secret", &TSample::Secret).Attr<SerializeEncryptedAttribute>("");
  b.Prop("Colour", &TSample::Colour).Default(clRed);
  b.Prop("Colours", &TSample::Colours);
  b.Char("Letter", &TSample::Letter);
  b.Strings("Lines", &TSample::Lines);
  b.Prop("Any", &TSample::Any);
  b.Prop("ReadOnly", &TSample::GetReadOnly);
}

// Shares the stored name of TSample but has properties of its own.
class TOtherSample : public TSerializableObject {
  ORVEL_CLASS(TOtherSample, TSerializableObject)
public:
  std::string Other = "x";
};
ORVEL_DEFINE_CLASS(TOtherSample, b) { b.Prop("Other", &TOtherSample::Other); }

// One class, many stored names: each object reports its own.
class TNamedByObject : public TSerializableObject, public ISerializeAs {
  ORVEL_CLASS(TNamedByObject, TSerializableObject)
public:
  // Not a published property, so changing it alters the name an object is written under without
  // adding a line to the output.
  std::string StoredAs = "custom.a";
  std::string Value = "v";
  std::string GetSerializeAs() const override { return StoredAs; }
  // Children are not a property either: writing and ResetID reach them through GetChildren.
  std::vector<std::shared_ptr<ISerializable>> Children;
  void GetChildren(const TSerializeChildProc& proc) override {
    for (auto& c : Children) proc(c);
  }
};
ORVEL_DEFINE_CLASS(TNamedByObject, b) { b.Prop("Value", &TNamedByObject::Value); }

// Neither a name nor ISerializeAs: never registered.
class TNameless : public TSerializableObject {
  ORVEL_CLASS(TNameless, TSerializableObject)
};
ORVEL_DEFINE_CLASS(TNameless, b) { (void)b; }

class TDerivedSample : public TSample {
  ORVEL_CLASS(TDerivedSample, TSample)
public:
  int Extra = 0;
  // Starts at 5, and is published under the name Count, so a name lookup on this class reaches
  // this field and not TSample::Count.
  int OtherCount = 5;
};
ORVEL_DEFINE_CLASS(TDerivedSample, b) {
  b.Prop("extra", &TDerivedSample::Extra);
  b.Prop("Count", &TDerivedSample::OtherCount); // hides the ancestor's Count
}

std::vector<std::string> Names(const std::vector<const TPropInfo*>& props) {
  std::vector<std::string> out;
  for (auto* p : props) out.push_back(p->Name);
  return out;
}

// Turns each callback into one line of text, so a test can compare the exact order of calls for a
// whole object tree. It offers no custom property writer.
struct TRecordingSink : ISerializationSink {
  std::vector<std::string> Lines;
  void BeginObject(ISerializable&, const std::string& typeName) override { Lines.push_back("begin " + typeName); }
  void WriteProperty(ISerializable&, const TStoredProperty& p) override { Lines.push_back(p.Prop->Name + "=" + p.Text); }
  ICustomPropertyWriter* CustomPropertyWriter() override { return nullptr; }
  void EndObject(ISerializable&) override { Lines.push_back("end"); }
};

} // namespace

TEST(RttiTest, EveryKindReadsAsText) {
  auto s = MakeObject<TSample>();
  s->Count = -3;
  // 2 to the power 40 is 1099511627776, which does not fit in 32 bits, so a narrowing on the way
  // to text would show.
  s->Big = 1LL << 40;
  s->Flag = true;
  s->Ratio = 2.5;
  s->Text = "hello";
  s->Colour = clBlue;
  s->Colours = {clRed, clBlue};
  s->Letter = 'z';
  s->Lines.SetText("a\r\nb");
  s->Any = Variant(7);
  struct Case {
    const char* prop;
    const char* text;
  };
  // Two results are easy to misread: Lines gives empty text although it holds two lines, and a
  // name that does not exist gives empty text instead of an error.
  const Case cases[] = {{"Count", "-3"},     {"big", "1099511627776"}, {"Flag", "True"},      {"Ratio", "2.5"},
                        {"Text", "hello"},   {"Colour", "clBlue"},     {"Colours", "[clRed,clBlue]"}, {"Letter", "z"},
                        {"Any", "7"},        {"Lines", ""},            {"ReadOnly", "fixed"}, {"missing", ""}};
  for (const auto& c : cases) EXPECT_EQ(GetPropAsString(*s, c.prop), c.text) << c.prop;
  s->Colours = {};
  EXPECT_EQ(GetPropAsString(*s, "Colours"), "[]");

  // Floats use '.' whatever the user's separator.
  TFormatSettings saved = FormatSettings();
  // FormatSettings() hands out the shared settings, so the saved copy must be put back or later
  // tests would run with a comma as separator.
  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(GetPropAsString(*s, "Ratio"), "2.5");
  FormatSettings() = saved;
}

TEST(RttiTest, TextSetsEveryKindByTheRules) {
  auto s = MakeObject<TSample>();
  // Both starting values are needed: with false alone, setting the flag to false would look the
  // same as leaving it unchanged.
  for (bool start : {true, false}) {
    s->Flag = start;
    SetPropAsString(*s, "Flag", "yes");
    EXPECT_EQ(s->Flag, start) << "'yes' is not a Boolean";
  }
  SetPropAsString(*s, "Flag", "True");
  EXPECT_TRUE(s->Flag);
  s->Flag = false;
  SetPropAsString(*s, "Flag", "1");
  EXPECT_TRUE(s->Flag);

  SetPropAsString(*s, "Count", "12");
  EXPECT_EQ(s->Count, 12);
  // Text that is no number sets an integer to 0, here replacing the 12, whereas an unknown
  // enumeration name further down keeps the old value.
  SetPropAsString(*s, "Count", "twelve");
  EXPECT_EQ(s->Count, 0);
  SetPropAsString(*s, "Colour", "clgreen");
  EXPECT_EQ(s->Colour, clGreen);
  SetPropAsString(*s, "Colour", "clPurple");
  EXPECT_EQ(s->Colour, clGreen) << "an unknown name leaves the value";
  SetPropAsString(*s, "Colours", "[clGreen, clBlue]");
  EXPECT_EQ(s->Colours, (TColours{clGreen, clBlue}));
  // An unknown name leaves the whole set as it was; the set is not emptied first.
  SetPropAsString(*s, "Colours", "[clPurple]");
  EXPECT_EQ(s->Colours, (TColours{clGreen, clBlue}));
  SetPropAsString(*s, "Letter", "");
  EXPECT_EQ(s->Letter, '\0');
  // The final line break ends the second line and does not start a third.
  SetPropAsString(*s, "Lines", "x\r\ny\r\n");
  EXPECT_EQ(s->Lines.Count(), 2);
  SetPropAsString(*s, "Any", "text");
  EXPECT_EQ(s->Any.VarType(), varUString);
  SetPropAsString(*s, "big", "x");
  EXPECT_EQ(s->Big, 0);

  TFormatSettings saved = FormatSettings();
  FormatSettings().DecimalSeparator = ','; // a German user
  SetPropAsString(*s, "Ratio", "1.5");
  EXPECT_EQ(s->Ratio, 1.5);
  // Floats have two outcomes for unusual text: "INF" becomes 0, while "abc" throws, unlike the
  // integer properties, which take 0 for such text.
  SetPropAsString(*s, "Ratio", "INF");
  EXPECT_EQ(s->Ratio, 0);
  EXPECT_THROW(SetPropAsString(*s, "Ratio", "abc"), EConvertError);
  FormatSettings() = saved;

  // Enumeration aliases of older files map before the lookup.
  TSerializationRegistry::RegisterEnumValueAlias(EnumInfoOf<TColour>(), "clGreenish", "clGreen");
  // Colour is set to another value first, since it already held clGreen and the alias would
  // otherwise prove nothing. The alias itself stays in the registry for the rest of the process.
  s->Colour = clRed;
  SetPropAsString(*s, "Colour", "clGreenish");
  EXPECT_EQ(s->Colour, clGreen);
  // A name without an alias comes back unchanged, so callers can map each name without checking
  // first.
  EXPECT_EQ(TSerializationRegistry::GetEnumValueAlias(EnumInfoOf<TColour>(), "clBlue"), "clBlue");
}

TEST(RttiTest, PropertyListsAndValueText) {
  auto d = MakeObject<TDerivedSample>();
  // Unsorted, the inherited properties come first. The subclass's Count takes the place of the
  // ancestor's at the front, which leaves "extra" at the end although it is declared before Count.
  auto declared = GetPropertyList(*d, false);
  EXPECT_EQ(declared->Get(0), "Count");
  EXPECT_EQ(declared->Get(declared->Count() - 1), "extra");
  auto sorted = Names(GetPropInfoList(*d, true));
  EXPECT_EQ(sorted.front(), "Any");
  // A lower-case name sorts among the capitalised ones by its letters.
  auto big = std::find(sorted.begin(), sorted.end(), "big");
  // Ends the test before the iterator is used if the name is missing. A plain byte comparison
  // would put "big" after all capitalised names, not between "Any" and "Colour".
  ASSERT_NE(big, sorted.end());
  EXPECT_EQ(*(big + 1), "Colour");
  EXPECT_EQ(std::count(sorted.begin(), sorted.end(), "Count"), 1);
  SetPropAsString(*d, "Count", "9");
  EXPECT_EQ(d->OtherCount, 9) << "the subclass's Count hides the ancestor's";

  TValue empty;
  EXPECT_EQ(TValueUtils::ValueToString(empty), "");
  // Built by hand as a non-empty value of a kind that has no text form; it must throw, while an
  // empty value converts to an empty string.
  TValue method;
  method.Empty = false;
  method.Kind = TTypeKind::tkMethod;
  method.TypeName = "TNotifyEvent";
  EXPECT_THROW(TValueUtils::ValueToString(method), Exception);
}

TEST(AttributesTest, ExposureAndTypes) {
  ExposeMethodsAttribute a(true, true, false, "Run,Stop");
  EXPECT_TRUE(a.IsExcluded("Run"));
  EXPECT_TRUE(a.IsExcluded("Stop"));
  // "un" is no entry of the list, but it occurs inside "Run,Stop", and that is enough to be
  // excluded.
  EXPECT_TRUE(a.IsExcluded("un")) << "the substring test is kept";
  EXPECT_FALSE(a.IsExcluded("Walk"));
  EXPECT_EQ(TVariableTypeHelper::Name(btPassword), "Password");
  EXPECT_THROW(TVariableTypeHelper::Name(static_cast<TVariableType>(9)), Exception);
  EXPECT_EQ(EnumName(kw8), "kw8");
  EXPECT_EQ(cCurrentProjectFileVersion, kw8);
}

TEST(RegistryTest, NamesAliasesAndClasses) {
  // The order counts: TSample must come first to own "test.sample". TOtherSample asks for the same
  // name without an error, loses the lookup by stored name, and can still be found by its class
  // name. TNameless is passed over silently.
  TSerializationRegistry::RegisterClass(&TSample::StaticClassInfo());
  TSerializationRegistry::RegisterClass(&TOtherSample::StaticClassInfo(), "Test.Sample");
  TSerializationRegistry::RegisterClass(&TNameless::StaticClassInfo());
  TSerializationRegistry::RegisterClass(&TNamedByObject::StaticClassInfo());

  EXPECT_EQ(TSerializationRegistry::FindClass("TEST.SAMPLE"), &TSample::StaticClassInfo()) << "the first keeps the name";
  EXPECT_EQ(TSerializationRegistry::FindClass("test.OldSample"), &TSample::StaticClassInfo());
  EXPECT_EQ(TSerializationRegistry::FindClassByClassName("toldsample"), &TSample::StaticClassInfo());
  EXPECT_EQ(TSerializationRegistry::FindClassByClassName("TOTHERSAMPLE"), &TOtherSample::StaticClassInfo());
  EXPECT_EQ(TSerializationRegistry::FindSerializeName(&TOtherSample::StaticClassInfo()), "test.sample");
  EXPECT_EQ(TSerializationRegistry::FindClass("test.unknown"), nullptr);
  EXPECT_EQ(TSerializationRegistry::FindClassByClassName("TNameless"), nullptr);
  EXPECT_EQ(TSerializationRegistry::FindClass("tnameless"), nullptr);
  // With no name attribute, a class that implements ISerializeAs is registered under its class
  // name.
  EXPECT_EQ(TSerializationRegistry::FindClass("TNamedByObject"), &TNamedByObject::StaticClassInfo());

  // Each class keeps its own property list, whatever name it is stored under.
  auto other = MakeObject<TOtherSample>();
  EXPECT_EQ(Names(*GetObjectTypeInfo(*other).props), std::vector<std::string>{"Other"});
  EXPECT_EQ(GetObjectTypeInfo(*other).typeName, "test.sample");

  // A proxy may not take a name already in use and throws, unlike RegisterClass, which quietly
  // keeps the first owner.
  EXPECT_THROW(TSerializationRegistry::RegisterProxy(&TOtherSample::StaticClassInfo(), "test.sample", "1"), Exception);
  // A proxy name leads to an existing class and carries an ID, which FindClass hands back through
  // its second argument so that the caller knows which proxy was meant.
  TSerializationRegistry::RegisterProxy(&TOtherSample::StaticClassInfo(), "test.proxy", "{ID}");
  std::string id;
  EXPECT_EQ(TSerializationRegistry::FindClass("test.proxy", &id), &TOtherSample::StaticClassInfo());
  EXPECT_EQ(id, "{ID}");

  // Converters are found by the pair of type names, ignoring case; a pair that was not registered
  // gives an empty function, to be tested before it is called.
  TSerializationRegistry::RegisterTypeConversion("TOldType", "TNewType", [](const std::string& s) { return s + "!"; });
  ASSERT_TRUE(TSerializationRegistry::GetTypeConvertor("toldtype", "TNEWTYPE"));
  EXPECT_EQ(TSerializationRegistry::GetTypeConvertor("TOldType", "TNewType")("a"), "a!");
  EXPECT_FALSE(TSerializationRegistry::GetTypeConvertor("TOldType", "TOther"));
}

TEST(SerializationTest, WritersTakeStoredPropertiesAndEachObjectsOwnName) {
  auto s = MakeObject<TSample>();
  s->Text = "hidden"; // its stored condition is false
  s->Secret = "pw";
  s->Flag = true;
  s->Script = "Log('x')";
  auto stored = StoredProperties(*s, [](const std::string& t, const std::string&) { return "enc(" + t + ")"; });
  std::vector<std::string> got;
  for (auto& p : stored) got.push_back(p.Prop->Name + "=" + p.Text + (p.IsScript ? " [script]" : ""));
  // Count and Colour sit at their defaults, strings and lists are empty, variants never go,
  // read-only properties are not stored.
  EXPECT_EQ(got, (std::vector<std::string>{"big=0", "Colours=[]", "Flag=true", "Letter=a", "Ratio=0", "Script=Log('x') [script]",
                                           "Secret=enc(pw)", "When=0"}));

  // Registered here as well, so that the test also works when it is run alone.
  TSerializationRegistry::RegisterClass(&TNamedByObject::StaticClassInfo());
  auto parent = MakeObject<TNamedByObject>();
  auto child = MakeObject<TNamedByObject>();
  child->StoredAs = "custom.b";
  parent->Children.push_back(child);
  TRecordingSink sink;
  WriteObject(parent, sink, nullptr);
  // A child is written after its parent's properties and before the parent's end, so the two "end"
  // lines close the child first and then the parent.
  EXPECT_EQ(sink.Lines, (std::vector<std::string>{"begin custom.a", "Value=v", "begin custom.b", "Value=v", "end", "end"}));
  EXPECT_TRUE(parent->GetObjectStates().IsEmpty());

  auto nameless = MakeObject<TNameless>();
  EXPECT_THROW(WriteObject(nameless, sink, nullptr), Exception);
  EXPECT_TRUE(nameless->GetObjectStates().IsEmpty()) << "states go back also when writing fails";
}

TEST(SerializationTest, ReadersCreateChildrenByNameAndSetProperties) {
  TSerializationRegistry::RegisterClass(&TSample::StaticClassInfo());
  auto root = MakeObject<TSample>();
  // The lookup ignores case, and the new child takes over the root it is given. The last argument
  // is the error message, used if the class is missing and an exception is wanted.
  auto child = CreateStoredChild("TEST.SAMPLE", root, root, "", "class : x not registered");
  ASSERT_TRUE(child);
  EXPECT_EQ(child->GetRootObject(), std::static_pointer_cast<ISerializable>(root));
  auto* sample = dynamic_cast<TSample*>(child.get());
  ASSERT_NE(sample, nullptr);
  // Property names match without regard to case, and a plain property needs no decryption
  // callback. An unknown name is reported by a false result, so a reader can skip it and go on.
  EXPECT_TRUE(ReadStoredProperty(*sample, "COUNT", "4", nullptr));
  EXPECT_TRUE(ReadStoredProperty(*sample, "secret", "xyz", [](const std::string& t, const std::string&) { return "plain-" + t; }));
  EXPECT_FALSE(ReadStoredProperty(*sample, "NoSuchProperty", "1", nullptr));
  EXPECT_EQ(sample->Count, 4);
  EXPECT_EQ(sample->Secret, "plain-xyz");

  EXPECT_EQ(CreateStoredChild("test.missing", root, root, "", "class : test.missing not registered"), nullptr);
  // Without a handler a missing class gives a null child. A handler that sets raise turns the same
  // call into an exception carrying the requested name and the caller's message.
  ClassNotFoundProc() = [](const std::string&, bool& raise) { raise = true; };
  try {
    CreateStoredChild("test.missing", root, root, "", "class : test.missing not registered");
    FAIL();
  } catch (const ESerializableClassNotFound& e) {
    EXPECT_EQ(e.ClassTypeName(), "test.missing");
    EXPECT_EQ(e.Message(), "class : test.missing not registered");
  }
  // The hook is shared by the process; left in place, it would make later lookups of missing
  // classes throw.
  ClassNotFoundProc() = nullptr;
}

TEST(SerializationTest, IdsAndEncodingSetting) {
  auto parent = MakeObject<TNamedByObject>();
  auto child = MakeObject<TNamedByObject>();
  parent->Children.push_back(child);
  // The child's ID is read before the parent's, yet the parent's must be lower, so IDs follow the
  // order of creation and not of first use. This is a copy, and still holds the old ID after the
  // reset.
  std::string before = child->GetObjectID();
  EXPECT_EQ(before.size(), 38u);
  // Objects made one after another have increasing IDs: the archive's index on them grows at
  // its end as a build's actions log.
  EXPECT_LT(parent->GetObjectID(), before);
  // Resetting the parent renews its children too, parent first: the old child ID is below the new
  // parent ID, which is below the new child ID.
  parent->ResetID();
  EXPECT_NE(child->GetObjectID(), before);
  EXPECT_LT(before, parent->GetObjectID());
  EXPECT_LT(parent->GetObjectID(), child->GetObjectID());
  EXPECT_EQ(GetDefaultFileEncoding(), TDefaultFileEncoding::UTF16LE);
  // The setting is compared with regard to case: "utf-8" is not recognised and falls back to
  // UTF16LE.
  FileEncoding() = "utf-8";
  EXPECT_EQ(GetDefaultFileEncoding(), TDefaultFileEncoding::UTF16LE);
  FileEncoding() = "UTF-8";
  EXPECT_EQ(GetDefaultFileEncoding(), TDefaultFileEncoding::UTF8);
  // The encoding is shared as well, so it must not stay at UTF-8 for the tests that follow.
  FileEncoding() = "UTF-16";
}

TEST(SerializationTest, EncryptedPropertiesGoThroughTheProjectsAlgorithm) {
  auto s = MakeObject<TSample>();
  // The two escaped bytes are one non-ASCII letter in UTF-8, so the round trip also shows that
  // multi-byte text survives encryption.
  s->Secret = "p\xC3\xA4ss";
  auto stored = StoredProperties(*s, PropertyEncryptor(1 /* AES256 */));
  auto it = std::find_if(stored.begin(), stored.end(), [](const TStoredProperty& p) { return p.Prop->Name == "Secret"; });
  ASSERT_NE(it, stored.end());
  EXPECT_EQ(it->Text.find("p\xC3\xA4ss"), std::string::npos) << "never in clear";
  auto back = MakeObject<TSample>();
  ASSERT_TRUE(ReadStoredProperty(*back, "Secret", it->Text, PropertyDecryptor(1)));
  EXPECT_EQ(back->Secret, "p\xC3\xA4ss");
  // The object still holds the value decrypted before, so the empty result shows that a failed
  // decryption overwrites the property. The call nevertheless returns true, because the property
  // itself was found.
  ASSERT_TRUE(ReadStoredProperty(*back, "Secret", "not a cipher text", PropertyDecryptor(1)));
  EXPECT_EQ(back->Secret, "") << "a value that cannot be decrypted reads as empty";
}
