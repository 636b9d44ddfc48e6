// The actions against the real svn and a repository made with svnadmin in the test's folder.
#include <cstdlib>
#include <optional>

#include "KWSubversionTestSupport.h"
#include "Core/Utils/Orvel.Core.Utils.h"

using namespace Orvel;
using namespace KWSvnTest;

namespace {

// Wraps text in single quotes for the shell. An embedded quote closes the string, adds an escaped
// quote and reopens it, so it's becomes 'it'\''s'. Paths that go into a std::system line pass
// through here, since blanks or shell characters in the test folder's path would otherwise split
// or change the command.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A repository whose trunk carries svn:externals in an older and a newer line form.
class KWSubversionRealSvnTest : public TSvnTest {
protected:
  // Builds on the base fixture, which has to run first because it creates Dir. The steps leave a
  // fixed history that the tests count on: revision 1 holds the folders, revision 2 the seeded
  // trunk.
  void SetUp() override {
    TSvnTest::SetUp();
    // A temporary folder of this test's own: tests of other processes make and remove theirs
    // meanwhile, so a check of what is left would see them.
    fs::create_directories(Dir / "tmp");
    // An optional keeps an unset TMPDIR apart from an empty one, so TearDown can restore either
    // state exactly.
    FOldTmp = std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR")) : std::nullopt;
    ::setenv("TMPDIR", S(Dir / "tmp").c_str(), 1);
    ASSERT_EQ(std::system(("svnadmin create " + Quote(S(Dir / "repo"))).c_str()), 0);
    Url = "file://" + S(Dir / "repo");
    // One commit creates all the folders, so libs/a and libs/b were last changed in revision 1.
    // The pinned lines expected below carry -r1 for that reason.
    Svn("mkdir --parents -m init " + Url + "/trunk " + Url + "/libs/a " + Url + "/libs/b");
    Svn("checkout " + Url + "/trunk " + Quote(S(Dir / "seed")));
    WriteFile(Dir / "seed/readme.txt", "one\n");
    // The first line puts the folder before the URL and names no revision; the second puts the URL
    // first, relative to the repository root, with a peg revision.
    WriteFile(Dir / "ext.txt", "ext_a " + Url + "/libs/a\n^/libs/b@1 ext_b\n");
    Svn("add " + Quote(S(Dir / "seed/readme.txt")));
    Svn("propset svn:externals -F " + Quote(S(Dir / "ext.txt")) + " " + Quote(S(Dir / "seed")));
    // A child folder with lines of its own, in the relative forms: against the folder's URL
    // and against the server root.
    Svn("mkdir " + Quote(S(Dir / "seed/sub")));
    // The folder's URL is Url/trunk/sub, so ../../libs/a climbs to Url/libs/a. The second line
    // starts at the server root and therefore needs the repository's whole path.
    WriteFile(Dir / "sub.txt", "../../libs/a@1 rel_a\n/" + RepoPath() + "/libs/b root_b\n-r1 ^/libs/a old_r\n");
    Svn("propset svn:externals -F " + Quote(S(Dir / "sub.txt")) + " " + Quote(S(Dir / "seed/sub")));
    Svn("commit -m seed " + Quote(S(Dir / "seed")));
    SetOptions({{"SubversionPath", "/usr/bin"}});
  }
  // The repository's path below the server root, without the leading "/".
  std::string RepoPath() const { return S(Dir / "repo").substr(1); }
  // Arguments reach the shell as given, so callers quote their paths. The configuration folder is
  // the one SetOptions gives the actions by default, which keeps the user's own svn settings out
  // of the test.
  void Svn(const std::string& args) {
    std::string cmd = "svn --non-interactive --config-dir " + Quote(S(Dir / "config")) + " " + args + " >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // Uses EXPECT because ASSERT cannot stand in a function that returns a value. Each call
  // overwrites svn.out, and error output is not captured.
  std::string SvnOutput(const std::string& args) {
    std::string cmd = "svn --non-interactive --config-dir " + Quote(S(Dir / "config")) + " " + args + " > " +
                      Quote(S(Dir / "svn.out"));
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return ReadFile(Dir / "svn.out");
  }
  bool TempFoldersLeft() const {
    for (const auto& e : fs::directory_iterator(PerUserTempFolder()))
      if (e.path().filename().string().starts_with("KWEXTMP")) return true;
    return false;
  }
  // TMPDIR is put back before the base removes Dir, so the variable never names a deleted folder.
  void TearDown() override {
    if (FOldTmp) ::setenv("TMPDIR", FOldTmp->c_str(), 1);
    else ::unsetenv("TMPDIR");
    TSvnTest::TearDown();
  }
  std::string Url;
  std::optional<std::string> FOldTmp;
};

TEST_F(KWSubversionRealSvnTest, CheckoutEditStatusCommitUpdateInfo) {
  const std::string wc = S(Dir / "wc");
  auto checkout = Make("tkwsubversioncheckout", {{"Source", Url + "/trunk"}, {"Destination", wc}, {"WorkFolder", S(Dir)}});
  ASSERT_TRUE(Run(checkout)) << Dump();
  EXPECT_TRUE(Logged("Subversion checkout successful", TStatusTag::Success)) << Dump();
  ASSERT_TRUE(fs::exists(Dir / "wc/ext_a"));

  WriteFile(Dir / "wc/readme.txt", "two\n");
  auto status = Make("tkwsubversionstatus", {{"WorkFolder", wc}, {"ShowUpdates", "False"}});
  ASSERT_TRUE(Run(status)) << Dump();
  EXPECT_EQ(GetPropAsString(*status, "TotalItemsModified"), "1") << Dump();
  EXPECT_TRUE(Logged("Total Items Modified : 1", TStatusTag::Information));

  auto commit = Make("tkwsubversioncommit", {{"WorkFolder", wc}, {"Comment", "edit readme"}});
  ASSERT_TRUE(Run(commit)) << Dump();
  EXPECT_TRUE(Logged("1 file processed", TStatusTag::Success)) << Dump();
  EXPECT_TRUE(Logged("Subversion commit successful", TStatusTag::Success));

  // A commit moves just the committed file to the new revision and leaves the folder at 2. The
  // update brings the folder to 3, which the info action then reports.
  auto update = Make("tkwsubversionupdate", {{"WorkFolder", wc}});
  ASSERT_TRUE(Run(update)) << Dump();

  DefineVariable("SVN_REV");
  DefineVariable("SVN_ROOT");
  auto info = Make("tkwsubversioninfo",
                   {{"WorkFolder", wc}, {"RevisionTargetVariable", "SVN_REV"}, {"RootTargetVariable", "SVN_ROOT"}});
  ASSERT_TRUE(Run(info)) << Dump();
  EXPECT_EQ(VarToStr(NS->GetVariableValue("SVN_REV")), "3");
  EXPECT_TRUE(Logged("Repository Root: " + Url, TStatusTag::Information)) << Dump();
}

TEST_F(KWSubversionRealSvnTest, PinExternalsWritesEachLinePinnedOnItsOwnTarget) {
  const std::string wc = S(Dir / "wc");
  Svn("checkout " + Url + "/trunk " + Quote(wc));
  // A working-copy source and a URL source pin the same property of the same folder.
  for (const std::string& source : {std::string("."), Url + "/trunk"}) {
    // Undoes the property edits of the previous pass, so the URL source also starts from the
    // committed lines and cannot pass on what the first pass wrote.
    Svn("revert -R " + Quote(wc));
    auto pin = Make("tkwsubversionpinexternal", {{"Source", source}, {"WorkFolder", wc}});
    ASSERT_TRUE(Run(pin)) << source << "\n" << Dump();
    // The line for ext_a had no revision and gets -r1 although the repository is at 2. The second
    // line break is added by propget after the property's own last one.
    EXPECT_EQ(SvnOutput("propget svn:externals " + Quote(wc)),
              "-r1 " + Url + "/libs/a ext_a\n-r1 " + Url + "/libs/b ext_b\n\n")
        << source;
    EXPECT_EQ(SvnOutput("propget svn:externals " + Quote(wc + "/sub")),
              "-r1 " + Url + "/libs/a rel_a\n-r1 " + Url + "/libs/b root_b\n-r1 " + Url + "/libs/a old_r\n\n")
        << source;
    EXPECT_FALSE(TempFoldersLeft());
  }
}

TEST_F(KWSubversionRealSvnTest, PinExternalsWithoutExternalsFailsAndWritesNothing) {
  Svn("checkout " + Url + "/libs/a " + Quote(S(Dir / "liba")));
  auto pin = Make("tkwsubversionpinexternal", {{"Source", "."}, {"WorkFolder", S(Dir / "liba")}});
  EXPECT_FALSE(Run(pin));
  EXPECT_TRUE(LoggedContaining("has no svn:externals to pin")) << Dump();
  // Empty output shows that the failed action left no property behind, not even an empty
  // svn:externals.
  EXPECT_EQ(SvnOutput("proplist " + Quote(S(Dir / "liba"))), "");
  EXPECT_FALSE(TempFoldersLeft());
}

TEST_F(KWSubversionRealSvnTest, PinExternalsNeverRunsAnSvnFromTheWorkFolder) {
  const std::string wc = S(Dir / "wc");
  Svn("checkout " + Url + "/trunk " + Quote(wc));
  // Either script would leave planted-ran behind and return 1, so the missing file shows that
  // neither was started, and the successful run shows that another svn did the work.
  WriteFile(Dir / "wc/SVN", "#!/bin/sh\ntouch " + Quote(S(Dir / "planted-ran")) + "\nexit 1\n");
  WriteFile(Dir / "wc/svn", "#!/bin/sh\ntouch " + Quote(S(Dir / "planted-ran")) + "\nexit 1\n");
  // With the execute permission set, the scripts cannot be passed over merely for not being
  // runnable.
  fs::permissions(Dir / "wc/SVN", fs::perms::owner_all);
  fs::permissions(Dir / "wc/svn", fs::perms::owner_all);
  SetOptions({{"SubversionPath", ""}});
  auto pin = Make("tkwsubversionpinexternal", {{"Source", "."}, {"WorkFolder", wc}});
  EXPECT_TRUE(Run(pin)) << Dump();
  EXPECT_FALSE(fs::exists(Dir / "planted-ran"));
}

} // namespace
