// Generic sort of records and the binary and position searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "core/env/ticks.h"
#include "core/util/sort.h"

namespace {

struct counter {
  tickcounter tc;
  counter() {
    tc.count = 0;
    tc.shift = 0;
  }
};

template <size_t Size>
struct record {
  int32_t key;
  int32_t id;
  char pad[Size - 8];
};
struct record8 {
  int32_t key;
  int32_t id;
};

template <class R>
int by_key(const void *a, const void *b) {
  const R *x = static_cast<const R *>(a);
  const R *y = static_cast<const R *>(b);
  return x->key < y->key ? -1 : x->key > y->key ? 1 : 0;
}

TEST(SortRecords, TieOrderMatchesTheTypedSortsForEveryRecordSize) {
  // Same hand-worked table as the typed sorts: keys 2 1 1 1 end as ids 2 1 3 0.
  record8 r8[] = {{2, 0}, {1, 1}, {1, 2}, {1, 3}};
  counter t;
  sort_records(r8, 4, sizeof(record8), by_key<record8>, &t.tc);
  EXPECT_EQ(r8[0].id, 2);
  EXPECT_EQ(r8[1].id, 1);
  EXPECT_EQ(r8[2].id, 3);
  EXPECT_EQ(r8[3].id, 0);
  EXPECT_EQ(t.tc.count.load(), 8u);

  record<24> r24[] = {{2, 0, {}}, {1, 1, {}}, {1, 2, {}}, {1, 3, {}}};
  std::strcpy(r24[0].pad, "moves along");
  sort_records(r24, 4, sizeof(record<24>), by_key<record<24>>, nullptr);
  EXPECT_EQ(r24[0].id, 2);
  EXPECT_EQ(r24[3].id, 0);
  EXPECT_STREQ(r24[3].pad, "moves along");

  // One-, two- and four-byte records are exchanged as single values.
  uint8_t b[] = {9, 3, 7, 1, 5};
  sort_records(b, 5, 1, [](const void *x, const void *y) { return int(*(const uint8_t *)x) - int(*(const uint8_t *)y); },
               nullptr);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 5), (std::vector<uint8_t>{1, 3, 5, 7, 9}));
  int16_t h[] = {-1, -300, 200, 4};
  sort_records(h, 4, 2, [](const void *x, const void *y) { return int(*(const int16_t *)x) - int(*(const int16_t *)y); },
               nullptr);
  EXPECT_EQ(std::vector<int16_t>(h, h + 4), (std::vector<int16_t>{-300, -1, 4, 200}));
  float f[] = {2.5f, -1.0f, 0.0f};
  sort_records(f, 3, 4, [](const void *x, const void *y) {
    float p = *(const float *)x, q = *(const float *)y;
    return p < q ? -1 : p > q ? 1 : 0;
  }, nullptr);
  EXPECT_EQ(f[0], -1.0f);
  EXPECT_EQ(f[2], 2.5f);
}

TEST(SortRecords, SmallCountsAndEqualPairs) {
  record8 two[] = {{4, 0}, {4, 1}};
  counter t;
  sort_records(two, 2, sizeof(record8), by_key<record8>, &t.tc);
  EXPECT_EQ(two[0].id, 0);
  EXPECT_EQ(two[1].id, 1);
  record8 one[] = {{4, 0}};
  sort_records(one, 1, sizeof(record8), by_key<record8>, &t.tc);
  sort_records(one, -5, sizeof(record8), by_key<record8>, &t.tc);
  EXPECT_EQ(t.tc.count.load(), 0u);
}

// Records of 816 bytes sorted by the heap phase: ascending, companion bytes intact, 1000 units.
TEST(SortRecords, LargeRecordsThroughTheHeap) {
  using big = record<816>;
  std::vector<big> v(500);
  std::vector<int32_t> keys(500);
  std::iota(keys.begin(), keys.end(), 0);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
  for (size_t i = 0; i < v.size(); ++i) {
    v[i].key = keys[i];
    v[i].id = keys[i] * 3;
    std::memset(v[i].pad, keys[i] & 0x7F, sizeof v[i].pad);
  }
  counter t;
  sort_records(v.data(), 500, sizeof(big), by_key<big>, &t.tc);
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(v[i].key, i);
    ASSERT_EQ(v[i].id, 3 * i);
    ASSERT_EQ(v[i].pad[0], char(i & 0x7F));
    ASSERT_EQ(v[i].pad[sizeof v[i].pad - 1], char(i & 0x7F));
  }
  EXPECT_EQ(t.tc.count.load(), 1000u);
}

