// Candidate rounds: a candidate whose ratio test refuses its pivot is rejected and forced at the
// round's end with the Markowitz threshold raised once; entering directions and ranges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/chan.h"
#include "lp/primal/primalfixture.h"
#include "support/capture.h"

namespace {

struct PrimalRounds : primalfix {};

// min -x with 1e-10 x <= 1e-6 binding first (pivot 1e-10, refused) and x <= 1e6.
TEST_F(PrimalRounds, RefusedPivotIsRejectedThenForcedWithOneMarkowitzRaise) {
  lpproblem *p = model({{{0, 1e-10}, {1, 1}}}, "LL", {-1}, {}, {}, {1e-6, 1e6});
  env->gen->Simplex_Display = 1;
  chancapture warnings(env, CHAN_WARNING);
  start(p, 1);
  const double before = p->splx->markowitz;
  ASSERT_LT(before, 0.1);
  int32_t q = -1;
  ASSERT_EQ(primal_pass_start(env, p, &q), 0);
  ASSERT_EQ(q, 0);
  // the round rejects column 0, finds no other candidate and forces it
  EXPECT_EQ(primal_iterate_pass(env, p, q), 0);
  EXPECT_EQ(p->soln->cstat[0], 1);
  EXPECT_EQ(p->splx->marks[0], 0);
  EXPECT_EQ(p->primal->rejected, 0);
  EXPECT_DOUBLE_EQ(p->splx->markowitz, 0.1);
  ASSERT_EQ(run(p), 0);
  EXPECT_EQ(p->soln->status, 1);
  EXPECT_NEAR(objective(p), -1e4, 1e-6);
  // the round raises the threshold once; the forced pivot leaves a singular basis whose repair
  // (the factor's own messages) the run survives
  const std::string text = warnings.text();
  const std::string raised = "Markowitz threshold set to 0.1\n";
  ASSERT_EQ(text.rfind(raised, 0), 0u) << text;
  EXPECT_EQ(text.find(raised, 1), std::string::npos) << text;
}

TEST_F(PrimalRounds, DirectionsAndRanges) {
  // columns: boxed [1, 4], free, [0, inf)
  lpproblem *p = model({{{0, 1}}, {{0, 1}}, {{0, 1}}}, "L", {1, 1, 1}, {1, -1e20, 0}, {4, 1e20, 1e20}, {10});
  start(p, 1);
  solnrec *s = p->soln;
  struct tcase {
    int32_t j, status;
    double dj;
    char dir;
    double value, range;
  } cases[] = {
      {0, 0, -1.0, 'I', -1.0, 3.0},   // at lower: up to the upper bound
      {0, 2, -2.0, 'D', -2.0, 3.0},   // at upper: down to the lower bound
      {1, 3, 0.5, 'D', -0.5, 1e75},   // free with a positive reduced cost goes down
      {1, 3, -0.5, 'I', -0.5, 1e75},  // and with a negative one up
      {2, 0, -1.0, 'I', -1.0, 1e75},  // no upper bound
  };
  for (const tcase &c : cases) {
    s->cstat[c.j] = c.status;
    char dir = 0;
    double v = c.dj, range = 0;
    EXPECT_EQ(primal_entering_direction(p, c.j, &dir, &v), c.status);
    EXPECT_EQ(dir, c.dir) << c.j;
    EXPECT_DOUBLE_EQ(v, c.value) << c.j;
    primal_entering_range(p, c.j, dir, &range);
    EXPECT_DOUBLE_EQ(range, c.range) << c.j;
  }
  // a superbasic free column at 2 on [1, 4] listed with its value
  s->cstat[0] = 3;
  ASSERT_EQ(splx_indexlist_set(env, &s->list1, 0, 2.0), 0);
  double range = 0;
  primal_entering_range(p, 0, 'I', &range);
  EXPECT_DOUBLE_EQ(range, 2.0);
  primal_entering_range(p, 0, 'D', &range);
  EXPECT_DOUBLE_EQ(range, 1.0);
}

// The final reduced costs place a fixed column at the bound its reduced cost asks for.
TEST_F(PrimalRounds, FinalReducedCostsPlaceFixedColumns) {
  // min -3x - 2y with x fixed at 1, x + y <= 5: x at its lower bound prices out at -1
  lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "L", {-3, -2}, {1, 0}, {1, 1e20}, {5});
  start(p, 1);
  ASSERT_EQ(run(p), 0);
  ASSERT_EQ(p->soln->status, 1);
  // the run moved x to its other (equal) bound; a driver that took it out of the run leaves it
  // at its lower bound
  if (p->soln->cstat[0] == 2) {
    p->soln->cstat[0] = 0;
    primal_rowwise_flip_column(p, 0, nullptr);
  }
  std::vector<double> dj(static_cast<size_t>(p->lp->basecols));
  primal_compute_reduced_costs(p, dj.data(), 0, nullptr);
  EXPECT_EQ(p->soln->cstat[0], 2);
  EXPECT_DOUBLE_EQ(dj[0], 1.0);  // -3 - (-2) = -1, negated at the upper bound
  EXPECT_DOUBLE_EQ(dj[1], 0.0);
  EXPECT_NEAR(objective(p), -11.0, 1e-12);
}

}  // namespace
