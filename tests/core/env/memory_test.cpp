// Allocator object, aligned blocks, size accumulation, conversions and the tracked allocator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "support/failalloc.h"

namespace {

// An allocator whose raw blocks start at a chosen offset from a 16-byte boundary, so that the
// shift byte can be checked exactly.
struct skewalloc {
  memallocator a;
  size_t skew = 0;  // offset of the next raw block from a 16-byte boundary
  std::vector<void *> bases;
  std::vector<unsigned char *> raws;
};

void *skew_allocate(memallocator *m, size_t n) {
  auto *s = reinterpret_cast<skewalloc *>(m);
  void *base = nullptr;
  if (posix_memalign(&base, 256, n + 256) != 0) return nullptr;
  s->bases.push_back(base);
  auto *raw = static_cast<unsigned char *>(base) + s->skew;
  s->raws.push_back(raw);
  return raw;
}
void *skew_reallocate(memallocator *m, void *block, size_t n) {
  auto *s = reinterpret_cast<skewalloc *>(m);
  void *fresh = skew_allocate(m, n);
  if (fresh == nullptr) return nullptr;
  std::memcpy(fresh, block, n);  // the test blocks are at least n bytes long
  (void)s;
  return fresh;
}
void skew_release(memallocator *, void *) {}

struct SkewAllocator : ::testing::Test {
  skewalloc s;
  void SetUp() override {
    s.a.self = &s.a;
    s.a.allocate = skew_allocate;
    s.a.allocate_zeroed = nullptr;
    s.a.allocate_aligned = nullptr;
    s.a.reallocate = skew_reallocate;
    s.a.release = skew_release;
    s.a.failures.store(0);
  }
  void TearDown() override {
    for (void *b : s.bases) std::free(b);
  }
};

TEST_F(SkewAllocator, AlignedRawBlockStoresShiftSixteen) {
  s.skew = 0;
  auto *p = static_cast<unsigned char *>(mem_alloc(&s.a, 40));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, s.raws.back() + 16);
  EXPECT_EQ(p[-1], 16);
  mem_free_block(&s.a, p);
}

TEST_F(SkewAllocator, ShiftByteAcrossRawOffsets) {
  for (size_t skew : {1u, 5u, 8u, 15u}) {
    s.skew = skew;
    auto *p = static_cast<unsigned char *>(mem_alloc(&s.a, 8));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << skew;
    EXPECT_EQ(p[-1], 16 - skew) << skew;
    EXPECT_EQ(p - p[-1], s.raws.back()) << skew;
  }
}

TEST_F(SkewAllocator, ReallocToOtherAlignmentKeepsBytes) {
  s.skew = 3;
  auto *p = static_cast<unsigned char *>(mem_alloc(&s.a, 64));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; ++i) p[i] = static_cast<unsigned char>(i * 7 + 1);
  s.skew = 11;  // the moved raw block has a different shift
  auto *q = static_cast<unsigned char *>(mem_realloc(&s.a, p, 64));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q[-1], 16 - 11);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(q[i], static_cast<unsigned char>(i * 7 + 1)) << i;
}

TEST_F(SkewAllocator, AlignedAllocationShiftFitsTheByte) {
  s.skew = 0;
  auto *p = static_cast<unsigned char *>(mem_alloc_aligned(&s.a, 128, 10));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[-1], 128);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 128, 0u);
  s.skew = 3;
  p = static_cast<unsigned char *>(mem_alloc_aligned(&s.a, 32, 10));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
  EXPECT_EQ(p - p[-1], s.raws.back());
}

TEST_F(SkewAllocator, AlignmentAbove128OrNotPowerOfTwoIsRefused) {
  size_t before = s.bases.size();
  for (uint64_t al : {256ull, 48ull, 0ull, 100ull, 1ull << 40}) {
    EXPECT_EQ(mem_alloc_aligned(&s.a, al, 16), nullptr) << al;
  }
  EXPECT_EQ(s.bases.size(), before);  // nothing was asked of the allocator
}

