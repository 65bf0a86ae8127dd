// Dual pricing and the safeguards of the iteration: row choice with tabu rows, the rejection of
// every row (Markowitz threshold raised, refactorization), the infeasibility verdict, the switch to
// steepest edge, exact steepest-edge weights, the sampled iterations and the stop poll inside the
// repeat of refused pivots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/env/status.h"
#include "core/params/params.h"
#include "core/text/chan.h"
#include "lp/dual/dual.h"
#include "lp/dual/dualfixture.h"
#include "support/capture.h"
#include "support/densefactor.h"

namespace {

struct DualPricing : dualfix {
  void prepare(lpproblem *p, int32_t pricing) { start(p, pricing); }
  // 'L' rows of one column each; basic values set by hand against bounds [0, 1e20].
  lpproblem *rows(int32_t pricing, const std::vector<double> &x) {
    const int m = static_cast<int>(x.size());
    std::vector<std::vector<std::pair<int, double>>> cols(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) cols[static_cast<size_t>(i)] = {{i, 1.0}};
    lpproblem *p = model(cols, std::string(static_cast<size_t>(m), 'L'));
    prepare(p, pricing);
    for (int i = 0; i < m; ++i) p->soln->value[i] = x[static_cast<size_t>(i)];
    p->dual->recompute = 0;
    splx_dual_pricing_stale(p->dual, 1);
    return p;
  }
};

TEST_F(DualPricing, TabuBestRowGivesTheNextLowestIndexOnTies) {
  for (int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    densefactor f;
    lpproblem *p = rows(mode, {-2, -3, -3, 1});
    int32_t r, q;
    ASSERT_EQ(splx_dual_choose_leaving(env, p, p->dual, &r, &q, nullptr), 1);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(q, -1);
    p->dual->tabu[1] = 33;
    ASSERT_EQ(splx_dual_choose_leaving(env, p, p->dual, &r, &q, nullptr), 1);
    EXPECT_EQ(r, 2);
    p->dual->tabu[2] = 33;
    p->dual->tabu[0] = 33;
    EXPECT_EQ(splx_dual_choose_leaving(env, p, p->dual, &r, &q, nullptr), 0);
    EXPECT_EQ(r, -1);
    // a dual superbasic row leaves before any infeasible one, by its distance to the lower bound
    for (int i = 0; i < 4; ++i) p->dual->tabu[i] = 0;
    ASSERT_EQ(splx_indexlist_set(env, &p->soln->list2, 3, 1.0), 0);
    ASSERT_EQ(splx_dual_choose_leaving(env, p, p->dual, &r, &q, nullptr), 1);
    EXPECT_EQ(r, 3);
  }
}

// Beyond 200 rows the rows are ranked by the minimum selector, which keeps a heap while few rows
// change between choices: after every round of changed values, weights and tabu marks the choice
// is the scan's (most negative measure over weight, lowest index on ties, tabu rows skipped).
TEST_F(DualPricing, SelectorOverManyRowsChoosesAsTheScan) {
  for (int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    densefactor f;
    const int m = 300;
    uint32_t seed = 7;
    auto next = [&seed](uint32_t k) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 8) % k);
    };
    // quarter steps: a new value often beats the rest, and ties still happen
    auto value = [&next] { return static_cast<double>(next(48)) / 4.0 - 10.0; };
    std::vector<double> x(m);
    for (double &v : x) v = value();
    lpproblem *p = rows(mode, x);
    dualstate *ds = p->dual;
    double *w = mode == 2 ? ds->normrec->norms : nullptr;
    auto expected = [&] {
      int32_t best = -1;
      double bv = 0;
      for (int32_t i = 0; i < m; ++i) {
        const double fi = p->soln->value[i];
        if (!(fi < -1e-6) || ds->tabu[i] != 0) continue;
        const double sc = w != nullptr ? -fi * fi / w[i] : fi;
        if (best < 0 || sc < bv) {
          best = i;
          bv = sc;
        }
      }
      return best;
    };
    const minselect &sel = mode == 2 ? ds->normrec->sel : ds->plain->sel;
    int heaprounds = 0;
    for (int round = 0; round < 200; ++round) {
      SCOPED_TRACE(round);
      int32_t r, q;
      splx_dual_choose_leaving(env, p, ds, &r, &q, nullptr);
      ASSERT_EQ(r, expected());
      EXPECT_EQ(q, -1);
      heaprounds += sel.mode == MINSELECT_HEAP ? 1 : 0;
      // a handful of rows change as after a pivot, the chosen row becomes feasible; now and then a
      // row is tabu or free again
      std::vector<int32_t> changed;
      for (int k = 0; k < 3; ++k) {
        const int32_t i = next(m);
        p->soln->value[i] = value();
        if (w != nullptr) w[i] = 1.0 + next(4);
        changed.push_back(i);
      }
      if (round % 3 == 0 && r >= 0) {
        p->soln->value[r] = 0.0;
        changed.push_back(r);
      }
      splx_dual_pricing_update_rows(env, p, ds, static_cast<int32_t>(changed.size()), changed.data(), nullptr);
      if (round % 17 == 0 && r >= 0) ds->tabu[r] = 33;
      if (round % 23 == 0)
        for (int32_t i = 0; i < m; ++i) ds->tabu[i] = 0;
    }
    EXPECT_GT(heaprounds, 100);
  }
}

