// Farkas certificate and ray on small infeasible and unbounded results set up by hand; the proof
// is recomputed from the user's data, on scaled and unscaled copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/env/status.h"
#include "core/problem/scaling.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/factor/factor.h"
#include "lp/lpfixture.h"
#include "support/capture.h"

namespace {

struct Farkas : lpfix {
  // 2x + 8y >= 10 and 4x + 16y <= 4 over x, y >= 0: infeasible.
  lpproblem *infeasible(bool scaled) {
    lpproblem *p = model({{{0, 2}, {1, 4}}, {{0, 8}, {1, 16}}}, "GL", {1, 1}, {}, {}, {10, 4});
    prob_scale(env, p, scaled ? 0 : -1);
    EXPECT_EQ(lpq_prob_is_scaled(p), scaled ? 1 : 0);
    EXPECT_EQ(prob_simplex_work_init(env, p, p->lp->basecols + p->lp->rows, 0.01), 0);
    EXPECT_EQ(factor_create(env, p), 0);
    slack_basis(p);
    return p;
  }
  // Basis head set, factored, basic values solved; the result marked infeasible by the dual.
  void conclude(lpproblem *p, std::vector<int32_t> head, int32_t deciding) {
    solnrec *s = p->soln;
    for (int32_t j = 0; j < p->lp->curcols; ++j) s->cstat[j] = 0;
    for (size_t i = 0; i < head.size(); ++i) {
      s->head[i] = head[i];
      s->cstat[head[i]] = 1;
    }
    double mk = 0.01;
    ASSERT_EQ(splx_factor_ops()->factor(env, p, &mk, 0, nullptr, 1e-8), 0);
    for (int32_t i = 0; i < p->lp->rows; ++i) s->value[i] = p->lp->rhs[i];
    ASSERT_EQ(splx_factor_ops()->ftran(env, p, s->value, tick_env_counter(env)), 0);
    s->present = 1;
    s->lastleaving = deciding;
    p->solstat = ZRV_STATUS_INFEASIBLE;
  }
};

TEST_F(Farkas, CertificateProvesInfeasibilityScaledOrNot) {
  // unscaled data for the test's own recomputation
  const double a[2][2] = {{2, 8}, {4, 16}}, b[2] = {10, 4};
  for (bool scaled : {false, true}) {
    SCOPED_TRACE(scaled);
    lpproblem *p = infeasible(scaled);
    const int32_t s1 = p->lp->colswithranges + 1;  // logical of the 'L' row
    conclude(p, {0, s1}, s1);
    const std::vector<double> matval(p->lp->matval, p->lp->matval + 4), rhs(p->lp->rhs, p->lp->rhs + 2);
    double y[2], proof = 0;
    for (int call = 0; call < 3; ++call) {
      ASSERT_EQ(dual_farkas(env, p, y, &proof), 0);
      EXPECT_LE(y[1], 0.0);  // 'L' row
      EXPECT_GE(y[0], 0.0);  // 'G' row
      double want = y[0] * b[0] + y[1] * b[1];
      for (int j = 0; j < 2; ++j) {
        const double sj = y[0] * a[0][j] + y[1] * a[1][j];
        EXPECT_LE(sj, 1e-12);  // lower bounds 0: no term
      }
      EXPECT_NEAR(proof, want, 1e-12);
      EXPECT_GT(proof, 0.0);
    }
    // the model is exactly as stored before the calls
    EXPECT_EQ(0, std::memcmp(matval.data(), p->lp->matval, 4 * sizeof(double)));
    EXPECT_EQ(0, std::memcmp(rhs.data(), p->lp->rhs, 2 * sizeof(double)));
    // a null y uses a scratch array; a null proof is not computed
    double again = 0;
    ASSERT_EQ(dual_farkas(env, p, nullptr, &again), 0);
    EXPECT_EQ(again, proof);
    ASSERT_EQ(dual_farkas(env, p, y, nullptr), 0);
  }
}

TEST_F(Farkas, RefusalsAndTheScalingWarning) {
  lpproblem *p = infeasible(false);
  const int32_t s0 = p->lp->colswithranges, s1 = s0 + 1;
  conclude(p, {s0, s1}, s0);
  double y[2], proof = 0;
  // the 'G' row's logical at -10: y = (1, 0) leaves 2x + 8y unbounded above, warned once
  chancapture warn(env, CHAN_WARNING);
  ASSERT_EQ(dual_farkas(env, p, y, &proof), 0);
  EXPECT_EQ(warn.take(), "Warning in Dual Farkas: possible scaling problem\n");
  EXPECT_EQ(y[0], 1.0);
  EXPECT_EQ(y[1], 0.0);
  EXPECT_EQ(proof, 10.0);
  // after the primal simplex, with another status, or a deciding variable out of the basis
  p->soln->method = 1;
  EXPECT_EQ(dual_farkas(env, p, y, &proof), ZRVERR_NOT_DUAL_UNBOUNDED);
  p->soln->method = 2;
  p->solstat = ZRV_STATUS_OPTIMAL;
  EXPECT_EQ(dual_farkas(env, p, y, &proof), ZRVERR_NOT_DUAL_UNBOUNDED);
  p->solstat = ZRV_STATUS_INFEASIBLE;
  p->soln->lastleaving = 0;
  EXPECT_EQ(dual_farkas(env, p, y, &proof), ZRVERR_NOT_DUAL_UNBOUNDED);
  // no factorization
  p->soln->lastleaving = s0;
  factor_discard_any(env, p);
  EXPECT_EQ(dual_farkas(env, p, y, &proof), ZRVERR_NO_FACTOR);
  // a ray needs an unbounded status
  double z[2];
  EXPECT_EQ(dual_getray(env, p, z), ZRVERR_NOT_UNBOUNDED);
}

TEST_F(Farkas, DualRayFromPhaseOneValuesUnscaledPerColumn) {
  for (bool scaled : {false, true}) {
    lpproblem *p = infeasible(scaled);
    ASSERT_EQ(dual_state_init(env, p), 0);
    const int32_t s0 = p->lp->colswithranges;
    conclude(p, {0, s0 + 1}, s0);
    p->solstat = ZRV_STATUS_UNBOUNDED;
    p->dual->p1value[1] = -1.0;
    double z[2];
    ASSERT_EQ(dual_getray(env, p, z), 0);
    const double c0 = scaled ? p->lp->colscale_inuse[0] : 1.0, c1 = scaled ? p->lp->colscale_inuse[1] : 1.0;
    EXPECT_EQ(z[0], p->soln->value[0] / c0);
    EXPECT_EQ(z[1], -1.0 / c1);
  }
}

}  // namespace
