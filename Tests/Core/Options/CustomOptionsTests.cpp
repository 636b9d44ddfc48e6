/*
 * Checks an option set defined by an action package once it is registered as an options object:
 * the ini section and file it uses, how its values are stored and read back, and when it counts as
 * modified. The fixture loads the definition but leaves the option list empty, so a test calls
 * RegisterCustomOptions before it looks anything up. The option list loads from the ini files when
 * it is first used, so file text has to be written before that.
 */
#include <gtest/gtest.h>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "OptionsTestSupport.h"

using namespace Orvel;
using KWTest::TOptionFilesTest;

namespace {

class CustomOptionsTest : public TOptionFilesTest {
protected:
  void SetUp() override {
    TOptionFilesTest::SetUp();
    // The properties reach the file in the order they are added here, and the storage test
    // searches for runs of neighbouring entries, so reordering them breaks it. Token is the one
    // encrypted property.
    Def = KWTest::LoadTestOptionsPackage([](IKWUserOptionsDef& def) {
      KWTest::AddOptionProperty(def, "Notes", TCustomPropertyType::ptString, "");
      KWTest::AddOptionProperty(def, "Token", TCustomPropertyType::ptString, "", true);
      KWTest::AddOptionProperty(def, "Retries", TCustomPropertyType::ptInteger, "3");
      KWTest::AddOptionProperty(def, "Verbose", TCustomPropertyType::ptBoolean, "False");
      KWTest::AddOptionProperty(def, "Ratio", TCustomPropertyType::ptDouble, "0.5");
      KWTest::AddOptionProperty(def, "Since", TCustomPropertyType::ptDateTime, "");
    });
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use Def
    // without checking it.
    ASSERT_TRUE(Def);
  }

  // Looks the object up on each call instead of keeping it, so after the list is reset the helpers
  // reach the newly loaded object. Property dereferences the result, so the set must be registered
  // first.
  std::shared_ptr<TKWUserOptionsObject> Options() {
    auto found = OptionsService()->GetOptionsObject(Def->GetCategory(), Def->GetOptionTitle());
    return std::dynamic_pointer_cast<TKWUserOptionsObject>(found);
  }
  std::shared_ptr<IProperty> Property(const std::string& name) { return Options()->GetPropertyStore()->ItemByName(name); }

  std::shared_ptr<IKWUserOptionsDef> Def;
};

} // namespace

TEST_F(CustomOptionsTest, ValuesAreStoredInTheSetsSection) {
  // Sends the set to the user file; without this call the set is a machine option, as the next
  // test shows.
  Def->SetOptionsLocation(olUser);
  CustomOptionsService()->RegisterCustomOptions(Def->GetOptionGUID(), "ignored title", nullptr, "deploy");
  auto options = Options();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->GetOptionType(), ktUser);
  EXPECT_EQ(options->GetOptionKey(), "Deploy Tools");
  EXPECT_EQ(options->GetOptionTypeID(), Def->GetOptionGUID());
  EXPECT_EQ(Property("Retries")->GetValue().AsInteger(), 3) << "the definition's default";

  // A line break would split the ini entry, so it is stored as ##_1310_## and turned back into CR
  // LF on reading.
  Property("Notes")->SetValue(Variant(std::string("first\r\nsecond")));
  Property("Token")->SetValue(Variant(std::string("s3cr3t")));
  Property("Retries")->SetValue(Variant(7));
  Property("Verbose")->SetValue(Variant(true));
  Property("Ratio")->SetValue(Variant(2.25));
  const TDateTime since = EncodeDateTime(2024, 2, 29, 13, 45, 10, 0);
  Property("Since")->SetValue(Variant::FromDate(since));
  OptionsList()->SaveOptions(false, false);

  std::string text = FileText(UserFile);
  EXPECT_NE(text.find("[Deploy Tools]\r\nNotes=first##_1310_##second\r\nToken="), std::string::npos) << text;
  EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << "an encrypted property is never stored in clear";
  EXPECT_NE(text.find("Retries=7\r\nVerbose=1\r\n"), std::string::npos) << text;
  EXPECT_EQ(FileText(MachineFile).find("Deploy Tools"), std::string::npos) << "not in the machine file";

  // Both resets are needed: the first drops the cached file contents, the second the objects that
  // still hold the values set above.
  Reopen();
  ResetRegisteredOptionsList();
  EXPECT_EQ(Property("Notes")->GetValueAsText(), "first\r\nsecond");
  EXPECT_EQ(Property("Token")->GetValueAsText(), "s3cr3t");
  EXPECT_EQ(Property("Retries")->GetValue().AsInteger(), 7);
  EXPECT_TRUE(Property("Verbose")->GetValue().AsBoolean());
  EXPECT_DOUBLE_EQ(Property("Ratio")->GetValue().AsDouble(), 2.25);
  // TDateTime counts in days, so 1.0 / 86400 allows a difference of one second.
  EXPECT_NEAR(Property("Since")->GetValue().AsDouble(), since, 1.0 / 86400);
  EXPECT_FALSE(Options()->IsModified()) << "the values equal the file";
}

