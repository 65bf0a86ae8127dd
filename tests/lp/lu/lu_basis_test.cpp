// Factoring a problem's basis head through the entry: singular-basis repair with the simplex
// states kept in step, the retries, the trial driver and the kit's factor slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "lp/factor/factorrec.h"
#include "lp/lpfixture.h"
#include "lp/lu/lu.h"
#include "lp/lu/lu_fixture.h"
#include "lp/lu/luentry.h"
#include "lp/dual/dual.h"
#include "lp/lusolve/lusolve.h"
#include "lp/primal/primal.h"
#include "lp/splx/splx.h"
#include "support/capture.h"
#include "support/failalloc.h"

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
  // A problem over the columns with free bounds, 'L' rows, the structurals 0..n-1 basic in order
  // (n = m), the logicals nonbasic, and a simplex work record.
  lpproblem *structural_head(const std::vector<std::vector<std::pair<int, double>>> &cols) {
    const int32_t m = static_cast<int32_t>(cols.size());
    lpproblem *p = model(cols, std::string(static_cast<size_t>(m), 'L'), {}, std::vector<double>(m, -1e20),
                         std::vector<double>(m, 1e20));
    if (p == nullptr) return nullptr;
    slack_basis(p);
    EXPECT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    p->splx->singlimit = 10;
    for (int32_t j = 0; j < m; ++j) {
      p->soln->head[j] = j;
      p->soln->cstat[j] = 1;
      p->soln->cstat[m + j] = 0;
    }
    return p;
  }
  // Three unit columns basic in the order {2, 0, 1}, far enough past the last factorization for a
  // renumbering, with per-position values and costs that name their variable.
  lpproblem *reversed() {
    lpproblem *p = model({{{0, 1}}, {{1, 1}}, {{2, 1}}}, "LLL", {1, 2, 3}, {-1, -2, -3}, {1, 2, 3});
    if (p == nullptr) return nullptr;
    slack_basis(p);
    solnrec *s = p->soln;
    const int32_t head[3] = {2, 0, 1};
    for (int32_t i = 0; i < 3; ++i) {
      s->cstat[head[i]] = 1;
      s->cstat[p->lp->colswithranges + i] = 0;
      s->head[i] = head[i];
      s->value[i] = 10.0 + head[i];
      s->cost[i] = 20.0 + head[i];
      s->blo[i] = -30.0 - head[i];
      s->bup[i] = 30.0 + head[i];
    }
    s->counters[SOLN_ITCOUNT] = 60;  // beyond 0.1 m + 50 since the last factorization
    return p;
  }
  // The shared random basis of case c with its last k columns replaced by combinations of two
  // earlier ones (exactly k dependent columns).
  lpproblem *planted(const lu_random_case &c, int32_t k) {
    testmat t = lu_random_basis(c.m, c.extra, c.seed);
    std::vector<std::vector<std::pair<int, double>>> cols(static_cast<size_t>(c.m));
    for (int32_t j = 0; j < c.m; ++j)
      for (const auto &e : t.column(j)) cols[j].emplace_back(e.first, e.second);
    for (int32_t q = 0; q < k; ++q) {
      std::map<int, double> sum;
      for (auto [r, v] : cols[q]) sum[r] += 2 * v;
      for (auto [r, v] : cols[q + k]) sum[r] -= v;
      cols[c.m - 1 - q].assign(sum.begin(), sum.end());
    }
    return structural_head(cols);
  }
  // Backward errors of FTRAN and BTRAN through the problem's factors against the columns of its
  // basis head: ||B x - b|| / (||B|| ||x|| + ||b||) and the transposed one, infinity norms.
  std::pair<double, double> head_solve_errors(lpproblem *p) {
    const int32_t m = p->lp->rows;
    std::vector<columnview> cols(static_cast<size_t>(m));
    for (int32_t j = 0; j < m; ++j) splx_matrix_column(p, p->soln->head[j], &cols[j]);
    std::mt19937 gen(static_cast<uint32_t>(m));
    std::uniform_real_distribution<double> val(-1, 1);
    std::vector<double> b(m), x(m), y(m);
    for (double &v : b) v = val(gen);
    x = b;
    y = b;
    EXPECT_EQ(factor_ftran(env, p, x.data()), 0);
    EXPECT_EQ(factor_btran(env, p, y.data()), 0);
    std::vector<long double> rf(b.begin(), b.end());
    std::vector<double> rowsum(m, 0.0);
    double xn = 0, yn = 0, bn = 0, an = 0, an1 = 0, rb = 0;
    for (int32_t j = 0; j < m; ++j) {
      xn = std::max(xn, std::fabs(x[j]));
      yn = std::max(yn, std::fabs(y[j]));
      bn = std::max(bn, std::fabs(b[j]));
      long double r = -static_cast<long double>(b[j]);
      double colsum = 0;
      for (int32_t e = 0; e < cols[j].length; ++e) {
        const int32_t i = cols[j].row[e];
        const double a = cols[j].value[e];
        rf[i] -= static_cast<long double>(a) * x[j];
        rowsum[i] += std::fabs(a);
        r += static_cast<long double>(a) * y[i];
        colsum += std::fabs(a);
      }
      rb = std::max(rb, static_cast<double>(std::fabs(r)));
      an1 = std::max(an1, colsum);
    }
    double rn = 0;
    for (int32_t i = 0; i < m; ++i) {
      rn = std::max(rn, static_cast<double>(std::fabs(rf[i])));
      an = std::max(an, rowsum[i]);
    }
    return {rn / (an * xn + bn), rb / (an1 * yn + bn)};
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
    if (c.allow) {
      EXPECT_DOUBLE_EQ(u, 0.1);
    }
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

// The shared random bases (m = 50 .. 2000) with k = 1..10 planted dependent columns: exactly k
// structurals leave, every unpivoted row gets its logical, and the repaired basis solves to a
// backward error of 1e-12.
TEST_F(LuBasis, PlantedDependentColumnsLeaveExactly) {
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 0), 0);
  for (const lu_random_case &c : kLuRandomCases) {
    const int32_t m = c.m;
    for (int32_t k = 1; k <= 10; ++k) {
      const std::string what = std::to_string(m) + "/" + std::to_string(c.seed) + " k " + std::to_string(k);
      lpproblem *p = planted(c, k);
      ASSERT_NE(p, nullptr);
      double u = 0.01;
      EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e-11), ZRVERR_INTERNAL_FACTOR_REPAIRED) << what;
      std::set<int32_t> head(p->soln->head, p->soln->head + m);
      EXPECT_EQ(static_cast<int32_t>(head.size()), m);
      int32_t logicals = 0;
      for (int32_t v : head) {
        if (v >= m) ++logicals;
        EXPECT_EQ(p->soln->cstat[v], 1);
      }
      EXPECT_EQ(logicals, k) << what;
      EXPECT_EQ(p->factor->valid, 1);
      const auto [ef, eb] = head_solve_errors(p);
      EXPECT_LE(ef, 1e-12) << what;
      EXPECT_LE(eb, 1e-12) << what;
      // Factoring the repaired head again needs no repair.
      EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e-11), 0) << what;
      if (::testing::Test::HasFailure()) return;
      // The problems of the larger cases are dropped as soon as they are checked.
      probs.pop_back();
      prob_free(env, &p);
    }
  }
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 1), 0);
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
  struct {
    int hidden, refiner;
    bool sorted;
  } cases[] = {{0, 0, true}, {-1, 0, false}, {0, 1, false}, {1, 0, true}};
  for (const auto &c : cases) {
    lpproblem *p = reversed();
    ASSERT_NE(p, nullptr);
    solnrec *s = p->soln;
    const std::vector<int32_t> before(s->head, s->head + 3);
    ASSERT_EQ(param_set_int(env, PARAM_h1120, c.hidden), 0);
    splx_soln_suppress_renumber(s, c.refiner);
    double u = 0.01;
    EXPECT_EQ(lu_factor_basis(env, p, &u, 0, nullptr, 1e-11), 0);
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t want = c.sorted ? i : before[i];
      EXPECT_EQ(s->head[i], want) << c.hidden << " " << c.refiner;
      EXPECT_EQ(s->value[i], 10.0 + want);
      EXPECT_EQ(s->cost[i], 20.0 + want);
      EXPECT_EQ(s->bup[i], 30.0 + want);
    }
    ASSERT_EQ(param_set_int(env, PARAM_h1120, 0), 0);
  }
}

