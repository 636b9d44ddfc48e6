// The extras package's spell check (over hunspell, with a tiny dictionary fixture and Debian's
// en_US) and action-package encryption (loaded back through the custom-action loader).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "KWKitbenchEncryptPkgAction.h"
#include "KWSpellCheckAction.h"
#include "Support/PackageActionTest.h"
#include "Support/StoredTree.h"

using namespace Orvel;
using Orvel::Testing::TRecordingContext;
namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(KW_TEST_FIXTURES_DIR) + "/KWExtras/";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class KWExtrasTest : public Orvel::Testing::TPackageActionTest {
protected:
  KWExtrasTest() : TPackageActionTest("kwextras") {}
  static void SetUpTestSuite() {
    InitCore();
    // Stored type names, as the package's registration makes them known.
    static bool registered = [] {
      RegisterAction<TKWSpellCheckAction>("Misc", "HSPELL");
      RegisterAction<TKWKitbenchEncryptPkgAction>("Misc", "HEXPORTKWAP");
      return true;
    }();
    (void)registered;
  }
  // A text check against the tiny dictionary.
  std::shared_ptr<TKWSpellCheckAction> TinyCheck(const std::string& text,
                                                 std::initializer_list<std::pair<const char*, std::string>> props = {}) {
    auto a = Make<TKWSpellCheckAction>(props);
    a->FSource = scText;
    a->FSourceText = text;
    a->FDictionaries.Add(kFixtures + "tiny.dic");
    return a;
  }

};

TEST_F(KWExtrasTest, AMisspeltWordInMixedCaseIsOneUnknownWordWithEnglishAsTheDefault) {
  auto a = Make<TKWSpellCheckAction>({{"FailIfUnknownWordsFound", "False"}, {"LogUnknownWords", "True"}});
  a->FSource = scText;
  a->FSourceText = "Recieve the parcel. Recieve it twice, Recieve it again and recieve the rest.";
  EXPECT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("Unknown word found: \"Recieve\"", TStatusTag::Error)) << Dump();
  EXPECT_TRUE(Logged("1 unknown words found", TStatusTag::Warning)) << Dump();

  auto clean = Make<TKWSpellCheckAction>({});
  clean->FSource = scText;
  clean->FSourceText = "The parcel arrived on time.";
  EXPECT_TRUE(Run(clean)) << Dump();
  EXPECT_TRUE(Logged("Spell check complete - no unknown words found", TStatusTag::Success));
}

TEST_F(KWExtrasTest, UnknownWordsFailAndAreMergedIntoTheWordFileSorted) {
  // The word file as another editor left it: UTF-8 with a mark and CR LF.
  std::ofstream(P("words.txt"), std::ios::binary) << "\xEF\xBB\xBF" << "alpha\r\nGamma\r\n";
  auto a = TinyCheck("the cat sat on the beta mat, zeta", {{"WriteUnknownWordsToFile", "True"}});
  a->FUnknownWordFile = P("words.txt");
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Failing action because 2 unknown words found", TStatusTag::Error)) << Dump();
  EXPECT_TRUE(Logged("Added unknown words to file " + P("words.txt"), TStatusTag::Success)) << Dump();
  EXPECT_EQ(ReadFile(P("words.txt")), "\xEF\xBB\xBF" "alpha\r\nbeta\r\nGamma\r\nzeta\r\n");
}

TEST_F(KWExtrasTest, IgnoredWordsCustomWordListsAndRulesAreNeverReported) {
  auto a = TinyCheck("The cat met Kilnworth and ORVEL at <b>home</b> with http://example.org/x mail@example.org "
                     "and item42 beta BETA",
                     {{"IgnoreWordsInText", "True"}, {"IgnoreUppercase", "True"}, {"LogUnknownWords", "True"}});
  a->FIgnoreWordsText = "Beta\r\nmet\r\nhome\r\nwith\r\nand\r\nat";
  a->FDictionaries.Add(kFixtures + "project-words.txt");
  EXPECT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("Spell check complete - no unknown words found", TStatusTag::Success)) << Dump();
}

