// The public header must compile in a C++ translation unit and declare C linkage.
#include "zorva.h"

#include <gtest/gtest.h>
#include <type_traits>

TEST(PublicHeader, DeclaresEntryPointsWithCLinkage) {
  static_assert(std::is_same_v<decltype(&ZRVopenZORVA), ZRVENVptr (*)(int *)>);
  static_assert(std::is_same_v<decltype(&ZRVversionnumber), int (*)(ZRVCENVptr, int *)>);
  EXPECT_EQ(ZRV_VERSION_NUMBER, 12070100);
}
