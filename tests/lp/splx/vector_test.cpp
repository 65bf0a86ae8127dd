// The vector kit: pattern or dense walks with their ticks, packed-vector edits, [A I] columns.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "lp/splx/splx.h"
#include "support/smallprob.h"

namespace {

struct envfix : ::testing::Test {
  localenv *env = nullptr;
  tickcounter tc{};
  void SetUp() override {
    int status = 0;
    env = env_open_top(&status);
    ASSERT_NE(env, nullptr);
    tc.count = 0;
    tc.shift = 0;
  }
  void TearDown() override { env_close(&env); }
  uint64_t ticks() {
    uint64_t t = tc.count.load();
    tc.count = 0;
    return t;
  }
};

using SparseVec = envfix;

// n = 9 and three listed positions: each operation picks its walk by its own density rule.
TEST_F(SparseVec, WalkRulesAndTicksAtNineWithThree) {
  sparsevec v{};
  ASSERT_EQ(splx_sparsevec_alloc(env, &v, 9), 0);
  splx_sparsevec_push(&v, 1, 3.0);
  splx_sparsevec_push(&v, 4, -4.0);
  splx_sparsevec_push(&v, 8, 1.0);
  std::vector<double> y(9, 1.0);
  EXPECT_EQ(splx_sparsevec_norm2sq(&v, &tc), 26.0);
  EXPECT_EQ(ticks(), 6u);  // pattern: 1 < 3
  splx_sparsevec_add(y.data(), &v, &tc);
  EXPECT_EQ(ticks(), 9u);  // pattern: 1 <= 3
  EXPECT_EQ(y[4], -3.0);
  EXPECT_EQ(splx_sparsevec_maxabs(&v, &tc), 4.0);
  EXPECT_EQ(ticks(), 6u);  // pattern: 3 <= 4
  splx_sparsevec_axpy(y.data(), &v, 2.0, &tc);
  EXPECT_EQ(ticks(), 12u);
  EXPECT_EQ(y[1], 1.0 + 3.0 + 6.0);
  EXPECT_EQ(splx_sparsevec_dot(&v, y.data(), &tc), 3.0 * 10 + -4.0 * -11 + 1.0 * 4);
  EXPECT_EQ(ticks(), 9u);
  splx_sparsevec_clear(&v, &tc);
  EXPECT_EQ(ticks(), 9u);  // dense: 3 is not below 3
  EXPECT_EQ(v.count, 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(v.value[i], 0.0);
  splx_sparsevec_clear(&v, &tc);
  EXPECT_EQ(ticks(), 0u);  // already empty
  splx_sparsevec_free(env, &v);
  EXPECT_EQ(v.index, nullptr);
  EXPECT_EQ(v.dim, 0);
}

TEST_F(SparseVec, UnknownPatternWalksDenseAndRebuildListsNonzerosAscending) {
  sparsevec v{};
  ASSERT_EQ(splx_sparsevec_alloc(env, &v, 30), 0);
  v.value[20] = 2.0;
  v.value[3] = NAN;
  v.value[7] = -1.0;
  v.count = -1;
  EXPECT_EQ(splx_sparsevec_maxabs(&v, &tc), 2.0);
  EXPECT_EQ(ticks(), 30u);
  splx_sparsevec_rebuild(&v, &tc);
  EXPECT_EQ(ticks(), 33u);
  ASSERT_EQ(v.count, 3);
  EXPECT_EQ(v.index[0], 3);
  EXPECT_EQ(v.index[1], 7);
  EXPECT_EQ(v.index[2], 20);
  std::vector<double> y(30, 5.0);
  splx_sparsevec_to_dense(y.data(), &v, &tc);
  EXPECT_EQ(y[0], 0.0);
  EXPECT_EQ(y[20], 2.0);
  v.count = -1;
  splx_sparsevec_clear(&v, &tc);
  EXPECT_EQ(ticks(), 30u + 3 * 3 + 30);
  EXPECT_EQ(v.value[20], 0.0);
  splx_sparsevec_free(env, &v);
}

TEST_F(SparseVec, ZeroDimensionAndNegativeDimension) {
  sparsevec v{};
  ASSERT_EQ(splx_sparsevec_alloc(env, &v, 0), 0);
  EXPECT_NE(v.index, nullptr);
  EXPECT_NE(v.value, nullptr);
  EXPECT_EQ(splx_sparsevec_norm2sq(&v, &tc), 0.0);
  EXPECT_EQ(splx_sparsevec_maxabs(&v, &tc), 0.0);
  splx_sparsevec_clear(&v, &tc);
  splx_sparsevec_free(env, &v);
  EXPECT_EQ(splx_sparsevec_alloc(env, &v, -1), ZRVERR_NO_MEMORY);
  EXPECT_EQ(v.index, nullptr);
  EXPECT_EQ(v.value, nullptr);
}

TEST_F(SparseVec, PartitionPutsFlaggedPositionsFirst) {
  sparsevec v{};
  ASSERT_EQ(splx_sparsevec_alloc(env, &v, 10), 0);
  const int32_t flags[10] = {0, 1, 0, 1, 0, 0, 1, 0, 0, 1};
  for (int32_t i : {0, 1, 2, 3, 5, 6, 9}) splx_sparsevec_push(&v, i, 1.0);
  int32_t k = splx_sparsevec_partition(&v, flags, &tc);
  ASSERT_EQ(k, 4);
  for (int32_t t = 0; t < v.count; ++t) EXPECT_EQ(flags[v.index[t]] != 0, t < k) << t;
  splx_sparsevec_free(env, &v);
}

TEST_F(SparseVec, AttachCarvesTheAreaWithPaddedIndexPart) {
  EXPECT_EQ(splx_vecarea_size(5), 32 + 48);
  EXPECT_EQ(splx_vecarea_size_ld(5), 32 + 80);
  alignas(16) char area[80];
  sparsevec v{};
  void *values = splx_sparsevec_attach(&v, area, 5);
  EXPECT_EQ(values, area + 32);
  EXPECT_EQ(v.count, -1);
  packedvec_ld q{};
  EXPECT_EQ(splx_packedvec_attach_ld(&q, area, 5), area + 32);
  EXPECT_EQ(q.count, 0);
  packedvec d{};
  EXPECT_EQ(splx_packedvec_attach(&d, nullptr, 5), nullptr);
}

using PackedVec = envfix;

TEST_F(PackedVec, DropRangeRenumbersAndKeepsOrder) {
  packedvec v{};
  ASSERT_EQ(splx_packedvec_alloc(env, &v, 8), 0);
  for (int32_t i : {2, 5, 9, 7, 8}) splx_packedvec_push(&v, i, i * 1.0);
  splx_packedvec_drop_range(&v, 5, 7, &tc);
  ASSERT_EQ(v.count, 3);
  EXPECT_EQ(v.index[0], 2);
  EXPECT_EQ(v.index[1], 6);
  EXPECT_EQ(v.index[2], 5);
  EXPECT_EQ(v.value[1], 9.0);
  EXPECT_EQ(ticks(), 5u + 4 * 3);
  splx_packedvec_free(env, &v);
}

TEST_F(PackedVec, DropSmallKeepsLargeOnesAndReportsExtremes) {
  packedvec v{};
  ASSERT_EQ(splx_packedvec_alloc(env, &v, 8), 0);
  splx_packedvec_push(&v, 0, 3.0);
  splx_packedvec_push(&v, 1, -1e-12);
  splx_packedvec_push(&v, 2, -4.0);
  double smallest = 0;
  EXPECT_EQ(splx_packedvec_drop_small(&v, 1e-9, &smallest, &tc), 4.0);
  EXPECT_EQ(smallest, 3.0);
  ASSERT_EQ(v.count, 2);
  EXPECT_EQ(v.index[1], 2);
  EXPECT_EQ(v.value[1], -4.0);
  v.count = 0;
  EXPECT_EQ(splx_packedvec_drop_small(&v, 1e-9, &smallest, &tc), 0.0);
  EXPECT_EQ(smallest, 1e75);
  splx_packedvec_free(env, &v);
}

TEST_F(PackedVec, RemapGatherScatterAndExtendedMax) {
  packedvec v{};
  ASSERT_EQ(splx_packedvec_alloc(env, &v, 8), 0);
  for (int32_t i : {0, 1, 2, 3}) splx_packedvec_push(&v, i, i + 1.0);
  const int32_t presence[4] = {0, -1, 0, 0}, newindex[4] = {3, 9, -1, 0};
  splx_packedvec_remap(&v, presence, newindex, &tc);
  ASSERT_EQ(v.count, 2);
  EXPECT_EQ(v.index[0], 3);
  EXPECT_EQ(v.index[1], 0);
  EXPECT_EQ(v.value[1], 4.0);
  EXPECT_EQ(splx_packedvec_maxindex(&v, &tc), 3);
  const double dense[6] = {0, 2, 0, 0, -7, 0};
  splx_packedvec_gather(&v, dense, 6, &tc);
  ASSERT_EQ(v.count, 2);
  EXPECT_EQ(v.index[0], 1);
  EXPECT_EQ(v.index[1], 4);
  long double ext[6] = {};
  splx_packedvec_scatter_axpy_ld(ext, &v, 0.5, &tc);
  EXPECT_EQ(ext[4], -3.5L);
  long double lvals[3] = {-9.0L, 2.0L, 0.5L};
  int32_t lidx[3] = {0, 1, 2};
  packedvec_ld lv{3, lidx, lvals};
  EXPECT_EQ(splx_packedvec_maxabs_ld(&lv, &tc), 9.0L);  // the largest magnitude, not the largest value
  splx_packedvec_free(env, &v);
}

using ColumnAccess = envfix;

TEST_F(ColumnAccess, LogicalColumnsAndSharedRowsInTheProduct) {
  lpproblem *p = zrv_small_problem(env);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(prob_refresh(env, p), 0);
  ASSERT_EQ(prob_build_slack_list(env, p), 0);
  columnview col;
  splx_matrix_column(p, 1, &col);
  ASSERT_EQ(col.length, 2);
  EXPECT_EQ(col.value[1], 1.0);
  const int32_t nst = p->lp->colswithranges;
  splx_matrix_column(p, nst, &col);
  ASSERT_EQ(col.length, 1);
  EXPECT_EQ(col.row[0], 0);
  EXPECT_EQ(col.value[0], 1.0);
  splx_matrix_column(p, nst + 1, &col);
  EXPECT_EQ(col.row[0], 1);
  EXPECT_EQ(col.value[0], -1.0);

  // x (row 0) and y (rows 0, 1) share row 0; the logical of row 1 adds its -1.
  packedvec src{}, res{};
  ASSERT_EQ(splx_packedvec_alloc(env, &src, 4), 0);
  ASSERT_EQ(splx_packedvec_alloc(env, &res, 4), 0);
  splx_packedvec_push(&src, 0, 2.0);
  splx_packedvec_push(&src, 1, 3.0);
  splx_packedvec_push(&src, nst + 1, 5.0);
  int32_t rowmap[2] = {0, 0};
  int64_t work = splx_columns_product(p, &res, &src, rowmap, &tc);
  EXPECT_EQ(work, 4 * 4 + 4 * 3);
  EXPECT_EQ(ticks(), uint64_t(work + 2 * 2));
  ASSERT_EQ(res.count, 2);
  EXPECT_EQ(res.index[0], 0);
  EXPECT_EQ(res.value[0], -5.0);
  EXPECT_EQ(res.index[1], 1);
  EXPECT_EQ(res.value[1], -3.0 + 5.0);
  EXPECT_EQ(rowmap[0], 0);
  EXPECT_EQ(rowmap[1], 0);
  splx_packedvec_free(env, &src);
  splx_packedvec_free(env, &res);
  prob_free(env, &p);
}

}  // namespace
