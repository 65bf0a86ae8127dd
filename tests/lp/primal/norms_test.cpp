// Initial primal steepest-edge norms: the slack basis without solves, the row-by-row and the
// column-by-column methods against norms recomputed from dense solves, stored norms with new
// columns, the devex reference framework and the cap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/problem/probquery.h"
#include "lp/lpfixture.h"
#include "lp/primal/primal.h"
#include "support/capture.h"

namespace {

struct PrimalNorms : lpfix {
  lpproblem *p = nullptr;
  void prepare(int32_t pricing = 2) {
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(primal_state_create(env, p), 0);
    p->primal->pricing = pricing;
    ASSERT_EQ(primal_sepricer_create(env, p), 0);
  }
  void refactor() {
    double mk = 0.01;
    ASSERT_EQ(splx_factor_ops()->factor(env, p, &mk, 1, nullptr, 0), 0);
  }
  // Structural j at basis position r in place of the logical there.
  void place(int32_t r, int32_t j) {
    p->soln->cstat[p->soln->head[r]] = 0;
    p->soln->head[r] = j;
    p->soln->cstat[j] = 1;
  }
  // 1 + |inv(B) a_j|^2 by a dense solve (1.0 for basic columns).
  double recomputed(int32_t j) {
    if (p->soln->cstat[j] == 1) return 1.0;
    std::vector<double> a(static_cast<size_t>(p->lp->rows), 0.0);
    columnview col;
    splx_matrix_column(p, j, &col);
    for (int32_t t = 0; t < col.length; ++t) a[static_cast<size_t>(col.row[t])] = col.value[t];
    EXPECT_EQ(splx_factor_ops()->ftran(env, p, a.data(), nullptr), 0);
    double s = 1.0;
    for (double x : a) s += x * x;
    return s;
  }
  const double *norms() const { return p->primal->se->weights; }
};

TEST_F(PrimalNorms, SlackBasisNeedsNoSolve) {
  p = model({{{0, 2.0}, {1, -1.0}}, {{1, 3e4}}, {{0, 0.5}}}, "LL");
  slack_basis(p);
  // Row 1's logical leaves for an artificial: the basis stays free of structural columns.
  const int32_t logical1 = p->soln->head[1];
  const int32_t art = aggr_append_slack_column(p, 1);
  ASSERT_GE(art, 0);
  p->soln->head[1] = art;
  p->soln->cstat[logical1] = 0;
  prepare();
  int stop = 0;
  primal_norms_init(env, p, &stop, 0);
  EXPECT_EQ(stop, 0);
  EXPECT_DOUBLE_EQ(norms()[0], 1.0 + 4.0 + 1.0);
  EXPECT_DOUBLE_EQ(norms()[1], 1e8);  // 1 + 9e8 is capped
  EXPECT_DOUBLE_EQ(norms()[2], 1.25);
  EXPECT_DOUBLE_EQ(norms()[p->soln->head[0]], 1.0);
  EXPECT_DOUBLE_EQ(norms()[logical1], 2.0);
}

// Both methods against dense solves: a wide model takes the row-by-row method (with a row that a
// single basic column fixes), a tall one the column-by-column method.
TEST_F(PrimalNorms, RowAndColumnMethodsMatchDenseSolves) {
  struct tcase {
    const char *what;
    std::vector<std::vector<std::pair<int, double>>> cols;
    std::string senses;
    std::vector<std::pair<int32_t, int32_t>> basis;  // (position, structural column)
  };
  const std::vector<tcase> cases = {
      {"wide",
       {{{0, 2.0}, {1, 1.0}},
        {{1, 3.0}, {2, -1.0}},
        {{0, 1.0}, {2, 4.0}},
        {{0, -2.0}, {1, 0.5}, {2, 1.0}},
        {{1, 1.5}},
        {{0, 0.25}, {2, 2.0}},
        {{2, 7.0}},
        {{0, 1.0}, {1, 1.0}, {2, 1.0}}},
       "LLL",
       {{0, 0}, {2, 6}}},
      {"tall",
       {{{0, 2.0}, {1, 1.0}, {3, 1.0}}, {{1, 3.0}, {2, -1.0}}, {{0, 1.0}, {2, 4.0}, {3, -2.0}}},
       "LLLL",
       {{0, 0}, {2, 1}}},
  };
  for (const tcase &t : cases) {
    SCOPED_TRACE(t.what);
    p = model(t.cols, t.senses);
    slack_basis(p);
    for (auto [r, j] : t.basis) place(r, j);
    refactor();
    prepare();
    chancapture out(env, CHAN_RESULTS);
    primal_norms_init(env, p, nullptr, 0);
    const bool wide = 2 * p->lp->rows < p->lp->basecols;
    EXPECT_EQ(out.text(), wide ? "Initializing primal norms rowwise . . .\n" : "Initializing primal norms . . .\n");
    for (int32_t j = 0; j < p->lp->basecols; ++j) EXPECT_NEAR(norms()[j], recomputed(j), 1e-12 * recomputed(j)) << j;
  }
}

TEST_F(PrimalNorms, StoredNormsAndNewColumns) {
  std::vector<std::vector<std::pair<int, double>>> cols;
  for (int j = 0; j < 20; ++j) cols.push_back({{j % 2, 1.0 + j}});
  p = model(cols, "LL");
  slack_basis(p);
  const int32_t logical0 = p->soln->head[0];
  place(0, 2);
  refactor();
  prepare();
  const std::vector<double> stored(10, 7.0), rows = {3.0, 5.0};
  ASSERT_EQ(lpq_copy_pnorms(env, p, stored.data(), rows.data(), 10), 0);
  chancapture out(env, CHAN_RESULTS);
  primal_norms_init(env, p, nullptr, 1);
  EXPECT_EQ(out.text(), "Reinitializing primal norms . . .\nComputed 10 new norms.\n");
  EXPECT_DOUBLE_EQ(norms()[0], 7.0);
  for (int32_t j = 10; j < 20; ++j) EXPECT_NEAR(norms()[j], recomputed(j), 1e-12 * recomputed(j)) << j;
  EXPECT_DOUBLE_EQ(norms()[logical0], 3.0);
  EXPECT_DOUBLE_EQ(norms()[p->soln->head[1]], 5.0);
  // At display 0 nothing is printed; without reuse the norms are computed afresh.
  env->gen->Simplex_Display = 0;
  primal_norms_init(env, p, nullptr, 0);
  EXPECT_EQ(out.text(), "Reinitializing primal norms . . .\nComputed 10 new norms.\n");
  EXPECT_NEAR(norms()[0], recomputed(0), 1e-12 * recomputed(0));
}

TEST_F(PrimalNorms, ReferenceFramework) {
  p = model({{{0, 2.0}, {1, 1.0}}, {{1, 3.0}}}, "LL");
  slack_basis(p);
  place(1, 1);
  refactor();
  prepare(3);
  primal_norms_init(env, p, nullptr, 0);
  const steepedgerec *se = p->primal->se;
  ASSERT_NE(se->refcol, nullptr);
  for (int32_t j = 0; j < p->lp->basecols; ++j) {
    const bool basic = p->soln->cstat[j] == 1;
    EXPECT_EQ(norms()[j], basic ? 0.0 : 1.0) << j;
    EXPECT_EQ(se->refcol[j], basic ? 0 : 1) << j;
  }
  // Back to kind 2: the flags go with a new set-up.
  p->primal->pricing = 2;
  ASSERT_EQ(primal_sepricer_create(env, p), 0);
  EXPECT_EQ(p->primal->se->refcol, nullptr);
}

// Basis exchanges on small Netlib models: after every update the weights equal the recomputed
// 1 + |inv(B) a_j|^2, whether the update solves for the row of the inverse itself, gets that row
// alone (it must then still solve for w), or gets the row with the tableau row.
TEST_F(PrimalNorms, UpdatesFollowTheBasis) {
  for (const char *name : {"afiro", "sc50a", "adlittle", "blend"}) {
    for (int given : {0, 1, 2}) {
      SCOPED_TRACE(std::string(name) + " given " + std::to_string(given));
      p = netlib(name);
      ASSERT_NE(p, nullptr);
      slack_basis(p);
      ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
      ASSERT_EQ(primal_pass_setup(env, p, 2), 0);
      refactor();
      primal_norms_init(env, p, nullptr, 0);
      const lpdata *d = p->lp;
      const int32_t n = d->basecols, m = d->rows;
      sparsevec alpha{}, trow{};
      packedvec rho{}, col{};
      ASSERT_EQ(splx_sparsevec_alloc(env, &alpha, m), 0);
      ASSERT_EQ(splx_sparsevec_alloc(env, &trow, n), 0);
      ASSERT_EQ(splx_packedvec_alloc(env, &rho, m), 0);
      ASSERT_EQ(splx_packedvec_alloc(env, &col, m), 0);
      int32_t start = 0;
      for (int step = 0; step < 50; ++step) {
        // The next nonbasic column (cyclically) with a usable pivot enters at its largest entry.
        int32_t q = -1, r = -1;
        for (int32_t k = 0; k < n && q < 0; ++k) {
          const int32_t j = (start + k) % n;
          if (p->soln->cstat[j] == 1) continue;
          columnview cv;
          splx_matrix_column(p, j, &cv);
          col.count = 0;
          for (int32_t t = 0; t < cv.length; ++t) splx_packedvec_push(&col, cv.row[t], cv.value[t]);
          ASSERT_EQ(splx_factor_ops()->ftran_sparse(env, p, &alpha, &col, nullptr), 0);
          double big = 0.0;
          for (int32_t t = 0; t < alpha.count; ++t)
            if (std::fabs(alpha.value[alpha.index[t]]) > big) {
              big = std::fabs(alpha.value[alpha.index[t]]);
              r = alpha.index[t];
            }
          if (big > 1e-3) q = j;
        }
        ASSERT_GE(q, 0);
        start = (q + 37) % n;
        const int32_t leaving = p->soln->head[r];
        const packedvec *rp = nullptr;
        const sparsevec *tp = nullptr;
        if (given >= 1) {
          ASSERT_EQ(splx_factor_ops()->btran_unit(env, p, &rho, r, nullptr), 0);
          rp = &rho;
        }
        if (given == 2) {
          splx_row_of_tableau(&trow, &rho, p->rowwise, p->soln->cstat, nullptr, nullptr);
          tp = &trow;
        }
        primal_se_update(env, p, &alpha, r, leaving, q, &tp, &rp, nullptr);
        primal_rowwise_remove_column(p, q, nullptr);
        p->soln->head[r] = q;
        p->soln->cstat[q] = 1;
        if (leaving < n) {
          const bool logical = leaving >= d->colswithranges;
          p->soln->cstat[leaving] = logical || d->lb[leaving] > -1e20 ? 0 : d->ub[leaving] < 1e20 ? 2 : 3;
          primal_rowwise_insert_column(p, leaving, nullptr);
        }
        refactor();
      }
      for (int32_t j = 0; j < n; ++j) {
        if (p->soln->cstat[j] == 1) continue;
        const double want = recomputed(j);
        EXPECT_NEAR(norms()[j], want, 1e-8 * want) << j;
        EXPECT_GE(norms()[j], 1.0) << j;
      }
      splx_sparsevec_free(env, &alpha);
      splx_sparsevec_free(env, &trow);
      splx_packedvec_free(env, &rho);
      splx_packedvec_free(env, &col);
    }
  }
}

}  // namespace
