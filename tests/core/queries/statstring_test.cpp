#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/queries/queries.h"

namespace {

struct statcase {
  int code;
  const char *longtext;
  const char *shorttext;
};

TEST(QueriesStatString, KnownCodesGiveTheirTexts) {
  const statcase cases[] = {
      {1, "optimal", "optimal"},
      {11, "time limit exceeded", "time lim exceeded"},
      {107, "time limit exceeded", "time lim exc, feas"},
      {15, "optimal relaxed sum of infeasibilities", "opt sum of infeas"},
      {121, "optimal relaxed sum of infeasibilities", "opt sum of infeas"},
      {132, "deterministic time limit exceeded, no integer solution", "dettilim, no sol"},
      {128, "populate solution limit exceeded", "populate sol limit exceeded"},
      {5, "optimal with unscaled infeasibilities", "opt/unscaled inf."},
      {40, "master problem in Benders is unbounded", "master problem unbounded"},
      {41, "master did not converge", "no convergence"},
      {204, "iteration limit exceeded, no integer solution", "iter limit, no sol"},
  };
  for (const statcase &c : cases) {
    char buf[64], sbuf[64];
    EXPECT_EQ(lpq_get_statstring(c.code, buf), buf) << c.code;
    EXPECT_STREQ(buf, c.longtext) << c.code;
    EXPECT_EQ(lpq_get_statstring_short(c.code, sbuf), sbuf) << c.code;
    EXPECT_STREQ(sbuf, c.shorttext) << c.code;
  }
}

TEST(QueriesStatString, UnknownCodesGiveNullAndTheUnknownText) {
  for (int code : {0, 7, 999, -1, 26}) {
    char buf[64], sbuf[64];
    EXPECT_EQ(lpq_get_statstring(code, buf), nullptr) << code;
    EXPECT_STREQ(buf, "Unknown status value");
    EXPECT_EQ(lpq_get_statstring_short(code, sbuf), nullptr) << code;
    EXPECT_STREQ(sbuf, "Unknown stat value");
  }
}

// Seventy codes answer, and every text fits the documented buffer sizes.
TEST(QueriesStatString, TableHasSeventyCodesThatFitTheBuffers) {
  int known = 0;
  size_t longest = 0, longest_short = 0;
  for (int code = -10; code <= 1000; ++code) {
    char buf[128], sbuf[128];
    if (lpq_get_statstring(code, buf) == nullptr) continue;
    ASSERT_NE(lpq_get_statstring_short(code, sbuf), nullptr) << code;
    ++known;
    longest = std::max(longest, std::strlen(buf) + 1);
    longest_short = std::max(longest_short, std::strlen(sbuf) + 1);
  }
  EXPECT_EQ(known, 70);
  EXPECT_EQ(longest, 55u);
  EXPECT_EQ(longest_short, 28u);
}

}  // namespace