// Only the heap's root is ever compared with itself.
const void *g_base = nullptr;
int g_self_elsewhere = 0;
int g_self_root = 0;
int watch_self(const void *a, const void *b) {
  if (a == b) (a == g_base ? g_self_root : g_self_elsewhere)++;
  return by_key<record8>(a, b);
}

TEST(SortRecords, ComparesARecordWithItselfOnlyAtTheRoot) {
  std::vector<record8> v(600);
  std::mt19937 rng(7);
  for (size_t i = 0; i < v.size(); ++i) v[i] = {int32_t(rng() % 50), int32_t(i)};
  g_base = v.data();
  g_self_elsewhere = g_self_root = 0;
  sort_records(v.data(), int64_t(v.size()), sizeof(record8), watch_self, nullptr);
  EXPECT_EQ(g_self_elsewhere, 0);
  EXPECT_GT(g_self_root, 0);
  for (size_t i = 1; i < v.size(); ++i) ASSERT_LE(v[i - 1].key, v[i].key);
}

// A comparator that never reports equality must not hang the heap at its root.
TEST(SortRecords, FaultyComparatorEnds) {
  std::vector<record8> v(500, record8{1, 0});
  sort_records(v.data(), 500, sizeof(record8), [](const void *, const void *) { return -1; }, nullptr);
  SUCCEED();
}

TEST(SwapBytes, ExchangesBlocksOfAnyLength) {
  std::vector<unsigned char> a(200), b(200);
  for (int i = 0; i < 200; ++i) {
    a[i] = (unsigned char)i;
    b[i] = (unsigned char)(255 - i);
  }
  auto a0 = a, b0 = b;
  swap_bytes(131, a.data(), b.data());
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(a[i], i < 131 ? b0[i] : a0[i]);
    EXPECT_EQ(b[i], i < 131 ? a0[i] : b0[i]);
  }
}

struct coded {
  int code;
  const char *text;
};
int g_calls = 0;
int code_minus_record(const void *key, const void *rec) {
  ++g_calls;
  return *static_cast<const int *>(key) - static_cast<const coded *>(rec)->code;
}

TEST(Search, FindsEveryRecordAndReportsMisses) {
  const coded table[] = {{1001, "a"}, {1002, "b"}, {1004, "c"}, {1200, "d"}, {1810, "e"}};
  const uint32_t last = 4;
  for (uint32_t i = 0; i <= last; ++i) {
    int key = table[i].code;
    EXPECT_EQ(search_binary(&key, table, 0, last, sizeof(coded), code_minus_record), &table[i]);
    int status = -1;
    EXPECT_EQ(search_position(&key, table, 0, last, sizeof(coded), code_minus_record, &status), i);
    EXPECT_EQ(status, 0);
  }
  const struct {
    int key;
    uint32_t low, high;
  } misses[] = {
      {1, 0, last},     // smaller than every record: ends at position 0 without wrapping
      {1003, 0, last},  // between two records
      {9999, 0, last},  // beyond the last
      {1001, 1, last},  // outside the bounds given
      {1810, 0, 3},
  };
  for (const auto &m : misses) {
    EXPECT_EQ(search_binary(&m.key, table, m.low, m.high, sizeof(coded), code_minus_record), nullptr) << m.key;
    int status = 0;
    EXPECT_EQ(search_position(&m.key, table, m.low, m.high, sizeof(coded), code_minus_record, &status), 0u);
    EXPECT_EQ(status, 1200);
  }
}

TEST(Search, EmptyRangeAndSingleRecord) {
  const coded table[] = {{7, "only"}};
  int key = 7;
  g_calls = 0;
  int status = 0;
  EXPECT_EQ(search_binary(&key, table, 1, 0, sizeof(coded), code_minus_record), nullptr);
  EXPECT_EQ(search_position(&key, table, 5, 2, sizeof(coded), code_minus_record, &status), 0u);
  EXPECT_EQ(status, 1200);
  EXPECT_EQ(g_calls, 0);
  EXPECT_EQ(search_binary(&key, table, 0, 0, sizeof(coded), code_minus_record), &table[0]);
  int absent = 8;
  EXPECT_EQ(search_binary(&absent, table, 0, 0, sizeof(coded), code_minus_record), nullptr);
  absent = 6;
  EXPECT_EQ(search_binary(&absent, table, 0, 0, sizeof(coded), code_minus_record), nullptr);
}

}  // namespace
