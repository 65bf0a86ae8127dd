// Crush caches and the crush of forms through the records that express removed columns: values
// and forms carried into the presolved problem agree with the original ones, the caches are built
// once, and a thread without a work slot is refused.
#include <gtest/gtest.h>

#include <vector>

#include "presolve/postsolve/postsolve.h"
#include "presolve/presolve/presolve_fixture.h"

namespace {

constexpr int64_t ONLY_AGGREGATOR = 0x3ffff & ~0x4000;

struct cachefix : presolvefix {
  // x + y = 5 (x goes, x = 5 - y), x + z <= 8, y + z >= 1 on [0, 10]^3: the aggregator alone.
  lpproblem *substituted() {
    EXPECT_EQ(param_set_int(env, PARAM_h1043, 0), 0);
    EXPECT_EQ(param_set_long(env, PARAM_h1145, ONLY_AGGREGATOR), 0);
    lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 1}, {2, 1}}, {{1, 1}, {2, 1}}}, "ELG", {1, 1, 1}, {0, 0, 0},
                         {10, 10, 10}, {5, 8, 1});
    EXPECT_EQ(presolve_lp_driver(env, p, 2), 0);
    return p;
  }
  struct form {
    int len;
    double offset;
    std::vector<int> ind;
    std::vector<double> val;
  };
  form crush(lpproblem *p, std::vector<int> ind, std::vector<double> val, int *status) {
    form f{-1, -1, std::vector<int>(8, -1), std::vector<double>(8, 0)};
    *status = postsolve_crushform(env, p, static_cast<int>(ind.size()), ind.data(), val.data(), &f.len, &f.offset,
                                  f.ind.data(), f.val.data());
    if (f.len >= 0) {
      f.ind.resize(static_cast<size_t>(f.len));
      f.val.resize(static_cast<size_t>(f.len));
    }
    return f;
  }
};

