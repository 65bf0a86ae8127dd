// Hash index: bucket counts, growth with re-bucketing, find, remove, move and truncate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env/memory.h"
#include "core/util/hash.h"

namespace {

uint32_t text_hash(void *, const void *key, int32_t nb) {
  uint32_t h = 0;
  for (const char *c = static_cast<const char *>(key); *c; ++c) h = h * 31u + static_cast<uint32_t>(*c);
  return h % static_cast<uint32_t>(nb);
}
int text_eq(void *, const void *a, const void *b) {
  return std::string(static_cast<const char *>(a)) == static_cast<const char *>(b);
}
// Every key in one bucket, so that chains are long and links are exercised.
uint32_t one_bucket(void *, const void *, int32_t) { return 7; }
uint32_t int_hash(void *, const void *key, int32_t nb) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key)) % static_cast<uint32_t>(nb);
}
int int_eq(void *, const void *a, const void *b) { return a == b; }

struct HashIndex : ::testing::Test {
  memallocator *a = mem_plain_allocator();
  hashindex *h = nullptr;
  std::vector<std::string> keys;
  void TearDown() override { mem_hash_free(a, &h); }
  void make(int32_t cap, hashfn fn = text_hash) {
    int st = -1;
    h = mem_hash_create(a, nullptr, fn, text_eq, cap, 0, &st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(h, nullptr);
  }
  void fill(int n) {
    keys.clear();
    for (int i = 0; i < n; ++i) keys.push_back("k" + std::to_string(i));
    for (int i = 0; i < n; ++i) ASSERT_EQ(mem_hash_insert(a, h, keys[i].c_str(), i), 0);
  }
};

TEST_F(HashIndex, BucketCountsFollowTheLoadFactor) {
  struct {
    int64_t cap;
    int32_t buckets;
  } cases[] = {{0, 1021}, {2000, 1021}, {3000, 8191}, {23402, 8191}, {23403, 65521}, {INT32_MAX, 1073741789}};
  for (auto c : cases) EXPECT_EQ(mem_hash_bucket_count(c.cap), c.buckets) << c.cap;
}

TEST_F(HashIndex, GrowthMovesEntriesAndRebuckets) {
  make(1000);
  fill(50);
  std::string far = "far";
  ASSERT_EQ(mem_hash_insert(a, h, far.c_str(), 5000), 0);
  EXPECT_EQ(h->capacity, 5001);
  EXPECT_EQ(h->nbuckets, 8191);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(mem_hash_find(h, keys[i].c_str()), i);
  EXPECT_EQ(mem_hash_find(h, "far"), 5000);
  EXPECT_EQ(mem_hash_find(h, "absent"), -1);
  EXPECT_EQ(mem_hash_insert(a, h, far.c_str(), INT32_MAX), 1012);
}

TEST_F(HashIndex, RemoveMoveAndTruncateKeepChainsIntact) {
  make(4, one_bucket);
  fill(10);
  mem_hash_remove(h, 4);
  mem_hash_remove(h, 4);  // a free entry: nothing happens
  EXPECT_EQ(mem_hash_find(h, "k4"), -1);
  ASSERT_EQ(mem_hash_move(a, h, 7, 3), 0);
  EXPECT_EQ(mem_hash_find(h, "k7"), 3);
  EXPECT_EQ(h->entries[7].item, -1);
  EXPECT_EQ(mem_hash_find(h, "k3"), -1);  // the entry moved onto was replaced
  mem_hash_truncate(h, 6);
  for (int i : {0, 1, 2, 5}) EXPECT_EQ(mem_hash_find(h, keys[i].c_str()), i);
  for (int i : {6, 8, 9}) EXPECT_EQ(mem_hash_find(h, keys[i].c_str()), -1);
  EXPECT_EQ(mem_hash_find(nullptr, "k0"), -1);
  mem_hash_remove(nullptr, 0);
}

TEST_F(HashIndex, IntegerKeysAreHeldInPlace) {
  int st = -1;
  h = mem_hash_create(a, nullptr, int_hash, int_eq, 16, 42, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(h->userword, 42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(mem_hash_insert_int(a, h, 1000 + 7 * i, i), 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(mem_hash_find_int(h, 1000 + 7 * i), i);
  EXPECT_EQ(mem_hash_find_int(h, 3), -1);
}

}  // namespace
