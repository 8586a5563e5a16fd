// The service object: default properties, settings, diagnostics settings, copies.
#include <localization/Loc.h>

#include <gtest/gtest.h>

namespace {

TEST(ServiceTest, InstanceIsOneObject) { EXPECT_EQ(&Loc::Instance(), &Loc::Instance()); }

}  // namespace
