/*
 * Expands reference texts against a test project and compares the result, or the error message,
 * with the expected text. The trigger file list and the member provider are registered outside the
 * project and outlive a test, so the fixture clears them around each one, while the project itself
 * is new for each test.
 */
#include <gtest/gtest.h>

#include "Core/Kennet/Orvel.Core.ExpressionExpander.h"
#include "Core/Kennet/Orvel.Kennet.Descriptor.Objects.h"
#include "Core/Kennet/Orvel.Kennet.Interfaces.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Classes.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Descriptor.h"
#include "Core/Scripting/Orvel.Core.TriggerFiles.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "Support/TestProject.h"

using namespace Orvel;

namespace {

using KWTest::TTestProject;

class RootMembersTest : public testing::Test {
protected:
  // The first expectations on trigger files need an empty list, whatever ran before in the same
  // process.
  void SetUp() override { ShutDownTriggerFiles(); }
  void TearDown() override {
    ShutDownTriggerFiles();
    // Replaces the provider that a test registers under the same number; its lambda would
    // otherwise keep the property set alive and add its members in later tests.
    TRootDescriptorFactory::RegisterMemberProvider(10, nullptr);
  }
  std::string Expand(const std::string& text, bool raise = true) {
    return TExpressionExpander::ExpandExpression(Project, Project->Variables, text, raise);
  }
  // Only EInvalidExpressionException counts as the expected failure; another exception ends the
  // test. The text "no error" contains none of the messages looked for, so a missing error fails
  // the check.
  std::string ErrorOf(const std::string& text) {
    try {
      Expand(text);
    } catch (const EInvalidExpressionException& e) {
      return e.Message();
    }
    return "no error";
  }
  std::shared_ptr<TTestProject> Project = MakeObject<TTestProject>();
};

} // namespace

TEST_F(RootMembersTest, TriggerFiles) {
  // An empty list: an entry's members are empty, without an error.
  EXPECT_EQ(Expand("[%KWTriggerFiles.File(0).FileName%]"), "[]");
  EXPECT_EQ(Expand("%KWTriggerFiles.Count%"), "0");

  TriggerFiles()->Add("src/a.txt", "5", "user1", "Modified", "fix");
  TriggerFiles()->Add("src/b.txt", "5", "user2", "Added", "");
  EXPECT_EQ(Expand("%KWTriggerFiles.Count%"), "2");
  EXPECT_EQ(Expand("%KWTriggerFiles.File(1).UserName%"), "user2");
  EXPECT_EQ(Expand("%KWTriggerFiles.File(0).FileName%|%KWTriggerFiles.File(0).Action%"), "src/a.txt|Modified");
  EXPECT_EQ(Expand("[%KWTriggerFiles.File(1).Comment%]"), "[]");
  // Indexes start at 0, so with two entries 2 is the first one out of range. With entries present
  // a wrong index is an error, unlike File(0) on the empty list above.
  EXPECT_NE(ErrorOf("%KWTriggerFiles.File(2).UserName%")
                .find("Invalid File index. The trigger files contains [2] items, the requested index [2] is invalid."),
            std::string::npos);
  EXPECT_NE(ErrorOf("%KWTriggerFiles.File(1,2).UserName%").find("No known definition of File takes [2] argument(s)."),
            std::string::npos);
}

TEST_F(RootMembersTest, ProjectAndPropertySets) {
  EXPECT_EQ(Expand("%KW.Name%"), "/builds/demo.kwp");
  auto ps = MakeObject<TKWWin32VersionNumberPropertySetObject>();
  // The same set is offered under a free name and under KW, which the project already holds.
  TRootDescriptorFactory::RegisterMemberProvider(10, [ps](IRootDescriptor& root, const std::shared_ptr<IKWProject>&) {
    RegisterPropertySetDescriptors(root, {{"PS", ps}, {"KW", ps}});
  });
  EXPECT_EQ(Expand("%PS%"), "0.0.0.0");
  EXPECT_EQ(Expand("%PS.MajorVersion%"), "0");
  ps->SetPropertyAsString("MajorVersion", "4", true);
  // Only the major number was set, so the minor one still gives its initial 0.
  EXPECT_EQ(Expand("v%PS.MajorVersion%.%PS.MinorVersion%"), "v4.0");
  EXPECT_EQ(Expand("%KW.Name%"), "/builds/demo.kwp") << "a set never hides a member of the same name";
  EXPECT_NE(ErrorOf("%PS.NoSuchProperty%").find("does not exist"), std::string::npos);
}
