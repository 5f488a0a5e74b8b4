// Any GL error the device finds fails the test that was running (in builds that check).
#include <gtest/gtest.h>

#include "render/device/gl_check.h"

namespace {

void FailTheTest(const char* where, unsigned error) {
  ADD_FAILURE() << "GL error 0x" << std::hex << error << " in " << where;
}

class GlErrorsFailTests : public ::testing::Environment {
 public:
  void SetUp() override { SetGlErrorHandler(FailTheTest); }
  void TearDown() override { SetGlErrorHandler(nullptr); }
};

const auto* const kGlErrors = ::testing::AddGlobalTestEnvironment(new GlErrorsFailTests);

}  // namespace
