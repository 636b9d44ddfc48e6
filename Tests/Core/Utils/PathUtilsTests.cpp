/*
 * Checks the path rules of TPathUtils, first those that work on text alone and then those that
 * depend on the environment, the disk or the running program. The text tests run tables that mix
 * Windows and Linux paths, because the form of a path decides which separator and which case rule
 * apply. The later tests build their own temporary folder and point environment variables at it,
 * so the expected values can be worked out from that folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <thread>

#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "TempFolder.h"

using namespace Orvel;
using KWTest::TScopedEnv;
using KWTest::TTempFolder;

namespace {

// An empty base means different things to different tests: the compression test then calls the
// overload without a base, while the extraction test passes the empty text on.
struct TPathCase {
  const char* base;
  const char* path;
  const char* expected;
};

// Gives empty text when getcwd fails, since a std::string must not be built from a null pointer.
std::string Cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? buf : "";
}

} // namespace

// A ".." at the root is dropped, so C:\a\..\..\x becomes C:\x, while a relative path keeps the one
// it cannot resolve: a/../../x becomes ../x. With a base, a path of the base's own style is
// shortened only while it stays inside that base. An absolute path outside the base comes back as
// written, even with ".." in it.
TEST(PathUtilsTest, CompressRelativePathNormalisesWindowsAndLinuxPaths) {
  const TPathCase cases[] = {
      // Windows paths, one argument.
      {"", "C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
      {"", "C:\\a\\..\\..\\x", "C:\\x"},
      {"", "C:\\a\\b", "C:\\a\\b"},
      {"", "C:\\a\\b\\", "C:\\a\\b\\"},
      {"", "C:\\a\\..", "C:\\"},
      {"", "\\\\srv\\share\\a\\..\\b", "\\\\srv\\share\\b"},
      {"", "C:\\a/b\\..\\c", "C:\\c"}, // '/' is an ordinary character in a Windows path
      {"", "", ""},
      // Windows paths against a base.
      {"C:\\base", "x\\..\\y", "C:\\base\\y"},
      {"C:\\base\\sub", "..\\x", "C:\\base\\sub\\..\\x"}, // leaves its base: joined only
      {"C:\\base", "D:\\x\\..\\y", "D:\\x\\..\\y"},
      {"C:\\base", "C:\\base\\x\\.\\y", "C:\\base\\x\\y"},
      {"\\\\srv\\share", "a\\..\\b", "\\\\srv\\share\\b"},
      // Linux paths.
      {"", "/a/./b/../c", "/a/c"},
      {"", "/a/../../x", "/x"},
      {"", "/a/b/", "/a/b/"},
      {"", "/a/..", "/"},
      {"", "/a//b", "/a/b"},
      {"", "a/../../x", "../x"},
      {"/base", "x/../y", "/base/y"},
      {"/base/sub", "../x", "/base/sub/../x"},
      {"/base", "/other/../y", "/other/../y"},
      {"/base", "/base/x/./y", "/base/x/y"},
      {"/base", "x\\..\\y", "/base/x\\..\\y"}, // a Linux base: the backslash is an ordinary character
  };
  for (const auto& c : cases) {
    std::string got = *c.base ? TPathUtils::CompressRelativePath(c.base, c.path) : TPathUtils::CompressRelativePath(c.path);
    EXPECT_EQ(got, c.expected) << "base '" << c.base << "' path '" << c.path << "'";
  }
}

TEST(PathUtilsTest, RootedAndRelativeTests) {
  // The two answers are checked separately because neither is the opposite of the other. A double
  // backslash inside a path makes both true, and C:x, x:y and \x make both false.
  struct Case {
    const char* path;
    bool rooted, relative;
  };
  const Case cases[] = {
      {"c:\\x", true, false},   {"\\\\srv\\s", true, false}, {"x\\\\y", true, true}, {"x:y", false, false},
      {".\\x", false, true},    {"\\x", false, false},       {"ab", false, true},    {"/usr/bin", true, false},
      {"usr/bin", false, true}, {"./x", false, true},        {"C:x", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TPathUtils::IsPathRooted(c.path), c.rooted) << c.path;
    EXPECT_EQ(TPathUtils::IsRelativePath(c.path), c.relative) << c.path;
  }
}

TEST(PathUtilsTest, ExpandRelativePathJoinsAsTextWithoutChangingTheCurrentFolder) {
  // Read before the first call, so that the checks at the end compare with the folder the test
  // started in.
  const std::string cwd = Cwd();
  const TPathCase cases[] = {
      // A folder that does not exist works: nothing changes into it.
      {"/no/such/folder", "x.txt", "/no/such/folder/x.txt"},
      {"/a/b", "../x", "/a/x"},
      {"/a", "/abs/./y", "/abs/y"},
      {"/a", "../../../x", "/x"},
      {"C:\\base", "x\\..\\y.txt", "C:\\base\\y.txt"},
      {"C:\\base", "\\root.txt", "C:\\root.txt"},
      {"C:\\base", "D:\\a\\..\\b", "D:\\b"},
      {"C:\\a", "..\\..\\..\\x", "C:\\x"},
      {"\\\\srv\\share\\dir", "sub\\f", "\\\\srv\\share\\dir\\sub\\f"},
  };
  // The table lists the base first, but the call takes the path first. Unlike compression,
  // expansion does climb out of the base: /a/b with ../x gives /a/x. A path starting with one
  // backslash keeps only the drive of its base.
  for (const auto& c : cases) EXPECT_EQ(TPathUtils::ExpandRelativePath(c.path, c.base, false), c.expected) << c.path;
  // An empty or relative base is itself resolved against the current folder, whereas an empty path
  // stays empty instead of turning into the base.
  EXPECT_EQ(TPathUtils::ExpandRelativePath("x", "", false), cwd + "/x");
  EXPECT_EQ(TPathUtils::ExpandRelativePath("x", "rel", false), cwd + "/rel/x");
  EXPECT_EQ(TPathUtils::ExpandRelativePath("", "/a", false), "");

  // Another thread reading the current folder meanwhile never sees it move.
  std::atomic<bool> stop{false}, moved{false};
  // The current folder belongs to the whole process, so a change that is undone before the call
  // returns would still disturb other threads. Comparing the folder afterwards cannot show that;
  // only a thread that reads it during the calls can.
  std::thread watcher([&] {
    while (!stop) moved = moved || Cwd() != cwd;
  });
  for (int i = 0; i < 2000; ++i) TPathUtils::ExpandRelativePath("f", "/tmp", false);
  stop = true;
  // The flag has to be set before this join, or the watcher would loop forever. No fatal assertion
  // may stand between starting the thread and joining it, because destroying a joinable
  // std::thread terminates the process.
  watcher.join();
  EXPECT_FALSE(moved);
  EXPECT_EQ(Cwd(), cwd);
}

// A matching prefix is not enough: C:\foo also begins C:\foobar\x, but the next character is no
// separator, so the path is returned whole. A base without a trailing separator leaves that
// separator at the front of the result.
TEST(PathUtilsTest, ExtractRelativePathRemovesTheBaseOnlyAtASeparator) {
  const TPathCase cases[] = {
      {"C:\\foo", "C:\\foo\\x", "\\x"},
      {"c:\\foo\\", "C:\\FOO\\x", "x"}, // Windows names ignore case
      {"C:\\foo", "C:\\foobar\\x", "C:\\foobar\\x"},
      {"C:\\foo", "C:\\other\\x", "C:\\other\\x"},
      {"C:\\foo", "C:\\foo", ""},
      {"/foo/", "/foo/x", "x"},
      {"/foo", "/foobar/x", "/foobar/x"},
      {"/foo/", "/Foo/x", "/Foo/x"}, // Linux names are case-sensitive
      {"", "/foo/x", "/foo/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(TPathUtils::ExtractRelativePath(c.path, c.base), c.expected) << c.path << " from " << c.base;
}

TEST(PathUtilsTest, GetParentDirKeepsTheTrailingDelimiter) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\a\\b\\", "C:\\a\\"}, {"C:\\a\\b", "C:\\a\\"}, {"abc", "abc"}, {"", ""}, {"/a/b/", "/a/"}, {"/a", "/"},
  };
  for (const auto& [dir, parent] : cases) EXPECT_EQ(TPathUtils::GetParentDir(dir), parent) << dir;
}

TEST(PathUtilsTest, TemporaryPathHasNoTrailingDelimiterAndIsCreated) {
  TTempFolder tmp;
  {
    TScopedEnv env("TMPDIR", tmp.Path() + "/");
    EXPECT_EQ(TPathUtils::GetTemporaryPath(), tmp.Path());
  }
  {
    // Two levels are missing here, and asking for the path creates both. The changed answer also
    // shows that TMPDIR is read again on each call.
    TScopedEnv env("TMPDIR", tmp / "new/nested");
    EXPECT_EQ(TPathUtils::GetTemporaryPath(), tmp / "new/nested");
    EXPECT_TRUE(TPathUtils::DirectoryExists(tmp / "new/nested"));
  }
  // A plain file stands where a parent folder would be needed, so creating the folder fails
  // whatever rights the user has.
  KWTest::WriteAll(tmp / "file", "x");
  TScopedEnv env("TMPDIR", tmp / "file/sub");
  try {
    TPathUtils::GetTemporaryPath();
    FAIL() << "no error";
  } catch (const EPathError& e) {
    // The / that joins folder and name binds tighter than the +, so the full path is built before
    // it is appended to the message.
    EXPECT_EQ(e.Message(), "Unable to find/create temporary path: " + tmp / "file/sub");
  }
}

TEST(PathUtilsTest, SpecialFoldersComeFromOverridesThenXdg) {
  TTempFolder tmp;
  TScopedEnv home("HOME", tmp.Path());
  // A KW_ variable takes priority over the fallbacks checked first, so a value inherited from the
  // shell would change the results.
  TScopedEnv kwConfig("KW_CONFIG_HOME", nullptr);
  TScopedEnv kwDocs("KW_DOCUMENTS_DIR", nullptr);
  TScopedEnv xdgConfig("XDG_CONFIG_HOME", nullptr);
  TScopedEnv xdgDocs("XDG_DOCUMENTS_DIR", nullptr);
  TScopedEnv configDirs("XDG_CONFIG_DIRS", "/etc/kw-a:/etc/kw-b");
  TScopedEnv commonApp("KW_COMMON_APPDATA", nullptr);

  EXPECT_EQ(TPathUtils::GetUserAppDataFolder(), tmp / ".config");
  EXPECT_EQ(TPathUtils::GetMyDocumentsFolder(), tmp / "Documents/");
  EXPECT_EQ(TPathUtils::GetCommonAppDataFolder(), "/etc/kw-a/");

  // The documents folder named in user-dirs.dirs.
  std::filesystem::create_directories(tmp / ".config");
  // The same call gave Documents/ a moment ago, so the file is looked up on each call. Its comment
  // line is skipped and $HOME is replaced by the home folder.
  KWTest::WriteAll(tmp / ".config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  EXPECT_EQ(TPathUtils::GetMyDocumentsFolder(), tmp / "Papers/");

  // Plain function pointers can hold these members because they are static.
  const struct {
    const char* var;
    std::string (*get)();
    const char* expected;
  } overrides[] = {
      {"KW_CONFIG_HOME", TPathUtils::GetUserAppDataFolder, "/o/config"},
      {"KW_DOCUMENTS_DIR", TPathUtils::GetMyDocumentsFolder, "/o/docs/"},
      {"KW_COMMON_APPDATA", TPathUtils::GetCommonAppDataFolder, "/o/appdata/"},
      {"KW_COMMON_DOCUMENTS", TPathUtils::GetCommonDocumentsFolder, "/o/shared/"},
      {"KW_COMMON_FILES", TPathUtils::GetCommonFilesFolder, "/o/files/"},
      {"KW_SYSTEM_DIR", TPathUtils::GetSysDirectory, "/o/sys"},
      {"KW_WINDOWS_DIR", TPathUtils::GetWinDirectory, "/o/win"},
  };
  for (const auto& o : overrides) {
    std::string value = o.expected;
    // Removing the delimiter and adding one back makes each setting end in exactly one. Whether
    // the result ends in one is therefore the function's own choice: /o/config/ comes back as
    // /o/config, but /o/docs/ stays as it is.
    if (value.back() == '/') value.pop_back();
    TScopedEnv env(o.var, value + "/"); // a trailing delimiter in the setting does not matter
    EXPECT_EQ(o.get(), o.expected) << o.var;
  }
}

TEST(PathUtilsTest, AppPathIsTheFolderOfTheRunningProgram) {
  std::string app = TPathUtils::GetAppPath();
  // Fatal, because calling back() on an empty string is undefined.
  ASSERT_FALSE(app.empty());
  EXPECT_EQ(app.back(), '/');
  EXPECT_TRUE(TPathUtils::DirectoryExists(app));
  EXPECT_EQ(app, std::string(KW_TEST_BIN_DIR) + "/");
}

TEST(PathUtilsTest, SearchPathFindsExecutablesInTheGivenFolders) {
  TTempFolder tmp;
  KWTest::WriteAll(tmp / "tool", "#!/bin/sh\n");
  KWTest::WriteAll(tmp / "data", "x");
  // The execute permission is what makes this file a result and "data" not.
  chmod((tmp / "tool").c_str(), 0755);
  std::string found;
  EXPECT_TRUE(TPathUtils::SearchPath("/nonexistent:" + tmp.Path(), "tool", found));
  EXPECT_EQ(found, tmp / "tool");
  EXPECT_FALSE(TPathUtils::SearchPath(tmp.Path(), "data", found)); // not executable
  // The variable still held the path of the tool from the search before, so this shows that a
  // failed search clears it.
  EXPECT_EQ(found, "");
  EXPECT_FALSE(TPathUtils::SearchPath(tmp.Path(), "missing", found));
  {
    TScopedEnv path("PATH", tmp.Path());
    EXPECT_TRUE(TPathUtils::SearchPath("", "tool", found));
  }
  // PATH no longer names the temporary folder here; a name that already carries its folder is
  // found without it.
  EXPECT_TRUE(TPathUtils::SearchPath("", tmp / "tool", found));
}

// The folder given to the constructor is handed to OnSelect once the dialog is initialised. A
// failed validation goes to OnError with the rejected name in the text and is the one message here
// answered with 1.
TEST(PathUtilsTest, FolderBrowseCallbackAnswersTheDialog) {
  TSelectDirCallback cb("/home/x");
  std::string selected, error;
  cb.OnSelect = [&](unsigned msg, const std::string& path) { selected = std::to_string(msg) + ":" + path; };
  cb.OnError = [&](const std::string& message) { error = message; };
  EXPECT_EQ(cb.SelectDirCB(nullptr, TSelectDirCallback::BFFM_INITIALIZED, "", nullptr), 0);
  EXPECT_EQ(selected, "1127:/home/x");
  EXPECT_EQ(cb.SelectDirCB(nullptr, TSelectDirCallback::BFFM_VALIDATEFAILED, "bad?", nullptr), 1);
  EXPECT_NE(error.find("bad?"), std::string::npos);
  EXPECT_EQ(cb.SelectDirCB(nullptr, 2, "", nullptr), 0);
}
