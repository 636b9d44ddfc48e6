// Save and Load Variables, Log Variable Values and Replace Variables.
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWFileFixture.h"

namespace {

// Saves variables to an INI file, loads them back, logs them and expands them in templates,
// checking the file, the variables and the log after each run. Var defines a variable, Save and
// Load build actions that both work on the file at Ini, and a test either lets Save write that
// file or writes it itself. Names and types are passed as lists with one entry per line, matched
// by position.
class KWVariablesTest : public KWFileTest {
protected:
  void SetUp() override {
    KWFileTest::SetUp();
    Ini = Dir / "vars.ini";
  }
  void Var(const std::string& name, TVariableType type, const std::string& value) {
    NS->AddVariable(name, "", type, "", value, false, false, false, "", "");
  }
  std::string Value(const std::string& name) { return NS->GetVariableValue(name).AsString(); }
  // An empty key means that values are stored as plain text, which the action refuses for password
  // variables.
  std::shared_ptr<TKWAction> Save(const std::string& vars, const std::string& key = "") {
    return Make("action.variables.savetoini",
                {{"INIFile", S(Ini)}, {"Variables", vars}, {"EncryptionKey", key}});
  }
  std::shared_ptr<TKWAction> Load(const std::string& vars, const std::string& types, const std::string& key = "") {
    return Make("action.variables.loadfromini",
                {{"INIFile", S(Ini)}, {"Variables", vars}, {"VariableTypes", types}, {"EncryptionKey", key}});
  }
  fs::path Ini;
};

TEST_F(KWVariablesTest, KeyEncryptsTextOnlyAndLoadRestoresIt) {
  Var("S", btString, "secret text");
  Var("N", btInteger, "42");
  ASSERT_TRUE(Run(Save("S\r\nN", "k3y"))) << Dump();
  // Read as raw text: the string must not appear in it, while the integer is stored readably even
  // though a key was given.
  const std::string ini = ReadFile(Ini);
  EXPECT_EQ(ini.find("secret text"), std::string::npos) << ini;
  EXPECT_NE(ini.find("N=42"), std::string::npos) << ini;
  EXPECT_TRUE(Logged("Variable \"S\" value saved", TStatusTag::Information)) << Dump();

  // Both values are changed first, so the checks below can only pass if loading really set them.
  NS->SetVariableValue("S", Variant(std::string("changed")));
  NS->SetVariableValue("N", Variant(0));
  // The type names are accepted in any case, here one in lower and one in upper case.
  ASSERT_TRUE(Run(Load("S\r\nN", "string\r\nINTEGER", "k3y"))) << Dump();
  EXPECT_EQ(Value("S"), "secret text");
  EXPECT_EQ(Value("N"), "42");
  // S is an ordinary string, but its value is masked in the log because it was loaded with a key;
  // the integer is shown.
  EXPECT_TRUE(Logged("Set string variable \"S\" to: \"*****\"", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("Set integer variable \"N\" to: 42", TStatusTag::Information)) << Dump();
  EXPECT_FALSE(LoggedContaining("secret text")) << Dump();
}

TEST_F(KWVariablesTest, PasswordWithoutKeyIsRefusedBeforeTheFileIsTouched) {
  Var("P", btPassword, "hunter2");
  Var("S", btString, "plain");
  // The old entry shows whether the file was touched. S is listed before P and could be saved on
  // its own, so a check made while writing would leave a changed file behind.
  const std::string before = "[KWVariables]\r\nOld=1\r\n";
  WriteFile(Ini, before);
  for (const char* saveAll : {"False", "True"}) {
    auto a = Save("S\r\nP");
    SetPropAsString(*a, "SaveAll", saveAll);
    EXPECT_FALSE(Run(a)) << saveAll;
    EXPECT_EQ(ReadFile(Ini), before) << saveAll;
    EXPECT_TRUE(LoggedContaining("\"P\"")) << Dump();
  }
  // With a key the password is stored, encrypted.
  ASSERT_TRUE(Run(Save("P", "k")));
  EXPECT_EQ(ReadFile(Ini).find("hunter2"), std::string::npos);
}

TEST_F(KWVariablesTest, EraseSectionDecidesWhetherOtherKeysStay) {
  Var("A", btString, "a");
  WriteFile(Ini, "[KWVariables]\r\nOther=1\r\n[Keep]\r\nX=2\r\n");
  auto a = Save("A");
  SetPropAsString(*a, "EraseSection", "False");
  ASSERT_TRUE(Run(a));
  EXPECT_NE(ReadFile(Ini).find("Other=1"), std::string::npos);
  // EraseSection is left at its default here, which clears the old keys of the section first.
  // Other sections stay, as X=2 shows.
  ASSERT_TRUE(Run(Save("A")));
  EXPECT_EQ(ReadFile(Ini).find("Other=1"), std::string::npos);
  EXPECT_NE(ReadFile(Ini).find("X=2"), std::string::npos);
  EXPECT_NE(ReadFile(Ini).find("A=a"), std::string::npos);
}

TEST_F(KWVariablesTest, BooleanKeys) {
  Var("B", btBoolean, "False");
  // A non-zero number and "true" in any case give true. Text that is neither a number nor a truth
  // value leaves the variable alone, so "maybe" is tried from both starting values. The other rows
  // start from the opposite of their result, so a load that did nothing would fail them.
  const struct {
    const char* Text;
    bool Start;
    bool Result;
  } cases[] = {{"1", false, true},   {"7", false, true},     {"True", false, true},   {"tRUE", false, true},
               {"0", true, false},   {"False", true, false}, {"maybe", true, true},   {"maybe", false, false}};
  for (const auto& c : cases) {
    WriteFile(Ini, std::string("[KWVariables]\r\nB=") + c.Text + "\r\n");
    NS->SetVariableValue("B", Variant(c.Start));
    ASSERT_TRUE(Run(Load("B", "Boolean"))) << c.Text << Dump();
    EXPECT_EQ(NS->GetVariableValue("B").AsBoolean(), c.Result) << c.Text;
  }
}

TEST_F(KWVariablesTest, LoadFailures) {
  Var("A", btString, "");
  Var("B", btString, "");
  WriteFile(Ini, "[KWVariables]\r\nA=1\r\nB=2\r\n");
  // Two names but one type: A is set to 1 before B fails for want of a type, and it keeps that
  // value, as nothing is rolled back.
  EXPECT_FALSE(Run(Load("A\r\nB", "STRING")));
  EXPECT_TRUE(LoggedContaining("Error setting variable B ")) << Dump();
  EXPECT_EQ(Value("A"), "1");

  EXPECT_FALSE(Run(Load("A\r\nC", "STRING\r\nSTRING")));
  EXPECT_TRUE(Logged("Variable not defined: C", TStatusTag::Error)) << Dump();
  EXPECT_FALSE(Run(Load("A", "DATE")));
  EXPECT_TRUE(Logged("Invalid value for variable type: DATE", TStatusTag::Error)) << Dump();

  // A missing file with IgnoreFileNotFound: every variable counts as missing from the section.
  auto a = Make("action.variables.loadfromini", {{"INIFile", S(Dir / "none.ini")},
                                                 {"Variables", "A"},
                                                 {"VariableTypes", "STRING"},
                                                 {"IgnoreFileNotFound", "True"},
                                                 {"FailIfVariableNotInIniFile", "False"}});
  // The run succeeds only because FailIfVariableNotInIniFile is off as well; the missing variable
  // is then a warning.
  EXPECT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("Variable not found in INI: A", TStatusTag::Warning)) << Dump();
}

TEST_F(KWVariablesTest, LogMasksPasswordsAndSkipsEmptyNames) {
  Var("P", btPassword, "hunter2");
  Var("S", btString, "shown");
  Var("EMPTY", btString, "");
  // The middle entry expands to an empty name and is skipped, where an unknown name such as
  // MISSING below makes the action fail.
  auto a = Make("action.variables.logvalues", {{"VariablesToLog", "P\r\n%EMPTY%\r\nS"}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("P = *****", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("S = shown", TStatusTag::Information)) << Dump();
  EXPECT_FALSE(LoggedContaining("hunter2"));
  SetPropAsString(*a, "VariableStorageString", "S\r\nMISSING");
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Variable MISSING not defined.", TStatusTag::Error)) << Dump();
  // The list still names MISSING, yet the run now succeeds, so the list is not consulted when all
  // variables are logged. Passwords stay masked in this mode too.
  SetPropAsString(*a, "LogAllVariables", "True");
  EXPECT_TRUE(Run(a));
  EXPECT_TRUE(Logged("P = *****", TStatusTag::Information)) << Dump();
}

TEST_F(KWVariablesTest, ReplaceVariablesTemplates) {
  Var("X", btString, "val");
  Var("T", btString, "a %X%\r\n");
  Var("OUT", btString, "");
  WriteFile(Dir / "t.txt", "%X% $(X)\r\nline two");
  // With percent expressions ignored only the $(X) form is replaced. No destination is given, so
  // the result goes back into the source file.
  auto a = Make("action.variable.replace", {{"SourceFile", S(Dir / "t.txt")}, {"IgnorePercentExpressions", "True"}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(ReadFile(Dir / "t.txt"), "%X% val\r\nline two");

  a = Make("action.variable.replace",
           {{"SourceType", "rfVariable"}, {"SourceVariable", "T"}, {"WriteBackToSource", "False"},
            {"DestType", "rfVariable"}, {"DestVariable", "OUT"}});
  ASSERT_TRUE(Run(a)) << Dump();
  // The line break that ends the text of T does not reach OUT.
  EXPECT_EQ(Value("OUT"), "a val");
  // A destination variable has to exist beforehand; the action reports an unknown one and does not
  // create it.
  SetPropAsString(*a, "DestVariable", "NOPE");
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Destination variable not defined: NOPE", TStatusTag::Error)) << Dump();
}

} // namespace
