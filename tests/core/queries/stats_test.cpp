// Problem statistics and the non-zero count histogram.
#include "core/queries/stats.h"

#include <vector>

#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "qfixture.h"
#include "support/failalloc.h"

namespace {

struct QueriesStats : QueriesFixture {
  const zrvenv *handle() const { return reinterpret_cast<const zrvenv *>(env); }
  probstats stats(lpproblem *p) {
    probstats s{};
    EXPECT_EQ(lpq_probstats(env, p, &s), 0);
    return s;
  }
  void types(lpproblem *p, const char *t) {
    int n = p->lp->cols;
    char *c = static_cast<char *>(mem_env_alloc(env, uint64_t(p->lp->colcap)));
    for (int j = 0; j < n; ++j) c[j] = t[j];
    ASSERT_EQ(prob_set_ctype(env, p, c), 0);
  }
};

TEST_F(QueriesStats, EmptyProblem) {
  lpproblem *p = model(1, {}, {}, "", {}, {}, {}, {}, {}, {});
  ASSERT_NE(p, nullptr);
  probstats s = stats(p);
  for (int k = 1; k <= PROBSTATS_COUNT; ++k)
    if (k < PROBSTATS_FIRST_REAL || k > PROBSTATS_LAST_REAL) {
      EXPECT_EQ(s.value[k], 0) << k;
    }
  for (int k = PROBSTATS_FIRST_REAL; k <= PROBSTATS_LAST_REAL; k += 2) {
    double lo = k == 34 ? 1e20 : -1e20, hi = k == 34 ? -1e20 : 1e20;  // #34 is the largest, #35 the smallest
    if (k == 38) lo = 1e75, hi = -1e75;
    EXPECT_EQ(s.real[k], lo) << k;
    EXPECT_EQ(s.real[k + 1], hi) << k;
  }
  prob_free(env, &p);
}

// Rows L, G, E, R; columns by bounds and types; magnitudes in caller units under scaling.
TEST_F(QueriesStats, CountsAndExtremes) {
  std::vector<double> range = {0, 0, 0, -6};
  // Columns: [0,inf) | free | [3,3] | [0,5] | [-5,inf) | [0,1] | [-2, 8]
  lpproblem *p = model(1, {0, 2, -0.5, 0, 3, 0, 0}, {4, 0, -1, 2}, "LGER", {0, 2, 3, 4, 4, 5, 6}, {2, 1, 1, 0, 1, 1, 1},
                       {0, 1, 2, 3, 0, 1, 2}, {-8, 0.25, 1, 2, 3, -16, 4}, {0, -1e20, 3, 0, -5, 0, -2},
                       {1e20, 1e20, 3, 5, 1e20, 1, 8}, &range);
  ASSERT_NE(p, nullptr);
  probstats s = stats(p);
  const int64_t counts[][2] = {{1, 4}, {2, 7}, {3, 3}, {4, 3}, {5, 7}, {6, 1}, {7, 1}, {8, 1}, {9, 1},
                               {10, 1}, {11, 1}, {12, 1}, {13, 3}, {14, 1}, {15, 0}, {64, 0}};
  for (auto &c : counts) EXPECT_EQ(s.value[c[0]], c[1]) << "#" << c[0];
  const double reals[][2] = {{34, 16},  {35, 0.25}, {36, 1},   {37, 4},   {38, 6},    {39, 6},
                             {40, 0.5}, {41, 3},    {42, 2},   {43, 8},   {44, -1e20}, {45, 1e20},
                             {46, -1e20}, {47, 1e20}, {52, -1e20}, {53, 1e20}, {62, -1e20}, {63, 1e20}};
  for (auto &r : reals) EXPECT_EQ(s.real[int(r[0])], r[1]) << "#" << r[0];
  // Binary and integer columns leave the bound classes.
  types(p, "CCCCCBI");
  s = stats(p);
  EXPECT_EQ(s.value[15], 1);
  EXPECT_EQ(s.value[16], 1);
  EXPECT_EQ(s.value[13], 1);
  EXPECT_EQ(s.value[10] + s.value[11] + s.value[12] + s.value[13] + s.value[14], 5);
  // Scaled storage reports the same caller-unit magnitudes.
  scale(p, 2, 4);
  probstats t = stats(p);
  for (int k = PROBSTATS_FIRST_REAL; k <= PROBSTATS_LAST_REAL; ++k) EXPECT_EQ(t.real[k], s.real[k]) << "#" << k;
  prob_free(env, &p);
}

// Special ordered sets, indicator constraints, lazy constraints and user cuts of a MIP.
TEST_F(QueriesStats, MipParts) {
  lpproblem *p = model(1, {1, 1, 1, 1}, {1}, "L", {0, 1, 2, 3}, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1},
                       {0, 0, 0, 0}, {1, 1, 10, 10});
  ASSERT_NE(p, nullptr);
  types(p, "BBIC");
  // Type '1' sets over binaries only; the type '2' set mixes an integer and a continuous column.
  const int64_t sbeg[3] = {0, 2, 3};
  const int32_t smem[5] = {0, 1, 1, 2, 3};
  const double sw[5] = {1, 2, 1, 1, 2};
  ASSERT_EQ(mipsup_copysos(env, p, 3, 5, "112", sbeg, smem, sw, nullptr), 0);
  const int32_t iind[2] = {0, 3};
  const double ival[2] = {-4, 0.5};
  ASSERT_EQ(indicator_add(env, p, 1, 1, 2, 'L', 0, iind, ival, 1, nullptr), 0);
  ASSERT_EQ(indicator_add(env, p, 0, 0, 1, 'E', -3, iind + 1, ival + 1, 1, nullptr), 0);
  const double lrhs[2] = {0, 6};
  const int64_t lbeg[2] = {0, 1};
  const int32_t lind[3] = {0, 1, 2};
  const double lval[3] = {2, -8, 0.25};
  ASSERT_EQ(mipdata_lazy_add(env, p, 2, 3, lrhs, "GE", lbeg, lind, lval, nullptr), 0);
  ASSERT_EQ(mipdata_usercuts_add(env, p, 1, 2, lrhs + 1, "L", lbeg, lind + 1, lval + 1, nullptr), 0);
  probstats s = stats(p);
  const int64_t counts[][2] = {{15, 2}, {16, 1}, {27, 2}, {28, 1}, {29, 3}, {30, 1}, {31, 1}, {32, 1},
                               {33, 0}, {64, 3}, {65, 2}, {66, 3}, {67, 2}, {68, 1}, {69, 2}, {70, 6},
                               {71, 1}, {72, 1}, {73, 0}, {74, 1}, {75, 2}, {76, 3}, {77, 1}, {78, 0},
                               {79, 1}, {80, 0}, {81, 1}, {82, 2}};
  for (auto &c : counts) EXPECT_EQ(s.value[c[0]], c[1]) << "#" << c[0];
  const double reals[][2] = {{52, 0.5}, {53, 4}, {54, 3},    {55, 3}, {56, 0.25}, {57, 8},
                             {58, 6},   {59, 6}, {60, 0.25}, {61, 8}, {62, 6},    {63, 6}};
  for (auto &r : reals) EXPECT_EQ(s.real[int(r[0])], r[1]) << "#" << r[0];
  prob_free(env, &p);
}

