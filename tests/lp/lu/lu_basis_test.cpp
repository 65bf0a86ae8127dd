// Factoring a problem's basis head through the entry: singular-basis repair with the simplex
// states kept in step, the retries, the trial driver and the kit's factor slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "core/env/status.h"
#include "core/params/params.h"
#include "lp/factor/factor.h"
#include "lp/lu/luentry.h"
#include "lp/splx/splx.h"
#include "lp/lpfixture.h"
#include "support/capture.h"

namespace {

struct LuBasis : lpfix {
  // Rows 0..2; x0 = (1,1,0), x1 = (2,2,0): dependent. Head {x0, x1, logical of row 2}.
  lpproblem *dependent_pair(std::vector<double> lb = {}, std::vector<double> ub = {}) {
    lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}}, "LLL", {}, lb, ub);
    if (p == nullptr) return nullptr;
    slack_basis(p);
    EXPECT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    p->splx->singlimit = 10;
    p->splx->singcount = 0;
    p->splx->repairdepth = 100;
    solnrec *s = p->soln;
    const int32_t L0 = p->lp->colswithranges;
    s->head[0] = 0;
    s->head[1] = 1;
    s->head[2] = L0 + 2;
    s->cstat[0] = s->cstat[1] = 1;
    s->cstat[L0] = s->cstat[L0 + 1] = 0;
    s->value[0] = 0.5;
    s->value[1] = 0.5;
    s->counters[4] = 5;
    return p;
  }
};

TEST_F(LuBasis, SingularPairIsRepairedWithTheLogicalOfTheUnpivotedRow) {
  struct caseinfo {
    int display;
    int allow;
    double lb, ub;
    int expect_status;  // status of the leaving column
  } cases[] = {
      {1, 1, -1e20, 1e20, 3},  // free either way
      {0, 1, -1e20, 1e20, 3},
      {1, 1, 0, 1, 2},         // halfway: the tie goes up (not superbasic: no primal state)
      {1, 0, -3, 1, 2},        // repair off: upper when |lower| > |upper|
      {1, 0, -1, 3, 0},
  };
  for (const caseinfo &c : cases) {
    lpproblem *p = dependent_pair({c.lb, c.lb}, {c.ub, c.ub});
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, c.display), 0);
    chancapture warn(env, CHAN_WARNING);
    double u = 0.01;
    const int st = lu_factor_basis(env, p, &u, c.allow, nullptr, 1e-11);
    EXPECT_EQ(st, ZRVERR_INTERNAL_FACTOR_REPAIRED);
    if (c.allow && c.display) {
      EXPECT_EQ(warn.text(), "Repairing basis singularity.\nMarkowitz threshold set to 0.1\n");
    } else if (!c.display) {
      EXPECT_EQ(warn.text(), "");
    }
    if (c.allow) EXPECT_DOUBLE_EQ(u, 0.1);
    const int32_t L0 = p->lp->colswithranges;
    const int32_t *h = p->soln->head;
    std::set<int32_t> head(h, h + 3);
    EXPECT_EQ(head.size(), 3u);
    // One of x0, x1 left; the logicals of rows 2 and of the unpivoted row are basic.
    const int32_t left = head.count(0) ? 1 : 0;
    EXPECT_EQ(head.count(0) + head.count(1), 1u);
    EXPECT_EQ(head.count(L0 + 2), 1u);
    EXPECT_TRUE(head.count(L0) || head.count(L0 + 1));
    EXPECT_EQ(p->soln->cstat[left], c.expect_status) << c.lb << " " << c.ub;
    EXPECT_EQ(p->factor->valid, 1);
    EXPECT_EQ(p->splx->singcount, c.allow ? 1 : 0);
    ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 1), 0);
  }
}

TEST_F(LuBasis, RepairLimitAndQuadraticStateStopAtOnce) {
  lpproblem *p = dependent_pair();
  ASSERT_NE(p, nullptr);
  p->splx->singcount = 10;
  double u = 0.01;
  std::vector<int32_t> before(p->soln->head, p->soln->head + 3);
  EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e-11), ZRVERR_SINGULAR_BASIS);
  EXPECT_EQ(p->splx->singcount, 11);
  EXPECT_EQ(std::vector<int32_t>(p->soln->head, p->soln->head + 3), before);
  EXPECT_EQ(p->factor->valid, 0);
}

