// The secrets a project stores (an encrypted property, a Set Variable token) are encrypted with the
// pass phrase the machine-wide option file sets, and open only where the same one is set; with none
// set, the built-in phrases still open what was saved with them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/BuiltinActions/Orvel.Core.Actions.SetVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredWriteAction.h"
#include "Core/Options/Orvel.Core.Options.Crypto.h"
#include "Core/Options/Orvel.Core.Options.Store.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Orvel.Core.Project.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

// Both stored secrets get this value, so one search through a saved file shows whether either was
// written readable.
constexpr const char* kSecret = "Vault-Door-4417";

// Puts the two secrets side by side, so a test compares them in one step and a failure shows which
// of them did not open.
struct TStoredSecrets {
  std::string Property; // the credential action's encrypted Secret
  std::string Token;    // the password a Set Variable action sets
  bool operator==(const TStoredSecrets&) const = default;
};

// GoogleTest uses this operator to print the values when a comparison fails.
std::ostream& operator<<(std::ostream& out, const TStoredSecrets& s) {
  return out << "{Secret \"" << s.Property << "\", Token \"" << s.Token << "\"}";
}

// Points the machine-wide options at a file in a temporary directory, so the tests never touch the
// real one. A change takes effect in three steps: write or remove the file, drop the cached
// options, load the pass phrases again. Leaving out a later step would keep the earlier phrase in
// use.
class StoredSecretKeys : public ::testing::Test {
protected:
  static void SetUpTestSuite() { InitCore(); }
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kw-secretkeys-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    Dir = tmpl;
    // Just a name at this point; the file comes into being when a test calls SetEntries.
    MachineFile = Dir + "/machine/Orvel/Kilnworth8/Kilnworth8.ini";
    TKWOptionsStore::SetFileName(ktMachine, MachineFile);
    TKWOptionsStore::ResetImages();
  }
  void TearDown() override {
    // The order counts: the phrases are reloaded while the options still point at the removed
    // file, and the file name is cleared after that. The pass phrases are process-wide and would
    // otherwise leak into the next test.
    fs::remove(MachineFile);
    TKWOptionsStore::ResetImages();
    LoadCryptoPassPhrases(); // no file: the built-in phrases again
    TKWOptionsStore::SetFileName(ktMachine, "");
    fs::remove_all(Dir);
  }

  // The machine-wide file holds these crypto entries ("Name=Value" lines), as a new process reads it.
  void SetEntries(const std::string& lines) {
    fs::create_directories(fs::path(MachineFile).parent_path());
    // Opening the file truncates it, so each call replaces the earlier entries. The temporary
    // stream closes at the end of this statement, before the options are read again.
    std::ofstream(MachineFile, std::ios::binary) << "[Kilnworth\\Encryption]\r\n" << lines;
    TKWOptionsStore::ResetImages();
    LoadCryptoPassPhrases();
  }

  // Builds a project with one secret of each kind: a property marked as encrypted and a password
  // that an action assigns. Open relies on this order of the two actions.
  static std::shared_ptr<TKWProject> MakeProject(TCryptoAlgorithm algorithm) {
    auto p = MakeObject<TKWProject>();
    p->SetName("Secrets");
    p->SetCryptoAlgorithm(algorithm);
    auto root = p->GetActionLists()->GetStartActionList()->GetRootAction();
    auto credential = MakeObject<TWindowsCredentialWriteAction>();
    // Goes through the class's property table by name, the same way Open reads the value.
    credential->ClassType().FindProperty("Secret")->SetStr(*credential, kSecret);
    credential->SetParent(root);
    credential->SetRootObject(root->GetRootObject());
    auto set = MakeObject<TSetVariableAction>();
    set->FVariableName = "PW";
    set->FForceType = ftPassword;
    set->SetNewValue(kSecret);
    set->SetParent(root);
    set->SetRootObject(root->GetRootObject());
    return p;
  }

  static TStoredSecrets Open(const std::string& file) {
    auto p = TProjectReaderFactory::CreateReader(file)->LoadFromFile(file);
    auto root = p->GetActionLists()->GetStartActionList()->GetRootAction();
    EXPECT_EQ(root->GetChildActionCount(), 2) << file;
    // The empty result equals kNotOpened, so a comparison alone could pass on a broken file. The
    // checks before each early return record the failure.
    if (root->GetChildActionCount() != 2) return {};
    auto credential = std::dynamic_pointer_cast<TWindowsCredentialWriteAction>(root->GetChildAction(0));
    auto set = std::dynamic_pointer_cast<TSetVariableAction>(root->GetChildAction(1));
    EXPECT_TRUE(credential && set) << file;
    if (!credential || !set) return {};
    return {credential->ClassType().FindProperty("Secret")->GetStr(*credential), set->GetNewValue()};
  }

  static std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string Dir, MachineFile;
};

