// kwcmd running the extras package's File Dependency with one child action: the child runs only
// when files are newer than the reference time, and the last run is kept in the side file.
#include <sys/stat.h>

#include <ctime>

#include "Core/CoreActions/ProjectText.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

// Each test gives source files chosen ages, saves dep.kwp8 through Project, runs kwcmd and
// searches its output for the child's description. What one run remembers for the next lies in the
// test's folder, so a second Kwcmd call on the same project is a new process that knows the
// earlier run only from disk.
class KWCmdExtrasTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    // The entry pairs the library's path in the build's folder with a package name. The stream is
    // a temporary, so the file is closed and complete before kwcmd starts.
    std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
        << "[KnownPackages]\n" << KW_TEST_BIN_DIR << "/KWExtras.so=Extras\n";
  }
  // A file whose last write lies `minutes` from now.
  std::string File(const std::string& name, double minutes) const {
    const std::string path = Path(name);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << name;
    // Negative minutes lie in the past: -10 gives now minus 600 seconds. The times are set after
    // the text is written, because writing would move the last write back to now.
    const time_t t = std::time(nullptr) + static_cast<time_t>(minutes * 60);
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    return path;
  }
  // A minute offset from now as a stored date-time.
  static std::string At(double minutes) {
    // A fixed decimal point keeps the stored value independent of the locale. Date-times count
    // days and a day has 1440 minutes, so At(-60) is Now() minus about 0.0417.
    TFormatSettings dot;
    dot.DecimalSeparator = '.';
    return FloatToStr(Now() + minutes / 1440.0, dot);
  }
  std::string Project(std::vector<std::pair<std::string, std::string>> props,
                      const std::vector<TVar>& variables = {}) const {
    // A stored ID: the last run is kept under it.
    props.insert(props.begin(), {{"description", "Dependency"}, {"id", "{5A1E0C2B-9D4F-4E7A-8B3C-1F2D3E4A5B6C}"}});
    // The file name and the ID stay the same on every call, so a later project in the same test
    // replaces the earlier one yet still finds its last run.
    const std::string file = Path("dep.kwp8");
    Save(file, ProjectText({{"Default",
                             {A("TFileDependencyAction", props,
                                {A("action.variable.set", {{"description", "Child ran"}, {"variablename", "R"}, {"newvalue", "x"}})})}}},
                           variables.empty() ? std::vector<TVar>{{"R", ""}} : variables));
    return file;
  }
  static bool ChildRan(const TRun& run) { return run.Out.find("Child ran") != std::string::npos; }
  static bool Has(const TRun& run, const std::string& text) { return run.Out.find(text) != std::string::npos; }
};

TEST_F(KWCmdExtrasTest, TheChildRunsOnlyWhenFilesAreNewerThanTheLastRun) {
  const std::string watched = File("src/a.pas", -10);
  const std::string project = Project({{"filenames", watched}});
  auto first = Kwcmd({project});
  EXPECT_EQ(first.Status, 0) << first.Out << first.Err;
  EXPECT_TRUE(ChildRan(first)) << "the first run compares against 2005\n" << first.Out;

  auto second = Kwcmd({project});
  EXPECT_EQ(second.Status, 0) << second.Out << second.Err;
  EXPECT_FALSE(ChildRan(second)) << second.Out;
  EXPECT_TRUE(Has(second, "Error Dependency: No files are newer than dependency")) << second.Out;

  // A minute in the future is later than the runs above, however quickly they followed each other.
  File("src/a.pas", 1);
  auto third = Kwcmd({project});
  EXPECT_TRUE(ChildRan(third)) << third.Out;

  // Fail makes "nothing newer" a failure.
  File("src/a.pas", -10);
  // The file is older than the kept last run again, so only the added fail property can turn the
  // result into a failure.
  auto failing = Kwcmd({Project({{"filenames", watched}, {"fail", "true"}})});
  EXPECT_NE(failing.Status, 0) << failing.Out;
}