TEST_F(cachefix, FormsThroughSubstitutedColumns) {
  lpproblem *p = substituted();
  ASSERT_NE(presolve_reduced_problem(p), nullptr);
  const presolverec *pr = p->presolve;
  ASSERT_EQ(pr->colstat[0], CSTAT_SINGLETON);
  const int y = pr->colstat[1], z = pr->colstat[2];
  struct row {
    const char *what;
    std::vector<int> ind;
    std::vector<double> val;
    double offset;
    std::vector<int> pind;
    std::vector<double> pval;
  } rows[] = {
      {"2x + z: x = 5 - y", {0, 2}, {2, 1}, 10, {z, y}, {1, -2}},
      {"x + y cancels to the constant", {0, 1}, {1, 1}, 5, {}, {}},
      {"a repeated index keeps its last coefficient", {2, 2}, {3, 1}, 0, {z}, {1}},
      {"a coefficient of 1e-13 is ignored", {0, 1}, {1e-13, 4}, 0, {y}, {4}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    int st = -1;
    const form f = crush(p, r.ind, r.val, &st);
    ASSERT_EQ(st, 0);
    EXPECT_DOUBLE_EQ(f.offset, r.offset);
    EXPECT_EQ(f.ind, r.pind);
    EXPECT_EQ(f.val, r.pval);
  }
  // The map: x to substitute, y and z kept; nothing fixed; an index at the column count is refused.
  ASSERT_NE(pr->crushmap, nullptr);
  EXPECT_EQ(pr->crushmap[0], CSTAT_SINGLETON);
  EXPECT_EQ(pr->crushmap[1], y);
  ASSERT_NE(pr->fixedvals, nullptr);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(pr->fixedvals[j], 1e75);
  int st = 0;
  crush(p, {3}, {1}, &st);
  EXPECT_EQ(st, -ZRVERR_COL_INDEX_RANGE);
  // The work vector is clean after every crush, failed ones included.
  for (int j = 0; j < pr->cols; ++j) EXPECT_EQ(pr->slotwork[0][j], 0) << j;
}

TEST_F(cachefix, ThreadSlotsAreBuiltOnce) {
  lpproblem *p = substituted();
  presolverec *pr = p->presolve;
  ASSERT_EQ(postsolve_prepare_threads(env, p, 2), 0);
  EXPECT_EQ(pr->nslots, 2);
  const int32_t *map = pr->crushmap;
  const double *w1 = pr->slotwork[1];
  ASSERT_EQ(postsolve_prepare_threads(env, p, 2), 0);
  EXPECT_EQ(pr->crushmap, map);
  EXPECT_EQ(pr->slotwork[1], w1);
  ASSERT_EQ(postsolve_prepare_threads(env, p, 3), 0);
  EXPECT_EQ(pr->nslots, 3);
  EXPECT_EQ(pr->slotwork[1], w1);
  // A thread number beyond the slots is refused, never served from another slot.
  const int saved = env->thread_number;
  env->thread_number = 3;
  int st = 0;
  crush(p, {2}, {1}, &st);
  EXPECT_EQ(st, ZRVERR_THREAD_LIMIT);
  env->thread_number = 2;
  crush(p, {2}, {1}, &st);
  EXPECT_EQ(st, 0);
  env->thread_number = saved;
}

// A column substituted through an inequality row stays as the row's scaled slack: crushing the
// values and the forms and uncrushing them again agree with the original ones.
TEST_F(cachefix, InequalitySubstitutionRoundTrips) {
  ASSERT_EQ(param_set_int(env, PARAM_h1043, 0), 0);
  ASSERT_EQ(param_set_long(env, PARAM_h1145, ONLY_AGGREGATOR), 0);
  ASSERT_EQ(param_set_int(env, PARAM_h1146, 2), 0);
  // 2x + y <= 4 with x free: x = (4 - y)/2 + x', x' <= 0; y + z >= 1.
  lpproblem *p = model({{{0, 2}}, {{0, 1}, {1, 1}}, {{1, 1}}}, "LG", {-1, 1, 1}, {-1e20, 0, 0}, {1e20, 3, 5}, {4, 1});
  ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
  ASSERT_NE(presolve_reduced_problem(p), nullptr);
  const presolverec *pr = p->presolve;
  ASSERT_NE(newest_of(pr, RED_AGGR_INEQUALITY), nullptr);
  const int px = pr->colstat[0], py = pr->colstat[1], pz = pr->colstat[2];
  const std::vector<double> x = {1.25, 0.5, 2};
  std::vector<double> y(3, -7), back(3, -7);
  ASSERT_EQ(postsolve_crushx(env, p, x.data(), y.data()), 0);
  EXPECT_DOUBLE_EQ(y[px], 1.25 - (4 - 0.5) / 2);
  EXPECT_EQ(y[py], 0.5);
  EXPECT_EQ(y[pz], 2);
  ASSERT_EQ(postsolve_uncrushx(env, p, back.data(), y.data()), 0);
  for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(back[j], x[j]) << j;
  // The form 3x + y - z takes the same value on both sides.
  int st = -1;
  const form f = crush(p, {0, 1, 2}, {3, 1, -1}, &st);
  ASSERT_EQ(st, 0);
  double v = f.offset;
  for (int k = 0; k < f.len; ++k) v += f.val[k] * y[f.ind[k]];
  EXPECT_DOUBLE_EQ(v, 3 * 1.25 + 0.5 - 2);
  int len = -1, ind[4];
  double off = 0, val[4];
  ASSERT_EQ(postsolve_uncrushform(env, p, f.len, f.ind.data(), f.val.data(), &len, &off, ind, val), 0);
  double w = off + f.offset;
  for (int k = 0; k < len; ++k) w += val[k] * x[ind[k]];
  EXPECT_DOUBLE_EQ(w, 3 * 1.25 + 0.5 - 2);
}

}  // namespace
