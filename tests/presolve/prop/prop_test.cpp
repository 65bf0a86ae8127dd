// Bound propagation over rows and special ordered sets, and the one-shot basic presolve.
#include <cfenv>
#include <cmath>

#include "mip/support/mipsup.h"
#include "presolve/presolve/presolve_fixture.h"
#include "presolve/prop/prop.h"

namespace {

using propfix = presolvefix;

struct propcase {
  const char *what;
  std::vector<std::vector<std::pair<int, double>>> cols;
  std::string senses;
  std::vector<double> lb, ub, rhs;
  std::vector<double> wantlb, wantub;
  std::vector<int> marks;
};

TEST_F(propfix, RowsImplyBounds) {
  const propcase cases[] = {
      {"x + y <= 4 on [0,10]^2", {{{0, 1}}, {{0, 1}}}, "L", {0, 0}, {10, 10}, {4}, {0, 0}, {4, 4}, {0}},
      {"x - y >= 1, x in [0,5]", {{{0, 1}}, {{0, -1}}}, "G", {0, 0}, {5, 1e20}, {1}, {1, 0}, {5, 4}, {0}},
      {"x + y <= 3, x free below, y in [1,2]", {{{0, 1}}, {{0, 1}}}, "L", {-1e20, 1}, {5, 2}, {3}, {-1e20, 1},
       {2, 2}, {0}},
      {"x + y <= 10 on [0,2]^2 redundant", {{{0, 1}}, {{0, 1}}}, "L", {0, 0}, {2, 2}, {10}, {0, 0}, {2, 2}, {1}},
      {"1e-11 x + y <= 1 on [0,10]^2", {{{0, 1e-11}}, {{0, 1}}}, "L", {0, 0}, {10, 10}, {1}, {0, 0}, {10, 1}, {0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    lpproblem *p = model(c.cols, c.senses, std::vector<double>(c.lb.size(), 1), c.lb, c.ub, c.rhs);
    std::vector<double> lo(c.lb.size()), up(c.lb.size());
    std::vector<int32_t> marks(c.rhs.size(), -1);
    ASSERT_EQ(prop_basic_presolve(env, p, lo.data(), up.data(), marks.data()), 0);
    for (size_t j = 0; j < lo.size(); ++j) {
      EXPECT_DOUBLE_EQ(lo[j], c.wantlb[j]) << j;
      EXPECT_DOUBLE_EQ(up[j], c.wantub[j]) << j;
    }
    EXPECT_EQ(std::vector<int>(marks.begin(), marks.end()), c.marks);
  }
}

TEST_F(propfix, BoundsRoundTowardsTheSafeSideAndTheCallersModeStays) {
  // 3x <= 1: the upper bound is not below one third.
  lpproblem *p = model({{{0, 3}}}, "L", {1}, {0}, {10}, {1});
  double lo = 0, up = 0;
  std::fesetround(FE_UPWARD);
  const int st = prop_basic_presolve(env, p, &lo, &up, nullptr);
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(mode, FE_UPWARD);
  EXPECT_GE(static_cast<long double>(up) * 3, 1.0L);
  EXPECT_LT(up, 1.0 / 3 + 1e-15);
  // With margins instead of a forced direction the quotient is rounded once, to nearest.
  ASSERT_EQ(param_set_int(env, PARAM_h1155, 0), 0);
  ASSERT_EQ(prop_basic_presolve(env, p, &lo, &up, nullptr), 0);
  EXPECT_EQ(up, 1.0 / 3);
}

TEST_F(propfix, EngineOffersAndInfeasibility) {
  lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "L", {1, 1}, {0, 0}, {1, 5}, {100}, {}, "CI");
  propengine *e = nullptr;
  ASSERT_EQ(prop_engine_make(env, p, &e), 0);
  tickcounter *tc = tick_env_counter(env);
  ASSERT_EQ(prop_propagate(e, tc), 0);
  // An improvement of 5e-7 is dropped; one within 1e-10 of the upper bound snaps onto it.
  prop_tighten_lower(e, 0, 5e-7);
  EXPECT_EQ(e->lo[0], 0);
  EXPECT_EQ(e->colq.count, 0);
  prop_tighten_lower(e, 0, 1 + 5e-11);
  EXPECT_EQ(e->lo[0], 1);
  // Integer column: 2.0000001 stays (within the tolerance above 2), 2.3 becomes 3.
  prop_tighten_lower(e, 1, 2.0000001);
  EXPECT_EQ(e->lo[1], 2.0000001);
  prop_tighten_lower(e, 1, 2.3);
  EXPECT_EQ(e->lo[1], 3);
  EXPECT_EQ(prop_propagate(e, tc), 0);
  prop_engine_free(env, &e);
  EXPECT_EQ(e, nullptr);

  // Crossing bounds: 1117 from the initial pass when the crossing passes the tolerance.
  lpproblem *q = model({{{0, 1}}}, "L", {1}, {5}, {4.99999}, {100});
  double lo = 0, up = 0;
  EXPECT_EQ(prop_basic_presolve(env, q, &lo, &up, nullptr), ZRVERR_PRESOLVE_INFEASIBLE);
  lpproblem *q2 = model({{{0, 1}}}, "L", {1}, {5}, {4.9999999}, {100});
  EXPECT_EQ(prop_basic_presolve(env, q2, &lo, &up, nullptr), 0);
}

TEST_F(propfix, InfeasibleBoundsBeyondTheIntRangeAreReportedAtItsEdge) {
  lpproblem *p = model({{{0, 1}}}, "G", {1}, {0}, {1}, {5e9});
  double lo = 0, up = 0;
  EXPECT_EQ(prop_basic_presolve(env, p, &lo, &up, nullptr), ZRVERR_PRESOLVE_INFEASIBLE);
  EXPECT_EQ(lo, 2100000000.0);
  EXPECT_EQ(up, 2099999999.0 - 1e-6);
}

TEST_F(propfix, SpecialOrderedSetsFixTheOtherMembers) {
  // SOS1 {x, y, z} with y >= 0.5 (row y >= 0.5); SOS2 {a, b, c, d} with b >= 0.5.
  lpproblem *p = model({{{0, 1}}, {{0, 1}, {1, 1}}, {{0, 1}}, {{2, 1}}, {{2, 1}, {3, 1}}, {{2, 1}}, {{2, 1}}},
                       "LGLG", {1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1}, {10, 0.5, 10, 0.5},
                       {"x", "y", "z", "a", "b", "c", "d"});
  const char types[2] = {'1', '2'};
  const int64_t begin[2] = {0, 3};
  const int32_t members[7] = {0, 1, 2, 3, 4, 5, 6};
  const double weights[7] = {1, 2, 3, 1, 2, 3, 4};
  ASSERT_EQ(mipsup_addsos(env, p, 2, 7, types, begin, members, weights, nullptr), 0);
  std::vector<double> lo(7), up(7);
  ASSERT_EQ(prop_basic_presolve(env, p, lo.data(), up.data(), nullptr), 0);
  EXPECT_EQ(up, (std::vector<double>{0, 1, 0, 1, 1, 1, 0}));
  EXPECT_EQ(lo[1], 0.5);
}

}  // namespace

namespace {

using quadfix = presolvefix;

struct quadcase {
  const char *what;
  int directed;
  char sense;
  std::vector<int32_t> qrow, qcol;
  std::vector<double> qval;
  double rhs;
  std::vector<double> lb, ub;
  std::vector<double> wantlb, wantub;
  int status;
};

// One quadratic inequality over two columns x, y (no rows).
TEST_F(quadfix, QuadraticInequalityBounds) {
  const double r = 2 * (1 + 3e-14);
  const quadcase cases[] = {
      {"x^2 + y^2 <= 4 free, directed", 1, 'L', {0, 1}, {0, 1}, {1, 1}, 4, {-1e20, -1e20}, {1e20, 1e20},
       {-r, -r}, {r, r}, 0},
      {"x^2 + y^2 <= 4 free, margins", 0, 'L', {0, 1}, {0, 1}, {1, 1}, 4, {-1e20, -1e20}, {1e20, 1e20},
       {-2, -2}, {2, 2}, 0},
      {"-x^2 - y^2 >= -4", 0, 'G', {0, 1}, {0, 1}, {-1, -1}, -4, {-1e20, -1e20}, {1e20, 1e20}, {-2, -2}, {2, 2},
       0},
      {"x y <= 1 on [1, inf)", 1, 'L', {0}, {1}, {1}, 1, {1, 1}, {1e20, 1e20}, {1, 1}, {1, 1}, 0},
      {"x^2 - y^2 <= 1 derives nothing", 1, 'L', {0, 1}, {0, 1}, {1, -1}, 1, {-1e20, -1e20}, {1e20, 1e20},
       {-1e20, -1e20}, {1e20, 1e20}, 0},
      {"x^2 <= -1 is empty", 1, 'L', {0}, {0}, {1}, -1, {-1e20, -1e20}, {1e20, 1e20}, {}, {},
       ZRVERR_PRESOLVE_INFEASIBLE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(param_set_int(env, PARAM_h1155, c.directed), 0);
    lpproblem *p = model({{}, {}}, "", {0, 0}, c.lb, c.ub, {});
    propengine *e = nullptr;
    ASSERT_EQ(prop_engine_make(env, p, &e), 0);
    ASSERT_EQ(prop_scratch_arrays(env, e), 0);
    tickcounter *tc = tick_env_counter(env);
    ASSERT_EQ(prop_propagate(e, tc), 0);
    const int32_t cols[2] = {0, 1};
    prop_quad_ineq(e, 2, cols, c.sense, 0, nullptr, c.rhs, nullptr, static_cast<int32_t>(c.qval.size()),
                   c.qrow.data(), c.qcol.data(), c.qval.data(), e->lo, e->up, tc);
    const int st = prop_propagate(e, tc);
    EXPECT_EQ(st, c.status);
    if (c.status == 0) {
      for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(e->lo[j], c.wantlb[j]) << j;
        EXPECT_EQ(e->up[j], c.wantub[j]) << j;
      }
    }
    for (int j = 0; j < 2; ++j) EXPECT_EQ(e->sq[j] + e->sb[j] + e->sd[j] + e->scp[j] + e->scm[j] + e->sa[j], 0);
    prop_engine_free(env, &e);
  }
}

// V / (b + c+) with V <= 0 is an upper bound: rounded up like the others, so a feasible value is
// never cut off. x + x y <= -0.1 with y in [0.2, 0.3] and x <= 0: x <= -0.1 / 1.3 rounded up.
TEST_F(quadfix, UpperBoundQuotientRoundsUp) {
  lpproblem *p = model({{}, {}}, "", {0, 0}, {-10, 0.2}, {0, 0.3}, {});
  propengine *e = nullptr;
  ASSERT_EQ(prop_engine_make(env, p, &e), 0);
  ASSERT_EQ(prop_scratch_arrays(env, e), 0);
  tickcounter *tc = tick_env_counter(env);
  ASSERT_EQ(prop_propagate(e, tc), 0);
  const int32_t cols[2] = {0, 1}, lin[1] = {0}, qr[1] = {0}, qc[1] = {1};
  const double lv[1] = {1}, qv[1] = {1};
  prop_quad_ineq(e, 2, cols, 'L', 1, lin, -0.1, lv, 1, qr, qc, qv, e->lo, e->up, tc);
  ASSERT_EQ(prop_propagate(e, tc), 0);
  volatile double v = -0.1, one = 1.0, c = 0.3;
  std::fesetround(FE_UPWARD);
  const double den_up = one + c;
  const double q_up = v / den_up;
  std::fesetround(FE_DOWNWARD);
  const double q_down = v / (one + c);
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(e->up[0], q_up);
  EXPECT_GT(e->up[0], q_down);
  prop_engine_free(env, &e);
}

}  // namespace

namespace {

using engine2fix = presolvefix;

// Removing a row and propagating again starts from the reset bounds; enabling it again uses it.
TEST_F(engine2fix, RemovedRowsAndResetBounds) {
  lpproblem *p = model({{{0, 1}}, {{0, 1}}}, "L", {1, 1}, {0, 0}, {10, 10}, {4});
  propengine *e = nullptr;
  ASSERT_EQ(prop_engine_make(env, p, &e), 0);
  tickcounter *tc = tick_env_counter(env);
  ASSERT_EQ(prop_propagate(e, tc), 0);
  EXPECT_EQ(e->up[0], 4);
  const int64_t row = 0;
  prop_remove_cons(e, 1, &row, tc);
  ASSERT_EQ(prop_propagate(e, tc), 0);
  EXPECT_EQ(e->up[0], 10);
  prop_enable_cons(e, 1, &row, tc);
  const int32_t col = 1;
  const double lo = 3;
  prop_set_reset_lower(e, 1, &col, &lo, tc);
  ASSERT_EQ(prop_propagate(e, tc), 0);
  EXPECT_EQ(e->up[0], 1);
  EXPECT_EQ(e->lo[1], 3);
  prop_engine_free(env, &e);
}

}  // namespace