// The side file holds LastRun as a number; one written with a decimal comma still reads.
TEST_F(KWCmdExtrasTest, ALastRunWrittenWithADecimalCommaStillReads) {
  const std::string watched = File("src/a.pas", -60);
  const std::string project = Project({{"filenames", watched}});
  ASSERT_TRUE(ChildRan(Kwcmd({project})));
  const std::string side = Path("dep.kwpInf");
  std::ifstream in(side);
  std::stringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  // Matches a five-digit day number with its fraction, so 45000.25 becomes 45000,25. The assertion
  // below makes sure there is something to replace; otherwise the test would pass on an unchanged
  // file.
  const std::regex stored(R"((\d{5})\.(\d+))");
  ASSERT_TRUE(std::regex_search(content, stored)) << content;
  content = std::regex_replace(content, stored, "$1,$2");
  std::ofstream(side, std::ios::trunc) << content;
  auto run = Kwcmd({project});
  EXPECT_FALSE(ChildRan(run)) << "a misread value would compare against 2005\n" << run.Out;
}

TEST_F(KWCmdExtrasTest, ReferenceTimesToleranceAndOverrideDecideWhetherTheChildRuns) {
  const std::string watched = File("src/main.pas", -57); // 3 minutes after the static date below
  File("cmp/ten.txt", -120);
  File("cmp/twelve.txt", -30);
  File("cmp/eleven.txt", -90);
  // The list is separated by CRLF, and its newest file stands in the middle, so taking the first
  // or last entry would not find it. The watched file, 57 minutes old, lies between the newest at
  // 30 and the oldest at 90 or more.
  const std::string cmp = Path("cmp/ten.txt") + "\r\n" + Path("cmp/twelve.txt") + "\r\n" + Path("cmp/eleven.txt");
  struct {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Props;
    bool Runs;
    std::string Logged;
  } cases[] = {
      {"static date", {{"matchmode", "dmStatic"}, {"staticdate", At(-60)}}, true, "Using static comparison timestamp : "},
      {"static date within the tolerance",
       {{"matchmode", "dmStatic"}, {"staticdate", At(-60)}, {"allowtolerance", "true"}, {"tolerancelength", "5"}},
       false, "No files are newer than dependency"},
      {"newest comparison file", {{"matchmode", "dmFileFolderNewest"}, {"datefilefolderpath", cmp}}, false,
       "Newest comparison file found : " + Path("cmp/twelve.txt")},
      {"oldest comparison file", {{"matchmode", "dmFileFolderOldest"}, {"datefilefolderpath", cmp}}, true,
       "Oldest comparison file found : " + Path("cmp/ten.txt")},
      {"override true", {{"matchmode", "dmFileFolderNewest"}, {"datefilefolderpath", cmp}, {"allowoverride", "true"}, {"overridevariable", "FORCE"}},
       true, "Overriding dependency check as variable \"FORCE\" has value true."},
  };
  // The 3 minutes past the static date let the child run, but not with a tolerance of 5. The
  // override case uses the newest comparison file, which alone would hold the child back, so the
  // run there comes from FORCE.
  for (const auto& c : cases) {
    auto props = c.Props;
    props.emplace_back("filenames", watched);
    auto run = Kwcmd({Project(props, {{"R", ""}, {"FORCE", "True"}})});
    EXPECT_EQ(run.Status, 0) << c.Name << "\n" << run.Out << run.Err;
    EXPECT_EQ(ChildRan(run), c.Runs) << c.Name << "\n" << run.Out;
    EXPECT_TRUE(Has(run, c.Logged)) << c.Name << "\n" << run.Out;
  }
  // A value that is not a boolean fails the build instead of counting as false, and the child
  // stays out.
  auto notBoolean = Kwcmd({Project({{"filenames", watched}, {"allowoverride", "true"}, {"overridevariable", "FORCE"}},
                                   {{"R", ""}, {"FORCE", "maybe"}})});
  EXPECT_NE(notBoolean.Status, 0);
  EXPECT_TRUE(Has(notBoolean, "Error : The override variable \"FORCE\" is not a boolean variable.")) << notBoolean.Out;
  EXPECT_FALSE(ChildRan(notBoolean));
}

} // namespace
