/*
 * Checks how the option groups for variables, scripting, logging, validation and encryption get
 * their values from the per-user and machine files, and what they write back. Most tests write a
 * file, call Reopen and ResetRegisteredOptionsList, and then ask an accessor for the group, which
 * loads it from the new text. Both calls are needed between cases, since the file and the loaded
 * objects are kept from one access to the next. Saving goes through the shared options list, and
 * the tests then look at the raw file text. The encryption algorithm and the pass phrases are
 * process-wide, so changing them affects more than one object.
 */
#include <gtest/gtest.h>

#include "Core/BuiltinActions/Orvel.Core.Actions.SetVariableAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Utils.h"
#include "Core/Actions/Orvel.Core.Actions.MultiExecAction.h"
#include "Core/Options/Orvel.Core.Options.Crypto.h"
#include "Core/Options/Orvel.Core.Options.General.h"
#include "Core/Options/Orvel.Core.Options.Logging.h"
#include "OptionsTestSupport.h"

using namespace Orvel;
using KWTest::TOptionFilesTest;

namespace {

// Accessors answer null for a group that is not registered, so the general, log and crypto groups
// are registered before each test.
class CoreOptionsTest : public TOptionFilesTest {
protected:
  void SetUp() override {
    TOptionFilesTest::SetUp();
    RegisterGeneralOptions();
    RegisterLogOptions();
    RegisterOptionsCrypto();
  }
};

} // namespace

// There are two sets of defaults. An object built directly has false and 0, while one loaded from
// a file without the section has true and 85. Code that builds the object itself does not get the
// reading defaults.
TEST_F(CoreOptionsTest, VariableSettingsDefaultDifferentlyWhenLoaded) {
  TKWVariableOptions created;
  EXPECT_FALSE(created.GetResetVarsOnRunFromCurrent());
  EXPECT_EQ(created.GetVariablesEditDlgCommentPos(), 0);
  auto loaded = VariableOptions();
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->GetResetVarsOnRunFromCurrent()) << "a file without the section gives the reading default";
  EXPECT_EQ(loaded->GetVariablesEditDlgCommentPos(), 85);
  EXPECT_EQ(KennetListTypesToString(loaded->GetKennetListTypes()),
            "[ovLocal,ovProject,ovSystem,ovEnvironment,ovPropertySet,ovFileSet,ovActionListParameters]");
}

// A name that is no longer used or not known is left out and the rest keep their order. An empty
// list stays empty and does not fall back to the default of seven kinds.
TEST_F(CoreOptionsTest, KennetListTypesDropOldAndUnknownNames) {
  struct TCase {
    const char* Stored;
    const char* Read;
  } cases[] = {
      {"[ovUser,ovLocal,ovFileSet]", "[ovLocal,ovFileSet]"},
      {"[ovLocal,OVUSER]", "[ovLocal]"},
      {"[ovLocal,ovNoSuchKind,ovSystem]", "[ovLocal,ovSystem]"},
      {"[]", "[]"},
  };
  for (const auto& c : cases) {
    WriteFile(UserFile, std::string("[Variables]\r\nKennetListTypes=") + c.Stored + "\r\n");
    Reopen();
    ResetRegisteredOptionsList();
    auto options = VariableOptions();
    ASSERT_TRUE(options) << c.Stored << ": the list still builds";
    EXPECT_EQ(KennetListTypesToString(options->GetKennetListTypes()), c.Read) << c.Stored;
  }
}

TEST_F(CoreOptionsTest, ScriptSettingsFollowTheOlderKeysAndSection) {
  // Only the older section and key are present, so both values have to be found through the
  // fallbacks. The other settings take their reading defaults.
  WriteFile(UserFile, "[Kilnworth_General]\r\nDebugDisplayScriptError=0\r\nPythonLibraryDir=/py\r\n");
  auto options = ScriptOptions();
  ASSERT_TRUE(options);
  EXPECT_FALSE(options->GetScriptDebugging()) << "EnableScriptDebugging defaults to DebugDisplayScriptError";
  EXPECT_EQ(options->GetPythonLibraryDir(), "/py");
  EXPECT_TRUE(options->GetAddVariablesToGlobalScope());
  EXPECT_EQ(options->GetScriptMemoryLimitMB(), 1024);
  EXPECT_EQ(ScriptMemoryLimit(), uint64_t{1} << 30) << "1 GiB per engine unless set";
  // Saving moves the group to its present section: the old section goes, and every setting is
  // written under [Scripting], including those that were at their defaults.
  OptionsList()->SaveOptions(false, false);
  std::string text = FileText(UserFile);
  EXPECT_EQ(text.find("Kilnworth_General"), std::string::npos);
  EXPECT_NE(text.find("[Scripting]\r\nEnableScriptDebugging=0\r\nOptionExplicit=0\r\nPythonLibraryDir=/py\r\n"
                      "AddVariablesToGlobalScope=1\r\nScriptMemoryLimitMB=1024\r\n"),
            std::string::npos)
      << text;
}