// The pricing states' per-position arrays follow their variables: dual norms move, the dual
// update vector is emptied and the infeasibilities rebuilt, the primal framework marks move;
// costs and bounds not loaded are loaded for the new order, loaded ones move with their shifts.
TEST_F(LuBasis, RenumberingMovesThePricingStates) {
  for (int loaded : {0, 1}) {
    lpproblem *p = reversed();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(dual_state_init(env, p), 0);
    p->dual->pricing = 2;
    ASSERT_EQ(dual_normrec_create(env, p), 0);
    ASSERT_EQ(primal_state_create(env, p), 0);
    p->primal->pricing = 3;
    ASSERT_EQ(primal_sepricer_create(env, p), 0);
    solnrec *s = p->soln;
    double *norms = dual_position_weights(p);
    int32_t *keys = primal_position_keys(p);
    ASSERT_NE(norms, nullptr);
    ASSERT_NE(keys, nullptr);
    for (int32_t i = 0; i < 3; ++i) {
      norms[i] = 100.0 + s->head[i];
      keys[i] = 40 + s->head[i];
    }
    p->dual->normrec->update[1] = 7.0;
    p->dual->normrec->dirty = 1;
    p->dual->normrec->stale = 0;
    s->basicdata = loaded;
    double u = 0.01;
    ASSERT_EQ(lu_factor_basis(env, p, &u, 0, nullptr, 1e-11), 0);
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(s->head[i], i);
      EXPECT_EQ(norms[i], 100.0 + i);
      EXPECT_EQ(keys[i], 40 + i);
      EXPECT_EQ(p->dual->normrec->update[i], 0.0);
      // not loaded: the objective and the bounds of the problem; loaded: the moved entries
      EXPECT_EQ(s->cost[i], loaded ? 20.0 + i : 1.0 + i) << loaded;
      EXPECT_EQ(s->blo[i], loaded ? -30.0 - i : -1.0 - i);
      EXPECT_EQ(s->bup[i], loaded ? 30.0 + i : 1.0 + i);
    }
    EXPECT_EQ(s->basicdata, 1);
    EXPECT_EQ(p->dual->normrec->dirty, 0);
    EXPECT_EQ(p->dual->normrec->stale, 1);
  }
}

