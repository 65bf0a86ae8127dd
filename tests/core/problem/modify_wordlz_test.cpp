// Word-stream compression: the token encodings, the limits, round trips over mixed data and the
// bounds a damaged stream meets on expansion. Also the index lists renumbered after deletions.
#include <cstring>

#include "core/problem/modify.h"
#include "probfixture.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Words = std::vector<uint32_t>;

struct WordStream : ProblemFixture {
  int64_t size = 0;
  Bytes out;
  // Compresses len bytes of w; the destination has the 32 spare bytes the format asks for.
  void compress(const Words &w, int64_t len = -1) {
    if (len < 0) len = static_cast<int64_t>(w.size()) * 4;
    out.assign(static_cast<size_t>(len) + 32, 0xAA);
    wordlz_compress(env, len, w.data(), &size, out.data());
  }
  Words expand(int64_t words, int *status = nullptr) {
    Words back(static_cast<size_t>(words) + 9, 0xDEADBEEF);
    int st = wordlz_expand(size, out.data(), words * 4, back.data(), nullptr);
    if (status) *status = st;
    return back;
  }
};

Words mixed(size_t n) {
  Words w(n);
  uint32_t x = 12345;
  for (size_t k = 0; k < n; ++k) {
    x = x * 1103515245u + 12345u;
    switch ((k / 97) % 4) {
      case 0: w[k] = 0; break;
      case 1: w[k] = x; break;
      case 2: w[k] = static_cast<uint32_t>(k % 13); break;
      default: w[k] = (x >> 28) == 0 ? 0 : static_cast<uint32_t>(k % 5) + 7; break;
    }
  }
  return w;
}

TEST_F(WordStream, ShortInputs) {
  Words w(8, 0);
  compress(w, 0);
  EXPECT_EQ(size, 1);
  EXPECT_EQ(out[0], 0);
  for (int64_t len : {1, 4, 31, 32}) {
    compress(w, len);
    EXPECT_EQ(size, len + 1) << len;
  }
}

TEST_F(WordStream, ZeroRunsUseTheZeroCode) {
  compress(Words(1000, 0));
  const Bytes expected{0x0F, 0xFF, 0xFF, 255, 0xFF, 0xFF, 255, 0xFF, 0xFF, 255, 0xFF, 0xFF, 175,
                       0,    0,    0,    0,   0,    0,    0,   0,    0,    0,   0,    0,    0,   0, 0, 0, 0};
  ASSERT_EQ(size, static_cast<int64_t>(expected.size()));
  EXPECT_EQ(Bytes(out.begin(), out.begin() + size), expected);
  int st = -1;
  Words back = expand(1000, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Words(back.begin(), back.begin() + 1000), Words(1000, 0));
}

TEST_F(WordStream, RepeatedPatternMatchesAtItsOwnDistance) {
  Words w;
  for (int r = 0; r < 40; ++r)
    for (uint32_t v : {1u, 2u, 3u, 4u}) w.push_back(v);
  compress(w);
  ASSERT_LT(size, static_cast<int64_t>(w.size()) * 4);
  EXPECT_EQ(out[0], 0xF0);  // four literals, then four matches
  EXPECT_EQ(out[17], 0x30);
  EXPECT_EQ(out[18], 0x03);
  for (int t = 1; t < 4; ++t) {
    EXPECT_EQ(out[17 + 2 * t], 0x30);
    EXPECT_EQ(out[18 + 2 * t], 0x03);
  }
  int st = -1;
  Words back = expand(static_cast<int64_t>(w.size()), &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Words(back.begin(), back.begin() + static_cast<long>(w.size())), w);
}

TEST_F(WordStream, MatchLengthForms) {
  struct {
    uint32_t run;
    size_t at;
    Bytes bytes;
  } cases[] = {{15, 62, {0xE0, 14}}, {16, 67, {0xF0, 15, 1}}};
  for (auto &c : cases) {
    Words w;
    for (int r = 0; r < 2; ++r)
      for (uint32_t v = 0; v < c.run; ++v) w.push_back(100 + v);
    compress(w);
    ASSERT_LT(size, static_cast<int64_t>(w.size()) * 4 + 1) << c.run;
    EXPECT_EQ(Bytes(out.begin() + static_cast<long>(c.at), out.begin() + static_cast<long>(c.at + c.bytes.size())),
              c.bytes)
        << c.run;
    Words back = expand(static_cast<int64_t>(w.size()));
    EXPECT_EQ(Words(back.begin(), back.begin() + static_cast<long>(w.size())), w);
  }
}

