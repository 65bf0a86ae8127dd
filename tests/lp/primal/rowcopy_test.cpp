// Row-wise copy of the nonbasic matrix and the products over it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "lp/lpfixture.h"
#include "lp/primal/primal.h"
#include "support/densefactor.h"

namespace {

using RowCopy = lpfix;

struct forcekind {
  explicit forcekind(int k) { primal_rowwise_force_kind(k); }
  ~forcekind() { primal_rowwise_force_kind(-1); }
};

TEST(RowCopyKind, WideModelsWithManyNonzerosPerRowAreBlocked) {
  struct row {
    int32_t ns, rows;
    int64_t nnz;
    int32_t units;
    int kind;
  };
  const row table[] = {
      {30000, 1000, 30000, -1, 0},    // 32 x rows is not below the nonzeros
      {30000, 1000, 200000, 0, 1},    // 128 x rows < nonzeros, no unit rows
      {30000, 1000, 100000, 0, 0},    // few unit rows and 128 x rows >= nonzeros
      {30000, 1000, 100000, 600, 1},  // mostly unit rows
      {24576, 100, 200000, 0, 0},     // not wide enough
      {30000, 4000, 200000, 0, 0},    // 8 x rows not below the columns
  };
  for (const row &r : table) EXPECT_EQ(rowcopy_kind(r.ns, r.rows, r.nnz, r.units), r.kind) << r.nnz;
}

// Entries of a row as (variable, value) pairs, sorted, for comparisons that ignore order.
std::vector<std::pair<int32_t, double>> row_entries(const rowcopy *rc, int32_t i) {
  std::vector<std::pair<int32_t, double>> out;
  for (int64_t at = rc->start[i]; at < rc->end[i]; ++at) out.emplace_back(rc->var[at], rc->val[at]);
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(RowCopy, DynamicCopyFollowsFlipsInsertionsAndRemovals) {
  lpproblem *p = model({{{0, 1}, {1, 2}}, {{0, 3}}, {{1, -1}}}, "LG", {}, {0, 0, 0}, {4, 5, 1e20});
  ASSERT_NE(p, nullptr);
  slack_basis(p);
  ASSERT_EQ(primal_rowwise_build(env, p), 0);
  rowcopy *rc = p->rowwise;
  ASSERT_EQ(rc->blocks, 0);
  const auto row0 = row_entries(rc, 0), row1 = row_entries(rc, 1);
  EXPECT_EQ(row0.size(), 2u);  // x and y; the basic logical is not stored
  // a second build with a valid copy changes nothing
  ASSERT_EQ(primal_rowwise_build(env, p), 0);
  EXPECT_EQ(p->rowwise, rc);
  primal_rowwise_flip_column(p, 0, nullptr);
  EXPECT_EQ(row_entries(rc, 1)[0].second, -2.0);
  primal_rowwise_flip_column(p, 0, nullptr);
  EXPECT_EQ(row_entries(rc, 0), row0);
  EXPECT_EQ(row_entries(rc, 1), row1);
  // the logical of row 0 leaves the basis, then comes back
  p->soln->cstat[3] = 0;
  primal_rowwise_insert_column(p, 3, nullptr);
  EXPECT_EQ(row_entries(rc, 0).size(), 3u);
  primal_rowwise_remove_column(p, 3, nullptr);
  p->soln->cstat[3] = 1;
  EXPECT_EQ(row_entries(rc, 0), row0);
  // x enters the basis and leaves at its upper bound: stored negated
  primal_rowwise_remove_column(p, 0, nullptr);
  p->soln->cstat[0] = 2;
  primal_rowwise_insert_column(p, 0, nullptr);
  EXPECT_EQ(row_entries(rc, 0)[0], std::make_pair(0, -1.0));
  // the bulk flip by one sweep over the rows gives the same as single flips
  std::vector<int32_t> marks(8, 0);
  const int32_t list[3] = {0, 1, 0};
  primal_rowwise_flip_columns(p, 3, list, marks.data(), nullptr);
  EXPECT_EQ(row_entries(rc, 0)[1], std::make_pair(1, -3.0));
  // a stale copy with room is refilled in the same allocation
  primal_rowwise_mark_stale(p);
  ASSERT_EQ(primal_rowwise_build(env, p), 0);
  EXPECT_EQ(p->rowwise, rc);
  EXPECT_EQ(row_entries(rc, 0)[0], std::make_pair(0, -1.0));
}

TEST_F(RowCopy, UpperBoundColumnUnsignedInTheBlockedCopy) {
  lpproblem *p = model({{{0, 1}, {1, 2}}, {{0, 3}}}, "LL", {}, {0, 0}, {4, 5});
  slack_basis(p);
  p->soln->cstat[0] = 2;
  forcekind blocked(1);
  ASSERT_EQ(primal_rowwise_build(env, p), 0);
  rowcopy *rc = p->rowwise;
  ASSERT_GE(rc->blocks, 1);
  EXPECT_EQ(row_entries(rc, 1)[0], std::make_pair(0, 2.0));
  // every block of a row starts within it; the last start is the row's end
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(rc->blocktab[int64_t(rc->blocks) * 2 + i], rc->end[i]);
  // the updates leave a blocked copy alone
  primal_rowwise_flip_column(p, 0, nullptr);
  EXPECT_EQ(row_entries(rc, 1)[0], std::make_pair(0, 2.0));
}

// Two rows whose contributions to column 0 cancel exactly, in the sparse mode.
TEST_F(RowCopy, CancellationMarkerKeptByDynamicDroppedByBlocked) {
  std::vector<std::vector<std::pair<int, double>>> cols(40);
  cols[0] = {{0, 1}, {1, 1}};
  cols[1] = {{0, 2}};
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    lpproblem *p = model(cols, "LL");
    slack_basis(p);
    p->soln->cstat[40] = p->soln->cstat[41] = 0;  // both logicals nonbasic
    p->soln->head[0] = 2;
    p->soln->head[1] = 3;
    p->soln->cstat[2] = p->soln->cstat[3] = 1;
    forcekind force(kind);
    ASSERT_EQ(primal_rowwise_build(env, p), 0);
    sparsevec res{};
    ASSERT_EQ(splx_sparsevec_alloc(env, &res, p->lp->basecols), 0);
    packedvec rho{};
    ASSERT_EQ(splx_packedvec_alloc(env, &rho, 2), 0);
    splx_packedvec_push(&rho, 0, 1.0);
    splx_packedvec_push(&rho, 1, -1.0);
    int64_t visited = 0;
    splx_row_of_tableau(&res, &rho, p->rowwise, p->soln->cstat, &visited, nullptr);
    EXPECT_EQ(visited, 5);
    bool listed0 = false;
    for (int32_t t = 0; t < res.count; ++t) listed0 |= res.index[t] == 0;
    if (kind == 0) {
      EXPECT_TRUE(listed0);
      EXPECT_EQ(res.value[0], 1e-75);
    } else {
      EXPECT_FALSE(listed0);
      EXPECT_EQ(res.value[0], 0.0);
    }
    EXPECT_EQ(res.value[1], -2.0);
    EXPECT_EQ(res.value[41], 1.0);
    splx_sparsevec_free(env, &res);
    splx_packedvec_free(env, &rho);
  }
}

// Reference: r_j = k_j - s_j (y . a_j) for nonbasic j (s_j = -1 at an upper bound), k_j for basic.
void dense_reduced_costs(const lpproblem *p, const std::vector<double> &y, const std::vector<double> &keys,
                         std::vector<double> *r, std::vector<double> *scale) {
  const int32_t nv = p->lp->basecols;
  r->assign(nv, 0.0);
  scale->assign(nv, 1.0);
  columnview col;
  for (int32_t j = 0; j < nv; ++j) {
    const int32_t st = p->soln->cstat[j];
    if (st == 1) {
      (*r)[j] = keys[j];
      continue;
    }
    splx_matrix_column(p, j, &col);
    double dot = 0.0, mag = 0.0;
    for (int32_t t = 0; t < col.length; ++t) {
      dot += y[col.row[t]] * col.value[t];
      mag += std::fabs(y[col.row[t]] * col.value[t]);
    }
    const double s = j < p->lp->colswithranges && st == 2 ? -1.0 : 1.0;
    (*r)[j] = keys[j] - s * dot;
    (*scale)[j] = std::max(1.0, mag + std::fabs(keys[j]));
  }
}

// Random valid basis: every logical basic, then random structural columns until m are basic;
// nonbasic columns at a random finite bound.
void random_basis(lpproblem *p, std::mt19937_64 &rng) {
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  std::vector<int32_t> logical_rows;
  int32_t basic = 0;
  for (int32_t j = d->colswithranges; j < d->basecols; ++j) {
    s->cstat[j] = 1;
    s->head[basic++] = j;
  }
  std::vector<int32_t> cols(static_cast<size_t>(d->colswithranges));
  for (int32_t j = 0; j < d->colswithranges; ++j) cols[j] = j;
  std::shuffle(cols.begin(), cols.end(), rng);
  for (int32_t j : cols) {
    if (basic < d->rows) {
      s->cstat[j] = 1;
      s->head[basic++] = j;
    } else if (d->lb[j] <= -1e20 && d->ub[j] >= 1e20) {
      s->cstat[j] = 3;
    } else {
      s->cstat[j] = d->ub[j] < 1e20 && (d->lb[j] <= -1e20 || rng() % 2) ? 2 : 0;
    }
  }
}

TEST_F(RowCopy, ProductsMatchDenseRecomputationOnEveryNetlibModel) {
  const std::vector<std::string> models = netlib_models();
  ASSERT_GE(models.size(), 40u);
  std::mt19937_64 rng(20261217);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  for (const std::string &name : models) {
    SCOPED_TRACE(name);
    lpproblem *p = netlib(name);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(prob_solution_init(env, p, 2), 0);
    random_basis(p, rng);
    const int32_t m = p->lp->rows, nv = p->lp->basecols;
    std::vector<double> y(m), keys(nv);
    for (double &v : y) v = rng() % 3 == 0 ? 0.0 : u(rng);
    for (int32_t j = 0; j < nv; ++j) keys[j] = p->soln->cstat[j] == 1 ? 1e37 : u(rng);
    std::vector<double> ref, scale;
    dense_reduced_costs(p, y, keys, &ref, &scale);
    // rho with one, a few and many rows: the single-row, sparse and dense paths
    std::vector<std::vector<int32_t>> rhos = {{m / 2}, {0, m / 3, m - 1}, {}};
    for (int32_t i = 0; i < m; i += 2) rhos[2].push_back(i);
    for (int kind : {0, 1}) {
      SCOPED_TRACE(kind);
      forcekind force(kind);
      primal_rowwise_free(env, p);
      ASSERT_EQ(primal_rowwise_build(env, p), 0);
      std::vector<double> rc(nv);
      primal_reduced_costs_from_duals(p, y.data(), rc.data(), keys.data(), nullptr);
      for (int32_t j = 0; j < nv; ++j) ASSERT_NEAR(rc[j], ref[j], 1e-12 * scale[j]) << j;
      sparsevec res{};
      ASSERT_EQ(splx_sparsevec_alloc(env, &res, nv), 0);
      packedvec rho{};
      ASSERT_EQ(splx_packedvec_alloc(env, &rho, m), 0);
      for (const auto &rows : rhos) {
        rho.count = 0;
        std::vector<double> w(m, 0.0);
        for (int32_t i : rows) {
          w[i] = u(rng);
          splx_packedvec_push(&rho, i, w[i]);
        }
        // the tableau row is the reduced-cost product with zero keys and rho for y
        std::vector<double> tref, tscale, zero(nv, 0.0);
        dense_reduced_costs(p, w, zero, &tref, &tscale);
        splx_row_of_tableau(&res, &rho, p->rowwise, p->soln->cstat, nullptr, nullptr);
        std::vector<char> listed(nv, 0);
        for (int32_t t = 0; t < res.count; ++t) {
          ASSERT_EQ(listed[res.index[t]], 0) << "listed twice";
          listed[res.index[t]] = 1;
        }
        for (int32_t j = 0; j < nv; ++j) {
          const double want = p->soln->cstat[j] == 1 ? 0.0 : tref[j];
          const double got = res.value[j] == 1e-75 ? 0.0 : res.value[j];
          ASSERT_NEAR(got, want, 1e-12 * tscale[j]) << j;
          if (got != 0.0) {
            ASSERT_TRUE(listed[j]) << j;
          }
          if (kind == 1 && p->soln->cstat[j] == 1) {
            ASSERT_FALSE(listed[j]) << j;
          }
        }
      }
      splx_sparsevec_free(env, &res);
      splx_packedvec_free(env, &rho);
    }
    prob_free(env, &p);
    probs.pop_back();
  }
}

TEST_F(RowCopy, ExtendedAccumulatorIsZeroAfterEveryProduct) {
  densefactor f;
  f.extended = true;
  std::vector<std::vector<std::pair<int, double>>> cols(40);
  cols[0] = {{0, 1}, {1, 1}};
  cols[1] = {{0, 2}, {1, 3}};
  for (int j = 2; j < 40; ++j) cols[j] = {{j % 2, 0.5 + j}};
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    lpproblem *p = model(cols, "LG");
    slack_basis(p);
    forcekind force(kind);
    ASSERT_EQ(primal_rowwise_build(env, p), 0);
    rowcopy *rc = p->rowwise;
    ASSERT_NE(rc->acc, nullptr);
    const int32_t nv = p->lp->basecols;
    auto all_zero = [&] {
      for (int32_t j = 0; j < rc->nvars; ++j)
        if (rc->acc[j] != 0) return false;
      return true;
    };
    std::vector<double> y = {0.5, -1.25}, rc_out(nv), keys(nv, 0.0);
    for (int32_t j = 0; j < nv; ++j) keys[j] = p->soln->cstat[j] == 1 ? 1e37 : 1.0;
    primal_reduced_costs_from_duals(p, y.data(), rc_out.data(), keys.data(), nullptr);
    EXPECT_TRUE(all_zero());
    EXPECT_DOUBLE_EQ(rc_out[0], 1.0 - (0.5 - 1.25));
    sparsevec res{};
    ASSERT_EQ(splx_sparsevec_alloc(env, &res, nv), 0);
    packedvec rho{};
    ASSERT_EQ(splx_packedvec_alloc(env, &rho, 2), 0);
    splx_packedvec_push(&rho, 0, 1.0);
    splx_packedvec_push(&rho, 1, -1.0);
    splx_row_of_tableau(&res, &rho, rc, p->soln->cstat, nullptr, nullptr);  // dense: 42 / 8 < rows' length
    EXPECT_TRUE(all_zero());
    EXPECT_DOUBLE_EQ(res.value[1], -(2.0 - 3.0));
    rho.count = 1;
    splx_row_of_tableau(&res, &rho, rc, p->soln->cstat, nullptr, nullptr);
    EXPECT_TRUE(all_zero());
    splx_sparsevec_free(env, &res);
    splx_packedvec_free(env, &rho);
  }
}

}  // namespace