// Every factorization starts the dual steps' error accumulators afresh, renumbering or not.
TEST_F(LuBasis, FactorizationResetsTheStepErrorAccumulators) {
  lpproblem *p = dependent_pair();
  ASSERT_NE(p, nullptr);
  p->soln->head[1] = p->lp->colswithranges + 1;
  p->splx->errdual = 3e-9;
  p->splx->errprimal = 4e-9;
  double u = 0.01;
  ASSERT_EQ(lu_factor_basis(env, p, &u, 0, nullptr, 1e-11), 0);
  EXPECT_EQ(p->splx->errdual, 0.0);
  EXPECT_EQ(p->splx->errprimal, 0.0);
}

// Netlib models with k duplicated basic structurals planted over logicals: exactly k leave.
TEST_F(LuBasis, NetlibBasesWithPlantedDuplicates) {
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 0), 0);
  for (const char *name : {"afiro", "sc50a", "adlittle", "blend", "share2b", "sc105", "scagr7", "stocfor1", "kb2",
                           "recipe", "boeing2", "israel", "brandy", "e226", "bandm", "scsd1", "agg", "lotfi"}) {
    lpproblem *src = netlib(name);
    if (src == nullptr) continue;
    const lpdata *d = src->lp;
    const int32_t m = d->rows, n = d->cols;
    std::vector<std::vector<std::pair<int, double>>> cols(static_cast<size_t>(n));
    for (int32_t j = 0; j < n; ++j)
      for (int32_t e = 0; e < d->matcnt[j]; ++e)
        cols[j].emplace_back(d->matind[d->matbeg[j] + e], d->matval[d->matbeg[j] + e]);
    // A basis of the structurals the trial pivots, logicals for the other rows.
    std::vector<int32_t> all(static_cast<size_t>(n)), pm(static_cast<size_t>(n)), rm(static_cast<size_t>(m));
    for (int32_t j = 0; j < n; ++j) all[j] = j;
    const int tst = lu_factor_driver(env, src, n, all.data(), pm.data(), rm.data(), 0.01, 1e-7, nullptr);
    ASSERT_TRUE(tst == 0 || tst == ZRVERR_INTERNAL_FACTOR_REPAIRED) << name;
    std::vector<int32_t> basic, freerows;
    for (int32_t j = 0; j < n; ++j)
      if (pm[j]) basic.push_back(j);
    for (int32_t i = 0; i < m; ++i)
      if (!rm[i]) freerows.push_back(i);
    const int32_t k = std::min<int32_t>({3, static_cast<int32_t>(freerows.size()), static_cast<int32_t>(basic.size())});
    if (k == 0) continue;
    // Duplicates of the first k basic structurals, appended as new columns.
    for (int32_t t = 0; t < k; ++t) cols.push_back(cols[basic[t]]);
    std::string senses(d->sense, d->sense + m);
    lpproblem *p = model(cols, senses, {}, std::vector<double>(cols.size(), 0.0), std::vector<double>(cols.size(), 1e20));
    ASSERT_NE(p, nullptr);
    slack_basis(p);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    p->splx->singlimit = 10;
    solnrec *s = p->soln;
    // Structurals at the rows' positions in order, duplicates over the first k free rows' logicals.
    std::vector<int32_t> head(s->head, s->head + m);
    std::vector<int32_t> onrow(static_cast<size_t>(m), -1);
    for (int32_t i = 0; i < m; ++i) onrow[i] = head[i];
    std::vector<int32_t> newhead;
    for (int32_t j : basic) newhead.push_back(j);
    for (int32_t t = 0; t < k; ++t) newhead.push_back(n + t);
    for (size_t r = k; r < freerows.size(); ++r) newhead.push_back(onrow[freerows[r]]);
    ASSERT_EQ(static_cast<int32_t>(newhead.size()), m) << name;
    for (int32_t i = 0; i < m; ++i) s->cstat[head[i]] = 0;
    for (int32_t i = 0; i < m; ++i) {
      s->head[i] = newhead[i];
      s->cstat[newhead[i]] = 1;
    }
    {
      // Without the plants the head is a basis.
      std::vector<int32_t> plain(newhead);
      for (int32_t t = 0; t < k; ++t) plain[basic.size() + t] = onrow[freerows[t]];
      std::vector<int32_t> keep(s->head, s->head + m);
      for (int32_t i = 0; i < m; ++i) s->head[i] = plain[i];
      double u0 = 0.01;
      EXPECT_EQ(lu_factor_basis(env, p, &u0, 0, nullptr, 1e-11), 0) << name;
      for (int32_t i = 0; i < m; ++i) s->head[i] = keep[i];
    }
    std::vector<int32_t> before_id;
    for (int32_t v : newhead)
      before_id.push_back(v >= p->lp->basecols ? -1 - p->lp->slackrow[v - p->lp->colswithranges] : v);
    double u = 0.01;
    EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e-11), ZRVERR_INTERNAL_FACTOR_REPAIRED) << name;
    std::set<int32_t> after(s->head, s->head + m);
    EXPECT_EQ(static_cast<int32_t>(after.size()), m) << name;
    // Appended logicals are made again by the repair: compare them by their rows.
    const lpdata *pd = p->lp;
    auto ident = [&](int32_t v) { return v >= pd->basecols ? -1 - pd->slackrow[v - pd->colswithranges] : v; };
    std::set<int32_t> afterid;
    for (int32_t v : after) afterid.insert(ident(v));
    int32_t left = 0;
    for (int32_t id : before_id)
      if (!afterid.count(id)) ++left;
    // Exactly the plants leave (a dependent row met by the dense finish used to cost it the
    // column slot that a later row needed as well).
    EXPECT_EQ(left, k) << name;
    for (int32_t v : after) EXPECT_EQ(s->cstat[v], 1) << name;
    const auto [ef, eb] = head_solve_errors(p);
    EXPECT_LE(ef, 1e-12) << name;
    EXPECT_LE(eb, 1e-12) << name;
    EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e-11), 0) << name;
  }
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 1), 0);
}