// min x + y with x + 2y >= 2, 3x + y >= 3.
lpproblem *two_rows(DualPricing &t) {
  lpproblem *p = t.model({{{0, 1}, {1, 3}}, {{0, 2}, {1, 1}}}, "GG", {1, 1}, {}, {}, {2, 3});
  t.prepare(p, 2);
  return p;
}

// Every row refused (each below the leaving threshold): the Markowitz threshold goes from 0.01 to
// 0.1 with its warning, the factor that holds an update is rebuilt, and the iteration is repeated.
TEST_F(DualPricing, EveryRowRejectedRaisesMarkowitzAndRefactors) {
  densefactor f;
  lpproblem *p = two_rows(*this);
  ASSERT_EQ(dual_iterate(env, p), 0);
  ASSERT_EQ(f.held, 1);
  p->splx->leavetol = 1e30;
  const int factors = f.factors;
  int32_t r, q;
  ASSERT_EQ(dual_select_leaving(env, p, &r, &q), 0);
  ASSERT_GE(r, 0);
  chancapture warn(env, CHAN_WARNING);
  EXPECT_EQ(dual_pivot_safeguarded(env, p, r, q), ZRVERR_INTERNAL_PIVOT_REJECTED);
  EXPECT_EQ(warn.text(), "Markowitz threshold set to 0.1\n");
  EXPECT_EQ(p->splx->markowitz, 0.1);
  EXPECT_EQ(f.factors, factors + 1);
  EXPECT_EQ(p->splx->leavetol, 0.0);
  // the repeat then finishes the model
  for (int k = 0; k < 20 && p->soln->status == 0; ++k) ASSERT_EQ(dual_iterate(env, p), 0);
  EXPECT_EQ(p->soln->status, 1);
  EXPECT_NEAR(p->soln->objval, 1.4, 1e-9);
}

// x + y >= 5 and x + y <= 3: the verdict stands only after the factor holding updates was rebuilt.
TEST_F(DualPricing, InfeasibleVerdictIsVerifiedAfterARefactorization) {
  densefactor f;
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}}, "GL", {1, 1}, {}, {}, {5, 3});
  prepare(p, 2);
  int last = f.factors;
  for (int k = 0; k < 20 && p->soln->status == 0; ++k) {
    last = f.factors;
    ASSERT_EQ(dual_iterate(env, p), 0);
  }
  EXPECT_EQ(p->soln->status, 3);
  EXPECT_EQ(p->soln->pfeas, 0);
  EXPECT_EQ(p->soln->dfeas, 1);
  EXPECT_GT(f.factors, last);
}

TEST_F(DualPricing, ModeSixSwitchesToSteepestEdgeOnceAtIterationHundred) {
  densefactor f;
  // a covering model: the slack basis is dual feasible, every row infeasible
  const int m = 150, n = 300;
  std::vector<std::vector<std::pair<int, double>>> cols(n);
  std::vector<double> cost(n);
  uint32_t seed = 11;
  auto next = [&seed](uint32_t k) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % k;
  };
  for (int j = 0; j < n; ++j) {
    for (int t = 0; t < 5; ++t) cols[j].push_back({static_cast<int>(next(m)), 1.0 + next(100) / 100.0});
    cost[j] = 1.0 + next(9);
  }
  for (auto &c : cols) {  // one entry per row
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end(), [](auto a, auto b) { return a.first == b.first; }), c.end());
  }
  lpproblem *p = model(cols, std::string(m, 'G'), cost);
  prepare(p, 6);
  ASSERT_EQ(p->dual->phase, 2);
  chancapture res(env, CHAN_RESULTS);
  int64_t refmark = p->splx->refactors, switched = -1;
  int32_t phasemark = p->dual->phase;
  env->gen->Simplex_Display = 1;
  for (int k = 0; k < 2000 && p->soln->status == 0; ++k) {
    ASSERT_EQ(dual_iterate(env, p), 0);
    ASSERT_EQ(dual_iteration_upkeep(env, p, nullptr, &refmark, &phasemark), 0);
    if (switched < 0 && p->dual->pricing == 4) switched = p->soln->counters[SOLN_ITCOUNT];
  }
  EXPECT_EQ(p->soln->status, 1);
  EXPECT_EQ(switched, 100);
  const std::string text = res.text();
  const std::string line = "Switched to steepest-edge.\n";
  const size_t at = text.find(line);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(text.find(line, at + 1), std::string::npos);
}

