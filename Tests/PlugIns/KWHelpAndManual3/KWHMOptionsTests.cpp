// The tool locations: the option file first, then the tool's own registry entry of each version.
#include "KWHMTestSupport.h"

#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

using namespace KWHMTest;

namespace {

// Loads option objects from a stored section and compares the tool location that each version ends
// up with. Load writes the given pairs and reads them back into a fresh object, so a test has to
// fill the registry before it calls Load. TearDown deletes both registry trees the tests write
// under, which keeps one test's entries from filling another's locations.
class KWHMOptionsTest : public THMTest {
protected:
  void TearDown() override {
    RegDelKeyTree(HKEY::HKEY_CURRENT_USER, "Software\\ECSOFTWARE");
    RegDelKeyTree(HKEY::HKEY_CURRENT_USER, "Software\\EC");
    THMTest::TearDown();
  }
  // A fresh options object loaded from a section holding `stored`.
  std::shared_ptr<TKWHM3Options> Load(const std::vector<std::pair<std::string, std::string>>& stored) {
    auto writer = NewOptionsWriter(ktMachine);
    writer->SetKey("HM3Test", true);
    for (const auto& [key, value] : stored) writer->WriteString(key, value);
    auto reader = NewOptionsReader(ktMachine);
    reader->SetKey("HM3Test", false);
    auto options = MakeObject<TKWHM3Options>();
    options->LoadOptions(reader);
    return options;
  }
};

TEST_F(KWHMOptionsTest, RegistryFillsOnlyItsOwnVersionBesideTheImageEditor) {
  // The entry names the image editor, but the location expected is HelpMan.exe in the same folder.
  ASSERT_TRUE(RegSetString(HKEY::HKEY_CURRENT_USER, "Software\\ECSOFTWARE\\Help & Manual 6\\DefaultImageEditor",
                           (Dir / "HM6" / "ImageEditor.exe").string()));
  auto options = Load({});
  EXPECT_EQ(options->GetHM6Location(), (Dir / "HM6" / "HelpMan.exe").string());
  for (int v : {3, 4, 5, 7, 8, 9, 10}) EXPECT_EQ(options->GetLocation(v), "") << v;
  // Versions up to 6 count as a change to save.
  EXPECT_TRUE(options->IsModified());
}

TEST_F(KWHMOptionsTest, OptionFileValueWinsAndLaterVersionsReadTheirAppValue) {
  RegSetString(HKEY::HKEY_CURRENT_USER, "Software\\ECSOFTWARE\\Help & Manual 6\\DefaultImageEditor", "/reg/ImageEditor.exe");
  RegSetString(HKEY::HKEY_CURRENT_USER, "Software\\ECSOFTWARE\\Help+Manual 10\\APP", "/hm10/HelpMan.exe");
  RegSetString(HKEY::HKEY_CURRENT_USER, "Software\\EC\\Help&Manual3\\AppPath", "/hm3/HelpMan.exe");
  // Version 6 has a value in both places and keeps the stored one; versions 10 and 3 have registry
  // entries only, under different roots and value names.
  auto options = Load({{"HM6Location", "/mine/HelpMan.exe"}});
  EXPECT_EQ(options->GetHM6Location(), "/mine/HelpMan.exe");
  EXPECT_EQ(options->GetHM10Location(), "/hm10/HelpMan.exe");
  EXPECT_EQ(options->GetHM9Location(), "");
  EXPECT_EQ(options->GetHM3Location(), "/hm3/HelpMan.exe");

  auto writer = NewOptionsWriter(ktMachine);
  writer->SetKey("HM3Test", true);
  options->SaveOptions(writer);
  EXPECT_FALSE(options->IsModified());
  // Saving cleared the flag, and setting an equal path leaves it clear; only a different path
  // marks the options as modified.
  options->SetHM6Location("/mine/HelpMan.exe");
  EXPECT_FALSE(options->IsModified());
  options->SetHM6Location("/other/HelpMan.exe");
  EXPECT_TRUE(options->IsModified());
}

} // namespace