// Ten slacks and a row multiplier beyond 32-bit positions: the entry moves to 64-bit positions
// in the same call, meets the 1 GB machine and compresses; a later shortage answers 1001 silently.
TEST_F(LuBasis, WidePositionsThenCompression) {
  lpproblem *p = model({{{0, 1}}}, "LLLLLLLLLL");
  ASSERT_NE(p, nullptr);
  slack_basis(p);
  p->lp->rfilemul = 2.2e8;
  p->lp->cfilemul = 3;
  chancapture warn(env, CHAN_WARNING);
  double u = 0.01;
  failalloc_cap(1ull << 30);
  const int st = lu_factor_basis(env, p, &u, 0, nullptr, 1e-11);
  failalloc_disarm();
  EXPECT_EQ(st, 0);
  EXPECT_EQ(factor_variant(p->factor), 1);
  EXPECT_EQ(p->lp->rfilemul, 1.1);
  EXPECT_EQ(p->lp->cfilemul, 1.1);
  EXPECT_EQ(warn.take(), "Compressing row and column files.\n");
  // Short of memory again (every allocation of a fresh object failing in turn): 1001 without a
  // second compression.
  long k = 1;
  for (; k < 200; ++k) {
    factor_free_any(env, p);
    failalloc_arm(k);
    const int again = lu_factor_basis(env, p, &u, 0, nullptr, 1e-11);
    failalloc_disarm();
    if (!failalloc_fired()) break;
    EXPECT_EQ(again, ZRVERR_NO_MEMORY) << k;
  }
  EXPECT_GT(k, 1);
  EXPECT_EQ(warn.text(), "");
  EXPECT_EQ(p->lp->rfilemul, 1.1);
}

