/*
 * Checks the actions that read, write and delete registry values, and the one that tests whether a
 * COM class is registered. The registry tests point the store at a folder of their own through an
 * environment variable, build actions with Reg, and use the direct Reg functions to prepare keys
 * and to see what an action really left behind. The COM tests put one class into the process-wide
 * class registry and take it out again afterwards.
 */
#include "KWFile3TestSupport.h"

#include <cstdlib>

#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Utils/Orvel.Core.Rtl.Guid.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace {

// Every test works on a store of its own folder.
class KWRegistryTest : public TKWFile3Test {
protected:
  void SetUp() override {
    TKWFile3Test::SetUp();
    const char* old = std::getenv("KW_REGISTRY_HOME");
    // Copied at once, because the pointer from getenv may no longer hold once setenv changes the
    // variable.
    FOld = old ? old : "";
    FHadOld = old != nullptr;
    ::setenv("KW_REGISTRY_HOME", P("registry").c_str(), 1);
    // A variant, since the read action delivers integers, booleans and text.
    AddVar("OUT", btVariant);
  }
  void TearDown() override {
    // A variable that was set but empty is put back as empty; one that was absent is removed
    // again.
    if (FHadOld) ::setenv("KW_REGISTRY_HOME", FOld.c_str(), 1);
    else ::unsetenv("KW_REGISTRY_HOME");
    TKWFile3Test::TearDown();
  }
  std::shared_ptr<TKWAction> Reg(const char* stored, std::initializer_list<std::pair<const char*, std::string>> props) {
    auto a = Make(stored, props);
    // The root travels as decimal text, 2147483649 for HKEY_CURRENT_USER. It is set after the
    // other properties, so a test that wants another root has to set it again on the action
    // returned.
    SetPropAsString(*a, "RegRoot", std::to_string(0x80000001u));
    return a;
  }
  std::string FOld;
  // Keeps an absent variable apart from an empty one, which look the same in FOld.
  bool FHadOld = false;
};

TEST_F(KWRegistryTest, ADWordReadsBackInEitherIntegerForm) {
  auto set = Reg("action.registry.write", {{"RegKey", "Software\\Kw"}, {"RegValueName", "Big"}, {"RegValType", "rtDWord"},
                                           {"RegValue", "4294967295"}, {"AllowCreateKey", "True"}});
  ASSERT_TRUE(Run(set)) << Dump();
  uint32_t raw = 0;
  // In these direct calls the last part of the path is the value name, so this reads Big in
  // Software\Kw.
  ASSERT_TRUE(RegGetDWORD(HKEY::HKEY_CURRENT_USER, "Software\\Kw\\Big", raw));
  EXPECT_EQ(raw, 0xFFFFFFFFu);
  struct Case {
    const char* type;
    bool ok;
    // The value expected on success, or the error message expected on failure.
    std::string text;
  };
  // The stored bits are all ones: as a signed integer they read -1, as an unsigned one 4294967295,
  // and as a boolean True because they are not zero. Asking for text is refused, not converted.
  for (const Case& c : {Case{"rtInteger", true, "-1"}, Case{"rtDWord", true, "4294967295"}, Case{"rtBoolean", true, "True"},
                        Case{"rtString", false, "Invalid data type for 'Big'"}}) {
    auto read = Reg("action.registry.read",
                    {{"RegKey", "Software\\Kw"}, {"RegValueName", "Big"}, {"RegValType", c.type}, {"KWVariable", "OUT"}});
    EXPECT_EQ(Run(read), c.ok) << c.type << "\n" << Dump();
    if (c.ok) {
      EXPECT_EQ(Var("OUT"), c.text) << c.type;
      EXPECT_TRUE(Logged("Read Value : " + c.text, TStatusTag::Information)) << Dump();
    } else {
      EXPECT_TRUE(Logged(c.text, TStatusTag::Error)) << Dump();
    }
  }
}

