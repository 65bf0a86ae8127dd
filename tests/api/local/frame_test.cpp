// Frame helpers of the local implementations: begin arrays widened in and narrowed out, 64-bit
// results stored into int outputs with the 32-bit overflow status.
#include <climits>
#include <cstdint>

#include <gtest/gtest.h>

#include "api/local/frame.h"

namespace {

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    handle = ZRVopenZORVA(&status);
    ASSERT_NE(handle, nullptr);
    env = frame_env(handle);
    ASSERT_NE(env, nullptr);
  }
  void TearDown() override { ZRVcloseZORVA(&handle); }
  ZRVENVptr handle = nullptr;
  localenv *env = nullptr;
};

TEST_F(Frame, BeginArraysAreWidenedAndAbsentOnesStayAbsent) {
  const int beg[] = {0, 2, -5};
  framewide wide(env);
  ASSERT_EQ(wide.widen(beg, 3), 0);
  ASSERT_NE(wide.get(), nullptr);
  EXPECT_EQ(wide.get()[1], 2);
  EXPECT_EQ(wide.get()[2], -5);
  framewide none(env);
  EXPECT_EQ(none.widen(nullptr, 3), 0);
  EXPECT_EQ(none.get(), nullptr);
}

// The surplus, the count and the begin array are all stored; any one that overflows turns a
// status of 0 or 1207 into 1810, and values that do not fit are clamped.
TEST_F(Frame, ResultsAreNarrowedWithTheOverflowStatus) {
  struct Case {
    int status;
    int64_t surplus, count, begin1;
    int want_status, want_surplus, want_count, want_begin1;
  };
  const Case cases[] = {
      {0, 3, 7, 5, 0, 3, 7, 5},
      {1207, -4, 2, 1, 1207, -4, 2, 1},
      {0, 0, int64_t(INT_MAX) + 1, 0, 1810, 0, INT_MAX, 0},
      {1207, int64_t(INT_MIN) - 1, 1, 0, 1810, INT_MIN, 1, 0},
      {0, 0, 1, int64_t(1) << 40, 1810, 0, 1, INT_MAX},
      {1001, 9, 9, 9, 1001, -1, -1, -1},  // a failed call stores nothing
  };
  for (const Case &c : cases) {
    int beg[2] = {-1, -1};
    int surplus = -1, count = -1;
    framebegout out(env);
    ASSERT_EQ(out.prepare(beg, 2), 0);
    out.get()[0] = 0;
    out.get()[1] = c.begin1;
    int status = frame_narrow_results(c.status, c.surplus, &surplus, c.count, &count, &out);
    EXPECT_EQ(status, c.want_status);
    EXPECT_EQ(surplus, c.want_surplus);
    EXPECT_EQ(count, c.want_count);
    EXPECT_EQ(beg[1], c.want_begin1);
  }
}

// Texts going out are converted into the API encoding inside the caller's buffer, bounded by
// that buffer's real size.
TEST_F(Frame, TextsGoOutInTheApiEncoding) {
  char buf[16] = "caf\xc3\xa9 ok";
  EXPECT_EQ(frame_utf8_to_api_in_place(env, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "caf\xe9 ok");
}

} // namespace