struct Memory : ::testing::Test {
  memallocator a;
  void SetUp() override { mem_allocator_init(&a); }
};

TEST_F(Memory, CallocZeroesAndRefusesOverflowingProducts) {
  auto *p = static_cast<unsigned char *>(mem_calloc(&a, 10, 7));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 70; ++i) ASSERT_EQ(p[i], 0);
  mem_free(&a, &p);
  EXPECT_EQ(p, nullptr);
  failalloc_scope watch(1000000);  // counts allocation attempts
  EXPECT_EQ(mem_calloc(&a, uint64_t(1) << 33, uint64_t(1) << 31), nullptr);
  EXPECT_EQ(mem_calloc(&a, UINT64_MAX, 2), nullptr);
  EXPECT_EQ(mem_calloc(&a, 2, UINT64_MAX - 8), nullptr);
  EXPECT_EQ(failalloc_count(), 0);  // refused before asking for memory
}

TEST_F(Memory, ReallocOfNullAllocatesNothing) {
  failalloc_scope watch(1000000);
  EXPECT_EQ(mem_realloc(&a, nullptr, 64), nullptr);
  EXPECT_EQ(failalloc_count(), 0);
}

TEST_F(Memory, FailedReallocKeepsTheOldBlock) {
  auto *p = static_cast<char *>(mem_alloc(&a, 16));
  ASSERT_NE(p, nullptr);
  std::strcpy(p, "kept");
  {
    failalloc_scope fail(1);
    EXPECT_EQ(mem_realloc(&a, p, 4096), nullptr);
  }
  EXPECT_STREQ(p, "kept");
  EXPECT_EQ(mem_allocator_take_failures(&a), 1u);
  EXPECT_EQ(mem_allocator_take_failures(&a), 0u);  // reading resets
  mem_free(&a, &p);
}

// Resizing allocates the first block, grows it with its contents, and on any failure (an
// overflowing size, no memory) leaves the array as it was.
TEST_F(Memory, ResizeGrowsKeepsAndFailsWithoutLoss) {
  int64_t *v = nullptr;
  ASSERT_EQ(mem_resize(&a, &v, 0), 0);  // at least one element
  ASSERT_NE(v, nullptr);
  v[0] = 7;
  ASSERT_EQ(mem_resize(&a, &v, int64_t{-5}), 0);
  ASSERT_EQ(mem_resize(&a, &v, 1000u), 0);
  EXPECT_EQ(v[0], 7);
  v[999] = 9;
  int64_t *before = v;
  {
    failalloc_scope watch(1000000);
    EXPECT_EQ(mem_resize(&a, &v, UINT64_MAX / 4), 1001);
    EXPECT_EQ(failalloc_count(), 0);  // refused before asking for memory
  }
  {
    failalloc_scope fail(1);
    EXPECT_EQ(mem_resize(&a, &v, 100000), 1001);
  }
  EXPECT_EQ(mem_allocator_take_failures(&a), 1u);
  ASSERT_EQ(v, before);
  EXPECT_EQ(v[0], 7);
  EXPECT_EQ(v[999], 9);
  mem_free(&a, &v);
}

TEST_F(Memory, TypedArraysAndTheScopeOwner) {
  {
    failalloc_scope watch(1000000);
    EXPECT_EQ(mem_alloc_array<double>(&a, INT64_MAX / 4), nullptr);  // refused before asking
    EXPECT_EQ(mem_calloc_array<int64_t>(&a, INT64_MAX), nullptr);
    EXPECT_EQ(failalloc_count(), 0);
  }
  auto *z = mem_calloc_array<int32_t>(&a, 0);  // room for one, zeroed
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z[0], 0);
  mem_free(&a, &z);
  int32_t *kept = nullptr;
  {
    mem_array<int32_t> arr(&a, 4, true);
    ASSERT_TRUE(arr);
    EXPECT_EQ(arr[3], 0);
    arr[3] = 5;
    ASSERT_EQ(arr.resize(1000), 0);
    EXPECT_EQ(arr[3], 5);
    {
      failalloc_scope fail(1);
      EXPECT_EQ(arr.resize(100000), 1001);
    }
    EXPECT_EQ(arr[3], 5);
    mem_array<char> other(&a, 8);
    kept = arr.release();  // the other one is freed on leaving; LeakSanitizer checks
  }
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept[3], 5);
  mem_free(&a, &kept);
  {
    failalloc_scope fail(1);
    mem_array<double> none(&a, 3);
    EXPECT_FALSE(none);
  }
  mem_allocator_take_failures(&a);
}

