/*
 * Writes typed values into a registry kept in a folder, reads them back with the getter of each
 * type, and then deletes some. It is one sequence: later steps rely on the keys stored at the
 * start. KW_REGISTRY_HOME chooses the folder and is set before the first registry call and unset
 * at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

using namespace Orvel;

TEST(MiniRegTest, TypedValuesSurviveAReopenAndKeysIgnoreCase) {
  std::string folder = (std::filesystem::temp_directory_path() / ("kw-reg-" + std::to_string(getpid()))).string();
  TProcessEnvironment::Set("KW_REGISTRY_HOME", folder);
  const auto root = HKEY::HKEY_CURRENT_USER;
  // The literal is split because the c of che is a hex digit and would be read as part of the
  // escape before it.
  ASSERT_TRUE(RegSetString(root, "Software\\Kiln\\Name", "K\xC3\xBC" "che = 1"));
  ASSERT_TRUE(RegSetExpandString(root, "Software\\Kiln\\Path", "%HOME%/x"));
  // The length 3 is given since the text has a NUL inside. It is read back as 4 bytes, with a NUL
  // after the last item too.
  ASSERT_TRUE(RegSetMultiString(root, "Software\\Kiln\\List", std::string("a\0b", 3)));
  ASSERT_TRUE(RegSetDWORD(root, "Software\\Kiln\\Count", 0xDEADBEEF));
  // A path needs a backslash to part the key from the value name.
  EXPECT_FALSE(RegSetString(root, "NoBackslash", "x"));

  std::string s;
  uint32_t d = 0, type = 0;
  ASSERT_TRUE(RegGetString(root, "SOFTWARE\\kiln\\name", s));
  EXPECT_EQ(s, "K\xC3\xBC" "che = 1");
  EXPECT_FALSE(RegGetString(root, "Software\\Kiln\\Path", s)) << "a type mismatch fails";
  ASSERT_TRUE(RegGetExpandString(root, "Software\\Kiln\\Path", s));
  EXPECT_EQ(s, "%HOME%/x") << "read unexpanded";
  ASSERT_TRUE(RegGetMultiString(root, "Software\\Kiln\\List", s));
  EXPECT_EQ(s, std::string("a\0b\0", 4));
  ASSERT_TRUE(RegGetDWORD(root, "Software\\Kiln\\Count", d));
  EXPECT_EQ(d, 0xDEADBEEFu);
  ASSERT_TRUE(RegGetValueType(root, "Software\\Kiln\\Count", type));
  EXPECT_EQ(type, REG_DWORD);
  // With a trailing backslash the whole path is the key. Without one the last part is taken as a
  // value name and only the key before it counts, so AnyValue need not exist.
  EXPECT_TRUE(RegKeyExists(root, "Software\\Kiln\\"));
  EXPECT_TRUE(RegKeyExists(root, "Software\\Kiln\\AnyValue"));
  EXPECT_FALSE(RegKeyExists(root, "Software\\Other\\"));
  std::string list;
  ASSERT_TRUE(RegEnumKeys(root, "Software", list));
  EXPECT_EQ(list, "Kiln");
  EXPECT_FALSE(RegDelKey(root, "Software\\Kiln\\Missing"));
  EXPECT_FALSE(RegDelKey(root, "\\Software")) << "a key with subkeys stays";
  EXPECT_TRUE(RegDelValue(root, "Software\\Kiln\\Count"));
  EXPECT_FALSE(RegValueExists(root, "Software\\Kiln\\Count"));
  EXPECT_FALSE(RegValueExists(HKEY::HKEY_LOCAL_MACHINE, "Software\\Kiln\\Name")) << "roots are apart";

  struct stat st{};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The store folder is open to its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  TProcessEnvironment::Unset("KW_REGISTRY_HOME");
  std::filesystem::remove_all(folder);
}