TEST_F(LuBasis, DefaultParametersUseThe32BitMember) {
  lpproblem *p = model({{{0, 1}}}, "LL");
  ASSERT_NE(p, nullptr);
  slack_basis(p);
  double u = 0.01;
  EXPECT_EQ(lu_factor_basis(env, p, &u, 0, nullptr, 1e-11), 0);
  EXPECT_EQ(factor_variant(p->factor), 2);
}

// Every allocation failure of a repairing call answers 1001 (or gets by), leaks nothing and
// leaves the head a whole basis of distinct variables.
TEST_F(LuBasis, AllocationFailuresLeaveAWholeHead) {
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 0), 0);
  long k = 1;
  for (; k < 2000; ++k) {
    lpproblem *p = dependent_pair();
    ASSERT_NE(p, nullptr);
    double u = 0.01;
    int st;
    long live;
    {
      allocbalance bal(mem_env_allocator(env));
      failalloc_arm(k);
      st = lu_factor_basis(env, p, &u, 1, nullptr, 1e-11);
      failalloc_disarm();
      factor_free_any(env, p);
      live = bal.live();
    }
    const bool fired = failalloc_fired() != 0;
    std::set<int32_t> head(p->soln->head, p->soln->head + 3);
    EXPECT_EQ(head.size(), 3u) << k;
    for (int32_t v : head) EXPECT_LT(v, p->lp->curcols) << k;
    if (!fired) {
      EXPECT_EQ(st, ZRVERR_INTERNAL_FACTOR_REPAIRED);
      break;
    }
    EXPECT_TRUE(st == ZRVERR_NO_MEMORY || st == ZRVERR_INTERNAL_FACTOR_REPAIRED || st == 0) << k << " " << st;
    EXPECT_LE(live, 0) << k;
  }
  EXPECT_GT(k, 1);
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 1), 0);
}

TEST_F(LuBasis, QuadraticStateAndExhaustedRepairs) {
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 0), 0);
  // With a QP simplex state the singular outcome is reported at once, nothing repaired.
  {
    lpproblem *p = dependent_pair();
    ASSERT_NE(p, nullptr);
    std::vector<int32_t> before(p->soln->head, p->soln->head + 3);
    int marker = 0;
    p->qpwork = reinterpret_cast<qpworkstate *>(&marker);
    double u = 0.01;
    const int st = lu_factor_basis(env, p, &u, 1, nullptr, 1e-11);
    p->qpwork = nullptr;
    EXPECT_EQ(st, ZRVERR_INTERNAL_FACTOR_REPAIRED);
    EXPECT_EQ(p->splx->singcount, 1);
    EXPECT_EQ(std::vector<int32_t>(p->soln->head, p->soln->head + 3), before);
  }
  // No pivot is ever acceptable: ten repairs, then the eleventh status is the answer.
  {
    lpproblem *p = dependent_pair();
    ASSERT_NE(p, nullptr);
    double u = 0.01;
    EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e30), ZRVERR_SINGULAR_BASIS);
    EXPECT_EQ(p->splx->singcount, 1);
    std::set<int32_t> head(p->soln->head, p->soln->head + 3);
    EXPECT_EQ(head.size(), 3u);
  }
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 1), 0);
}

