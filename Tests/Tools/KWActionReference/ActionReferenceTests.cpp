// docs/actions.md is written by KWActionReference from what the code registers. The committed page
// must be what the program writes now, line for line, and must hold what the registrations hold:
// every action type of the core and of the packages in its package's section, the If action's
// operators and the Ant location key.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "Core/BuiltinActions/Orvel.Core.Actions.MetricsActions.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/TempFolder.h"
#include "Support/ChildOutput.h"

using namespace Orvel;

namespace {

const std::string kPage = std::string(KW_SOURCE_DIR) + "/docs/actions.md";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The page the program writes now, as `make docs` runs it, into a file of a temporary folder.
std::string GeneratedPage() {
  KWTest::TTempFolder folder;
  const std::string program = std::string(KW_TEST_BIN_DIR) + "/KWActionReference";
  const std::string output = folder / "actions.md";
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::execl(program.c_str(), program.c_str(), output.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  const auto run = Orvel::Testing::CollectChild(pid, out[0], err[0]);
  EXPECT_EQ(run.Status, 0) << run.Err;
  return KWTest::ReadAll(output);
}

// The lines from the first heading of `level` ("## ") that holds `name` up to the next heading of
// that level or a higher one.
std::string Section(const std::string& page, const std::string& level, const std::string& name) {
  auto depth = [](const std::string& line) { return line.find_first_not_of('#'); };
  std::string out;
  bool inside = false;
  for (const auto& line : Lines(page)) {
    const bool heading = line.rfind('#', 0) == 0;
    if (inside && heading && depth(line) <= level.size() - 1) break;
    if (!inside && heading && line.rfind(level, 0) == 0 && line.find(name) != std::string::npos) inside = true;
    if (inside) out += line + "\n";
  }
  return out;
}

// The core as kwcmd starts it, with every package the build makes loaded from the build's folder.
void LoadCoreAndPackages() {
  InitCore();
  Actions::MetricsActions::RegisterActions();
  std::stringstream names(KW_ACTION_PACKAGES);
  for (std::string name; std::getline(names, name, ',');) {
    auto context = std::make_shared<TPackageLoadContext>(false);
    ASSERT_NE(CorePackageLoaderService()->LoadPackage(std::string(KW_TEST_BIN_DIR) + "/" + name + ".so", context), nullptr)
        << name;
  }
}

} // namespace

TEST(ActionReference, CommittedPageIsWhatTheCodeRegisters) {
  const auto generated = Lines(GeneratedPage());
  const auto committed = Lines(KWTest::ReadAll(kPage));
  ASSERT_FALSE(generated.empty());
  for (size_t i = 0; i < std::max(generated.size(), committed.size()); ++i) {
    const std::string was = i < committed.size() ? committed[i] : "(the page ends)";
    const std::string is = i < generated.size() ? generated[i] : "(the page ends)";
    ASSERT_EQ(was, is) << "docs/actions.md differs from what the code registers from line " << i + 1
                       << " on; `make docs` writes it anew";
  }
}

TEST(ActionReference, CommittedPageNamesEveryRegisteredActionInItsPackage) {
  ASSERT_NO_FATAL_FAILURE(LoadCoreAndPackages());
  const std::string page = KWTest::ReadAll(kPage);
  auto service = std::dynamic_pointer_cast<ICoreActionServiceEx>(ActionService());
  ASSERT_NE(service, nullptr);
  int actions = 0;
  for (const auto& category : service->GetCategories())
    for (const auto& info : category->GetActions()) {
      ++actions;
      const std::string package = info->GetPackage();
      const std::string file = package.substr(package.rfind('/') + 1);
      const std::string heading = package == "Core" ? "Core actions" : "Package " + file.substr(0, file.size() - 3);
      const std::string stored = TSerializationRegistry::FindSerializeName(info->GetActionClass());
      EXPECT_NE(Section(page, "## ", heading).find("Stored name `" + stored + "`"), std::string::npos)
          << info->GetName() << " (" << stored << ") is not under " << heading;
    }
  EXPECT_GT(actions, 0);
}

TEST(ActionReference, CommittedPageHoldsIfOperatorsAndAntKeys) {
  const std::string page = KWTest::ReadAll(kPage);
  const std::string ifAction = Section(page, "#### ", "(action.ifthen)");
  ASSERT_FALSE(ifAction.empty());
  // The row's last cell: its values and meaning (the default cell holds coEqual too).
  std::string operators;
  for (const auto& line : Lines(ifAction))
    if (line.rfind("| `Operator` |", 0) == 0) operators = line.substr(line.rfind(" | ", line.size() - 3));
  EXPECT_NE(operators.find("`coEqual`"), std::string::npos) << ifAction;
  const std::string ant = Section(page, "#### ", "[ant]");
  EXPECT_NE(ant.find("| `AntLocation` |"), std::string::npos) << ant;
}