TEST_F(Memory, FreeOfNullDoesNothing) {
  void *p = nullptr;
  mem_free(&a, &p);
  mem_free_block(&a, nullptr);
  EXPECT_EQ(p, nullptr);
}

TEST(MemSizeAdd, RoundsEachPairToSixteen) {
  uint64_t total = 0;
  EXPECT_EQ(mem_size_add(&total, 1, uint64_t(8), uint64_t(3)), 1);
  EXPECT_EQ(total, 32u);
  EXPECT_EQ(mem_size_add(&total, 2, uint64_t(1), uint64_t(1), uint64_t(4), uint64_t(4)), 1);
  EXPECT_EQ(total, 32u + 16u + 16u);
  EXPECT_EQ(mem_size_add1(&total, 16, 0), 1);
  EXPECT_EQ(total, 64u);
}

TEST(MemSizeAdd, OverflowSticks) {
  struct sizecase {
    uint64_t start, size, count;
  };
  const sizecase cases[] = {
      {0, 8, uint64_t(1) << 61},           // product beyond 64 bits
      {0, 1, UINT64_MAX - 8},              // rounding overflows
      {UINT64_MAX - 64, 16, 8},            // total plus sum overflows
      {0, UINT64_MAX / 2, 3},              // count over the limit for the size
  };
  for (const auto &c : cases) {
    uint64_t total = c.start;
    EXPECT_EQ(mem_size_add(&total, 1, c.size, c.count), 0) << c.size << " x " << c.count;
    EXPECT_EQ(total, MEM_SIZE_FAILED);
    EXPECT_EQ(mem_size_add(&total, 1, uint64_t(1), uint64_t(1)), 0);  // stays failed
    EXPECT_EQ(total, MEM_SIZE_FAILED);
  }
  // A failing pair after a good one fails the whole call.
  uint64_t total = 0;
  EXPECT_EQ(mem_size_add(&total, 2, uint64_t(8), uint64_t(2), uint64_t(8), uint64_t(1) << 62), 0);
  EXPECT_EQ(total, MEM_SIZE_FAILED);
}

struct EnvMemory : ::testing::Test {
  localenv *env = nullptr;
  void SetUp() override {
    int status = -1;
    env = env_open_top(&status);
    ASSERT_EQ(status, 0);
  }
  void TearDown() override { env_close(&env); }
};

TEST_F(EnvMemory, WidenAndNarrowIndexArrays) {
  const int32_t src[] = {0, -1, 2147483647, -2147483647 - 1, 42};
  int64_t *wide = nullptr;
  ASSERT_EQ(mem_widen_int_array(env, &wide, src, 5), 0);
  EXPECT_EQ(wide[1], -1);
  EXPECT_EQ(wide[3], INT64_C(-2147483648));
  wide[4] = 3000000000LL;
  wide[0] = -3000000000LL;
  int32_t back[5] = {};
  EXPECT_EQ(mem_narrow_int_array(env, &wide, back, 5), ZRVERR_32BIT_OVERFLOW);
  EXPECT_EQ(wide, nullptr);
  EXPECT_EQ(back[4], 2147483647);
  EXPECT_EQ(back[0], -2147483647 - 1);
  EXPECT_EQ(back[2], 2147483647);  // unclamped values copied too

  ASSERT_EQ(mem_widen_int_array(env, &wide, src, 2), 0);
  EXPECT_EQ(mem_narrow_int_array(env, &wide, back, 2), 0);

  int64_t *into = nullptr;
  EXPECT_EQ(mem_widen_int_into(env, &into, src, -1, 0, 1), 0);  // negative capacity: nothing
  EXPECT_EQ(into, nullptr);
  ASSERT_EQ(mem_widen_int_into(env, &into, src, 8, 3, 1), 0);
  EXPECT_EQ(into[2], 2147483647);
  mem_env_free(env, &into);
}

