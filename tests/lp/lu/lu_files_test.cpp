// The row and column files: growth moves L and rescales the multiplier, compression spreads free
// room between columns, the column-wise copy of U.
#include <gtest/gtest.h>

#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "lu_fixture.h"

namespace {

class LuFiles : public ::testing::Test {
 protected:
  using V = double;
  using P = int32_t;
  void SetUp() override {
    int st = 0;
    env = env_open_top(&st);
    ASSERT_NE(env, nullptr);
    host = lu_host_problem(env, 4);
    ASSERT_EQ(factor_create_v2(env, host), 0);
    f = factor_rec<V, P>(host->factor);
    w.env = env;
    w.f = f;
    w.m = 4;
    w.row_mult = &rmult;
    w.col_mult = &cmult;
  }
  void TearDown() override {
    mem_env_free(env, &w.cfile);
    factor_free_v2(env, host);
    prob_free(env, &host);
    env_close(&env);
  }
  localenv *env = nullptr;
  lpproblem *host = nullptr;
  factorrec<V, P> *f = nullptr;
  luwork<V, P> w{};
  double rmult = 3.0, cmult = 3.0;
};

TEST_F(LuFiles, RowFileGrowthMovesLAndRescalesTheMultiplier) {
  f->row_cap = 20;
  f->row_idx = static_cast<int32_t *>(mem_env_alloc(env, 21 * sizeof(int32_t)));
  f->row_val = static_cast<double *>(mem_env_alloc(env, 20 * sizeof(double)));
  // L columns: step 0 at 17..19, step 1 empty (start 0 stays), step 2 at 15..16.
  for (int32_t s = 15; s < 20; ++s) {
    f->row_idx[s] = 100 + s;
    f->row_val[s] = 0.5 * s;
  }
  w.ltop = 14;
  f->l_start[0] = 17;
  f->l_start[1] = 0;
  f->l_start[2] = 15;
  EXPECT_EQ((lusteps<V, P>::grow_row_file(&w, 2, 0)), 0);  // no deficit: nothing
  EXPECT_EQ(f->row_cap, 20);
  ASSERT_EQ((lusteps<V, P>::grow_row_file(&w, 2, 5)), 0);
  const int32_t n = 26 + 5;  // trunc(1.3 x 20) + 5
  EXPECT_EQ(f->row_cap, n);
  EXPECT_EQ(w.ltop, 14 + n - 20);
  EXPECT_EQ(f->l_start[0], 17 + n - 20);
  EXPECT_EQ(f->l_start[1], 0);
  EXPECT_EQ(f->l_start[2], 15 + n - 20);
  EXPECT_DOUBLE_EQ(rmult, 3.0 * n / 21.0);
  for (int32_t s = 15; s < 20; ++s) {
    EXPECT_EQ(f->row_idx[s + n - 20], 100 + s);
    EXPECT_EQ(f->row_val[s + n - 20], 0.5 * s);
  }
  EXPECT_EQ(f->l_idx, f->row_idx);
}

TEST_F(LuFiles, ColumnCompressionSpreadsHalfTheFreeRoom) {
  const struct {
    int32_t ncols;
    int32_t gap;
    int32_t spread;  // free slots between neighbours
  } cases[] = {{1, 1, 0}, {3, 1, 12}, {3, 40, 0}};
  for (const auto &c : cases) {
    // Columns of two entries each, separated by stale free slots; capacity 60.
    mem_env_free(env, &w.cfile);
    w.ccap = 60;
    w.cfile = static_cast<int32_t *>(mem_env_alloc(env, 61 * sizeof(int32_t)));
    std::vector<int32_t> counts(c.ncols, 2);
    std::vector<P> starts(c.ncols);
    w.ccount = counts.data();
    w.cstart = starts.data();
    P u = 0;
    for (int32_t j = 0; j < c.ncols; ++j) {
      w.cfile[u++] = -1;
      w.cfile[u++] = j;
      starts[j] = u;
      w.cfile[u++] = 10 + j;
      w.cfile[u++] = 20 + j;
    }
    w.cused = u;
    lusteps<V, P>::compress_column_file(&w, c.gap);
    const P used = 3 * c.ncols;
    EXPECT_EQ(w.cused, used + (c.ncols - 1) * c.spread) << c.ncols << " " << c.gap;
    for (int32_t j = 0; j < c.ncols; ++j) {
      EXPECT_EQ(starts[j], 1 + j * (3 + c.spread));
      EXPECT_EQ(w.cfile[starts[j] - 1], j);
      EXPECT_EQ(w.cfile[starts[j]], 10 + j);
      EXPECT_EQ(w.cfile[starts[j] + 1], 20 + j);
      if (j > 0 && c.spread > 0) {
        EXPECT_EQ(w.cfile[starts[j] - 2], -1);
      }
    }
  }
}

TEST_F(LuFiles, UColumnsOfEmptyURowsAreEmpty) {
  for (int32_t k = 0; k < 4; ++k) {
    f->row_start[k] = f->row_end[k] = 0;
    f->piv_col[k] = 3 - k;
  }
  lusteps<V, P>::build_u_columns(f, 4, 1);
  EXPECT_EQ(f->u_lead, 4);
  for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(f->u_count[j], 0);
}

}  // namespace
