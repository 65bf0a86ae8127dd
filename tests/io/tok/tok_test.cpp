// The field tokenizers: number syntax, integer rules, fields, name columns and sorted lookups.
#include "io/tok/tok.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/env/ticks.h"
#include "io/stream/stream.h"
#include "io/tok/rowbuf.h"
#include "support/capture.h"

namespace {

class TokTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    env_ = env_open_top(&status);
    ASSERT_NE(env_, nullptr);
    tok_class_table(cls_);
  }
  void TearDown() override { env_close(&env_); }
  localenv *env_ = nullptr;
  unsigned char cls_[256];
};

TEST_F(TokTest, ParseDoubleSyntax) {
  struct caseinfo {
    const char *text;
    int status;
    double value;
  } cases[] = {
      {"1.5d3", 0, 1500.0}, {"-", 0, -1.0}, {"+", 0, 1.0}, {".", 0, 0.0},  {"1e", 0, 1.0},
      {"2e-310", 0, 0.0},   {"", 0, 0.0},   {"-.5", 0, -0.5}, {"1E+2", 0, 100.0}, {"0.1", 0, 0.1},
      {"1.5x", -1434, 1.5}, {"1e309", -1435, -7.0},
  };
  for (const auto &c : cases) {
    chancapture err(env_, CHAN_ERROR);
    double v = -7.0;
    EXPECT_EQ(tok_parse_double(env_, c.text, cls_, 12, &v), c.status) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    if (c.status == -1434) {
      EXPECT_EQ(err.text(), "ZORVA Error  1434: Line 12: Couldn't convert '1.5x' to a number.\n");
    }
    if (c.status == -1435) {
      EXPECT_EQ(err.text(), "ZORVA Error  1435: Line 12: Exponent '1e309' out of range.\n");
    }
    if (c.status == 0) {
      EXPECT_EQ(err.text(), "") << c.text;
    }
  }
  // A very long exponent saturates instead of overflowing.
  double v = 0.0;
  chancapture err(env_, CHAN_ERROR);
  EXPECT_EQ(tok_parse_double(env_, "1e99999999999999999999", cls_, 1, &v), -1435);
  EXPECT_EQ(tok_parse_double(env_, "1e-99999999999999999999", cls_, 1, &v), 0);
  EXPECT_EQ(v, 0.0);
}