TEST_F(EnvMemory, WideningFailureGivesOutOfMemory) {
  const int32_t src[] = {1, 2, 3};
  int64_t *wide = reinterpret_cast<int64_t *>(1);
  failalloc_scope fail(1);
  EXPECT_EQ(mem_widen_int_array(env, &wide, src, 3), ZRVERR_NO_MEMORY);
  EXPECT_EQ(wide, nullptr);
  int64_t *into = nullptr;
  failalloc_arm(1);
  EXPECT_EQ(mem_widen_int_into(env, &into, src, 3, 3, 1), ZRVERR_NO_MEMORY);
}

TEST(ClampInt, NarrowingTo32Bits) {
  int32_t v = 0;
  EXPECT_EQ(err_clamp_int(3000000000LL, &v), ZRVERR_32BIT_OVERFLOW);
  EXPECT_EQ(v, 2147483647);
  EXPECT_EQ(err_clamp_int(-3000000000LL, &v), ZRVERR_32BIT_OVERFLOW);
  EXPECT_EQ(v, -2147483647 - 1);
  EXPECT_EQ(err_clamp_int(-2147483648LL, &v), 0);
  EXPECT_EQ(v, -2147483647 - 1);
}

TEST(TrackedAllocator, FreeAllAfterFailedReallocFreesTheOldBlock) {
  memallocator under;
  mem_allocator_init(&under);
  memtracked t;
  mem_tracked_init(&t, &under);
  memallocator *a = mem_tracked_as_allocator(&t);
  void *p1 = a->allocate(a, 10);
  auto *p2 = static_cast<char *>(a->allocate_zeroed(a, 4, 4));
  ASSERT_NE(p1, nullptr);
  ASSERT_NE(p2, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p2[i], 0);
  EXPECT_EQ(a->allocate_aligned(a, 16, 16), nullptr);
  {
    failalloc_scope fail(1);
    EXPECT_EQ(a->reallocate(a, p1, 100000), nullptr);
  }
  void *p3 = a->reallocate(a, nullptr, 5);  // a null block is an allocation
  ASSERT_NE(p3, nullptr);
  a->release(a, p2);
  a->release(a, nullptr);
  EXPECT_EQ(mem_tracked_is_empty(&t), 0);
  mem_tracked_free_all(&t);  // p1 (after the failed realloc) and p3; LeakSanitizer checks
  EXPECT_EQ(mem_tracked_is_empty(&t), 1);
}

// A tracked allocator counts its own failures: reading the count (as a job does with the
// environment's allocator) leaves the allocator it draws from and its block list intact.
TEST(TrackedAllocator, FailureCountIsItsOwn) {
  memallocator under;
  mem_allocator_init(&under);
  memtracked t;
  mem_tracked_init(&t, &under);
  memallocator *a = mem_tracked_as_allocator(&t);
  void *kept = mem_alloc(a, 24);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(mem_allocator_take_failures(a), 0u);
  {
    failalloc_scope fail(1);
    EXPECT_EQ(mem_alloc(a, 8), nullptr);
  }
  EXPECT_EQ(mem_calloc(a, SIZE_MAX / 2, 4), nullptr);  // refused before reaching the allocator
  EXPECT_EQ(mem_allocator_take_failures(a), 1u);
  EXPECT_EQ(mem_allocator_take_failures(a), 0u);
  EXPECT_EQ(mem_allocator_take_failures(&under), 1u);
  EXPECT_EQ(t.under, &under);
  void *more = mem_alloc(a, 40);
  ASSERT_NE(more, nullptr);
  mem_free(a, &kept);
  EXPECT_EQ(mem_tracked_is_empty(&t), 0);
  mem_tracked_free_all(&t);
  EXPECT_EQ(mem_tracked_is_empty(&t), 1);
}

}  // namespace