TEST_F(CustomOptionsTest, MissingEntriesKeepDefaultsAndCountAsModified) {
  // Gives each property except Token an entry, so Token alone makes the object count as modified.
  WriteFile(MachineFile, "[Deploy Tools]\r\nNotes=stored\r\nRetries=5\r\nVerbose=0\r\nRatio=1\r\nSince=1/2/2020\r\n");
  CustomOptionsService()->RegisterCustomOptions(Def->GetOptionGUID(), "", nullptr, "");
  auto options = Options();
  EXPECT_EQ(options->GetOptionType(), ktMachine);
  EXPECT_EQ(Property("Notes")->GetValueAsText(), "stored");
  EXPECT_EQ(Property("Retries")->GetValue().AsInteger(), 5);
  EXPECT_TRUE(options->IsModified()) << "Token has no entry yet";
  OptionsList()->SaveOptions(false, false);
  EXPECT_FALSE(options->IsModified());
  // The save above wrote 5, so 6 differs from the stored value.
  Property("Retries")->SetValue(Variant(6));
  EXPECT_TRUE(options->IsModified()) << "compared with the file";
}

TEST_F(CustomOptionsTest, ARegistrationTakesItsNameFromTheDefinition) {
  CustomOptionsService()->RegisterCustomOptions(Def->GetOptionGUID(), "", nullptr, "");
  // Registrations are told apart by name: the new title adds a second one, while the first keeps
  // the name it was made with.
  Def->SetOptionTitle("Renamed");
  CustomOptionsService()->RegisterCustomOptions(Def->GetOptionGUID(), "", nullptr, "");
  ASSERT_EQ(OptionsDef()->GetOptionInfoCount(), 2);
  EXPECT_EQ(OptionsDef()->GetOptionInfo(0)->Name, "Test Package\\Deploy Tools");
  EXPECT_EQ(OptionsDef()->GetOptionInfo(0)->OptionTypeID, Def->GetOptionGUID());
  CustomOptionsService()->RegisterCustomOptions(Def->GetOptionGUID(), "", nullptr, "");
  EXPECT_EQ(OptionsDef()->GetOptionInfoCount(), 2) << "an existing registration stays";
  EXPECT_THROW(CustomOptionsService()->RegisterCustomOptions("{unknown}", "", nullptr, ""), EKWOptionsException);
}

TEST_F(CustomOptionsTest, AValueThatCannotBeDecryptedFailsTheList) {
  WriteFile(MachineFile, "[Deploy Tools]\r\nToken=not-a-cipher-text\r\n");
  CustomOptionsService()->RegisterCustomOptions(Def->GetOptionGUID(), "", nullptr, "");
  // Registering does not read the value; the error comes when the list is built and its objects
  // are loaded.
  EXPECT_THROW(OptionsList(), Exception);
}
