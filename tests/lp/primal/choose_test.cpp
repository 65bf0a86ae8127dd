// Entering-column choice of the primal pricing records.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lp/lpfixture.h"
#include "lp/primal/primal.h"
#include "support/densefactor.h"

namespace {

using PrimalChoice = lpfix;

// A free column with key -2e-5 is taken by the devex, full and steepest-edge choices before the
// selector.
TEST_F(PrimalChoice, FreeColumnFirst) {
  auto select = [&](lpproblem *p, int kind) {
    return kind == 1   ? primal_devex_select(env, p, 1e-6, nullptr)
           : kind == 4 ? primal_fullprice_select(env, p, 1e-6, nullptr)
                       : primal_se_select(env, p, 1e-6, nullptr);
  };
  for (int kind : {1, 4, 2}) {
    SCOPED_TRACE(kind);
    lpproblem *p = model({{{0, 1}}, {{0, 1}}, {{0, 1}}}, "L", {}, {0, -1e20, 0}, {1e20, 1e20, 1e20});
    slack_basis(p, 1);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(primal_pass_setup(env, p, kind), 0);
    p->soln->dj[0] = -5.0;  // far better by the selector
    p->soln->dj[1] = -2e-5;
    p->soln->dj[2] = 1.0;
    p->soln->dj[3] = 1e37;
    EXPECT_EQ(select(p, kind), 1);
    // a free column below 1e-5 waits for the selector
    p->soln->dj[1] = -2e-6;
    if (kind == 1) primal_devex_mark_stale(p);
    if (kind == 2) primal_se_mark_stale(p);
    EXPECT_EQ(select(p, kind), 0);
    // ... and is taken when nothing the selector offers is below -t
    p->soln->dj[0] = 3.0;
    if (kind == 1) primal_devex_mark_stale(p);
    if (kind == 2) primal_se_mark_stale(p);
    if (kind == 4) primal_fullprice_mark_stale(p);
    EXPECT_EQ(select(p, kind), 1);
  }
}

// Steepest-edge keys r|r|/gamma: a large weight makes the larger reduced cost lose; an update of
// one key follows the new reduced cost; more than two thirds changed rebuilds all.
TEST_F(PrimalChoice, SteepestEdgeKeys) {
  lpproblem *p = model({{{0, 1}}, {{0, 1}}, {{0, 1}}}, "L");
  slack_basis(p, 1);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(primal_pass_setup(env, p, 2), 0);
  steepedgerec *se = p->primal->se;
  p->soln->dj[0] = -4.0;
  p->soln->dj[1] = -3.0;
  p->soln->dj[2] = 1.0;
  se->weights[0] = 100.0;
  EXPECT_EQ(primal_se_select(env, p, 1e-6, nullptr), 1);
  EXPECT_DOUBLE_EQ(se->selkeys[0], -0.16);
  EXPECT_EQ(se->selkeys[3], 1e37);  // the basic slack
  p->soln->dj[2] = -40.0;
  const int32_t one[1] = {2};
  primal_se_keys_update(env, p, 1, one, nullptr);
  EXPECT_DOUBLE_EQ(se->selkeys[2], -1600.0);
  EXPECT_EQ(primal_se_select(env, p, 1e-6, nullptr), 2);
  se->weights[1] = 1e-4;
  const int32_t three[3] = {0, 1, 2};
  p->soln->dj[2] = 0.0;
  primal_se_keys_update(env, p, 3, three, nullptr);
  EXPECT_DOUBLE_EQ(se->selkeys[1], -9e4);
  EXPECT_EQ(primal_se_select(env, p, 1e-6, nullptr), 1);
}

TEST_F(PrimalChoice, ManyChangedKeysRebuildAllRatios) {
  lpproblem *p = model({{{0, 1}}, {{0, 1}}, {{0, 1}}}, "L");
  slack_basis(p, 1);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(primal_pass_setup(env, p, 1), 0);
  devexrec *dv = p->primal->devex;
  dv->rebuild = 0;
  for (int j = 0; j < 4; ++j) dv->ratio[j] = 99.0;
  p->soln->dj[0] = -4.0;
  p->soln->dj[1] = -6.0;
  p->soln->dj[2] = 8.0;
  dv->refw[1] = 2.0;
  const int32_t one[1] = {0};
  tickcounter tc{};
  primal_devex_keys_update(env, p, 1, one, &tc);  // one of four: only that ratio
  EXPECT_EQ(dv->ratio[0], -4.0);
  EXPECT_EQ(dv->ratio[1], 99.0);
  EXPECT_EQ(tc.count.load(), 4u);
  const int32_t three[3] = {0, 1, 2};
  primal_devex_keys_update(env, p, 3, three, &tc);  // 2n < 3 x 3: every ratio
  EXPECT_EQ(dv->ratio[1], -3.0);
  EXPECT_EQ(dv->ratio[3], 1e37);  // the basic slack
}

// Partial pricing over sections: the best scored column, and a cycle without candidates lowers
// the target length by one, never below 2.
TEST_F(PrimalChoice, PartialPricingSectionsAndTarget) {
  std::vector<std::vector<std::pair<int, double>>> cols(30, {{0, 1.0}});
  std::vector<double> obj(30, 1.0);
  obj[7] = -3.0;
  obj[12] = -1.0;
  lpproblem *p = model(cols, "L", obj);
  slack_basis(p, 1);
  ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
  ASSERT_EQ(primal_pass_setup(env, p, 0), 0);
  partialpricerec *r = p->primal->partial;
  EXPECT_EQ(r->keep, 5);
  EXPECT_EQ(r->sections, 6);
  for (int32_t j = 0; j < 30; ++j) r->cost[j] = obj[j];
  p->soln->pi[0] = 0.0;
  p->primal->weights.mode = 3;
  EXPECT_EQ(primal_partial_select(env, p, 1e-6, nullptr), 7);
  EXPECT_EQ(r->bestkey, -3.0);
  // nothing attractive any more
  for (int32_t j = 0; j < 30; ++j) {
    r->cost[j] = 1.0;
    p->splx->marks[j] = 0;
  }
  r->length = 0;
  const int32_t target = r->target;
  EXPECT_EQ(primal_partial_select(env, p, 1e-6, nullptr), -1);
  EXPECT_EQ(r->target, target - 1);
  r->target = 2;
  EXPECT_EQ(primal_partial_select(env, p, 1e-6, nullptr), -1);
  EXPECT_EQ(r->target, 2);
}

// Partial pricing keeps the duals by updates after each pivot or bound flip; they must equal the
// duals solved afresh from the new basis and costs.
struct PartialDuals : lpfix {
  densefactor f;
  lpproblem *p = nullptr;
  std::vector<int32_t> slack;  // logical column of each row
  void SetUp() override {
    lpfix::SetUp();
    build();
  }
  // A fresh problem with a basis of two structural columns and its duals.
  void build() {
    p = model({{{0, 2.0}, {1, 1.0}, {2, -1.0}},
               {{0, 1.0}, {1, 3.0}},
               {{1, -1.0}, {2, 4.0}},
               {{0, 1.5}, {1, 0.5}, {2, 2.0}}},
              "LLL", {-3.0, -2.0, 1.5, -4.0});
    slack_basis(p, 1);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(primal_pass_setup(env, p, 0), 0);
    ASSERT_NE(p->primal->partial, nullptr);
    const lpdata *d = p->lp;
    slack.assign(3, -1);
    for (int32_t j = d->colswithranges; j < d->basecols; ++j) slack[d->slackrow[j - d->colswithranges]] = j;
    // basis: columns 0 and 1 at positions 0 and 1, the last row's logical at position 2
    place(0, 0, slack[0]);
    place(1, 1, slack[1]);
    refactor();
    for (int32_t i = 0; i < 3; ++i) p->soln->pi[i] = p->soln->cost[i];
    ASSERT_EQ(splx_factor_ops()->btran(env, p, p->soln->pi, nullptr), 0);
  }
  double cost_of(int32_t j) const { return j < p->lp->colswithranges ? p->lp->objsen * p->lp->obj[j] : 0.0; }
  // Column j enters at position r; the column there leaves to its lower bound.
  void place(int32_t r, int32_t j, int32_t out) {
    p->soln->head[r] = j;
    p->soln->cstat[j] = 1;
    p->soln->cstat[out] = 0;
    p->soln->cost[r] = cost_of(j);
  }
  void refactor() {
    double mk = 0.01;
    ASSERT_EQ(splx_factor_ops()->factor(env, p, &mk, 1, nullptr, 0), 0);
  }
  // Duals solved afresh from the current head and basic costs.
  std::vector<double> fresh_duals() {
    refactor();
    std::vector<double> y(p->soln->cost, p->soln->cost + 3);
    EXPECT_EQ(splx_factor_ops()->btran(env, p, y.data(), nullptr), 0);
    return y;
  }
  void expect_duals(const std::vector<double> &want) {
    for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(p->soln->pi[i], want[i], 1e-12 * (1 + std::fabs(want[i]))) << i;
    EXPECT_EQ(p->primal->pv.count, 0);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(p->primal->dy[i], 0.0);
  }
  // Entering column q at position r: the solved column and the dual step d_q / alpha_r less the
  // part a cost change delta at position s already moves.
  double step_for(int32_t q, int32_t r, int32_t s, double delta) {
    std::vector<double> a(3, 0.0);
    columnview col;
    splx_matrix_column(p, q, &col);
    double dq = cost_of(q);
    for (int32_t t = 0; t < col.length; ++t) {
      a[col.row[t]] = col.value[t];
      dq -= col.value[t] * p->soln->pi[col.row[t]];
    }
    EXPECT_EQ(splx_factor_ops()->ftran(env, p, a.data(), nullptr), 0);
    return (dq - (s >= 0 ? delta * a[s] : 0.0)) / a[r];
  }
};

// After a pivot the updated duals equal the fresh ones, whether the caller hands over the row of
// the basis inverse, the update solves for it, or it is folded into the pending cost changes.
TEST_F(PartialDuals, BasisChangeMatchesFreshDuals) {
  for (int how : {0, 1, 2}) {
    SCOPED_TRACE(how);
    build();
    const int32_t q = 3, r = 1, out = p->soln->head[r];
    const int32_t s = how == 2 ? 0 : -1;
    const double delta = 0.75;
    const double step = step_for(q, r, s, delta);
    packedvec rho{};
    ASSERT_EQ(splx_packedvec_alloc(env, &rho, 3), 0);
    if (how == 1) ASSERT_EQ(splx_factor_ops()->btran_unit(env, p, &rho, r, nullptr), 0);
    if (how == 2) splx_packedvec_push(&p->primal->pv, s, delta);  // a basic cost moves by delta
    const int unit = f.unit_btrans;
    p->primal->partial->stale = 0;
    tickcounter tc{};
    EXPECT_EQ(primal_partial_duals_update(env, p, q, r, out, step, how == 1 ? &rho : nullptr, &tc), 0);
    EXPECT_EQ(f.unit_btrans - unit, how == 0 ? 1 : 0);
    EXPECT_EQ(p->primal->partial->stale, 1);
    if (how == 1) EXPECT_EQ(tc.count.load(), 3u * static_cast<uint64_t>(rho.count));
    splx_packedvec_free(env, &rho);
    place(r, q, out);
    if (s >= 0) p->soln->cost[s] += delta;
    expect_duals(fresh_duals());
  }
}

// A bound flip moves no dual unless basic costs changed with it; without changes the flipped
// column loses its list mark and the list stays priced.
TEST_F(PartialDuals, BoundFlip) {
  const std::vector<double> before(p->soln->pi, p->soln->pi + 3);
  p->splx->marks[2] = 1;
  p->primal->partial->stale = 1;
  EXPECT_EQ(primal_partial_duals_update(env, p, 2, -1, -1, 0.0, nullptr, nullptr), 0);
  EXPECT_EQ(p->splx->marks[2], 0);
  EXPECT_EQ(p->primal->partial->stale, 0);
  expect_duals(before);
  // no entering column and nothing pending: nothing happens
  EXPECT_EQ(primal_partial_duals_update(env, p, -1, -1, -1, 0.0, nullptr, nullptr), 0);
  EXPECT_EQ(p->primal->partial->stale, 0);
  // the flip changed two basic costs (one position twice): one solve brings them in
  splx_packedvec_push(&p->primal->pv, 2, -1.0);
  splx_packedvec_push(&p->primal->pv, 0, 0.5);
  splx_packedvec_push(&p->primal->pv, 2, 0.25);
  const int solves = f.btrans;
  EXPECT_EQ(primal_partial_duals_update(env, p, 2, -1, -1, 0.0, nullptr, nullptr), 0);
  EXPECT_EQ(f.btrans - solves, 1);
  EXPECT_EQ(p->primal->partial->stale, 1);
  p->soln->cost[2] -= 0.75;
  p->soln->cost[0] += 0.5;
  expect_duals(fresh_duals());
}

}  // namespace
