// Dependent equality rows: the trial's verdict, the residual pushed through its L, and the rank
// of the equality rows of the public models checked against a dense rank.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/env/status.h"
#include "lp/lu/luentry.h"
#include "lp/lpfixture.h"
#include "support/failalloc.h"
#include "core/env/memory.h"
#include "lp/factor/factor.h"

namespace {

struct LuDependentRows : lpfix {};

TEST_F(LuDependentRows, IdenticalEqualityRows) {
  struct caseinfo {
    const char *senses;
    double rhs1;
    double x2coef;  // x2's entry in row 1, below the pivot tolerance: row 1 stays dependent
    double x2ub;
    int32_t ndep;
    int32_t flagged;
    double residual;
  } cases[] = {
      {"LG", 1, 0, 1, 0, 0, -7},
      {"EE", 1, 0, 1, 1, 1, 0},
      {"EE", 2, 0, 1, 1, 1, 1},
      // The residual 1 can be absorbed by x2 (1e-9 times its range 1e9 beats 1 / 2): flag cleared,
      // the row still counted; with range 1 it cannot.
      {"EE", 2, 1e-9, 1e9, 1, 0, 1},
      {"EE", 2, 1e-9, 1, 1, 1, 1},
  };
  for (const caseinfo &c : cases) {
    // Rows 0 and 1 equal in x0 + 2 x1; x2 only in row 1 (or in neither).
    std::vector<std::vector<std::pair<int, double>>> cols = {{{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}, {}};
    if (c.x2coef != 0) cols[2].emplace_back(1, c.x2coef);
    lpproblem *p = model(cols, c.senses, {}, {0, 0, 0}, {1, 1, c.x2ub}, {1, c.rhs1});
    ASSERT_NE(p, nullptr);
    factorobj *own = p->factor;
    int32_t ndep = -1, flag[2] = {-1, -1};
    double res[2] = {-7, -7};
    EXPECT_EQ(lu_dependent_rows(env, p, &ndep, flag, res, 1e-8), 0);
    EXPECT_EQ(ndep, c.ndep) << c.senses << c.rhs1 << " " << c.x2ub;
    EXPECT_EQ(p->factor, own);
    EXPECT_EQ(flag[0] + flag[1], c.flagged) << c.senses << c.rhs1 << " " << c.x2ub;
    if (c.ndep == 0) {
      EXPECT_EQ(res[0], -7);  // untouched: nothing was factored
      continue;
    }
    // Row 1 is the one without a pivot when x2 sits in it; either row otherwise.
    const int32_t dep = c.x2coef != 0 ? 1 : (flag[0] == 1 ? 0 : 1);
    EXPECT_NEAR(std::fabs(res[dep]), c.residual, 1e-12) << c.senses << c.rhs1 << " " << c.x2ub;
  }
  EXPECT_EQ(lu_dependent_rows(env, nullptr, nullptr, nullptr, nullptr, 1e-8), ZRVERR_NO_PROBLEM);
}

// Every allocation failure answers 1001 without a leak, and the problem's own factor object is
// back afterwards.
TEST_F(LuDependentRows, AllocationFailuresGiveTheFactorBack) {
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}, {{2, 1}}}, "EEE", {}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1});
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(factor_create(env, p), 0);
  factorobj *own = p->factor;
  allocbalance bal(mem_env_allocator(env));
  const long runs = failalloc_walk_balanced(bal, [&]() {
    int32_t ndep = 0, flag[3];
    double res[3];
    const int st = lu_dependent_rows(env, p, &ndep, flag, res, 1e-8);
    EXPECT_EQ(p->factor, own);
    return st;
  });
  EXPECT_GT(runs, 0);
}

// e - rank of the equality rows, by dense elimination in long double with full pivoting.
int32_t dense_deficiency(const lpdata *d) {
  std::vector<int32_t> rows;
  for (int32_t i = 0; i < d->rows; ++i)
    if (d->sense[i] == 'E') rows.push_back(i);
  const size_t e = rows.size(), n = static_cast<size_t>(d->cols);
  std::vector<int32_t> at(static_cast<size_t>(d->rows), -1);
  for (size_t r = 0; r < e; ++r) at[rows[r]] = static_cast<int32_t>(r);
  std::vector<long double> a(e * n, 0.0L);
  long double big = 0;
  for (size_t j = 0; j < n; ++j)
    for (int32_t s = 0; s < d->matcnt[j]; ++s) {
      const int32_t r = at[d->matind[d->matbeg[j] + s]];
      if (r < 0) continue;
      a[static_cast<size_t>(r) * n + j] = d->matval[d->matbeg[j] + s];
      big = std::max(big, std::fabs(a[static_cast<size_t>(r) * n + j]));
    }
  size_t rank = 0;
  std::vector<bool> rowdone(e, false), coldone(n, false);
  for (;;) {
    long double best = 0;
    size_t br = 0, bc = 0;
    for (size_t r = 0; r < e; ++r) {
      if (rowdone[r]) continue;
      for (size_t j = 0; j < n; ++j)
        if (!coldone[j] && std::fabs(a[r * n + j]) > best) {
          best = std::fabs(a[r * n + j]);
          br = r;
          bc = j;
        }
    }
    if (best <= 1e-9L * std::max(big, 1.0L)) break;
    rowdone[br] = coldone[bc] = true;
    ++rank;
    for (size_t r = 0; r < e; ++r) {
      if (rowdone[r] || a[r * n + bc] == 0) continue;
      const long double f = a[r * n + bc] / a[br * n + bc];
      for (size_t j = 0; j < n; ++j) a[r * n + j] -= f * a[br * n + j];
    }
  }
  return static_cast<int32_t>(e - rank);
}

TEST_F(LuDependentRows, NetlibEqualityRankMatchesADenseRank) {
  int tried = 0;
  for (const std::string &name : netlib_models()) {
    lpproblem *p = netlib(name);
    if (p == nullptr || p->lp->rows > 500) continue;
    std::vector<int32_t> flag(static_cast<size_t>(p->lp->rows));
    std::vector<double> res(static_cast<size_t>(p->lp->rows));
    int32_t ndep = -1;
    ASSERT_EQ(lu_dependent_rows(env, p, &ndep, flag.data(), res.data(), 1e-8), 0) << name;
    EXPECT_EQ(ndep, dense_deficiency(p->lp)) << name;
    ++tried;
  }
  EXPECT_GT(tried, 5);
}

}  // namespace
