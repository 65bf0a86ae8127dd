// Text utilities.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/env/memory.h"
#include "core/text/text.h"

namespace {

TEST(TextEndsWith, ExactCaseSensitiveSuffix) {
  const struct {
    const char *text, *suffix;
    int want;
  } cases[] = {
      {"model.prm", ".prm", 1}, {"model.PRM", ".prm", 0}, {"prm", ".prm", 0}, {".prm", ".prm", 1},
      {"x", "", 1},             {"", "", 1},              {nullptr, "", 0}, {"x", nullptr, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(text_ends_with(c.text, c.suffix), c.want) << (c.text ? c.text : "null") << " / "
                                                        << (c.suffix ? c.suffix : "null");
}

TEST(TextFromInt, DigitsSignAndLength) {
  const struct {
    int64_t v;
    const char *text;
  } cases[] = {{0, "0"}, {7, "7"}, {-1, "-1"}, {1234567890123, "1234567890123"}, {INT64_MAX, "9223372036854775807"},
               {INT64_MIN, "-9223372036854775808"}};
  for (const auto &c : cases) {
    char buf[32];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(text_from_i64(buf, c.v), int(std::strlen(c.text)));
    EXPECT_STREQ(buf, c.text);
  }
  char buf[32];
  EXPECT_EQ(text_from_u64(buf, UINT64_MAX), 20);
  EXPECT_STREQ(buf, "18446744073709551615");
}

TEST(TextKeyword, PrefixOfTheLowerCaseKeyword) {
  const struct {
    const char *text, *keyword;
    int want;
  } cases[] = {
      {"MIN", "minimize", 1},       {"min", "minimize", 1},  {"Minimize", "minimize", 1},
      {"MINIMISE", "minimize", 0},  {"BOUNDS", "bounds", 1}, {"BOUNDSX", "bounds", 0},
      {"", "bounds", 1},            {"b\xC3\xA9", "b\xC3\xA9z", 1},  // bytes from 128 compare unchanged
      {"B\xC3\x89", "b\xC3\xA9", 0},
  };
  for (const auto &c : cases) EXPECT_EQ(text_keyword_match(c.text, c.keyword), c.want) << c.text;
}

TEST(TextTables, LowerAndSpace) {
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(ZRVtolowerlookup[i], (i >= 'A' && i <= 'Z') ? i + 32 : i) << i;
    EXPECT_EQ(ZRVisspacelookup[i], (i >= 9 && i <= 13) || i == 32 ? 1 : 0) << i;
  }
  EXPECT_EQ(prm_is_space(' '), 1);
  EXPECT_EQ(prm_is_space('\v'), 1);
  EXPECT_EQ(prm_is_space(0xA0), 0);
  EXPECT_EQ(prm_is_space(-1), 0);
  const char *hex = "09afAFgG/";
  const int want[] = {0, 9, 10, 15, 10, 15, -1, -1, -1};
  for (int i = 0; hex[i]; ++i) EXPECT_EQ(prm_hex_value(hex[i]), want[i]) << hex[i];
}

TEST(TextLengths, NarrowAndWideUnits) {
  EXPECT_EQ(text_length("abc"), 3u);
  EXPECT_EQ(text_length_safe(nullptr), 0u);
  EXPECT_EQ(text_length_safe("abcd"), 4u);
  // A zero byte inside a unit does not end a wide text; a whole zero unit does.
  const unsigned char u16[] = {'a', 0, 0, 'b', 0, 0};
  EXPECT_EQ(text16_byte_length(u16), 4u);
  const unsigned char u32[] = {'a', 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(text32_byte_length(u32), 8u);
}

TEST(TextDup, CopiesThroughTheAllocator) {
  memallocator *a = mem_plain_allocator();
  char *c = text_dup(a, "copy me");
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c, "copy me");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 16, 0u);
  mem_free(a, &c);
  EXPECT_EQ(text_dup(a, nullptr), nullptr);
}

TEST(TextCtime, SystemTextInTheCallersBuffer) {
  char buf[32];
  EXPECT_EQ(text_ctime(0, buf), buf);
  char want[32];
  time_t zero = 0;
  ctime_r(&zero, want);
  EXPECT_STREQ(buf, want);
  EXPECT_EQ(std::strlen(buf), 25u);
}

}  // namespace
