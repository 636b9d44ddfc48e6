// The compile action: its setter rules, validation, the settings child and how loading keeps the
// settings in line with the JDK's compiler, and the run's failures before any compiler starts.
#include "KWJavaTestSupport.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWJava/KWJikesCompiler.h"

using namespace KWJavaTest;

namespace {

using KWJavaCompileActionTest = TJavaTest;

TEST_F(KWJavaCompileActionTest, TargetsBelow14ClearAndRefuseAssertions) {
  auto action = Make<TKWJavaCompilerAction>();
  EXPECT_TRUE(action->GetAssertions());
  EXPECT_EQ(action->GetTarget(), jt14);
  action->SetTarget(jt13);
  EXPECT_FALSE(action->GetAssertions());
  action->SetTarget(jt12);
  action->SetAssertions(true);
  EXPECT_FALSE(action->GetAssertions());
  action->SetTarget(jt15);
  action->SetAssertions(true);
  EXPECT_TRUE(action->GetAssertions());
}

TEST_F(KWJavaCompileActionTest, NewActionTakesTheDefaultJDKAndItsCompilersSettings) {
  auto bare = Make<TKWJavaCompilerAction>();
  EXPECT_EQ(bare->GetJDK(), "");
  auto errors = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
  EXPECT_FALSE(bare->Validate(errors));
  EXPECT_NE(errors->GetErrors().Text().find("JDK=A JDK has not been specified"), std::string::npos)
      << errors->GetErrors().Text();

  SetJDKs({NewJDK("Plain", "/a", "Oracle Javac 1.8"), NewJDK("Jikes JDK", "/b", "Jikes", "", true)});
  auto action = Make<TKWJavaCompilerAction>();
  EXPECT_EQ(action->GetJDK(), "Jikes JDK");
  EXPECT_TRUE(std::dynamic_pointer_cast<TKWJikesCompilerSettings>(action->GetCompilerSettings()));
}

TEST_F(KWJavaCompileActionTest, LoadingKeepsSettingsInLineWithTheJDKsCompiler) {
  SetJDKs({NewJDK("Plain", "/a", "Oracle Javac 1.8", "", true), NewJDK("Jikes JDK", "/b", "Jikes")});
  auto action = Make<TKWJavaCompilerAction>();
  action->SetJDK("Jikes JDK");
  action->SetCompilerType("Jikes");
  auto settings = MakeObject<TKWJikesCompilerSettings>();
  settings->Pedantic = true;
  action->SetCompilerSettings(settings);

  // The settings travel as the action's child and survive a load while the compiler matches.
  auto copy = std::dynamic_pointer_cast<TKWJavaCompilerAction>(action->CloneAction(true, nullptr, false));
  ASSERT_TRUE(copy);
  auto copied = std::dynamic_pointer_cast<TKWJikesCompilerSettings>(copy->GetCompilerSettings());
  ASSERT_TRUE(copied);
  EXPECT_TRUE(copied->Pedantic);

  // A new action's empty compiler type differs from "Jikes": it gets fresh settings.
  action->SetCompilerType("");
  copy = std::dynamic_pointer_cast<TKWJavaCompilerAction>(action->CloneAction(true, nullptr, false));
  copied = std::dynamic_pointer_cast<TKWJikesCompilerSettings>(copy->GetCompilerSettings());
  ASSERT_TRUE(copied);
  EXPECT_FALSE(copied->Pedantic);
  EXPECT_EQ(copy->GetCompilerType(), "Jikes");

  // A deleted JDK keeps its name and gets the default JDK's compiler settings (none for javac).
  action->SetJDK("Deleted");
  copy = std::dynamic_pointer_cast<TKWJavaCompilerAction>(action->CloneAction(true, nullptr, false));
  EXPECT_EQ(copy->GetJDK(), "Deleted");
  EXPECT_EQ(copy->GetCompilerType(), "Oracle Javac 1.8");
  EXPECT_EQ(copy->GetCompilerSettings(), nullptr);
  EXPECT_FALSE(Run(copy));
  EXPECT_TRUE(Logged("JDK Configuration : Deleted was not found. Check JDK settings", TStatusTag::Error)) << Dump();

  // No JDK at all: the name goes too.
  SetJDKs({});
  copy = std::dynamic_pointer_cast<TKWJavaCompilerAction>(action->CloneAction(true, nullptr, false));
  EXPECT_EQ(copy->GetJDK(), "");
}

TEST_F(KWJavaCompileActionTest, CompilerTypeWithoutAdapterFailsBeforeAnythingRuns) {
  SetJDKs({NewJDK("Odd", Dir.string(), "GNU gcj")});
  auto action = Make<TKWJavaCompilerAction>();
  action->SetJDK("Odd");
  EXPECT_FALSE(Run(action));
  EXPECT_TRUE(Logged("Compiler Adapter for : GNU gcj was not found. Check JDK settings", TStatusTag::Error)) << Dump();
}

} // namespace