TEST_F(KWExtrasTest, TheWordParserAppliesItsIgnoreRules) {
  const TSpellIgnoreRules all{true, true, true, true};
  const TSpellIgnoreRules none{false, false, false, false};
  struct {
    const char* Text;
    TSpellIgnoreRules Rules;
    std::vector<std::string> Words;
  } cases[] = {
      {"don't stop-here", none, {"don't", "stop", "here"}},
      {"<p class=x>para</p>", all, {"para"}},
      {"<p>", none, {"p"}},
      {"see www.example.org or me@host.org", all, {"see", "or"}},
      {"abc123 42 ABC Abc", all, {"Abc"}},
      {"abc123 42 ABC", none, {"abc123", "ABC"}},
      {"na\xC3\xAFve caf\xC3\xA9", all, {"na\xC3\xAFve", "caf\xC3\xA9"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SpellCheckWords(c.Text, c.Rules), c.Words) << c.Text;
}

TEST_F(KWExtrasTest, AMissingDictionaryFailsBeforeAnyChecking) {
  auto a = Make<TKWSpellCheckAction>({});
  a->FSource = scText;
  a->FSourceText = "qwzx";
  a->FDictionaries.Add(P("none.dic"));
  EXPECT_FALSE(Run(a));
  ASSERT_FALSE(Context->Lines().empty());
  EXPECT_EQ(Context->Lines().front().Text, "Unable to find Dictionary file: " + P("none.dic")) << Dump();
  EXPECT_EQ(Context->Lines().size(), 1u) << Dump();

  TSpellCheckSettings::SetDefaultDictionary(P("gone/en.dic"));
  auto noDefault = Make<TKWSpellCheckAction>({});
  noDefault->FSource = scText;
  noDefault->FSourceText = "text";
  EXPECT_FALSE(Run(noDefault));
  TSpellCheckSettings::Reset();
  EXPECT_TRUE(Logged("Unable to find Dictionary file: " + P("gone/en.dic"), TStatusTag::Error)) << Dump();
}

// ---- Package encryption

class KWEncryptTest : public KWExtrasTest {
protected:
  std::shared_ptr<TKWKitbenchEncryptPkgAction> Encrypt(const std::string& output, bool brindle = false) {
    auto a = Make<TKWKitbenchEncryptPkgAction>({});
    a->FActionPackageFile = std::string(KW_TEST_FIXTURES_DIR) + "/ActionDefs/BuildInfo/BuildInfo.kwap";
    a->FOutputEncryptedFile = output;
    a->FEncryptForBrindle = brindle;
    a->SetPassword("s3cr3t-pw");
    return a;
  }
  bool NoLineHoldsThePassword() const {
    for (const auto& l : Context->Lines())
      if (l.Text.find("s3cr3t-pw") != std::string::npos) return false;
    return true;
  }
};

TEST_F(KWEncryptTest, TheEncryptedPackageLoadsThroughTheCustomActionLoaderUnlessMadeForTheOtherProduct) {
  ASSERT_TRUE(Run(Encrypt(P("out.kwapx")))) << Dump();
  EXPECT_TRUE(Logged("ActionPackage encrypted to: " + P("out.kwapx"), TStatusTag::Success));
  EXPECT_TRUE(NoLineHoldsThePassword());
  auto loaded = TCustomActionPackageDef::NewActionPackageDef("");
  std::string error;
  ASSERT_TRUE(loaded->LoadFromFile(P("out.kwapx"), error)) << error;
  EXPECT_EQ(loaded->GetName(), "Build Info Types");
  EXPECT_EQ(loaded->GetActionCount(), 1);

  ASSERT_TRUE(Run(Encrypt(P("other.kwapx"), true))) << Dump();
  auto other = TCustomActionPackageDef::NewActionPackageDef("");
  EXPECT_FALSE(other->LoadFromFile(P("other.kwapx"), error));
}

TEST_F(KWEncryptTest, FailuresAreLoggedWithoutThePassword) {
  std::ofstream(P("locked.kwapx")) << "old";
  fs::permissions(P("locked.kwapx"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(Run(Encrypt(P("locked.kwapx"))));
  EXPECT_TRUE(Logged("Error: Cannot overwrite read only file!", TStatusTag::Error)) << Dump();
  EXPECT_EQ(ReadFile(P("locked.kwapx")), "old");
  EXPECT_TRUE(NoLineHoldsThePassword());

  auto missing = Encrypt(P("never.kwapx"));
  missing->FActionPackageFile = P("none.kwap");
  EXPECT_FALSE(Run(missing));
  EXPECT_TRUE(Logged("Error loading action package: " + P("none.kwap") + "\r\nFile not found", TStatusTag::Error)) << Dump();
  EXPECT_FALSE(fs::exists(P("never.kwapx")));
  EXPECT_TRUE(NoLineHoldsThePassword());
}

TEST_F(KWEncryptTest, ThePasswordIsStoredEncryptedUnderTheKeySetting) {
  auto a = Encrypt(P("x.kwapx"));
  std::vector<std::string> keys;
  auto encrypt = [&](const std::string& text, const std::string& key) {
    keys.push_back(key);
    return "enc(" + text + ")";
  };
  auto node = KWTest::WriteStored(a, encrypt);
  EXPECT_EQ(node.Value("PWDCookie"), "enc(s3cr3t-pw)");
  EXPECT_EQ(keys, std::vector<std::string>{"mkorwepu7x2tnbq"});
  TEncryptPkgSettings::SetPasswordKey("site-key");
  keys.clear();
  KWTest::WriteStored(a, encrypt);
  TEncryptPkgSettings::Reset();
  EXPECT_EQ(keys, std::vector<std::string>{"site-key"});

  auto errors = std::make_shared<TKWActionValidationError>("", "", "", "", 0);
  a->SetPassword("");
  EXPECT_FALSE(a->Validate(errors));
  EXPECT_NE(errors->GetErrors().Text().find("Password has not been set"), std::string::npos);
}

} // namespace