// Exact steepest-edge weights (mode 2) after k pivots equal the squared norm of the row of the
// basis inverse, wherever the 1e-4 floor did not act; tau comes with the entering column.
TEST_F(DualPricing, SteepestEdgeWeightsMatchRecomputedNorms) {
  for (const char *name : {"afiro", "sc50a", "adlittle"}) {
    SCOPED_TRACE(name);
    densefactor f;
    lpproblem *p = netlib(name);
    ASSERT_NE(p, nullptr);
    prepare(p, 2);
    for (int k = 0; k < 25 && p->soln->status == 0; ++k) ASSERT_EQ(dual_iterate(env, p), 0);
    const int32_t m = p->lp->rows;
    const double *w = p->dual->normrec->norms;
    int compared = 0;
    for (int32_t i = 0; i < m; ++i) {
      if (w[i] <= 1e-4) continue;
      ASSERT_EQ(splx_factor_ops()->btran_unit(env, p, &p->dual->rho, i, nullptr), 0);
      const double exact = splx_packedvec_norm2sq(&p->dual->rho, nullptr);
      EXPECT_NEAR(w[i], exact, 1e-8 * exact) << "row " << i;
      ++compared;
    }
    p->dual->rho.count = 0;
    EXPECT_GT(compared, m / 2);
    // the entering column and tau came from one two-vector solve per iteration
    EXPECT_GT(f.pairs, 0);
  }
}

// Mode 3 (weights of whole rows of inv(B) [A I]): the column and tau solved together in place
// give the weights of the two separate solves.
TEST_F(DualPricing, WholeRowWeightsFromOneInPlacePairSolve) {
  for (const char *name : {"afiro", "sc50a"}) {
    SCOPED_TRACE(name);
    std::vector<double> weights[2];
    for (int pair = 0; pair < 2; ++pair) {
      densefactor f;
      f.pair_rows = pair == 1;
      lpproblem *p = netlib(name);
      ASSERT_NE(p, nullptr);
      prepare(p, 3);
      for (int k = 0; k < 20 && p->soln->status == 0; ++k) ASSERT_EQ(dual_iterate(env, p), 0);
      EXPECT_GT(p->soln->counters[SOLN_ITCOUNT], 5);
      weights[pair].assign(p->dual->normrec->norms, p->dual->normrec->norms + p->lp->rows);
      EXPECT_EQ(f.pairs > 0, pair == 1);
    }
    for (size_t i = 0; i < weights[0].size(); ++i)
      EXPECT_NEAR(weights[1][i], weights[0][i], 1e-9 * std::max(1.0, weights[0][i])) << i;
  }
}

// Sampling of the automatic pricing choice: models of 5000 rows and more with at most ten columns
// per row, every 23rd iteration under steepest edge (101st under devex).
TEST_F(DualPricing, SampledIterations) {
  for (int32_t rows : {6000, 4999}) {
    SCOPED_TRACE(rows);
    std::vector<std::vector<std::pair<int, double>>> cols(30000);
    for (int j = 0; j < 30000; ++j) cols[static_cast<size_t>(j)] = {{j % rows, 1.0}};
    lpproblem *p = model(cols, std::string(static_cast<size_t>(rows), 'L'));
    slack_basis(p);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(dual_state_prepare(env, p, 0), 0);
    p->dual->normrec->special = 0;
    std::vector<int64_t> sampled;
    for (int64_t it = 0; it <= 50; ++it) {
      p->soln->counters[SOLN_ITCOUNT] = it;
      if (dual_sample_iteration(p)) sampled.push_back(it);
    }
    if (rows == 6000)
      EXPECT_EQ(sampled, (std::vector<int64_t>{0, 23, 46}));
    else
      EXPECT_TRUE(sampled.empty());
  }
}

int stop_now(ZRVCENVptr, void *handle) {
  ++*static_cast<int *>(handle);
  return 1;
}

// A refused iteration is not repeated past a stop request: the repeat polls and returns.
TEST_F(DualPricing, RefusedIterationsPollTheStopRequest) {
  densefactor f;
  lpproblem *p = two_rows(*this);
  ASSERT_EQ(dual_iterate(env, p), 0);
  const int64_t its = p->soln->counters[SOLN_ITCOUNT];
  p->splx->leavetol = 1e30;
  int polls = 0;
  env->terminate_func = stop_now;
  env->terminate_handle = &polls;
  const uint64_t ticks = tick_count(tick_env_counter(env));
  EXPECT_EQ(dual_iterate(env, p), 0);
  env->terminate_func = nullptr;
  EXPECT_EQ(polls, 1);
  EXPECT_EQ(p->soln->counters[SOLN_ITCOUNT], its);
  EXPECT_EQ(p->soln->status, 0);
  EXPECT_GT(tick_count(tick_env_counter(env)), ticks);
}

}  // namespace