TEST_F(KWRegistryTest, SetConvertsTheValueBeforeWriting) {
  // The key has to exist first, since the actions below do not set AllowCreateKey.
  ASSERT_TRUE(RegCreateKey(HKEY::HKEY_CURRENT_USER, "K"));
  struct Case {
    const char* type;
    const char* value;
    bool ok;
  };
  // The number 4294967295 lies above 2147483647, the largest signed 32-bit value, so it fails as
  // rtInteger though it passes as rtDWord. A boolean takes TRUE in capitals but not yes. Doubled
  // percent signs come out as single ones.
  for (const Case& c : {Case{"rtInteger", "4294967295", false}, Case{"rtBoolean", "yes", false}, Case{"rtBoolean", "TRUE", true},
                        Case{"rtExpandString", "%%PATH%%", true}}) {
    auto set = Reg("action.registry.write", {{"RegKey", "K"}, {"RegValueName", "V"}, {"RegValType", c.type}, {"RegValue", c.value}});
    EXPECT_EQ(Run(set), c.ok) << c.type << " " << c.value << "\n" << Dump();
    if (!c.ok) {
      // A search limited to position 0 tests for a prefix. The message must also be the last one
      // recorded.
      EXPECT_EQ(Context->Lines().back().Text.rfind("Error expanding Value : ", 0), 0u) << Dump();
    }
  }
  // The last case wrote V, and the reference to PATH must be in the store as text, not replaced by
  // its content.
  std::string expand;
  EXPECT_TRUE(RegGetExpandString(HKEY::HKEY_CURRENT_USER, "K\\V", expand));
  EXPECT_EQ(expand, "%PATH%");
}

TEST_F(KWRegistryTest, MissingEmptyAndUnknownKeysOpenNothing) {
  AddVar("EMPTY", btString, "");
  struct Case {
    std::string key;
    uint32_t root;
    std::string shown;
  };
  // The first key is missing, the second is blank once its variable is expanded, and the third
  // exists under the current user but is asked for under another root. The blank one matters most:
  // taken as a path, with DeleteKey and Recursive on, it would mean the whole root.
  for (const Case& c : {Case{"No\\Such", 0x80000001u, "No\\Such"}, Case{"%EMPTY%", 0x80000001u, ""},
                        Case{"Software", 0x80000004u, "Software"}}) {
    RegCreateKey(HKEY::HKEY_CURRENT_USER, "Software\\Child");
    for (const char* stored : {"action.registry.write", "action.registry.delete"}) {
      // One property list serves both actions. AllowCreateKey is absent, so the write may not
      // create the key either.
      auto a = Reg(stored, {{"RegKey", c.key}, {"RegValueName", "V"}, {"RegValue", "x"}, {"DeleteKey", "True"}, {"Recursive", "True"}});
      SetPropAsString(*a, "RegRoot", std::to_string(c.root));
      EXPECT_FALSE(Run(a)) << stored << " " << c.key;
      EXPECT_TRUE(Logged("Key does not exist : [" + c.shown + "]", TStatusTag::Error)) << Dump();
    }
    std::string keys;
    EXPECT_TRUE(RegEnumKeys(HKEY::HKEY_CURRENT_USER, "Software", keys)) << "nothing was deleted";
    EXPECT_EQ(keys, "Child");
  }
  // The same missing key as in the first case; only AllowCreateKey makes the difference.
  auto create = Reg("action.registry.write",
                    {{"RegKey", "No\\Such"}, {"RegValueName", "V"}, {"RegValue", "x"}, {"AllowCreateKey", "True"}});
  ASSERT_TRUE(Run(create)) << Dump();
  std::string value;
  EXPECT_TRUE(RegGetString(HKEY::HKEY_CURRENT_USER, "No\\Such\\V", value));
  EXPECT_EQ(value, "x");
}

TEST_F(KWRegistryTest, DeletesValuesAndKeysWithTheirSubtreeOnlyWhenAsked) {
  RegSetString(HKEY::HKEY_CURRENT_USER, "Top\\Sub\\Deep\\V", "1");
  RegSetString(HKEY::HKEY_CURRENT_USER, "Top\\W", "2");
  // Shares its first letters with Top, to catch a delete that compares names without their
  // separator.
  RegSetString(HKEY::HKEY_CURRENT_USER, "Topper\\V", "3");
  auto value = Reg("action.registry.delete", {{"RegKey", "Top"}, {"RegValueName", "W"}});
  ASSERT_TRUE(Run(value)) << Dump();
  EXPECT_FALSE(RegValueExists(HKEY::HKEY_CURRENT_USER, "Top\\W"));
  // The first run removed the value, so the same action now fails.
  EXPECT_FALSE(Run(value));
  EXPECT_TRUE(Logged("Error Deleting Value W - Value does not exist", TStatusTag::Error));

  auto key = Reg("action.registry.delete", {{"RegKey", "Top"}, {"DeleteKey", "True"}});
  EXPECT_FALSE(Run(key));
  EXPECT_TRUE(Logged("The key cannot be deleted as it contains subkeys. Enable recursion to delete all child keys and values.",
                     TStatusTag::Error));
  EXPECT_TRUE(RegValueExists(HKEY::HKEY_CURRENT_USER, "Top\\Sub\\Deep\\V"));
  SetPropAsString(*key, "Recursive", "True");
  ASSERT_TRUE(Run(key)) << Dump();
  EXPECT_TRUE(Logged("Key deleted", TStatusTag::Success));
  // A path that ends in a backslash names a key; without it, the last part is taken as a value
  // name, as in the line about Topper.
  EXPECT_FALSE(RegKeyExists(HKEY::HKEY_CURRENT_USER, "Top\\"));
  EXPECT_FALSE(RegKeyExists(HKEY::HKEY_CURRENT_USER, "Top\\Sub\\Deep\\"));
  EXPECT_TRUE(RegValueExists(HKEY::HKEY_CURRENT_USER, "Topper\\V")) << "a key whose name only starts alike stays";
}

