// The action-definition package and its two file forms.
#include <sys/stat.h>

#include "CustomActionTestSupport.h"

using namespace Orvel;
using KWCustomTest::CustomActionTest;

namespace {

// Writes action packages to files or streams, reads them into new objects and compares what came
// through. Packages built by the fixture go through Save, SaveToStream or ExportActionPackage, and
// return through LoadFromFile, LoadFromXMLFile or LoadFromStream, which report a bad input by a
// false result and an error text. Validation, name making and lookup are checked on the model in
// memory. The pass phrases are static state shared by every save and load, so the test that
// changes them must put them back.
class CustomPackageTest : public CustomActionTest {};

// A package whose stream write stops part-way.
class TFailingPackage : public TKWUserActionPackageDef {
public:
  // Half of the root element is written before the throw, so an export that uses this class has
  // already produced output when it fails. That makes it possible to tell a target that was kept
  // from one that was cut short.
  bool SaveToStream(std::ostream& stream, const std::string&) override {
    stream << "<?xml version=\"1.0\"?><kwactionpackage name=\"half";
    throw Exception("disk full");
  }
};

} // namespace

TEST_F(CustomPackageTest, LoadingAPlainFileReportsWhatIsWrongWithIt) {
  // CheckVersion goes straight into the load and Loads is the result expected from it. An Error of
  // "*" accepts any text that is not empty, because the wording then comes from the XML parser.
  struct TCase {
    const char* Name;
    std::string Xml;
    bool CheckVersion;
    bool Loads;
    std::string Error;
  } cases[] = {
      {"no name", "<kwactionpackage kwversion=\"80\"><action name=\"A\"/></kwactionpackage>", true, false,
       "Missing action package name attribute"},
      {"newer version", "<kwactionpackage name=\"P\" kwversion=\"81\"/>", true, false, "Invalid Action Package Version: 81"},
      {"newer version, check off", "<kwactionpackage name=\"P\" kwversion=\"81\"/>", false, true, ""},
      {"no version reads as 3", "<kwactionpackage name=\"P\"/>", true, true, ""},
      {"version not a number reads as 0", "<kwactionpackage name=\"P\" kwversion=\"x\"/>", true, true, ""},
      {"not XML", "<kwactionpackage name=", true, false, "*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Folder / "case.kwap";
    WriteFile(path, c.Xml);
    auto package = MakeObject<TKWUserActionPackageDef>();
    std::string error;
    // With the check on, version 81 is refused while 80 only fails for its missing name. With the
    // check off the same version 81 loads, so the limit belongs to the check and not to the
    // reader.
    EXPECT_EQ(package->LoadFromXMLFile(path, error, c.CheckVersion, false), c.Loads);
    if (c.Error == "*")
      EXPECT_FALSE(error.empty()) << "the parser's reason";
    else
      EXPECT_EQ(error, c.Error);
    // The package takes over the path only when the load succeeds. After a failure its file name
    // is still empty.
    EXPECT_EQ(package->GetFileName(), c.Loads ? path : "");
  }
  // A missing file answers true and reads nothing.
  auto package = MakeObject<TKWUserActionPackageDef>();
  // The text is filled beforehand, so the empty string expected below proves that the load clears
  // it. A caller therefore can't tell a missing file from a good one by the result or by the
  // error, only by the empty name.
  std::string error = "stale";
  EXPECT_TRUE(package->LoadFromXMLFile(Folder / "missing.kwap", error, true, false));
  EXPECT_EQ(error, "");
  EXPECT_EQ(package->GetName(), "");
}

TEST_F(CustomPackageTest, SavedPackagesReadBackWithTheirTextsScriptsAndVersions) {
  // The name holds a less-than sign, a greater-than sign, an ampersand and quotes, so one string
  // covers the characters that need escaping in an attribute.
  auto package = Package("A <b> & \"c\"", {"Build"});
  package->SetAuthor("Ann & Co");
  package->SetDescription("line one\r\nline <two>");
  package->SetCommonScript("VBScript", "Dim shared");
  package->SetCommonScript("JavaScript", "var x;");
  package->SetCommonScript("JavaScript", "");
  // The version starts at 4 with automatic raising on, so the first save has to leave 5 both in
  // this object and in the file.
  auto action = package->GetAction(0);
  action->SetAutoIncVer(true);
  action->SetActionVersion(4);
  const std::string path = Save(package, "round.kwap");
  EXPECT_EQ(action->GetActionVersion(), 5) << "writing raises the version in the model";
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
  // A less-than sign first becomes &lt; and then the ampersand of that is escaped too, giving
  // &amp;lt; in the file. A reader has to undo both steps; undoing one would leave &lt; in the
  // name.
  EXPECT_NE(text.find("name=\"A &amp;lt;b&amp;gt; &amp;amp; &amp;quot;c&amp;quot;\""), std::string::npos)
      << "an escaped attribute is escaped twice in the file";
  // The language was set as VBScript, is written in lower case and is found again below as
  // VBSCRIPT. Its case carries no meaning.
  EXPECT_NE(text.find("<Script Language=\"vbscript\">"), std::string::npos);
  EXPECT_EQ(text.find("javascript"), std::string::npos) << "an emptied common script is not written";
  EXPECT_NE(text.find("version=\"5\""), std::string::npos);

  // A second object is used for reading, so nothing that the first one still holds in memory can
  // make the checks pass.
  auto read = MakeObject<TKWUserActionPackageDef>();
  std::string error;
  ASSERT_TRUE(read->LoadFromFile(path, error)) << error;
  EXPECT_EQ(read->GetName(), "A <b> & \"c\"");
  EXPECT_EQ(read->GetAuthor(), "Ann & Co");
  EXPECT_EQ(read->GetDescription(), "line one\r\nline <two>");
  // Two languages were set, but JavaScript was emptied afterwards, so one common script is left to
  // read.
  EXPECT_EQ(read->GetCommonScriptCount(), 1);
  EXPECT_EQ(read->GetCommonScript("VBSCRIPT"), "Dim shared");
  ASSERT_EQ(read->GetActionCount(), 1);
  EXPECT_EQ(read->GetAction(0)->GetActionID(), action->GetActionID());
  EXPECT_EQ(read->GetAction(0)->GetActionVersion(), 5);

  // This time the object that was read is saved over the same file. Its own action goes from 5 to
  // 6, while the action of the first package stays at 5.
  Save(read, "round.kwap");
  EXPECT_EQ(read->GetAction(0)->GetActionVersion(), 6) << "every write raises it again";
}

TEST_F(CustomPackageTest, DisabledActionTypesAreDroppedUnlessAsked) {
  auto package = Package("P", {"On", "Off"});
  package->GetAction(1)->SetEnabled(false);
  // The disabled type is written like the other one. Both loads below read this same file, so the
  // difference between them arises on reading.
  const std::string path = Save(package, "p.kwap");
  auto plain = MakeObject<TKWUserActionPackageDef>();
  std::string error;
  ASSERT_TRUE(plain->LoadFromFile(path, error));
  EXPECT_EQ(plain->GetActionCount(), 1);
  auto all = MakeObject<TKWUserActionPackageDef>();
  // The last argument asks for disabled types as well, which gives 2 actions where the plain load
  // gave 1. A load meant for editing and saving again needs it, or the disabled types would be
  // missing from the next save.
  ASSERT_TRUE(all->LoadFromXMLFile(path, error, true, true));
  EXPECT_EQ(all->GetActionCount(), 2);
}

TEST_F(CustomPackageTest, TheExtensionAloneChoosesTheEncryptedForm) {
  auto package = Package("Secretive", {"Hide"});
  // The extension is in upper case to show that it is matched without regard to case, both by the
  // export and by the load.
  const std::string path = Folder / "upper.KWAPX";
  ExportActionPackage(package, "", path, false);
  EXPECT_EQ(ReadFile(path).find("kwactionpackage"), std::string::npos) << "the whole document is encrypted";
  auto read = MakeObject<TKWUserActionPackageDef>();
  std::string error;
  ASSERT_TRUE(read->LoadFromFile(path, error)) << error;
  EXPECT_EQ(read->GetName(), "Secretive");
  EXPECT_TRUE(read->GetIsEncrypted());

  // The same bytes under a plain name are read as XML, and fail.
  const std::string asXml = Folder / "copy.xml";
  // The encrypted bytes are copied unchanged, so the name is the only thing that differs from the
  // load that succeeded above.
  WriteFile(asXml, ReadFile(path));
  auto plain = MakeObject<TKWUserActionPackageDef>();
  EXPECT_FALSE(plain->LoadFromFile(asXml, error));
  const std::string xml = Save(package, "plain.xml");
  // The object whose load just failed is used again. A failed load must not keep it from taking a
  // good file afterwards.
  ASSERT_TRUE(plain->LoadFromFile(xml, error)) << error;
  EXPECT_FALSE(plain->GetIsEncrypted());
  EXPECT_TRUE(MakeObject<TKWUserActionPackageDef>()->GetIsEncrypted()) << "no file name counts as encrypted";

  // The second pass phrase is for export only: the package file does not load.
  const std::string second = Folder / "second.kwapx";
  // The last argument selects the second pass phrase. A load tries the package pass phrase only,
  // so what it decrypts is not XML and the parser rejects it.
  ExportActionPackage(package, "", second, true);
  auto other = MakeObject<TKWUserActionPackageDef>();
  EXPECT_FALSE(other->LoadFromFile(second, error));
  EXPECT_FALSE(error.empty()) << "the parser's reason";
}

TEST_F(CustomPackageTest, APasswordStreamLoadsOnlyWithItsPasswordAndNeverHoldsIt) {
  auto package = Package("Guarded", {"Act"});
  std::stringstream stream;
  // The password goes into the stream as a salted check value in an attribute. The XML around it
  // stays readable text, as the searches below rely on.
  ASSERT_TRUE(package->SaveToStream(stream, "s3cret-Pass"));
  const std::string text = stream.str();
  EXPECT_EQ(text.find("s3cret-Pass"), std::string::npos);
  EXPECT_NE(text.find("Password=\"pbkdf2-sha256$"), std::string::npos);
  // The empty password is tried as well: leaving the password out must be refused in the same way
  // as giving a wrong one.
  for (const auto& [password, loads] : std::vector<std::pair<std::string, bool>>{{"s3cret-Pass", true}, {"other", false}, {"", false}}) {
    SCOPED_TRACE(password);
    // Each attempt gets its own stream over the saved text, since a stream that was read once
    // stands at its end.
    std::stringstream in(text);
    auto read = MakeObject<TKWUserActionPackageDef>();
    std::string error;
    EXPECT_EQ(read->LoadFromStream(in, password, error), loads);
    EXPECT_EQ(error, loads ? "" : "Incorrect password");
  }
  // The model is unchanged by the write, so a later save carries no password.
  std::stringstream again;
  package->SaveToStream(again, "");
  EXPECT_EQ(again.str().find("Password"), std::string::npos);
  std::stringstream open(again.str());
  std::string error;
  // Where no password is stored, the one offered is ignored, so a caller may pass a password
  // without knowing whether the package needs it.
  EXPECT_TRUE(MakeObject<TKWUserActionPackageDef>()->LoadFromStream(open, "anything", error));
}

TEST_F(CustomPackageTest, ALegacyPlainPasswordIsComparedVerbatim) {
  // A stored value that is not a check value is compared as it stands, with its case. The last row
  // starts like a check value but has no usable parts, so it also falls back to the plain
  // comparison and matches itself.
  for (const auto& [stored, offered, matches] : std::vector<std::tuple<std::string, std::string, bool>>{
           {"letmein", "letmein", true},
           {"letmein", "LETMEIN", false},
           {MakePasswordCheckValue("p"), "p", true},
           {MakePasswordCheckValue("p"), "q", false},
           {"pbkdf2-sha256$broken", "pbkdf2-sha256$broken", true}}) {
    EXPECT_EQ(PasswordMatchesCheckValue(stored, offered), matches) << stored << " / " << offered;
  }
  // Because of the salt, two check values for one password can't be compared with each other. A
  // check has to go through PasswordMatchesCheckValue, which needs the password itself.
  EXPECT_NE(MakePasswordCheckValue("p"), MakePasswordCheckValue("p")) << "a random salt each time";
}

TEST_F(CustomPackageTest, ValidationNamesEachActionsProblems) {
  auto package = Package("", {"One", "Two", "Three"});
  package->GetAction(0)->SetSerializeAs("action.same");
  package->GetAction(1)->SetSerializeAs("ACTION.Same");
  package->GetAction(2)->SetSerializeAs("");
  package->GetAction(2)->SetDescriptionFormat("{Nope}");
  // The pages are added first and named afterwards with SetName, which does not look for a free
  // name. NewSharedPage would have numbered them, and no duplicates would exist to report.
  for (int i = 0; i < 3; ++i) package->AddSharedPage(MakeObject<TKWUserSharedPropertyPage>());
  for (int i = 0; i < 3; ++i) package->GetSharedPage(i)->SetName("Same");
  TStringList errors;
  package->Validate(errors);
  // Problems come in a fixed order: the package, its shared pages, then its actions in list order.
  // All three pages of one name are reported, but of two actions that share a serialized name only
  // the later one is: Two is named and One is not. That comparison ignores case.
  EXPECT_EQ(Lines(errors), (std::vector<std::string>{"Package name is blank", "Duplicate shared property page name: Same",
                                                     "Duplicate shared property page name: Same",
                                                     "Duplicate shared property page name: Same",
                                                     "Two: Serialize as is not unique : ACTION.Same",
                                                     "Three: Serialize A cannot be empty",
                                                     "Three: Property not found from format string : Nope"}));
  EXPECT_FALSE(package->IsValid());
}

TEST_F(CustomPackageTest, UniqueNamesAndListOperations) {
  auto package = Package("P", {"Copy", "copy1"});
  // Copy is taken, and Copy1 is taken too because copy1 differs only in case, so the first free
  // number is 2.
  EXPECT_EQ(package->NewAction("Copy")->GetActionName(), "Copy2");
  EXPECT_EQ(package->NewPropertySet("Set")->GetTypeName(), "Set");
  // The clash is found without regard to case, but the new name keeps the spelling of the caller:
  // set becomes set1, not Set1.
  EXPECT_EQ(package->NewPropertySet("set")->GetTypeName(), "set1");
  auto page = package->NewSharedPage("Page");
  EXPECT_EQ(package->NewSharedPage("PAGE")->GetName(), "PAGE1");
  EXPECT_THROW(package->GetAction(9), EListError);
  // A page that is not in the list raises an exception. It is not passed over silently.
  EXPECT_THROW(package->RemoveSharedPage(MakeObject<TKWUserSharedPropertyPage>()), Exception);
  package->RemoveSharedPage(page);
  EXPECT_EQ(package->GetSharedPageCount(), 1);
  // The identifier is taken from the action and put in lower case, so the lookup can't succeed by
  // an exact comparison if the identifier contains capital letters.
  auto found = package->FindActionByID(LowerCase(package->GetAction(1)->GetActionID()));
  EXPECT_EQ(found, package->GetAction(1)) << "identifiers match without regard to case";
}

TEST_F(CustomPackageTest, ExportRefusesAReadOnlyTargetAndLeavesItAsItWas) {
  const std::string path = Folder / "locked.kwapx";
  // The target gets known content before it loses its write permission, so even a partial write
  // would show in the comparison at the end.
  WriteFile(path, "previous");
  ::chmod(path.c_str(), 0444);
  try {
    ExportActionPackage(Package("P", {"A"}), "", path, false);
    // Reaching this line means that the export returned normally. FAIL leaves the test at once, so
    // the handler below sees exceptions of the export only.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Cannot overwrite read only file!");
  }
  EXPECT_EQ(ReadFile(path), "previous");
}

TEST_F(CustomPackageTest, AnExportThatFailsPartWayKeepsThePreviousPackage) {
  auto good = Package("Good", {"A"});
  const std::string path = Save(good, "pkg.kwapx");
  // The bytes are kept from before the failing export. Comparing them is stricter than loading the
  // package, since two writes of one package may differ and still both load.
  const std::string before = ReadFile(path);
  // The exception must reach the caller. An export that only kept the old file and returned would
  // hide that nothing new was written.
  EXPECT_THROW(ExportActionPackage(MakeObject<TFailingPackage>(), "", path, false), Exception);
  EXPECT_EQ(ReadFile(path), before);
  auto read = MakeObject<TKWUserActionPackageDef>();
  std::string error;
  ASSERT_TRUE(read->LoadFromFile(path, error)) << error;
  EXPECT_EQ(read->GetName(), "Good");
  std::vector<std::string> left;
  // The folder is listed in full, so a leftover under whatever name makes the list longer than the
  // one file expected.
  for (const auto& e : std::filesystem::directory_iterator(Folder.Path())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"pkg.kwapx"}) << "no temporary file stays";
}

TEST_F(CustomPackageTest, PassPhrasesAreSettings) {
  // Only the lengths are compared, so the phrases themselves do not appear in the test.
  EXPECT_EQ(TCustomActionPassPhrases::PackagePassPhrase().size(), 22u);
  EXPECT_EQ(TCustomActionPassPhrases::SecondExportPassPhrase().size(), 14u);
  auto package = Package("P", {"A"});
  const std::string path = Save(package, "p.kwapx");
  // The file was encrypted before this change, so it can't be read until the phrase is back.
  TCustomActionPassPhrases::SetPackagePassPhrase("another installation's phrase");
  std::string error;
  // A failure here does not end the test, so the Reset below is still reached. With ASSERT the
  // changed phrase would be left in place when this line fails.
  EXPECT_FALSE(MakeObject<TKWUserActionPackageDef>()->LoadFromFile(path, error));
  TCustomActionPassPhrases::Reset();
  EXPECT_TRUE(MakeObject<TKWUserActionPackageDef>()->LoadFromFile(path, error)) << error;
}
