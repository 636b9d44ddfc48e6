#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Core/FileSets/Orvel.Core.FileSets.Objects.h"
#include "FileSetTestSupport.h"
#include "Core/Kennet/Orvel.Core.ExpressionExpander.h"
#include "Core/Kennet/Orvel.Kennet.Descriptor.FileSets.h"
#include "Core/Kennet/Orvel.Kennet.Descriptor.Objects.h"
#include "Core/Kennet/Orvel.Kennet.Interfaces.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "Support/TestProject.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

using KWTest::TTestProject;

class FileSetDescriptorTest : public testing::Test {
protected:
  void SetUp() override {
    Root = fs::temp_directory_path() / ("kw-fsdesc-" + std::to_string(::getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root);
    for (const char* f : {"a.txt", "b.txt"}) std::ofstream(Root / f) << "x";
    Set->SetBaseDirectory(Root.string());
    Testing::AddInclude(*Set, "*.txt");
    Set->RefreshFileSet(Testing::NewFileSetAction());
    auto set = Set;
    auto empty = Empty;
    TRootDescriptorFactory::RegisterMemberProvider(20, [set, empty](IRootDescriptor& root, const std::shared_ptr<IKWProject>&) {
      RegisterFileSetDescriptors(root, {{"FS", set}, {"EMPTY", empty}});
    });
  }
  void TearDown() override {
    TRootDescriptorFactory::RegisterMemberProvider(20, nullptr);
    fs::remove_all(Root);
  }
  std::string Expand(const std::string& text) { return TExpressionExpander::ExpandExpression(Project, Project->Variables, text, true); }
  std::string ErrorOf(const std::string& text) {
    try {
      Expand(text);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }
  std::string P(const char* name) { return (Root / name).string(); }

  fs::path Root;
  std::shared_ptr<TKWFileSetObject> Set = std::make_shared<TKWFileSetObject>();
  std::shared_ptr<TKWFileSetObject> Empty = std::make_shared<TKWFileSetObject>();
  std::shared_ptr<TTestProject> Project = MakeObject<TTestProject>();
};

TEST_F(FileSetDescriptorTest, MembersAndFunctions) {
  EXPECT_EQ(Expand("%FS.Count%|%FS.count%|%EMPTY.Count%"), "2|2|0");
  EXPECT_EQ(Expand("%FS.AllFiles(single,tab)%"), "'" + P("a.txt") + "'\t'" + P("b.txt") + "'");
  EXPECT_EQ(Expand("%FS.AllFiles()%"), "\"" + P("a.txt") + "\",\"" + P("b.txt") + "\"");
  EXPECT_EQ(Expand("%FS.File(1)%"), P("b.txt"));
  EXPECT_EQ(Expand("%FS.File(0,double)%"), "\"" + P("a.txt") + "\"");
  EXPECT_NE(ErrorOf("%FS.AllFiles(fancy)%").find("Invalid FileSet quote type. AllFiles accepts 'double, single, or none', "
                                                 "the requested quote type [fancy] is invalid."),
            std::string::npos);
  EXPECT_NE(ErrorOf("%FS.AllFiles(none,pipe)%").find("Invalid FileSet seperator type."), std::string::npos);
  EXPECT_NE(ErrorOf("%FS.File(2)%").find("The fileset contains [2] items, the requested index [2] is invalid."),
            std::string::npos);
}

TEST_F(FileSetDescriptorTest, OlderMemberFormsAndDirectUse) {
  TFileSetDescriptor d(Set);
  TDescriptorPtr m;
  ASSERT_TRUE(d.TryGetMember("ALLFILES:sep=semicolon", m));
  EXPECT_EQ(m->GetValue().AsString(), P("a.txt") + ";" + P("b.txt"));
  ASSERT_TRUE(d.TryGetMember("FILE1:quote=single", m));
  EXPECT_EQ(m->GetValue().AsString(), "'" + P("b.txt") + "'");
  EXPECT_FALSE(d.TryGetMember("FILE2", m));
  EXPECT_FALSE(d.TryGetMember("Nothing", m));
  ASSERT_TRUE(d.TryGetMember("IsEmpty", m));
  EXPECT_EQ(m->GetValue().AsBoolean(), false);
  EXPECT_EQ(d.GetValue().AsString(), P("a.txt") + "\r\n" + P("b.txt") + "\r\n");
  EXPECT_THROW(TFileSetDescriptor::AllFiles(*Set, {"a", "b", "c"}), Exception);
  EXPECT_THROW(TFileSetDescriptor::File(*Set, {}), Exception);
  EXPECT_THROW(TFileSetDescriptor::File(*Set, {"0", "fancy"}), Exception);
}

} // namespace