TEST_F(KWRegistryTest, ReadNeedsADefinedVariableAndDescribesItsKey) {
  RegSetString(HKEY::HKEY_CURRENT_USER, "K\\V", "x");
  // The value itself exists, so the failure can only come from the undefined variable.
  auto read = Reg("action.registry.read", {{"RegKey", "K"}, {"RegValueName", "V"}, {"KWVariable", "NOPE"}});
  EXPECT_FALSE(Run(read));
  EXPECT_TRUE(Logged("Variable : NOPE is not defined", TStatusTag::Error));
  EXPECT_EQ(read->GetFormattedDescription(), "Read Registry Value [ HKCU\\K V into NOPE ]");
}

// A class of the test's own in the automation layer's registry.
struct TThing : virtual IInterface {};

// The class registry is static and outlives a test, so the entry made in SetUp is removed in
// TearDown.
class KWComClassTest : public TKWFile3Test {
protected:
  static constexpr const char* kGuid = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";
  void SetUp() override {
    TKWFile3Test::SetUp();
    TComClassRegistry::Register(StringToGUID(kGuid), "KwTest.Thing", [] { return std::static_pointer_cast<IInterface>(std::make_shared<TThing>()); });
  }
  void TearDown() override {
    TComClassRegistry::Unregister(StringToGUID(kGuid));
    TKWFile3Test::TearDown();
  }
};

TEST_F(KWComClassTest, TestsByProgIdOrClassId) {
  struct Case {
    bool useProgId;
    std::string id;
    bool ok;
    std::string log;
    TStatusTag tag;
  };
  // Cuts off the braces: 36 of the 38 characters remain.
  const std::string bare = std::string(kGuid).substr(1, 36);
  // A ProgID is found whatever its case. A class that is not registered is still a successful run
  // with a message. A class ID may come without braces and is shown with them, but one with only
  // the opening brace is refused and shown as given.
  for (const Case& c : {Case{true, "kwtest.thing", true, "COM Class kwtest.thing is registered.", TStatusTag::Information},
                        Case{true, "No.Such", true, "COM Class No.Such is not registered.", TStatusTag::Information},
                        Case{false, bare, true, "COM Class " + std::string(kGuid) + " is registered.", TStatusTag::Information},
                        Case{false, "{" + bare, false, "Class ID {" + bare + " is not a valid GUID.", TStatusTag::Error}}) {
    auto a = Make("action.comclass.registered",
                  {{"UseProgID", c.useProgId ? "True" : "False"}, {c.useProgId ? "ProgID" : "CLSID", c.id}});
    EXPECT_EQ(Run(a), c.ok) << c.id;
    EXPECT_TRUE(Logged(c.log, c.tag)) << Dump();
  }
  // FailIfNotRegistered turns the mere message into a failure.
  auto failing = Make("action.comclass.registered", {{"ProgID", "No.Such"}, {"FailIfNotRegistered", "True"}});
  EXPECT_FALSE(Run(failing));
}

TEST_F(KWComClassTest, AFalseTestSkipsTheChildren) {
  auto a = Make("action.comclass.registered", {{"ProgID", "KwTest.Thing"}, {"Invert", "True"}});
  ASSERT_TRUE(Run(a)) << Dump();
  // The class is registered, so the inverted test is false: the run succeeds and the children are
  // marked as skipped.
  EXPECT_EQ(a->GetActionStatus(), bsCompletedSkipped);
  TKWNextAction next = naNone;
  a->GetNextActionSource(nsBeforeChildren, next);
  // This answer sends the engine past the children, on to the sibling that follows.
  EXPECT_EQ(next, naParentNextSibling);
  SetPropAsString(*a, "Invert", "False");
  ASSERT_TRUE(Run(a));
  EXPECT_NE(a->GetActionStatus(), bsCompletedSkipped);
  // Set back first, because a test that holds leaves the answer as it was.
  next = naNone;
  a->GetNextActionSource(nsBeforeChildren, next);
  EXPECT_EQ(next, naNone);
}

} // namespace
