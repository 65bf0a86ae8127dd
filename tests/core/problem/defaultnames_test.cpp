#include <cstring>
#include <string>
#include <vector>

#include "core/queries/qfixture.h"

namespace {

struct startcase {
  const char *what;
  int64_t first, last;
  std::vector<const char *> names;  // empty: no names given
  int64_t counter;
  int status;
  int64_t start, width;
};

TEST(QueriesDefaultNames, StartNumberAndWidth) {
  const startcase cases[] = {
      {"usable counter", 0, 3, {}, 0, 0, 0, 3},
      {"counter at the last usable value", 0, 1, {}, 999999999, 0, 999999999, 12},
      {"counter too large: names scanned", 1, 2, {"x5"}, 1000000000, 0, 5, 3},
      {"counter plus run reaching the limit", 1, 2099999996, {"x9"}, 5, 0, 9, 12},
      {"largest qualifying name", 4, 5, {"x7", "x0012", "y99", "x3a"}, -1, 0, 12, 4},
      {"leading zeros do not count", 1, 2, {"x0000000000000123"}, -1, 0, 123, 5},
      {"equal lengths compare as text", 2, 3, {"x95", "x59"}, -1, 0, 95, 4},
      {"prefix alone is number 0", 1, 2, {"x"}, -1, 0, 0, 3},
      {"twelve significant digits", 1, 2, {"x123456789012"}, -1, 1209, 0, 0},
      {"no names, unusable counter", 0, 2, {}, -1, 0, 0, 3},
  };
  for (const startcase &c : cases) {
    std::vector<char *> names;
    for (const char *s : c.names) names.push_back(const_cast<char *>(s));
    int64_t counter = c.counter, width = -7;
    int st = lpq_default_name_start64(c.first, c.last, 'x', c.names.empty() ? nullptr : names.data(), &counter,
                                      &width);
    EXPECT_EQ(st, c.status) << c.what;
    if (st == 0) {
      EXPECT_EQ(counter, c.start) << c.what;
      EXPECT_EQ(width, c.width) << c.what;
    } else {
      EXPECT_EQ(counter, c.counter) << c.what << ": counter unchanged on failure";
    }
  }
}

TEST(QueriesDefaultNames, NarrowCounterRefusesNumbersBeyondItsRange) {
  char *names[] = {const_cast<char *>("x99999999999")};
  int32_t counter = -1;
  int64_t width = 0;
  EXPECT_EQ(lpq_default_name_start(1, 2, 'x', names, &counter, &width), 1209);
  EXPECT_EQ(counter, -1);
}

struct QueriesDefaultNamesEnv : QueriesFixture {};

TEST_F(QueriesDefaultNamesEnv, MakesARunIntoNewArrays) {
  char **arr = nullptr;
  char *store = nullptr;
  int64_t size = -1;
  int32_t counter = 0;
  ASSERT_EQ(lpq_make_default_names(env->alloc, 0, 3, &arr, 5, &store, &size, 'x', nullptr, &counter), 0);
  EXPECT_STREQ(arr[0], "x1");
  EXPECT_STREQ(arr[1], "x2");
  EXPECT_STREQ(arr[2], "x3");
  EXPECT_EQ(size, 16);  // 3 names of width 3, raised to a multiple of 8
  EXPECT_EQ(counter, 3);
  // A second run replaces the arrays and continues the numbering.
  ASSERT_EQ(lpq_make_default_names(env->alloc, 3, 5, &arr, 0, &store, &size, 'x', nullptr, &counter), 0);
  EXPECT_STREQ(arr[0], "x4");
  EXPECT_STREQ(arr[1], "x5");
  EXPECT_EQ(counter, 5);
  mem_free(env->alloc, &arr);
  mem_free(env->alloc, &store);
}

TEST_F(QueriesDefaultNamesEnv, WriterNamesAreMadeWithOneWarning) {
  char **out = nullptr;
  char *store = nullptr;
  int64_t longest = 0;
  int made = -1;
  ASSERT_EQ(lpq_names_for_writer(env, nullptr, 12, 'c', "row", &out, &store, &longest, &made), 0);
  EXPECT_EQ(warn, "Default row    names c1, c2 ... being created.\n");
  EXPECT_EQ(made, 1);
  EXPECT_STREQ(out[0], "c1");
  EXPECT_STREQ(out[11], "c12");
  EXPECT_EQ(longest, 3);
  mem_free(env->alloc, &out);
  mem_free(env->alloc, &store);

  char *given[] = {const_cast<char *>("alpha"), const_cast<char *>("b")};
  longest = 2;
  ASSERT_EQ(lpq_names_for_writer(env, given, 2, 'x', "column", &out, &store, &longest, &made), 0);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(out, given);
  EXPECT_EQ(longest, 5);
}

}  // namespace
