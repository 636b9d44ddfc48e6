/*
 * Checks that the anti-recursion stack refuses a name it already holds, whatever its letter case,
 * and that a refused push leaves it unchanged. The fixture resets the container and registers the
 * stack before each test, and the tests then get stacks from CreateStack or by resolving the
 * interface.
 */
#include <gtest/gtest.h>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Stepping/Orvel.Core.AntiRecursionStack.h"

using namespace Orvel;

namespace {

class AntiRecursionStackTest : public testing::Test {
protected:
  void SetUp() override {
    // Has to come before RegisterTypes, which raises when the container already holds the type.
    TCoreIoC::ReleaseSingletons();
    AntiRecursionStack::RegisterTypes();
  }
  void TearDown() override { TCoreIoC::ReleaseSingletons(); }
};

} // namespace

TEST_F(AntiRecursionStackTest, RefusesANameAlreadyOnTheStackWhateverItsCase) {
  auto stack = TAntiRecursionStack::CreateStack();
  EXPECT_TRUE(stack->TryPush("Build"));
  EXPECT_TRUE(stack->TryPush("Deploy"));
  EXPECT_FALSE(stack->TryPush("BUILD")) << "a name below the top is refused too";
  EXPECT_FALSE(stack->TryPush("deploy"));
  EXPECT_EQ(stack->Pop(), "Deploy");
  EXPECT_EQ(stack->Pop(), "Build") << "the refused pushes left nothing behind";
  // An empty stack gives an empty string instead of raising.
  EXPECT_EQ(stack->Pop(), "");

  // Letter case beyond A-Z counts as the same name too.
  EXPECT_TRUE(stack->TryPush("Überprüfung"));
  EXPECT_FALSE(stack->TryPush("ÜBERPRÜFUNG"));
  EXPECT_TRUE(stack->TryPush("Uberprufung")) << "other letters are other names";
}

TEST_F(AntiRecursionStackTest, PopTakesTheTopWhateverWasPushedLastAndANameCanReturn) {
  auto stack = TAntiRecursionStack::CreateStack();
  stack->TryPush("A");
  stack->TryPush("B");
  EXPECT_FALSE(stack->TryPush("a"));
  // The stack still holds A and B, so a caller that popped after a refused push would remove
  // someone else's entry.
  EXPECT_EQ(stack->Pop(), "B") << "the refused push of a does not pair with this pop";
  EXPECT_TRUE(stack->TryPush("B"));
  stack->Clear();
  EXPECT_EQ(stack->Pop(), "");
  EXPECT_TRUE(stack->TryPush("A"));
}

TEST_F(AntiRecursionStackTest, EveryResolutionIsANewStack) {
  auto first = TAntiRecursionStack::CreateStack();
  auto second = TCoreIoC::Resolve<IKWAntiRecursionStack>();
  ASSERT_NE(first, second);
  EXPECT_TRUE(first->TryPush("Name"));
  // Accepted because the two stacks share no names.
  EXPECT_TRUE(second->TryPush("Name"));
}

TEST_F(AntiRecursionStackTest, RegisteringTwiceRaisesTheContainersError) {
  try {
    // SetUp has already registered the type, so this is the second registration.
    AntiRecursionStack::RegisterTypes();
    FAIL() << "a second registration must raise";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("is already registered with IoC"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("IKWAntiRecursionStack"), std::string::npos) << e.Message();
  }
}
