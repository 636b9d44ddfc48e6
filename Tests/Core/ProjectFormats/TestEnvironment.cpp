#include <gtest/gtest.h>

#include "FormatTestTree.h"

namespace {

// Every test of the program finds the classes registered, also when it runs alone.
class TRegisterClasses : public ::testing::Environment {
public:
  void SetUp() override { KWFmtTest::RegisterFormatTestClasses(); }
};
[[maybe_unused]] ::testing::Environment* const gRegister = ::testing::AddGlobalTestEnvironment(new TRegisterClasses);

} // namespace
