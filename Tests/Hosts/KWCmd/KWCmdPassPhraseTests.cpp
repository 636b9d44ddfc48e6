// kwcmd takes the pass phrases of stored secrets from the machine-wide option file when it starts:
// a project's stored password and its Decrypt modifier open with the machine's phrases only, and
// the phrases reach none of its output.
#include "Core/CoreActions/ProjectText.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

// The plain text is in the project as the value the If actions compare with. The two phrases
// differ, so a value opens only if the option for its own use was read.
constexpr const char* kSecret = "Vault-Door-4417";
constexpr const char* kTokenPhrase = "farm phrase for stored values";
constexpr const char* kModifierPhrase = "farm phrase for the modifier";

class KWCmdPassPhraseTest : public KWCmdTest {
protected:
  // Opening the file truncates it, so the phrases of one case replace those of the case before.
  void WriteMachineFile(const std::string& text) const {
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"), std::ios::binary) << text;
  }
  static TNode Mark(const std::string& name) {
    return A("action.variable.set", {{"description", name}, {"variablename", "MARK"}, {"newvalue", name}});
  }
  // The mark is the child of the If, so it completes when the variable's value equals the secret.
  // The test thus learns the outcome without reading the value from the output.
  static TNode IfSecret(const std::string& variable, const std::string& mark) {
    return A("action.ifthen",
             {{"description", "If " + variable}, {"value1", "%" + variable + "%"}, {"operator", "coEqual"}, {"value2", kSecret}},
             {Mark(mark)});
  }
  // Whole lines are compared, and the result follows the order of the output: the token's mark
  // comes before the modifier's, as in the project's list.
  static std::vector<std::string> Marks(const TRun& run) {
    std::vector<std::string> marks;
    for (const auto& line : Lines(run.Out))
      for (const char* mark : {"token opened", "modifier opened"})
        if (line == std::string("[Completed] Success ") + mark) marks.push_back(mark);
    return marks;
  }
};

TEST_F(KWCmdPassPhraseTest, TheMachineFilesPhrasesOpenTheProjectsSecrets) {
  using namespace Orvel;
  const auto bf = TCryptoAlgorithm::Blowfish;
  const std::string project = Path("secrets.kwp8");
  Save(project,
       ProjectText({TList{"Default",
                          {A("action.variable.set", {{"description", "Set PW"}, {"variablename", "PW"}, {"forcetype", "ftPassword"},
                                                     {"token", TCryptoUtils::EncryptStringWithKey(bf, kSecret, kTokenPhrase)}}),
                           // A text that does not decrypt fails the action; the run goes on.
                           A("action.variable.set", {{"description", "Set PLAIN"}, {"variablename", "PLAIN"}, {"modifier", "smDecrypt"},
                                                     {"ignorefailure", "true"},
                                                     {"newvalue", TCryptoUtils::EncryptStringWithKey(bf, kSecret, kModifierPhrase)}}),
                           IfSecret("PW", "token opened"), IfSecret("PLAIN", "modifier opened")},
                          {},
                          ""}},
                   {{"PW", "", "btPassword"}, {"PLAIN", ""}, {"MARK", ""}}));
  // An empty MachineFile means that no file is written. That case has to stay first: the cases
  // share one folder, and a file written by an earlier one would still be there.
  struct Case {
    const char* Name;
    std::string MachineFile;
    std::vector<std::string> Marks;
  } cases[] = {
      {"no option file", "", {}},
      {"the machine's phrases",
       std::string("[Kilnworth\\Encryption]\r\nBlowfishPassPhrase=") + kTokenPhrase + "\r\nSetVariablePassPhrase=" + kModifierPhrase +
           "\r\n",
       {"token opened", "modifier opened"}},
      {"the phrases of another machine",
       "[Kilnworth\\Encryption]\r\nBlowfishPassPhrase=another phrase\r\nSetVariablePassPhrase=and another\r\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!c.MachineFile.empty()) WriteMachineFile(c.MachineFile);
    auto run = Kwcmd({project});
    // The status is 0 with wrong or absent phrases too, since the failed Decrypt has ignorefailure
    // set. What tells the cases apart is therefore the marks.
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_EQ(Marks(run), c.Marks) << run.Out;
    // Both streams are searched in all three cases, so a phrase quoted in a message about a failed
    // decryption would be found as well.
    for (const char* phrase : {kTokenPhrase, kModifierPhrase}) {
      EXPECT_EQ(run.Out.find(phrase), std::string::npos) << run.Out;
      EXPECT_EQ(run.Err.find(phrase), std::string::npos) << run.Err;
    }
  }
}

} // namespace