// The memory limit of a script engine is stored in MiB; 0 (or less) is no limit.
TEST_F(CoreOptionsTest, TheScriptMemoryLimitIsReadInMiB) {
  // 64 MiB is 64 shifted left by 20, or 67108864 bytes. The result is unsigned, so -5 must become
  // 0 and not wrap to a huge limit.
  const std::pair<const char*, uint64_t> cases[] = {{"64", uint64_t{64} << 20}, {"0", 0}, {"-5", 0}};
  for (const auto& [stored, bytes] : cases) {
    WriteFile(UserFile, std::string("[Scripting]\r\nScriptMemoryLimitMB=") + stored + "\r\n");
    Reopen();
    ResetRegisteredOptionsList();
    // No accessor was called since the reset, so this also shows that ScriptMemoryLimit loads the
    // options by itself.
    EXPECT_EQ(ScriptMemoryLimit(), bytes) << stored;
  }
}

TEST_F(CoreOptionsTest, ExportThemeComesFromTheEditorWhenUnset) {
  struct TCase {
    const char* UserText;
    TLogExportHtmlTheme Theme;
  } cases[] = {
      {"[IDEDesignTime]\r\nTheme=1\r\n", TLogExportHtmlTheme::Light},
      {"[IDEDesignTime]\r\nTheme=0\r\n", TLogExportHtmlTheme::Dark},
      {"", TLogExportHtmlTheme::Light},
  };
  for (const auto& c : cases) {
    WriteFile(UserFile, c.UserText);
    // The theme comes from the per-user file and the log settings from the machine file. The
    // history count of 9 proves that the logging section was read and only its theme was absent.
    WriteFile(MachineFile, "[Kilnworth\\Logging]\r\nLogHistoryCount=9\r\n");
    Reopen();
    ResetRegisteredOptionsList();
    auto options = LogOptions();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->GetDefLogExportHtmlTheme(), c.Theme) << c.UserText;
    EXPECT_EQ(options->GetLogHistoryCount(), 9);
  }
  // The last case is still loaded, with no theme stored in either file. The Light it fell back to
  // is written out as 1, so later loads no longer depend on the editor's theme.
  OptionsList()->SaveOptions(true, false);
  EXPECT_NE(FileText(MachineFile).find("DefExportHtmlTheme=1\r\n"), std::string::npos) << "the resolved theme is saved";
}

TEST_F(CoreOptionsTest, LogSettingsReadAndWriteTheirKeys) {
  // The list is stored on one line, separated by tabs, with quotes around an item that has a
  // space: this text is the two items "a" and "b c". No style is stored, so it is worked out from
  // the template name.
  WriteFile(MachineFile, "[Kilnworth\\Logging]\r\nDefaultHTMLExportTemplate=Mine.xsl\r\nIncludeOtherXMLOptions=a\t\"b c\"\r\n");
  auto options = LogOptions();
  EXPECT_EQ(options->GetDefLogExportHtmlStyle(), TLogExportHTMLStyle::Custom) << "a template of the user's own";
  EXPECT_EQ(options->GetOtherXMLOptions().CommaText(), "a,\"b c\"");
  EXPECT_TRUE(options->GetShowMessagesError()) << "reading default";
  TKWLogOptions created;
  EXPECT_FALSE(created.GetShowMessagesError()) << "construction default";

  options->SetIncludeSearch(false);
  TStringList lines;
  // The second line has a space and quotes, so it is stored in quotes with the inner ones doubled.
  // Reading it back below must give the same two lines.
  lines.SetText("x\r\ny \"z\"\r\n");
  options->SetOtherXMLOptions(lines);
  options->SetLiveLoggingForThisRun(true);
  EXPECT_TRUE(options->GetLiveLogging());
  OptionsList()->SaveOptions(false, false);
  EXPECT_NE(FileText(MachineFile).find("IncludeOtherXMLOptions=x\t\"y \"\"z\"\"\"\r\n"), std::string::npos)
      << FileText(MachineFile);
  Reopen();
  ResetRegisteredOptionsList();
  auto reread = LogOptions();
  EXPECT_FALSE(reread->GetIncludeSearch());
  EXPECT_EQ(reread->GetOtherXMLOptions().Text(), "x\r\ny \"z\"\r\n");
  EXPECT_EQ(reread->GetDefLogExportHtmlStyle(), TLogExportHTMLStyle::Custom) << "the style is stored once saved";
}