const TStoredSecrets kOpened{kSecret, kSecret};
// A secret that does not open reads as empty; the load itself still succeeds.
const TStoredSecrets kNotOpened{"", ""};

TEST_F(StoredSecretKeys, AProjectSavedWithTheMachinesPassPhraseOpensOnlyWithIt) {
  // Pairs each algorithm with the option entry that holds its pass phrase.
  struct Case {
    TCryptoAlgorithm Algorithm;
    const char* Entry;
  };
  for (const Case& c : {Case{TCryptoAlgorithm::Blowfish, BlowfishPassPhraseEntry},
                        Case{TCryptoAlgorithm::AES256, AES256PassPhraseEntry}}) {
    SCOPED_TRACE(c.Entry);
    const std::string file = Dir + "/" + c.Entry + ".kwp8";
    // Set before the save, because the phrase in force at that moment is the one that encrypts.
    SetEntries(std::string(c.Entry) + "=our build farm's phrase\r\n");
    ASSERT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(MakeProject(c.Algorithm), file, TEncoding::UTF8()));
    EXPECT_EQ(Bytes(file).find(kSecret), std::string::npos);
    EXPECT_EQ(Open(file), kOpened);

    SetEntries(std::string(c.Entry) + "=another farm's phrase\r\n");
    EXPECT_EQ(Open(file), kNotOpened) << "another phrase";
    // Without entries the built-in phrase applies, and it must not open a value saved under the
    // machine's own.
    SetEntries("");
    EXPECT_EQ(Open(file), kNotOpened) << "the built-in phrase";
    // Shows that the failed attempts above came from the phrase and did not alter the file.
    SetEntries(std::string(c.Entry) + "=our build farm's phrase\r\n");
    EXPECT_EQ(Open(file), kOpened) << "the phrase it was saved with, read again";
  }
}

// Reads stored files and does not write them first, so a change to the built-in phrases fails here
// even if saving and loading still agree with each other.
TEST_F(StoredSecretKeys, ProjectsSavedWithTheBuiltInPassPhrasesOpenWhileNoneIsSet) {
  const std::string fixtures = std::string(KW_TEST_FIXTURES_DIR) + "/Secrets/";
  for (const char* name : {"built-in-blowfish.kwp8", "built-in-aes256.kwp8"}) {
    SCOPED_TRACE(name);
    // In the second round the file written at the end of the first is still there and has to go
    // before the options are read again.
    fs::remove(MachineFile);
    TKWOptionsStore::ResetImages();
    LoadCryptoPassPhrases();
    EXPECT_EQ(Open(fixtures + name), kOpened) << "no option file";
    // Entries of the other kinds, and empty ones, leave the stored-value phrases built in.
    SetEntries("BlowfishPassPhrase=\r\nAES256PassPhrase=\r\nSetVariablePassPhrase=modifier phrase\r\n"
               "PackagePassPhrase=package phrase\r\n");
    EXPECT_EQ(Open(fixtures + name), kOpened) << "no stored-value entry";
  }
}

} // namespace