TEST_F(QueriesStats, ExportedForm) {
  lpproblem *p = model(1, {1, 0}, {2}, "L", {0, 1}, {1, 1}, {0, 0}, {1, 3}, {0, 0}, {1e20, 1e20});
  ASSERT_NE(p, nullptr);
  int32_t ints[PROBSTATS_COUNT + 1] = {};
  double reals[PROBSTATS_COUNT + 1] = {};
  int32_t *ip[PROBSTATS_COUNT + 1] = {};
  double *rp[PROBSTATS_COUNT + 1] = {};
  for (int k = 1; k <= PROBSTATS_COUNT; ++k) ip[k] = &ints[k], rp[k] = &reals[k];
  EXPECT_EQ(lpq_getprobstats(nullptr, p, ip, rp), 1002);
  ASSERT_EQ(lpq_getprobstats(handle(), p, ip, rp), 0);
  EXPECT_EQ(ints[1], 1);
  EXPECT_EQ(ints[2], 2);
  EXPECT_EQ(ints[5], 2);
  EXPECT_EQ(reals[34], 3);
  EXPECT_EQ(reals[35], 1);
  // A problem that is not valid: the refresh failure is reported, the result is 1.
  lpproblem fake{};
  EXPECT_EQ(lpq_getprobstats(handle(), &fake, ip, rp), 1);
  EXPECT_EQ(err, "ZORVA Error  1009: No problem exists.\n");
  prob_free(env, &p);
}

TEST_F(QueriesStats, Histogram) {
  // Columns: lengths 2, 1, 0 and a fixed column of length 2; rows hold 2, 1 and 0 counted entries.
  lpproblem *p = model(1, {1, 1, 1, 1}, {1, 1, 1}, "LLL", {0, 2, 3, 3}, {2, 1, 0, 2}, {0, 1, 0, 0, 2},
                       {1, 1, 1, 1, 1}, {0, 0, 0, 4}, {1, 1, 1, 4});
  ASSERT_NE(p, nullptr);
  struct row {
    int key;
    std::vector<int32_t> hist;
  };
  const row rows[] = {{'c', {1, 1, 1, 0}}, {'r', {1, 1, 1, 0, 0}}};
  for (const row &r : rows) {
    std::vector<int32_t> h(r.hist.size(), -7);
    ASSERT_EQ(lpq_gethist(handle(), p, r.key, h.data()), 0);
    EXPECT_EQ(h, r.hist) << char(r.key);
  }
  std::vector<int32_t> h(5, -7);
  EXPECT_EQ(lpq_gethist(handle(), p, 'x', h.data()), 1);
  EXPECT_EQ(h, std::vector<int32_t>(5, -7));
  EXPECT_EQ(lpq_gethist(nullptr, p, 'c', h.data()), 1);
  // Without its work array the row histogram fails with the histogram cleared.
  {
    failalloc_scope fail(1);
    EXPECT_EQ(lpq_gethist(handle(), p, 'r', h.data()), 1);
  }
  EXPECT_EQ(h, std::vector<int32_t>(5, 0));
  // A column that claims more entries than there are rows has no slot: refused, not written past.
  p->lp->matcnt[2] = 9;
  std::vector<int32_t> g(4, 0);
  EXPECT_EQ(lpq_gethist(handle(), p, 'c', g.data()), 1);
  prob_free(env, &p);
}

} // namespace