// Random bases with k planted dependent columns: k structurals leave, every unpivoted row gets
// its logical, and the repaired head factors.
TEST_F(LuBasis, PlantedDependentColumnsLeaveExactly) {
  for (int32_t m : {50, 200}) {
    for (int32_t k : {1, 4, 10}) {
      std::mt19937 rng(static_cast<uint32_t>(m * 131 + k));
      std::uniform_real_distribution<double> val(1.0, 10.0);
      std::uniform_int_distribution<int32_t> row(0, m - 1);
      // m independent columns: a permuted diagonal plus a few lower entries.
      std::vector<int32_t> perm(m);
      for (int32_t i = 0; i < m; ++i) perm[i] = i;
      std::shuffle(perm.begin(), perm.end(), rng);
      std::vector<std::vector<std::pair<int, double>>> cols;
      for (int32_t j = 0; j < m; ++j) {
        std::map<int, double> c;
        c[perm[j]] = val(rng);
        for (int e = 0; e < 2; ++e) {
          const int32_t jj = std::uniform_int_distribution<int32_t>(j, m - 1)(rng);
          if (jj != j) c[perm[jj]] += val(rng) * 0.1;
        }
        cols.emplace_back(c.begin(), c.end());
      }
      // The last k columns of the head are replaced by combinations of two earlier ones.
      for (int32_t t = 0; t < k; ++t) {
        const int32_t a = t, b = t + k;
        std::map<int, double> c;
        for (auto [r, v] : cols[a]) c[r] += 2 * v;
        for (auto [r, v] : cols[b]) c[r] -= v;
        cols[m - 1 - t].assign(c.begin(), c.end());
      }
      lpproblem *p = model(cols, std::string(static_cast<size_t>(m), 'L'), {}, std::vector<double>(m, -1e20),
                           std::vector<double>(m, 1e20));
      ASSERT_NE(p, nullptr);
      slack_basis(p);
      ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
      p->splx->singlimit = 10;
      for (int32_t j = 0; j < m; ++j) {
        p->soln->head[j] = j;
        p->soln->cstat[j] = 1;
        p->soln->cstat[m + j] = 0;
      }
      double u = 0.01;
      ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 0), 0);
      EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e-11), ZRVERR_INTERNAL_FACTOR_REPAIRED) << m << " " << k;
      std::set<int32_t> head(p->soln->head, p->soln->head + m);
      EXPECT_EQ(static_cast<int32_t>(head.size()), m);
      int32_t logicals = 0;
      for (int32_t v : head) {
        if (v >= m) ++logicals;
        EXPECT_EQ(p->soln->cstat[v], 1);
      }
      EXPECT_EQ(logicals, k) << m << " " << k;
      EXPECT_EQ(p->factor->valid, 1);
      // Factoring the repaired head again needs no repair.
      EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e-11), 0);
    }
  }
}

TEST_F(LuBasis, DriverReportsMarksAndNeverKeepsTheFactor) {
  lpproblem *p = dependent_pair();
  ASSERT_NE(p, nullptr);
  const int32_t L0 = p->lp->colswithranges;
  // Singular list: marks show the unpivoted row and position.
  {
    const int32_t cols[3] = {0, 1, L0 + 2};
    int32_t pm[3] = {-1, -1, -1}, rm[3] = {-1, -1, -1};
    EXPECT_EQ(lu_factor_driver(env, p, 3, cols, pm, rm, 0.01, 1e-11, nullptr), ZRVERR_INTERNAL_FACTOR_REPAIRED);
    EXPECT_EQ(pm[0] + pm[1], 1);
    EXPECT_EQ(pm[2], 1);
    EXPECT_EQ(rm[0] + rm[1], 1);
    EXPECT_EQ(rm[2], 1);
  }
  // All of [A I]: the pivoted positions form a basis that factors.
  {
    std::vector<int32_t> cols = {0, 1, L0, L0 + 1, L0 + 2};
    std::vector<int32_t> pm(5, -1), rm(3, -1);
    const int st = lu_factor_driver(env, p, 5, cols.data(), pm.data(), rm.data(), 0.01, 1e-11, nullptr);
    EXPECT_TRUE(st == 0 || st == ZRVERR_INTERNAL_FACTOR_REPAIRED) << st;
    std::vector<int32_t> basis;
    for (int32_t l = 0; l < 5; ++l)
      if (pm[l]) basis.push_back(cols[l]);
    ASSERT_EQ(basis.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) p->soln->head[i] = basis[i];
    double u = 0.01;
    EXPECT_EQ(lu_factor_basis(env, p, &u, 0, nullptr, 1e-11), 0);
  }
  // Rows outside the mask count as pivoted.
  {
    const int32_t cols[1] = {0};
    const int32_t mask[3] = {1, 0, 0};
    int32_t pm[1] = {-1}, rm[3] = {-1, -1, -1};
    EXPECT_EQ(lu_factor_driver(env, p, 1, cols, pm, rm, 0.01, 1e-11, mask), 0);
    EXPECT_EQ(pm[0], 1);
    EXPECT_EQ(rm[0] + rm[1] + rm[2], 3);
  }
}

TEST_F(LuBasis, KitFactorSlotIsTheEntry) {
  lpproblem *p = dependent_pair();
  ASSERT_NE(p, nullptr);
  p->soln->head[1] = p->lp->colswithranges + 1;
  double u = 0.01;
  EXPECT_EQ(splx_factor_ops()->factor(env, p, &u, 0, nullptr, 1e-11), 0);
  EXPECT_EQ(p->factor->valid, 1);
  EXPECT_EQ(p->splx->refactors, 1);
}

TEST_F(LuBasis, RenumberingSortsTheHeadUnlessSuppressed) {
  for (int hidden : {0, -1}) {
    lpproblem *p = model({{{0, 1}}, {{1, 1}}, {{2, 1}}}, "LLL");
    ASSERT_NE(p, nullptr);
    slack_basis(p);
    solnrec *s = p->soln;
    const int32_t head[3] = {2, 0, 1};
    for (int32_t i = 0; i < 3; ++i) {
      s->head[i] = head[i];
      s->value[i] = 10.0 + head[i];
      s->cost[i] = 20.0 + head[i];
    }
    ASSERT_EQ(param_set_int(env, PARAM_h1120, hidden), 0);
    s->counters[4] = 60;  // beyond 0.1 m + 50 since the last factorization
    double u = 0.01;
    EXPECT_EQ(lu_factor_basis(env, p, &u, 0, nullptr, 1e-11), 0);
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t want = hidden == 0 ? i : head[i];
      EXPECT_EQ(s->head[i], want) << hidden;
      EXPECT_EQ(s->value[i], 10.0 + want);
      EXPECT_EQ(s->cost[i], 20.0 + want);
    }
    ASSERT_EQ(param_set_int(env, PARAM_h1120, 0), 0);
  }
}

}  // namespace
