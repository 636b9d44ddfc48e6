// The options object and the package's registration.
#include "KWSubversionTestSupport.h"

using namespace Orvel;
using namespace KWSvnTest;

namespace {

// Reads and writes the Subversion section directly, next to the live options object. The tests
// save or load that object and then compare the section's keys, the credential store or newly made
// actions with it.
class KWSubversionOptionsTest : public TSvnTest {
protected:
  std::shared_ptr<IKWOptionsWriter> Writer() {
    auto w = NewOptionsWriter(ktMachine);
    // The section starts out empty for each writer, so keys found after a save come from that save
    // and not from an earlier test.
    w->SetKey("Subversion", true);
    return w;
  }
  std::shared_ptr<IKWOptionsReader> Reader() {
    auto r = NewOptionsReader(ktMachine);
    r->SetKey("Subversion", false);
    return r;
  }
  std::vector<std::string> StoredKeys() {
    TStringList names;
    Reader()->ReadCurrentSectionNames(&names);
    std::vector<std::string> out;
    for (int i = 0; i < names.Count(); ++i) out.push_back(names[i]);
    return out;
  }
  static bool Has(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }
};

TEST_F(KWSubversionOptionsTest, SectionRoundTripsStoredValuesAndLeavesSessionOnlyOnesOut) {
  auto* o = SvnOptions();
  o->SetMakeFilesReadOnly(true);
  o->SetAccessMethod(KWSubversion::amSvn);
  o->SetNetworkCompression(KWSubversion::cl7);
  o->SetArgsFile("/tmp/args");
  o->SetQuiet(true);
  o->SaveOptions(Writer());
  auto keys = StoredKeys();
  EXPECT_TRUE(Has(keys, "MakeFilesReadOnly"));
  EXPECT_TRUE(Has(keys, "SubversionPath"));
  // The two session values were set above and still must not be stored. The password is missing
  // because it belongs in the credential store.
  for (const char* absent : {"ArgsFile", "Quiet", "DefaultPwd"}) EXPECT_FALSE(Has(keys, absent)) << absent;

  // Both values are changed after the save, so finding the old ones again proves that the load
  // brought them back.
  o->SetMakeFilesReadOnly(false);
  o->SetAccessMethod(KWSubversion::amFile);
  o->LoadOptions(Reader());
  EXPECT_TRUE(o->GetMakeFilesReadOnly());
  EXPECT_EQ(o->GetAccessMethod(), KWSubversion::amSvn);
  EXPECT_EQ(o->GetNetworkCompression(), KWSubversion::cl7);
  // Kept for the process only: loading leaves them as they are.
  EXPECT_EQ(o->GetArgsFile(), "/tmp/args");
  EXPECT_TRUE(o->GetQuiet());
}

TEST_F(KWSubversionOptionsTest, DefaultPasswordLivesInTheCredentialStoreAndAnOldFileEntryMovesThere) {
  auto* o = SvnOptions();
  // An option file of an earlier version holds the password encrypted in the shared section.
  auto w = Writer();
  // The value goes in encrypted, by the options object's own method, since loading has to decrypt
  // it.
  w->WriteString("DefaultPwd", o->EncryptString("old secret"));
  o->LoadOptions(Reader());
  EXPECT_EQ(o->GetDefPassword(), "old secret");
  // Moving the password counts as a change, so that the next save happens and drops the old entry
  // from the file.
  EXPECT_TRUE(o->IsModified());

  o->SaveOptions(Writer());
  EXPECT_FALSE(Has(StoredKeys(), "DefaultPwd"));
  // The file is searched for the plain text as well, in case the password were stored under some
  // other key.
  EXPECT_EQ(ReadFile(ProcessFolder() / "machine.ini").find("old secret"), std::string::npos);
  TCredentialRecord record;
  ASSERT_TRUE(GetCredentialStore()->Read(KWSubversion::TSubversionOptions::kPasswordTarget, CRED_TYPE_GENERIC, record));

  o->SetDefPassword("");
  // The save removed the entry from the file and the line above emptied the field, so the password
  // can come back from the credential store alone.
  o->LoadOptions(Reader());
  EXPECT_EQ(o->GetDefPassword(), "old secret");

  // An empty password removes the stored one.
  o->SetDefPassword("");
  o->SaveOptions(Writer());
  EXPECT_FALSE(GetCredentialStore()->Read(KWSubversion::TSubversionOptions::kPasswordTarget, CRED_TYPE_GENERIC, record));
}

TEST_F(KWSubversionOptionsTest, ConsoleHostGetsSixteenActionsOneOptionsObjectAndNoPages) {
  const std::vector<std::string> names = {
      "Subversion Add",    "Subversion Delete", "Subversion Checkout",   "Subversion Cleanup",
      "Subversion Commit", "Subversion Copy",   "Subversion Export",     "Subversion Import",
      "Subversion Info",   "Subversion MkDir",  "Subversion Revert",     "Subversion Status",
      "Subversion Switch", "Subversion Update", "Subversion Generic",    "Subversion Pin Externals"};
  std::vector<std::string> expected;
  for (const auto& n : names) expected.push_back("Subversion/" + n);
  // Comparing whole vectors also fixes the order in which the actions are registered.
  EXPECT_EQ(ConsoleSnapshot().Names, expected);
  // The snapshot stands for a host without an editor, where registration must add no pages of
  // either kind.
  EXPECT_EQ(ConsoleSnapshot().ActionPages, 0u);
  EXPECT_EQ(ConsoleSnapshot().OptionPages, 0u);

  int found = 0;
  for (int i = 0; i < OptionsDef()->GetOptionInfoCount(); ++i) {
    auto info = OptionsDef()->GetOptionInfo(i);
    if (info->OptionClass.Name != "Subversion (SVN)") continue;
    ++found;
    EXPECT_EQ(info->Category, "Version Control Systems");
  }
  // Registering a second options object would give 2 here.
  EXPECT_EQ(found, 1);
}

TEST_F(KWSubversionOptionsTest, NewActionsTakeTheirDefaultsFromTheOptions) {
  // The option is stored as "1", but the action's property reads "True".
  SetOptions({{"Quiet", "1"}, {"ConfigDir", "/cfg"}});
  SvnOptions()->SetDefaultWorkFolder("/work");
  SvnOptions()->SetDefaultRepository("file:///repo");
  SvnOptions()->SetDiff3Command("/usr/bin/diff3");
  // The action copies its defaults when it is made. That is why emptying the options further down
  // leaves its Quiet at "True".
  auto update = Make("tkwsubversionupdate", {});
  EXPECT_EQ(GetPropAsString(*update, "Quiet"), "True");
  EXPECT_EQ(GetPropAsString(*update, "ConfigDir"), "/cfg");
  EXPECT_EQ(GetPropAsString(*update, "WorkFolder"), "/work");
  EXPECT_EQ(GetPropAsString(*update, "Diff3Command"), "/usr/bin/diff3");
  EXPECT_EQ(GetPropAsString(*update, "NonInteractive"), "True");
  auto checkout = Make("tkwsubversioncheckout", {});
  EXPECT_EQ(GetPropAsString(*checkout, "Source"), "file:///repo");
  // An option changed later leaves existing actions alone.
  SetOptions({});
  EXPECT_EQ(GetPropAsString(*update, "Quiet"), "True");
}

} // namespace
