// Size-class pool and block pool.
#include <gtest/gtest.h>

#include <cstring>

#include "core/env/env.h"
#include "envfixture.h"
#include "support/failalloc.h"

namespace {

TEST(PoolUnits, RequestSizesAndClasses) {
  struct unitcase {
    uint64_t bytes;
    uint64_t plain, pow2;
  };
  for (auto c : {unitcase{0, 1, 1}, unitcase{1, 1, 1}, unitcase{16, 1, 1}, unitcase{17, 2, 2}, unitcase{33, 3, 4},
                 unitcase{16 * 5, 5, 8}}) {
    EXPECT_EQ(mem_pool_units(c.bytes, 0), c.plain) << c.bytes;
    EXPECT_EQ(mem_pool_units(c.bytes, 1), c.pow2) << c.bytes;
  }
  EXPECT_EQ(mem_pool_class(1), 0);
  EXPECT_EQ(mem_pool_class(2), 1);
  EXPECT_EQ(mem_pool_class(3), 1);
  EXPECT_EQ(mem_pool_class(1024), 10);
  EXPECT_EQ(mem_pool_class(0x7ffff), 18);
  EXPECT_EQ(mem_pool_class(0x80000), 19);
  EXPECT_EQ(mem_pool_class(uint64_t(1) << 40), 19);
}

struct SizePool : ::testing::Test {
  memallocator a;
  sizepool *pool = nullptr;
  void SetUp() override {
    mem_allocator_init(&a);
    ASSERT_EQ(mem_sizepool_create(&a, &pool, 100, 0), 0);
  }
  void TearDown() override {
    mem_sizepool_free(&a, &pool);
    EXPECT_EQ(pool, nullptr);
  }
};

TEST_F(SizePool, ReleasedBlockComesBackForTheSameSize) {
  void *p = nullptr, *q = nullptr;
  ASSERT_EQ(mem_sizepool_alloc(&a, pool, &p, 40), 0);
  ASSERT_EQ(mem_sizepool_alloc(&a, pool, &q, 40), 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  EXPECT_EQ(static_cast<char *>(q) - static_cast<char *>(p), 48);  // carved one after another
  void *keep = p;
  mem_sizepool_release(pool, &p, 40);
  EXPECT_EQ(p, nullptr);
  ASSERT_EQ(mem_sizepool_alloc(&a, pool, &p, 33), 0);
  EXPECT_EQ(p, keep);
  void *none = nullptr;
  mem_sizepool_release(pool, &none, 10);
}

TEST_F(SizePool, ChunksGrowAndLargeRequestsFit) {
  void *big = nullptr;
  ASSERT_EQ(mem_sizepool_alloc(&a, pool, &big, 1 << 20), 0);
  std::memset(big, 1, 1 << 20);
  EXPECT_GE(pool->growth, uint64_t(2 * 65536));
  void *r = nullptr;
  ASSERT_EQ(mem_sizepool_realloc(&a, pool, big, 1 << 20, &r, (1 << 20) + 1), 0);
  EXPECT_EQ(static_cast<unsigned char *>(r)[(1 << 20) - 1], 1);
  void *same = nullptr;
  ASSERT_EQ(mem_sizepool_realloc(&a, pool, r, (1 << 20) + 1, &same, (1 << 20) + 5), 0);
  EXPECT_EQ(same, r);
}

TEST_F(SizePool, ResetAndMerge) {
  void *p = nullptr;
  ASSERT_EQ(mem_sizepool_alloc(&a, pool, &p, 64), 0);
  mem_sizepool_reset(pool);
  void *q = nullptr;
  ASSERT_EQ(mem_sizepool_alloc(&a, pool, &q, 64), 0);
  EXPECT_EQ(q, p);  // the whole chunk was free again
  mem_sizepool_reset(nullptr);

  sizepool *other = nullptr;
  ASSERT_EQ(mem_sizepool_create(&a, &other, 16, 1), 0);
  void *o = nullptr;
  ASSERT_EQ(mem_sizepool_alloc(&a, other, &o, 20), 0);
  mem_sizepool_merge(pool, other);
  EXPECT_EQ(other->chunks, nullptr);
  for (auto *l : other->lists) EXPECT_EQ(l, nullptr);
  mem_sizepool_free(&a, &other);  // frees none of the moved memory
}

TEST_F(SizePool, FailedChunkLeavesThePoolUnchanged) {
  void *p = nullptr;
  failalloc_scope fail(1);
  EXPECT_EQ(mem_sizepool_alloc(&a, pool, &p, 64), ZRVERR_NO_MEMORY);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(pool->chunks, nullptr);
}

TEST(SizePoolCreate, OutOfMemory) {
  memallocator a;
  mem_allocator_init(&a);
  for (long k : {1L, 2L}) {
    sizepool *pool = reinterpret_cast<sizepool *>(8);
    failalloc_scope fail(k);
    EXPECT_EQ(mem_sizepool_create(&a, &pool, 100, 0), ZRVERR_NO_MEMORY);
    EXPECT_EQ(pool, nullptr);
  }
}

using BlockPool = EnvFixture;

TEST_F(BlockPool, ReusesAndGrowsTheTopBlock) {
  blockpool *bp = nullptr;
  ASSERT_EQ(mem_blockpool_create(env, &bp), 0);
  void *p = nullptr;
  ASSERT_EQ(mem_blockpool_alloc(env, bp, &p, 32, 0), 0);
  std::memcpy(p, "0123456789abcdef0123456789abcde", 32);
  void *kept = p;
  mem_blockpool_free(bp, &p);
  EXPECT_EQ(p, nullptr);
  ASSERT_EQ(mem_blockpool_alloc(env, bp, &p, 16, 0), 0);
  EXPECT_EQ(p, kept);  // most recently freed block, contents as left
  EXPECT_EQ(std::memcmp(p, "0123456789abcdef", 16), 0);
  mem_blockpool_free(bp, &p);
  ASSERT_EQ(mem_blockpool_alloc(env, bp, &p, 4096, 0), 0);  // grows the top block
  EXPECT_EQ(std::memcmp(p, "0123456789abcdef0123456789abcde", 32), 0);
  mem_blockpool_free(bp, &p);

  void *z = nullptr;
  ASSERT_EQ(mem_blockpool_alloc(env, bp, &z, 64, 7), 0);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(static_cast<char *>(z)[i], 0);
  std::memset(z, 9, 64);
  mem_blockpool_free(bp, &z);
  ASSERT_EQ(mem_blockpool_alloc(env, bp, &z, 200, 3), 0);
  auto *zb = static_cast<unsigned char *>(z);
  EXPECT_EQ(zb[0], 9);  // reused contents
  for (int i = 64; i < 200; ++i) ASSERT_EQ(zb[i], 0) << i;  // added bytes zeroed
  mem_blockpool_free(bp, &z);
  mem_blockpool_destroy(env, &bp);
  EXPECT_EQ(bp, nullptr);
}

TEST_F(BlockPool, SizeOverflowAndMemory) {
  blockpool *bp = nullptr;
  ASSERT_EQ(mem_blockpool_create(env, &bp), 0);
  void *p = nullptr;
  EXPECT_EQ(mem_blockpool_alloc(env, bp, &p, UINT64_MAX - 3, 0), ZRVERR_NO_MEMORY);
  {
    failalloc_scope fail(1);
    EXPECT_EQ(mem_blockpool_alloc(env, bp, &p, 10, 0), ZRVERR_NO_MEMORY);
  }
  EXPECT_EQ(p, nullptr);
  mem_blockpool_destroy(env, &bp);
}

}  // namespace