TEST_F(TokTest, ParseIntRules) {
  struct caseinfo {
    const char *text;
    int allow_real;
    int status;
    int32_t value;
  } cases[] = {
      {"007", 0, -1434, -9}, {"007", 1, 0, 7},         {"3.9", 1, 0, 3},   {"-3.9", 1, 0, -3},
      {"2147483647", 0, 0, 2147483647}, {"2147483648", 0, -1434, -9}, {"-", 0, 0, -1}, {"", 0, 0, 0},
      {"12a", 1, -1434, -9},
  };
  for (const auto &c : cases) {
    chancapture err(env_, CHAN_ERROR);
    int32_t v = -9;
    EXPECT_EQ(tok_parse_int(env_, c.text, cls_, 3, c.allow_real, &v), c.status) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  int64_t big = 0;
  EXPECT_EQ(tok_parse_long(env_, "9223372036854775807", cls_, 1, 0, &big), 0);
  EXPECT_EQ(big, INT64_MAX);
}

TEST_F(TokTest, NameFieldsAreCutWithCappedWarnings) {
  std::string longname(256, 'a');
  char buf[256];
  int64_t trunc = 0;
  chancapture warn(env_, CHAN_WARNING);
  std::string line = " " + longname + " next";
  const char *rest = tok_name(env_, line.c_str(), buf, cls_, 4, &trunc);
  EXPECT_EQ(std::string(buf), longname.substr(0, 255));
  EXPECT_EQ(trunc, 1);
  EXPECT_EQ(warn.take(), "Warning, line 4:  '" + longname.substr(0, 255) + "' truncated.\n");
  EXPECT_EQ(std::string(rest), " next");
  trunc = 20;
  tok_name(env_, longname.c_str(), buf, cls_, 5, &trunc);
  EXPECT_EQ(trunc, 21);
  EXPECT_EQ(warn.text(), "");  // the 21st cut is only counted
}

TEST_F(TokTest, PadFieldNeverSplitsACharacter) {
  char buf[64];
  // "ab" + U+00E9 (two bytes) + "c": width 3 would cut the character in two.
  EXPECT_STREQ(tok_pad_field("ab\xc3\xa9" "c", 3, buf, nullptr), "ab ");
  EXPECT_STREQ(tok_pad_field("ab\xc3\xa9" "c", 4, buf, nullptr), "ab\xc3\xa9");
  EXPECT_STREQ(tok_pad_field("x", 8, buf, nullptr), "x       ");
  char *names[] = {const_cast<char *>("short"), const_cast<char *>("a_much_longer_name")};
  EXPECT_EQ(tok_name_width(2, names, nullptr), 18);
  EXPECT_EQ(tok_name_width(1, names, nullptr), 8);
  EXPECT_EQ(tok_name_width(12345678, nullptr, nullptr), 9);
  EXPECT_EQ(tok_name_width(1234567, nullptr, nullptr), 8);
}

TEST_F(TokTest, SortedLookupFindsNamesInAnyOrder) {
  std::vector<std::string> text = {"delta", "alpha", "echo", "charlie", "bravo"};
  std::vector<char *> names;
  for (auto &t : text) names.push_back(t.data());
  std::vector<int32_t> index = {0, 1, 2, 3, 4};
  tok_sort_names(5, names.data(), index.data(), nullptr);
  EXPECT_EQ(index, (std::vector<int32_t>{1, 4, 3, 0, 2}));
  for (int k = 0; k < 5; ++k) EXPECT_EQ(tok_find_sorted(env_, names.data(), names[index[k]], index.data(), 5), index[k]);
  for (int k = 4; k >= 0; --k) EXPECT_EQ(tok_find_sorted(env_, names.data(), names[index[k]], index.data(), 5), index[k]);
  EXPECT_EQ(tok_find_sorted(env_, names.data(), "zulu", index.data(), 5), -1);
  EXPECT_EQ(tok_find_sorted(env_, names.data(), nullptr, index.data(), 5), -1);
}

// The ticks of a lookup depend on the environment's own earlier lookups only: lookups through
// another environment on the same thread leave them alone, in either index width.
TEST_F(TokTest, LookupTicksDependOnTheEnvironmentsOwnLookupsOnly) {
  std::vector<std::string> text = {"a", "b", "c", "d", "e", "f", "g", "h"};
  std::vector<char *> names;
  for (auto &t : text) names.push_back(t.data());
  std::vector<int32_t> index = {0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<int64_t> index64(index.begin(), index.end());
  for (int wide = 0; wide < 2; ++wide) {
    auto find = [&](localenv *env, int k) {
      uint64_t before = tick_count(tick_env_counter(env));
      int64_t got = wide ? tok_find_sorted_long(env, names.data(), names[k], index64.data(), 8)
                         : tok_find_sorted(env, names.data(), names[k], index.data(), 8);
      EXPECT_EQ(got, k);
      return tick_count(tick_env_counter(env)) - before;
    };
    int status = 0;
    localenv *first = env_open_top(&status);
    localenv *second = env_open_top(&status);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    find(env_, 0);
    uint64_t a = find(first, 5);
    find(env_, 4);  // would leave a shared cursor right before the next name looked up
    uint64_t b = find(second, 5);
    EXPECT_EQ(a, b) << "width " << (wide ? 64 : 32);
    EXPECT_EQ(find(second, 6), 2u);  // the environment's own cursor: one probe
    env_close(&first);
    env_close(&second);
  }
}

TEST_F(TokTest, LineReaderSkipsCommentsAndEnforcesTheLimit) {
  std::string text = "* comment\n\n   \n *data\n" + std::string(TOK_LINE_LIMIT - 1, 'x') + "\n" +
                     std::string(TOK_LINE_LIMIT + 5, 'y') + "\n";
  encstream *s = nullptr;
  ASSERT_EQ(iodev_stream_open(env_->alloc, env_, nullptr, text.data(), nullptr, nullptr, nullptr, "r", nullptr,
                              text.size(), nullptr, "UTF-8", IODEV_COMP_NONE, &s),
            0);
  std::vector<char> line(TOK_LINE_BUFFER);
  int64_t lineno = 0;
  int status = 0;
  chancapture err(env_, CHAN_ERROR);
  ASSERT_EQ(tok_read_line(env_, s, line.data(), cls_, &lineno, &status), 1);
  EXPECT_STREQ(line.data(), " *data\n");
  EXPECT_EQ(lineno, 4);
  ASSERT_EQ(tok_read_line(env_, s, line.data(), cls_, &lineno, &status), 1);  // exactly at the limit
  EXPECT_EQ(lineno, 5);
  EXPECT_EQ(tok_read_line(env_, s, line.data(), cls_, &lineno, &status), 0);
  EXPECT_EQ(status, -1465);
  EXPECT_EQ(err.text(), "ZORVA Error  1465: Line 6: Line longer than limit of 40039 bytes.\n");
  iodev_stream_close(env_->alloc, &s);
}

TEST_F(TokTest, RowBufferGrowthAndMerging) {
  EXPECT_EQ(rowbuf_next_row_capacity(100), 220);
  EXPECT_EQ(rowbuf_next_row_capacity(1789569706), INT32_MAX);
  EXPECT_EQ(rowbuf_next_row_capacity(INT32_MAX), INT32_MAX);
  int st = 0;
  rowbuf *b = rowbuf_create(env_, 0, 0, 'c', ROWBUF_PLAIN, &st);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->rowcap, 1);
  EXPECT_EQ(b->entrycap, 1);
  int32_t *slot = nullptr;
  double *vslot = nullptr;
  while (b->entrycap < 5) ASSERT_EQ(rowbuf_grow_entries(env_, b, &slot, &vslot), 0);
  while (b->rowcap < 2) ASSERT_EQ(rowbuf_grow_rows(env_, b), 0);
  // Row 0: (3,1) (5,2) (3,4); row 1: (1,7).
  int32_t idx[] = {3, 5, 3, 1};
  double val[] = {1, 2, 4, 7};
  for (int k = 0; k < 4; ++k) {
    b->index[k] = idx[k];
    b->value[k] = val[k];
  }
  b->begin[0] = 0;
  b->begin[1] = 3;
  b->begin[2] = 4;
  b->nrows = 2;
  b->nentries = 4;
  ASSERT_EQ(rowbuf_merge_duplicates(env_, b, 6), 0);
  EXPECT_EQ(b->nentries, 3);
  EXPECT_EQ(b->begin[1], 2);
  EXPECT_EQ(b->index[0], 3);
  EXPECT_EQ(b->value[0], 5.0);
  EXPECT_EQ(b->index[2], 1);
  rowbuf_free(env_, &b);
  EXPECT_EQ(b, nullptr);
}

} // namespace
