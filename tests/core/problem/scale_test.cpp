// Scaling by powers of two: rounding, the well-scaled test, equilibration and geometric factors,
// the bound clamps and exact round trips.
#include <cmath>

#include "probfixture.h"

namespace {

using Scaling = ProblemFixture;

struct snapshot {
  std::vector<double> obj, rhs, lb, ub, val;
  explicit snapshot(const lpproblem *p) {
    const lpdata *d = p->lp;
    obj.assign(d->obj, d->obj + d->cols);
    lb.assign(d->lb, d->lb + d->cols);
    ub.assign(d->ub, d->ub + d->cols);
    rhs.assign(d->rhs, d->rhs + d->rows);
    for (int j = 0; j < d->cols; ++j)
      for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) val.push_back(d->matval[k]);
  }
  bool operator==(const snapshot &o) const {
    return obj == o.obj && rhs == o.rhs && lb == o.lb && ub == o.ub && val == o.val;
  }
};

bool pow2(double f) {
  int e = 0;
  return std::frexp(f, &e) == 0.5;
}

TEST_F(Scaling, FactorsRoundToPowersOfTwo) {
  struct {
    double in, out;
  } cases[] = {{3, 2}, {0.375, 0.5}, {0.75, 1}, {1.5, 1}, {100, 128}, {1.51, 2}, {0.74, 0.5}, {6, 4}, {1e300, std::ldexp(1.0, 249)},
               {1e80, std::ldexp(1.0, 249)}};
  for (auto c : cases) EXPECT_EQ(prob_scale_round_pow2(c.in), c.out) << c.in;
}

TEST_F(Scaling, WellScaledMatrixIsLeftAloneUntilTheScalingIsRemoved) {
  lpproblem *p = model(1, {1, 1}, {1, 1}, "LL", {0, 1}, {1, 1}, {0, 1}, {0.5, 4}, {0, 0}, {1, 1});
  prob_scale(env, p, 0);
  EXPECT_EQ(p->lp->scalestate, -2);
  EXPECT_FALSE(lpq_prob_is_scaled(p));
  prob_scale(env, p, 1);
  EXPECT_EQ(p->lp->scalestate, -2);
  ASSERT_EQ(prob_unscale(env, p), 0);
  EXPECT_EQ(p->lp->scalestate, -1);

  lpproblem *norows = model(1, {1}, {}, "", {0}, {0}, {}, {}, {0}, {1});
  prob_scale(env, norows, 0);
  EXPECT_EQ(norows->lp->scalestate, -1);
}

TEST_F(Scaling, EquilibrationUsesRowThenColumnMaxima) {
  lpproblem *p = model(1, {2, 3}, {10, 20}, "LG", {0, 2}, {2, 1}, {0, 1, 1}, {1, 100, 1}, {0, 0}, {8, 1e20});
  snapshot before(p);
  prob_scale(env, p, 0);
  const lpdata *d = p->lp;
  ASSERT_TRUE(lpq_prob_is_scaled(p));
  EXPECT_EQ(d->scalestate, 0);
  EXPECT_EQ(d->rowscale[0], 1);
  EXPECT_EQ(d->rowscale[1], 128);
  for (int j = 0; j < 2; ++j) EXPECT_TRUE(pow2(d->colscale[j]));
  EXPECT_EQ(d->matval[1], 100 / 128.0 / d->colscale[0]);
  EXPECT_EQ(d->rhs[1], 20 / 128.0);
  EXPECT_EQ(d->ub[1], 1e20);  // infinite bounds stay
  // Re-scaling with the same method changes nothing; unscaling gives the data back exactly.
  prob_scale(env, p, 0);
  EXPECT_EQ(d->rhs[1], 20 / 128.0);
  ASSERT_EQ(prob_unscale(env, p), 0);
  EXPECT_TRUE(snapshot(p) == before);
  EXPECT_EQ(d->scalestate, -1);
  EXPECT_EQ(d->rowscale, nullptr);
}

TEST_F(Scaling, NarrowBoundsRaiseTheColumnFactor) {
  // Column 0 would get 0.1; its range [0, 1e-9] lifts it to 2.1e-10 / 1e-9, rounded to 0.25.
  lpproblem *p = model(1, {1, 1}, {1, 1}, "LL", {0, 1}, {1, 2}, {0, 0, 1}, {0.1, 1, 20}, {0, 0}, {1e-9, 1});
  prob_scale(env, p, 0);
  EXPECT_EQ(p->lp->colscale[0], 0.25);
  EXPECT_EQ(p->lp->rowscale[1], 16);
  // Method -1 removes the scaling and its factors.
  prob_scale(env, p, -1);
  EXPECT_FALSE(lpq_prob_is_scaled(p));
  EXPECT_EQ(p->lp->scalestate, -1);
  EXPECT_EQ(p->lp->colscale, nullptr);
}