// The unpivoted row's logical is superbasic: it becomes basic with its listed value.
TEST_F(LuBasis, SuperbasicLogicalComesInWithItsValue) {
  lpproblem *p = dependent_pair();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 0), 0);
  const int32_t L0 = p->lp->colswithranges;
  solnrec *s = p->soln;
  for (int32_t r : {0, 1}) {
    s->cstat[L0 + r] = 3;
    ASSERT_EQ(splx_indexlist_set(env, &s->list1, L0 + r, 0.25 + r), 0);
  }
  double u = 0.01;
  EXPECT_EQ(lu_factor_basis(env, p, &u, 0, nullptr, 1e-11), ZRVERR_INTERNAL_FACTOR_REPAIRED);
  int32_t found = 0;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t v = s->head[i];
    if (v == L0 || v == L0 + 1) {
      ++found;
      EXPECT_EQ(s->value[i], 0.25 + (v - L0));
      EXPECT_EQ(s->cstat[v], 1);
      EXPECT_LT(splx_indexlist_find(&s->list1, v), 0);
    }
  }
  EXPECT_EQ(found, 1);
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 1), 0);
}

// A repairing factorization run twice on identical problems: the same head, status, messages,
// ticks and solve bits.
TEST_F(LuBasis, RepeatedRunsAgreeInEveryBitAndTick) {
  struct outcome {
    int status = 0;
    std::vector<int32_t> head;
    std::string text;
    uint64_t ticks = 0;
    double threshold = 0;
    std::vector<double> x;
  };
  auto run = [&](const lu_random_case &c, int32_t k) {
    outcome o;
    lpproblem *p = planted(c, k);
    EXPECT_NE(p, nullptr);
    if (p == nullptr) return o;
    p->soln->counters[4] = 5;
    chancapture warn(env, CHAN_WARNING);
    tickcounter *tc = tick_env_counter(env);
    const uint64_t before = tick_count(tc);
    o.threshold = 0.01;
    o.status = lu_factor_basis(env, p, &o.threshold, 1, nullptr, 1e-11);
    o.x.assign(static_cast<size_t>(c.m), 1.0);
    EXPECT_EQ(factor_ftran(env, p, o.x.data()), 0);
    o.ticks = tick_count(tc) - before;
    o.head.assign(p->soln->head, p->soln->head + c.m);
    o.text = warn.text();
    return o;
  };
  for (const lu_random_case &c : {kLuRandomCases[2], kLuRandomCases[4]}) {
    const outcome a = run(c, 4), b = run(c, 4);
    EXPECT_EQ(a.status, ZRVERR_INTERNAL_FACTOR_REPAIRED);
    EXPECT_EQ(a.text.rfind("Repairing basis singularity.\nMarkowitz threshold set to ", 0), 0u) << a.text;
    EXPECT_GT(a.ticks, 0u);
    EXPECT_EQ(a.status, b.status) << c.m;
    EXPECT_EQ(a.head, b.head) << c.m;
    EXPECT_EQ(a.text, b.text) << c.m;
    EXPECT_EQ(a.ticks, b.ticks) << c.m;
    EXPECT_EQ(a.threshold, b.threshold) << c.m;
    ASSERT_EQ(a.x.size(), b.x.size());
    EXPECT_EQ(std::memcmp(a.x.data(), b.x.data(), a.x.size() * sizeof(double)), 0) << c.m;
  }
}

// The dense kernel short of memory (each allocation of the call failing in turn, until one is
// the dense block): the message, dense_ratio 10, and the sparse retry factors the basis.
TEST_F(LuBasis, DenseKernelShortageSwitchesItOff) {
  const int32_t m = 20;
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> val(-1, 1);
  std::vector<std::vector<std::pair<int, double>>> cols(m);
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = 0; i < m; ++i) cols[j].emplace_back(i, val(gen) + (i == j ? 4 : 0));
  int seen = 0;
  for (long k = 1; k < 200; ++k) {
    lpproblem *p = structural_head(cols);
    ASSERT_NE(p, nullptr);
    chancapture warn(env, CHAN_WARNING);
    double u = 0.01;
    failalloc_arm(k);
    const int st = lu_factor_basis(env, p, &u, 0, nullptr, 1e-11);
    failalloc_disarm();
    if (!failalloc_fired()) {
      EXPECT_EQ(st, 0);
      break;
    }
    if (warn.text() != "Not enough memory for dense factorization.\n") continue;
    ++seen;
    EXPECT_EQ(st, 0) << k;
    EXPECT_EQ((factor_rec<double, int32_t>(p->factor)->dense_ratio), 10) << k;
    EXPECT_EQ(u, 0.01);
  }
  EXPECT_GE(seen, 1);
}

