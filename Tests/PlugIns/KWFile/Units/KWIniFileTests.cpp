/*
 * Runs the actions that read, write and erase in INI files against a small file in the test's
 * scratch folder. A test builds an action from property texts, runs it, and then checks the log
 * together with the target variable or the raw bytes of the file. Refusals are tested as closely
 * as successes: the exact error has to be logged, and where a write is refused for its value the
 * file must be unchanged. The last test validates blank actions without running them.
 */
#include "KWFile3TestSupport.h"

#include <sys/stat.h>

using namespace Orvel;
using namespace Orvel::Testing;

namespace {

class KWIniFileTest : public TKWFile3Test {
protected:
  void SetUp() override {
    TKWFile3Test::SetUp();
    Ini = P("settings.ini");
    // Written afresh for each test, so a test may alter it freely. Hex holds a hexadecimal number
    // and Word a boolean in letters, for the conversions; Other is there to survive the erasing of
    // Main.
    WriteBytes(Ini, "[Main]\nHex=0x1F\nFlagOne=1\nFlagZero=0\nWord=true\nKeep=x\n[Other]\nA=1\n");
  }
  std::string Ini;
};

TEST_F(KWIniFileTest, ReadChecksItsInputsBeforeTheFileIsOpened) {
  AddVar("OUT", btVariant);
  struct Case {
    std::string file, section, type, def, error;
  };
  // A file name without a folder is refused, and a section of spaces counts as none. A boolean
  // default must be True or False, so neither Yes nor an empty text will do. The value Hex does
  // exist in the file, so no refusal here can come from a missing value.
  for (const Case& c : {Case{"settings.ini", "Main", "vtString", "", "No path to the Ini File specified!"},
                        Case{Ini, "   ", "vtString", "", "Section Name not specified"},
                        Case{Ini, "Main", "vtBool", "Yes", "Default Value is not True or False and the Value Type is Boolean"},
                        Case{Ini, "Main", "vtBool", "", "Default Value is not True or False and the Value Type is Boolean"},
                        Case{Ini, "Main", "vtInteger", "ten",
                             "Default Value : ten : is not an integer and the Value Type is Integer"},
                        // The parse's fallback value is refused too, as stored projects expect.
                        Case{Ini, "Main", "vtInteger", "-99098700",
                             "Default Value : -99098700 : is not an integer and the Value Type is Integer"}}) {
    auto a = Make("action.ini.read", {{"IniFile", c.file}, {"Section", c.section}, {"ValueName", "Hex"},
                                      {"VariableName", "OUT"}, {"ValueType", c.type}, {"DefaultValue", c.def}});
    EXPECT_FALSE(Run(a)) << c.error;
    EXPECT_TRUE(Logged(c.error, TStatusTag::Error)) << Dump();
    // The action logs this line when it gets to the file, so its absence shows that the inputs
    // were refused earlier. rfind with position 0 matches at the start of a line alone.
    for (const auto& l : Context->Lines()) EXPECT_EQ(l.Text.rfind("Reading from IniFile", 0), std::string::npos) << Dump();
  }
}

TEST_F(KWIniFileTest, ReadGivesTheValueInItsType) {
  AddVar("OUT", btVariant);
  struct Case {
    const char* name;
    const char* type;
    const char* def;
    std::string expected;
  };
  // Defaults differ from the stored values, so a result tells where it came from: FlagZero with
  // the default true must still give False. Hex is read as 0x1F = 16 + 15 = 31.
  for (const Case& c : {Case{"Hex", "vtInteger", "0", "31"}, Case{"Missing", "vtInteger", "7", "7"},
                        Case{"FlagOne", "vtBool", "false", "True"}, Case{"FlagZero", "vtBool", "true", "False"},
                        // A word is no number, so the default applies.
                        Case{"Word", "vtBool", "false", "False"}, Case{"Keep", "vtString", "d", "x"},
                        Case{"Missing", "vtString", "d", "d"}}) {
    // The spaces around Main are deliberate: the section name has to be trimmed before the lookup,
    // or each case would return its default.
    auto a = Make("action.ini.read", {{"IniFile", Ini}, {"Section", " Main "}, {"ValueName", c.name},
                                      {"VariableName", "OUT"}, {"ValueType", c.type}, {"DefaultValue", c.def}});
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_EQ(Var("OUT"), c.expected) << c.name;
  }
}

TEST_F(KWIniFileTest, ReadExpandsAStoredReferenceOnlyForStrings) {
  AddVar("OUT", btVariant);
  AddVar("WHO", btString, "world");
  WriteBytes(Ini, "[Main]\nGreeting=hello %WHO%\n");
  auto a = Make("action.ini.read", {{"IniFile", Ini}, {"Section", "Main"}, {"ValueName", "Greeting"},
                                    {"VariableName", "OUT"}, {"ExpandVariablesInValue", "True"}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(Var("OUT"), "hello world");
  // Changing the value type switches the expansion off by itself, so code that sets both
  // properties has to set ValueType first.
  SetPropAsString(*a, "ValueType", "vtInteger");
  EXPECT_EQ(GetPropAsString(*a, "ExpandVariablesInValue"), "False");
}

TEST_F(KWIniFileTest, WriteStoresValuesInTheirType) {
  struct Case {
    const char* type;
    const char* value;
    bool deleteIfBlank;
    std::string line; // the line of the key afterwards, empty when it is gone
  };
  // A blank string either leaves an empty key or, with DeleteIfBlank, removes it. Booleans are
  // stored as digits: -1 counts as true and becomes 1, and FALSE in capitals becomes 0.
  for (const Case& c : {Case{"vtString", "abc", false, "Key=abc"}, Case{"vtString", "", false, "Key="},
                        Case{"vtString", "", true, ""}, Case{"vtBool", "-1", false, "Key=1"},
                        Case{"vtBool", "FALSE", false, "Key=0"}, Case{"vtInteger", "42", false, "Key=42"}}) {
    // The key is put back before each case, because an earlier one may have removed it.
    WriteBytes(Ini, "[Main]\nKey=old\n");
    auto a = Make("action.ini.write", {{"IniFile", Ini}, {"Section", "Main"}, {"ValueName", "Key"}, {"ValueType", c.type},
                                       {"NewValue", c.value}, {"DeleteIfBlank", c.deleteIfBlank ? "True" : "False"}});
    ASSERT_TRUE(Run(a)) << Dump();
    const std::string text = ReadBytes(Ini);
    if (c.line.empty()) EXPECT_EQ(text.find("Key"), std::string::npos) << text;
    else EXPECT_NE(text.find(c.line), std::string::npos) << c.type << " " << c.value << ": " << text;
  }
}

TEST_F(KWIniFileTest, WriteRefusesWhatItCannotStoreAndLeavesTheFile) {
  const std::string before = ReadBytes(Ini);
  struct Case {
    const char* type;
    const char* value;
    std::vector<std::string> errors;
  };
  // -990234 looks like an integer but is refused with the same message as a word, so this one
  // number cannot be stored as an integer. The bad boolean logs two errors, a general one with the
  // file name and then the reason.
  for (const Case& c : {Case{"vtInteger", "-990234", {"New Value is not an integer : -990234"}},
                        Case{"vtInteger", "many", {"New Value is not an integer : many"}},
                        Case{"vtBool", "maybe", {"Unable to Write to Ini File : " + Ini, "'maybe' is not a valid boolean value"}}}) {
    auto a = Make("action.ini.write",
                  {{"IniFile", Ini}, {"Section", "Main"}, {"ValueName", "Keep"}, {"ValueType", c.type}, {"NewValue", c.value}});
    EXPECT_FALSE(Run(a));
    for (const auto& e : c.errors) EXPECT_TRUE(Logged(e, TStatusTag::Error)) << e << "\n" << Dump();
    // Compares the whole file, so a rewrite that merely changed the layout would fail too.
    EXPECT_EQ(ReadBytes(Ini), before);
  }
}

TEST_F(KWIniFileTest, MissingAndReadOnlyFilesAreRefused) {
  const std::string missing = P("none.ini");
  auto write = Make("action.ini.write", {{"IniFile", missing}, {"Section", "S"}, {"ValueName", "K"}, {"NewValue", "v"}});
  EXPECT_FALSE(Run(write));
  EXPECT_TRUE(Logged("File does not Exist!", TStatusTag::Error));
  // The refused run must not leave an empty file behind. The same action is then allowed to create
  // it, which shows that AllowCreate alone made the difference.
  EXPECT_FALSE(fs::exists(missing));
  SetPropAsString(*write, "AllowCreate", "True");
  ASSERT_TRUE(Run(write)) << Dump();
  EXPECT_NE(ReadBytes(missing).find("K=v"), std::string::npos);

  auto erase = Make("action.ini.section.erase", {{"IniFile", P("gone.ini")}, {"Section", "Main"}});
  EXPECT_FALSE(Run(erase));
  EXPECT_TRUE(Logged("File does not Exist!", TStatusTag::Error));

  // Read-only is no write bit for anyone; one write bit is enough to write.
  ::chmod(Ini.c_str(), 0444);
  for (const char* stored : {"action.ini.write", "action.ini.section.erase"}) {
    auto a = Make(stored, {{"IniFile", Ini}, {"Section", "Main"}, {"ValueName", "K"}, {"NewValue", "v"}});
    EXPECT_FALSE(Run(a)) << stored;
    EXPECT_TRUE(Logged("File : " + Ini + " is marked as Read Only!", TStatusTag::Error)) << Dump();
  }
  ::chmod(Ini.c_str(), 0464);
  // Mode 0464 gives the write bit to the group and not to the owner, so the read-only check has to
  // look at the bits of owner, group and others together.
  auto a = Make("action.ini.write", {{"IniFile", Ini}, {"Section", "Main"}, {"ValueName", "K"}, {"NewValue", "v"}});
  EXPECT_TRUE(Run(a)) << Dump();
}

TEST_F(KWIniFileTest, EraseRemovesOneSectionWithItsKeys) {
  auto a = Make("action.ini.section.erase", {{"IniFile", Ini}, {"Section", "Main"}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("Writing to IniFile: " + Ini + " - Erasing Section : Main", TStatusTag::Information));
  // Both the header and a key are searched for, since removing the header alone would leave its
  // keys behind in the file.
  const std::string text = ReadBytes(Ini);
  EXPECT_EQ(text.find("Main"), std::string::npos) << text;
  EXPECT_EQ(text.find("Hex"), std::string::npos) << text;
  EXPECT_NE(text.find("[Other]"), std::string::npos) << text;
}

TEST_F(KWIniFileTest, ValidationNamesEveryMissingValue) {
  struct Case {
    const char* stored;
    std::vector<std::string> errors;
  };
  // The demands shrink from action to action: reading needs a variable for the result, writing
  // does not, and erasing needs no value name either.
  for (const Case& c :
       {Case{"action.ini.read", {"Ini File=Ini file has not been set", "Section=The section has not been set",
                                 "Value Name=The value name has not been set", "Variable=The variable name has not been set"}},
        Case{"action.ini.write", {"Ini File=Ini file has not been set", "Section=The section has not been set",
                                  "Value Name=The value name has not been set"}},
        Case{"action.ini.section.erase", {"Ini File=Ini file has not been set", "Section=The section has not been set"}}}) {
    auto a = Make(c.stored, {});
    auto error = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
    EXPECT_FALSE(a->Validate(error));
    std::vector<std::string> lines;
    // Each entry has the form name=message, with the name of the field first.
    for (int i = 0; i < error->GetErrors().Count(); ++i) lines.push_back(error->GetErrors()[i]);
    // The lists are compared as a whole, so an extra, missing or reordered error fails, and
    // validation has to go on after the first one it finds.
    EXPECT_EQ(lines, c.errors) << c.stored;
  }
}

} // namespace