TEST_F(Scaling, GeometricScalingEndsAndRoundTripsExactly) {
  lpproblem *one = model(1, {1}, {1, 1}, "LL", {0}, {2}, {0, 1}, {100, 105}, {0}, {1});
  prob_scale(env, one, 1);
  EXPECT_EQ(one->lp->scalestate, 1);
  EXPECT_TRUE(lpq_prob_is_scaled(one));

  // A badly scaled dense block with awkward values.
  const int n = 12, m = 9;
  std::vector<double> obj(n), lb(n, -3), ub(n, 7.25), rhs(m), val;
  std::vector<int64_t> beg(n);
  std::vector<int32_t> cnt(n, m), ind;
  for (int j = 0; j < n; ++j) {
    obj[j] = 0.1 * (j + 1);
    beg[j] = int64_t(j) * m;
    for (int i = 0; i < m; ++i) {
      ind.push_back(i);
      val.push_back(std::pow(10.0, (i * 7 + j * 3) % 13 - 6) * (1 + 0.37 * i));
    }
  }
  for (int i = 0; i < m; ++i) rhs[i] = 1.0 / (i + 3);
  lpproblem *p = model(1, obj, rhs, "LLLLLGGGG", beg, cnt, ind, val, lb, ub);
  snapshot before(p);
  prob_scale(env, p, 1);
  ASSERT_TRUE(lpq_prob_is_scaled(p));
  for (int i = 0; i < m; ++i) EXPECT_TRUE(pow2(p->lp->rowscale[i]));
  ASSERT_EQ(prob_unscale(env, p), 0);
  EXPECT_TRUE(snapshot(p) == before);
}

TEST_F(Scaling, StartValuesFollowTheFactors) {
  lpproblem *p = model(1, {1, 1}, {1, 1}, "LL", {0, 2}, {2, 1}, {0, 1, 1}, {1, 300, 0.001}, {0, 0}, {1, 1});
  ASSERT_EQ(prob_start_create(env, p), 0);
  startrec *s = p->start;
  s->x = static_cast<double *>(mem_env_calloc(env, 2, sizeof(double)));
  s->slack = static_cast<double *>(mem_env_calloc(env, 2, sizeof(double)));
  s->x[0] = 0.3;
  s->slack[1] = 0.7;
  prob_scale(env, p, 0);
  ASSERT_TRUE(lpq_prob_is_scaled(p));
  EXPECT_EQ(s->x[0], 0.3 * p->lp->colscale[0]);
  EXPECT_EQ(s->slack[1], 0.7 / p->lp->rowscale[1]);
  ASSERT_EQ(prob_unscale(env, p), 0);
  EXPECT_EQ(s->x[0], 0.3);
  EXPECT_EQ(s->slack[1], 0.7);
}

TEST_F(Scaling, AdditionsToAScaledProblemUnscaleToTheGivenValues) {
  lpproblem *p = model(1, {1, 1}, {1, 1}, "LL", {0, 2}, {2, 1}, {0, 1, 1}, {1, 300, 0.001}, {0, 0}, {1, 1});
  prob_scale(env, p, 0);
  ASSERT_TRUE(lpq_prob_is_scaled(p));
  std::vector<int64_t> beg{0};
  std::vector<int32_t> cols{0, 1};
  std::vector<double> vals{0.3, 7.7};
  double rhs = 2.5;
  ASSERT_EQ(prob_addrows(env, p, 0, 1, 2, &rhs, "G", beg.data(), cols.data(), vals.data(), nullptr, nullptr), 0);
  std::vector<int32_t> rows{0, 2};
  std::vector<double> cvals{0.9, 1.1};
  double obj = 3, ub = 4;
  ASSERT_EQ(prob_addcols(env, p, 1, 2, &obj, beg.data(), rows.data(), cvals.data(), nullptr, &ub, nullptr), 0);
  ASSERT_EQ(prob_refresh(env, p), 0);
  ASSERT_EQ(prob_unscale(env, p), 0);
  EXPECT_EQ(column(p, 0).back(), (std::pair<int, double>{2, 0.3}));
  EXPECT_EQ(column(p, 1).back(), (std::pair<int, double>{2, 7.7}));
  EXPECT_EQ(column(p, 2), (std::vector<std::pair<int, double>>{{0, 0.9}, {2, 1.1}}));
  EXPECT_EQ(p->lp->rhs[2], 2.5);
  EXPECT_EQ(p->lp->obj[2], 3);
  EXPECT_EQ(p->lp->ub[2], 4);
}

}  // namespace