// Growth beyond the limit at threshold 0.99999 (no raise left): the entry's retry drops the growth
// limit, prints nothing and accepts the factorization; the trial driver gives up after its retries.
TEST_F(LuBasis, IllConditioningAtTheTopThresholdDropsTheGrowthLimit) {
  // No singletons; eliminating the first column makes row 0's entry 1e70 the row's growth.
  lpproblem *p = structural_head({{{0, 1}, {1, 1}}, {{0, 1e70}, {2, 1}}, {{0, 1}, {1, 1}, {2, 1}}});
  ASSERT_NE(p, nullptr);
  // Kept sparse (as after a dense shortage): the dense kernel does not watch the growth.
  ASSERT_EQ(factor_create_v2(env, p), 0);
  factor_rec<double, int32_t>(p->factor)->dense_ratio = 10;
  {
    int32_t *block = nullptr, *rows = nullptr, *pos = nullptr;
    double cm = 3, rm = 3;
    EXPECT_EQ(lu_factor_core(env, p, p->soln->head, 3, &block, &rows, 0.99999, 1e-11, 1e60, &pos, 0, nullptr, nullptr,
                             &cm, &rm),
              ZRVERR_INTERNAL_ILL_CONDITIONED);
    mem_env_free(env, &block);
  }
  // The trial driver keeps its growth limit and threshold: ten retries, then the status.
  {
    const int32_t cols[3] = {0, 1, 2};
    int32_t pm[3], rm[3];
    EXPECT_EQ(lu_factor_driver(env, p, 3, cols, pm, rm, 0.99999, 1e-11, nullptr), ZRVERR_INTERNAL_ILL_CONDITIONED);
  }
  p->soln->counters[4] = 5;
  chancapture warn(env, CHAN_WARNING);
  double u = 0.99999;
  EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e-11), 0);
  EXPECT_EQ(u, 0.99999);
  EXPECT_EQ(warn.text(), "");
  EXPECT_EQ(p->factor->valid, 1);
  EXPECT_EQ(p->splx->singcount, 0);
}

// Positions beyond the range of the variant: a 32-bit variant moves to 64-bit positions and
// tries again; a 64-bit one (chosen by hidden 1133, or reached by that move) answers 1001.
TEST_F(LuBasis, NoRoomInSixtyFourBitPositionsIsNoMemory) {
  const struct {
    int hidden1133;
    int variant_after;
  } cases[] = {{1, 1}, {0, 1}};
  for (const auto &c : cases) {
    lpproblem *p = model({{{0, 1}}}, "LLLLLLLLLL");
    ASSERT_NE(p, nullptr);
    slack_basis(p);
    ASSERT_EQ(param_set_int(env, PARAM_h1133, c.hidden1133), 0);
    p->lp->rfilemul = 1e300;
    chancapture warn(env, CHAN_WARNING);
    double u = 0.01;
    EXPECT_EQ(lu_factor_basis(env, p, &u, 0, nullptr, 1e-11), ZRVERR_NO_MEMORY) << c.hidden1133;
    ASSERT_NE(p->factor, nullptr);
    EXPECT_EQ(factor_variant(p->factor), c.variant_after);
    EXPECT_EQ(p->factor->valid, 0);
    EXPECT_EQ(warn.text(), "");
    ASSERT_EQ(param_set_int(env, PARAM_h1133, 0), 0);
  }
}

// The repair counter belongs to one simplex run: the run's settings start it at 0.
TEST_F(LuBasis, RunSettingsResetTheRepairCounter) {
  lpproblem *p = dependent_pair();
  ASSERT_NE(p, nullptr);
  p->splx->singcount = 7;
  primal_work_settings(env, p);
  EXPECT_EQ(p->splx->singcount, 0);
  EXPECT_EQ(p->splx->singlimit, 10);
}

}  // namespace
