// Reading project groups: the list of projects, its follow-on lines and the make targets that
// replace its names with project paths.
#include <gtest/gtest.h>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Packages/KWDelphiW32/uDelphiFileUtil.h"

using namespace Orvel;

namespace {

// Parses the lines as a group in the folder /grp and copies the list to a vector, so that whole
// results can be compared. Relative targets therefore show up below /grp.
std::vector<std::string> Items(const std::vector<std::string>& lines) {
  TStringList list;
  GetGroupItemsFromLines(lines, "/grp", list);
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

} // namespace

TEST(DelphiProjectGroup, TheProjectsOfAGroup) {
  struct TCase {
    const char* Name;
    // Each case has at least one line after the list, even if it is empty or a comment, because a
    // list on the last line raises an error.
    std::vector<std::string> Lines;
    // Results keep the order of the PROJECTS list. A target line replaces the first entry still
    // matching its name: APP.EXE turns app.exe into /grp/one.dpr, so the following App.exe line
    // finds only the second entry and makes it /grp/two.dpr. Backslashes of relative paths become
    // slashes, whereas C:\src\b.dpr is left alone.
    std::vector<std::string> Expected;
  } cases[] = {
      {"two projects with targets",
       {"PROJECTS = App.exe Lib.bpl", "#----", "default: $(PROJECTS)", "App.exe: App.dpr", "Lib.bpl: Packages\\Lib.dpk"},
       {"/grp/App.dpr", "/grp/Packages/Lib.dpk"}},
      {"three lines with backslashes",
       {"PROJECTS = A.exe \\", "  B.exe  C.exe \\", "\tD.exe", "#"},
       {"A.exe", "B.exe", "C.exe", "D.exe"}},
      {"a lone backslash ends the words", {"PROJECTS = A.exe \\ B.exe", "# end"}, {"A.exe"}},
      {"tabs do not separate", {"PROJECTS = A.exe\tB.exe", ""}, {"A.exe\tB.exe"}},
      {"targets without regard to case, replaced once",
       {"PROJECTS = app.exe App.exe", "#", "APP.EXE: one.dpr", "App.exe: two.dpr"}, {"/grp/one.dpr", "/grp/two.dpr"}},
      {"absolute targets stay", {"PROJECTS = A.exe B.exe", "#", "A.exe: /src/a.dpr", "B.exe: C:\\src\\b.dpr"},
       {"/src/a.dpr", "C:\\src\\b.dpr"}},
      {"a default target changes nothing", {"PROJECTS = default", "#", "default: x.dpr"}, {"default"}},
      {"no target line keeps the name", {"PROJECTS = A.exe", "#", "other: x"}, {"A.exe"}},
      {"colons before the list are ignored", {"A.exe: early.dpr", "PROJECTS = A.exe", "#"}, {"A.exe"}},
      {"the case of PROJECTS counts", {"projects = A.exe", "#"}, {}},
      {"an empty list stops at the first target", {"PROJECTS =", "#", "A.exe: a.dpr"}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Items(c.Lines), c.Expected) << c.Name;
}

TEST(DelphiProjectGroup, UnreadableGroups) {
  TStringList list;
  // The parser expects a line after the list and raises EListError when the lines run out.
  EXPECT_THROW(GetGroupItemsFromLines({"VERSION = BWS.01", "PROJECTS = A.exe"}, "/grp", list), EListError)
      << "a list on the last line";
  // EXPECT_THROW also accepts classes derived from Exception, so the exact type raised for a
  // missing file is left open.
  EXPECT_THROW(GetGroupItems("/nonexistent/group.bpg", list), Exception);
}