TEST_F(CoreOptionsTest, SettersMarkModifiedOnlyOnChange) {
  auto options = LogOptions();
  // IsModified belongs to the general options interface, not to the log one, hence the cast.
  auto object = std::dynamic_pointer_cast<IKWOptionsObject>(options);
  options->SetLogHistoryCount(options->GetLogHistoryCount());
  // A setting for this run only takes effect without marking the object as modified.
  options->SetLiveLoggingForThisRun(true);
  EXPECT_FALSE(object->IsModified());
  options->SetLogHistoryCount(3);
  EXPECT_TRUE(object->IsModified());

  auto validate = ValidateOptions();
  // This value lives only in memory: the save leaves it out of the file, and a reload gives true
  // again.
  validate->SetValidateOnRunFrom(false);
  OptionsList()->SaveOptions(false, false);
  EXPECT_EQ(FileText(UserFile).find("ValidateOnRunFrom"), std::string::npos) << "not stored";
  Reopen();
  ResetRegisteredOptionsList();
  EXPECT_TRUE(ValidateOptions()->GetValidateOnRunFrom());
}

TEST_F(CoreOptionsTest, TheCryptoSettingChangesOptionEncryptionAtOnce) {
  auto crypto = CryptoOptions();
  ASSERT_TRUE(crypto);
  // Any options object will do, since the algorithm is shared by all of them. This one exists
  // before the change and still encrypts with the new algorithm afterwards. The comparisons rely
  // on equal input giving equal output.
  TKWValidateOptions any;
  const std::string blowfish = any.EncryptString("secret");
  crypto->SetDefaultCryptoAlgorithm(TCryptoAlgorithm::AES256);
  EXPECT_EQ(any.EncryptString("secret"), TCryptoUtils::EncryptString(TCryptoAlgorithm::AES256, "secret"));
  EXPECT_NE(any.EncryptString("secret"), blowfish);
  EXPECT_FALSE(std::dynamic_pointer_cast<IKWOptionsObject>(crypto)->IsModified());
  OptionsList()->SaveOptions(false, false);
  EXPECT_NE(FileText(UserFile).find("[Kilnworth\\Encryption]\r\nDefaultCryptoAlgorithm=1\r\n"), std::string::npos);
  // Puts memory back to Blowfish without saving, while the file still says AES256. The final check
  // can then pass only if loading the group sets the algorithm.
  crypto->SetDefaultCryptoAlgorithm(TCryptoAlgorithm::Blowfish);
  Reopen();
  ResetRegisteredOptionsList();
  // Called for its effect: the load is what applies the stored algorithm.
  CryptoOptions();
  EXPECT_EQ(TKWOptionsObject::DefaultCryptoAlgorithm(), TCryptoAlgorithm::AES256) << "loading sets the algorithm";
}