TEST_F(WordStream, RandomWordsAreNotCompressed) {
  Words w(500);
  uint32_t x = 99;
  for (auto &v : w) v = x = x * 2654435761u + 97u;
  compress(w);
  EXPECT_EQ(size, static_cast<int64_t>(w.size()) * 4 + 1);
}

TEST_F(WordStream, MixedDataRoundTrips) {
  int compressed = 0;
  for (size_t n : {9u, 300u, 5000u, 20000u}) {
    Words w = mixed(n);
    for (int64_t cut : {0, 1, 3}) {
      const int64_t len = static_cast<int64_t>(n) * 4 - cut;
      if (cut != 0) w.back() &= 0xFFFFFFFFu >> (8 * cut);  // bytes past the length do not exist
      compress(w, len);
      if (size == len + 1) continue;
      ++compressed;
      ASSERT_LE(size, len + 32);
      int st = -1;
      Words back = expand(static_cast<int64_t>(n), &st);
      ASSERT_EQ(st, 0) << n << " " << cut;
      EXPECT_EQ(Words(back.begin(), back.begin() + static_cast<long>(n)), w) << n << " " << cut;
      EXPECT_EQ(back[n], 0xDEADBEEF);
    }
  }
  EXPECT_GE(compressed, 9);
}

TEST_F(WordStream, DamagedStreamsStayInsideTheOutput) {
  struct {
    const char *what;
    Bytes stream;
    int64_t words;
  } cases[] = {
      {"distance before the start", {0x02, 1, 0, 0, 0, 0x00, 0x05}, 4},
      {"run longer than the output", {0x01, 0xFF, 0xFF, 200}, 8},
      {"literal cut short", {0x00, 1, 2}, 2},
      {"stream ends early", {0x00, 1, 0, 0, 0}, 3},
  };
  for (auto &c : cases) {
    out = c.stream;
    size = static_cast<int64_t>(c.stream.size());
    int st = 0;
    Words back = expand(c.words, &st);
    EXPECT_EQ(st, 1) << c.what;
    for (size_t k = static_cast<size_t>(c.words); k < back.size(); ++k) EXPECT_EQ(back[k], 0xDEADBEEF) << c.what;
  }
}

TEST(IndexLists, RowAndColumnCodes) {
  int32_t codes[4] = {3, -1, -6, 0};
  void *pay[4] = {&codes[0], &codes[1], &codes[2], &codes[3]};
  int32_t n = 4;
  idxlist_drop_rows(codes, pay, &n, 2, 4, nullptr);
  EXPECT_EQ(std::vector<int32_t>(codes, codes + n), (std::vector<int32_t>{3, -1, -3, 0}));
  EXPECT_EQ(pay[2], &codes[2]);

  int32_t cols[4] = {3, -1, -6, 0};
  void *cpay[4] = {&cols[0], &cols[1], &cols[2], &cols[3]};
  n = 4;
  idxlist_drop_cols(cols, cpay, &n, 0, 1, nullptr);
  EXPECT_EQ(std::vector<int32_t>(cols, cols + n), (std::vector<int32_t>{1, -1, -6}));
  EXPECT_EQ(cpay[2], &cols[2]);

  n = 3;
  int32_t r3[3] = {-2, -3, 1};
  void *p3[3] = {};
  idxlist_drop_rows(r3, p3, &n, 1, 1, nullptr);
  EXPECT_EQ(std::vector<int32_t>(r3, r3 + n), (std::vector<int32_t>{-2, 1}));
}

TEST(IndexLists, PointerListRanges) {
  int a = 0, b = 1, c = 2;
  struct {
    int32_t first, last, count;
    std::vector<void *> left;
  } cases[] = {{1, 1, 2, {&a, &c}}, {5, 7, 3, {&a, &b, &c}}, {2, 9, 2, {&a, &b}}, {0, 2, 0, {}}};
  for (auto &k : cases) {
    void *list[3] = {&a, &b, &c};
    int32_t n = 3;
    ptrlist_drop_range(list, &n, k.first, k.last, nullptr);
    EXPECT_EQ(n, k.count);
    EXPECT_EQ(std::vector<void *>(list, list + n), k.left);
    void *list2[3] = {&a, &b, &c};
    n = 3;
    ptrlist_drop_range_clamped(list2, &n, k.first, k.last, nullptr);
    EXPECT_EQ(std::vector<void *>(list2, list2 + n), k.left);
  }
}

}  // namespace