TEST_F(CoreOptionsTest, EachPassPhraseIsReadFromTheMachineFile) {
  struct TCase {
    const char* Entry;
    std::string (*Current)();
  };
  // Pairs each entry name with the function that tells the phrase now in use, so one loop can
  // cover phrases kept by four different classes.
  const TCase cases[] = {
      {BlowfishPassPhraseEntry, [] { return TCryptoSettings::DefaultPassPhrase(TCryptoAlgorithm::Blowfish); }},
      {AES256PassPhraseEntry, [] { return TCryptoSettings::DefaultPassPhrase(TCryptoAlgorithm::AES256); }},
      {SetVariablePassPhraseEntry, &TSetVariableAction::ModifierPassPhrase},
      {PackagePassPhraseEntry, &TCustomActionPassPhrases::PackagePassPhrase},
      {PackageExportPassPhraseEntry, &TCustomActionPassPhrases::SecondExportPassPhrase},
      {RunAsPassPhraseEntry, &TKWMultiExecAction::ImpersonateTokenPassPhrase},
  };
  // The phrases outlive the test, so a destructor puts the built-in ones back however the test
  // body is left.
  struct TBuiltIn {
    ~TBuiltIn() {
      TCryptoSettings::Reset();
      TSetVariableAction::ResetModifierPassPhrase();
      TCustomActionPassPhrases::Reset();
      TKWMultiExecAction::ResetImpersonateTokenPassPhrase();
    }
  } restore;
  // The phrases in use before any load are taken as the built-in ones.
  std::vector<std::string> builtIn;
  for (const auto& c : cases) builtIn.push_back(c.Current());
  // Checks that the given row has the new value and every other row its built-in phrase. Rows are
  // told apart by address, so the argument must point into cases; a null pointer matches no row
  // and expects all of them built in.
  auto expectOnly = [&](const TCase* set, const std::string& value) {
    for (size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(cases[i].Current(), &cases[i] == set ? value : builtIn[i]) << cases[i].Entry;
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.Entry);
    // The value holds an equals sign and spaces, so the entry must be split at its first "=" and
    // the rest kept whole.
    const std::string value = std::string("phrase for ") + c.Entry + " = with spaces";
    // The file is rewritten with a single entry each time, so the phrase set by the case before
    // must go back to the built-in one.
    WriteFile(MachineFile, "[Kilnworth\\Encryption]\r\n" + std::string(c.Entry) + "=" + value + "\r\n");
    Reopen();
    LoadCryptoPassPhrases();
    expectOnly(&c, value);
    // Saving the options leaves the entry in place: no option object owns it.
    OptionsList()->SaveOptions(false, false);
    EXPECT_NE(FileText(MachineFile).find(std::string(c.Entry) + "=" + value), std::string::npos);
    ResetRegisteredOptionsList();
  }

  // Not read from the per-user file; an empty entry or no file at all gives the built-in phrase.
  std::string all;
  for (const auto& c : cases) all += std::string(c.Entry) + "=per-user phrase\r\n";
  WriteFile(UserFile, "[Kilnworth\\Encryption]\r\n" + all);
  WriteFile(MachineFile, "[Kilnworth\\Encryption]\r\nBlowfishPassPhrase=\r\n");
  Reopen();
  LoadCryptoPassPhrases();
  expectOnly(nullptr, "");
  // Removes the folder as well as the file, so the load has to cope with both being absent and
  // must not create either.
  const auto folder = std::filesystem::path(MachineFile).parent_path();
  std::filesystem::remove_all(folder);
  Reopen();
  // A phrase set earlier must not survive a load that finds no entry for it.
  TSetVariableAction::SetModifierPassPhrase("left over");
  LoadCryptoPassPhrases();
  expectOnly(nullptr, "");
  EXPECT_FALSE(std::filesystem::exists(folder)) << "reading makes no folder for a file nobody wrote";
}

TEST_F(CoreOptionsTest, AccessorsAnswerNoneForUnregisteredClasses) {
  // Dropping the service and resetting the list undoes the registrations made in SetUp.
  TCoreIoC::ReleaseSingleton<IOptionsService>();
  ResetRegisteredOptionsList();
  EXPECT_EQ(VariableOptions(), nullptr);
  EXPECT_EQ(ScriptOptions(), nullptr);
  EXPECT_EQ(LogOptions(), nullptr);
  EXPECT_EQ(CryptoOptions(), nullptr);
  auto found = OptionsService()->FindOptionsObject("Logging");
  EXPECT_EQ(found, nullptr);
  // Registering is enough for the next lookup to succeed. The lookup uses the short name
  // "Logging", while the section in the file is the longer option key.
  RegisterLogOptions();
  found = OptionsService()->FindOptionsObject("Logging");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetOptionType(), ktMachine);
  EXPECT_EQ(found->GetOptionKey(), "Kilnworth\\Logging");
}
