// The update driver reached through the simplex kit's factor table: exchanges on a problem's own
// basis head update the factors or refactor by the interval, the unstable limit and the cost rule,
// and the solves stay accurate against the changed basis in every storage variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "lp/factor/factor.h"
#include "lp/lpfixture.h"
#include "lp/lusolve/lusolve.h"
#include "support/failalloc.h"

namespace {

struct UpdateDriver : lpfix {
  lpproblem *p = nullptr;
  std::mt19937 rng{7};
  tickcounter *tc = nullptr;

  // A random sparse model of m rows ('L', so the slack basis needs no added logicals) with a
  // factored slack basis in the given variant.
  void make(int variant, int32_t m = 40, int32_t n = 160) {
    std::uniform_real_distribution<double> val(-3.0, 3.0);
    std::uniform_int_distribution<int32_t> row(0, m - 1);
    std::vector<std::vector<std::pair<int, double>>> cols(static_cast<size_t>(n));
    for (auto &c : cols) {
      std::vector<int32_t> rows;
      while (rows.size() < 4) {
        const int32_t i = row(rng);
        if (std::find(rows.begin(), rows.end(), i) == rows.end()) rows.push_back(i);
      }
      for (int32_t i : rows) c.emplace_back(i, val(rng) + (val(rng) > 0 ? 0.5 : -0.5));
    }
    p = model(cols, std::string(static_cast<size_t>(m), 'L'));
    ASSERT_NE(p, nullptr);
    slack_basis(p, 1);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    int (*const create[])(localenv *, lpproblem *) = {factor_create_v1, factor_create_v2, factor_create_v3,
                                                      factor_create_v4};
    ASSERT_EQ(create[variant - 1](env, p), 0);
    tc = tick_env_counter(env);
    ASSERT_EQ(splx_factor_ops()->factor(env, p, &p->splx->markowitz, 1, nullptr, p->splx->tol2), 0);
    ASSERT_EQ(factor_variant(p->factor), variant);
  }

  // Solves a random nonbasic structural column into the work record (keeping the spike) and
  // makes the largest |alpha_r| leave; returns |alpha_r|.
  double choose() {
    simplexwork *w = p->splx;
    const lpdata *d = p->lp;
    std::uniform_int_distribution<int32_t> col(0, d->colswithranges - 1);
    for (;;) {
      const int32_t j = col(rng);
      if (p->soln->cstat[j] == 1) continue;
      columnview cv;
      splx_matrix_column(p, j, &cv);
      packedvec in{cv.length, const_cast<int32_t *>(cv.row), const_cast<double *>(cv.value)};
      // The entering column alone, or with a second right-hand side as the dual's steepest-edge
      // update solves it: either keeps the spike for the update.
      if (rng() & 1) {
        EXPECT_EQ(splx_factor_ops()->ftran_spike(env, p, &w->svec, &in, tc), 0);
      } else {
        const int32_t m = p->lp->rows;
        int32_t row = static_cast<int32_t>(rng() % m);
        double one = 1.0;
        packedvec rho{1, &row, &one};
        std::vector<double> tau(static_cast<size_t>(m), 0.0);
        EXPECT_EQ(splx_factor_ops()->ftran_pair(env, p, &w->svec, &in, tau.data(), &rho, tc), 0);
        std::vector<char> listed(static_cast<size_t>(m), 0);
        for (int32_t k = 0; k < w->svec.count; ++k) listed[w->svec.index[k]] = 1;
        for (int32_t i = 0; i < m; ++i)
          if (!listed[i]) EXPECT_EQ(tau[i], 0.0);
      }
      int32_t r = -1;
      for (int32_t k = 0; k < w->svec.count; ++k) {
        const int32_t i = w->svec.index[k];
        if (r < 0 || std::fabs(w->svec.value[i]) > std::fabs(w->svec.value[r])) r = i;
      }
      if (r < 0 || std::fabs(w->svec.value[r]) < 1e-3) continue;
      w->entering = j;
      w->leavepos = r;
      w->leaving = p->soln->head[r];
      return std::fabs(w->svec.value[r]);
    }
  }

  // Row r of inv(B) through the kit (the dual simplex's rho): y' B = e_r' up to rounding.
  void check_inverse_row(int32_t r) {
    const int32_t m = p->lp->rows;
    std::vector<int32_t> yi(static_cast<size_t>(m));
    std::vector<double> yv(static_cast<size_t>(m)), y(static_cast<size_t>(m), 0.0);
    packedvec rho{0, yi.data(), yv.data()};
    ASSERT_EQ(splx_factor_ops()->btran_unit(env, p, &rho, r, tc), 0);
    double yn = 0;
    for (int32_t k = 0; k < rho.count; ++k) {
      y[rho.index[k]] = rho.value[k];
      yn = std::max(yn, std::fabs(rho.value[k]));
    }
    for (int32_t k = 0; k < m; ++k) {
      columnview cv;
      splx_matrix_column(p, p->soln->head[k], &cv);
      double v = k == r ? -1.0 : 0.0;
      for (int32_t t = 0; t < cv.length; ++t) v += cv.value[t] * y[cv.row[t]];
      ASSERT_LE(std::fabs(v), 1e-10 * std::max(1.0, yn)) << "position " << k;
    }
  }

  // The basis change the simplex makes after a passed check, then the driver.
  int exchange() {
    simplexwork *w = p->splx;
    const double pivot = choose();
    check_inverse_row(w->leavepos);
    int st = 0;
    EXPECT_EQ(splx_factor_ops()->check_pivot(p, 0, &st, tc, pivot), 0);
    p->soln->head[w->leavepos] = w->entering;
    p->soln->cstat[w->entering] = 1;
    p->soln->cstat[w->leaving] = 0;
    return splx_factor_ops()->update(env, p);
  }

  // Backward error of the kit's dense FTRAN and BTRAN against the head's columns.
  double solve_error() {
    const int32_t m = p->lp->rows;
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> b(static_cast<size_t>(m)), x, c(static_cast<size_t>(m)), y;
    for (double &v : b) v = u(rng);
    for (double &v : c) v = u(rng);
    x = b;
    y = c;
    EXPECT_EQ(splx_factor_ops()->ftran(env, p, x.data(), tc), 0);
    EXPECT_EQ(splx_factor_ops()->btran(env, p, y.data(), tc), 0);
    std::vector<long double> rx(b.begin(), b.end());
    double an = 0, xn = 0, bn = 0, yn = 0, cn = 0, ex = 0, ey = 0;
    std::vector<double> rowsum(static_cast<size_t>(m), 0.0);
    for (int32_t k = 0; k < m; ++k) {
      columnview cv;
      splx_matrix_column(p, p->soln->head[k], &cv);
      long double ry = -static_cast<long double>(c[k]);
      for (int32_t t = 0; t < cv.length; ++t) {
        rx[cv.row[t]] -= static_cast<long double>(cv.value[t]) * x[k];
        ry += static_cast<long double>(cv.value[t]) * y[cv.row[t]];
        rowsum[cv.row[t]] += std::fabs(cv.value[t]);
        an = std::max(an, std::fabs(cv.value[t]) * m);
      }
      ey = std::max(ey, static_cast<double>(std::fabs(ry)));
      xn = std::max(xn, std::fabs(x[k]));
      cn = std::max(cn, std::fabs(c[k]));
    }
    for (int32_t i = 0; i < m; ++i) {
      ex = std::max(ex, static_cast<double>(std::fabs(rx[i])));
      bn = std::max(bn, std::fabs(b[i]));
      yn = std::max(yn, std::fabs(y[i]));
    }
    return std::max(ex / (an * xn + bn), ey / (an * yn + cn));
  }
};

// Exchanges with the automatic interval: every call answers 0, counts one more update or
// restarts the count after a refactorization, leaves no kept vector behind, and the solves match
// the changed basis.
TEST_F(UpdateDriver, ExchangesKeepTheSolvesAccurateInEveryVariant) {
  for (int variant = 1; variant <= 4; ++variant) {
    make(variant);
    int32_t before = 0;
    for (int it = 0; it < 100; ++it) {
      ASSERT_EQ(exchange(), 0) << variant << " " << it;
      const int32_t now = splx_factor_ops()->updates(p);
      EXPECT_TRUE(now == before + 1 || now == 0) << variant << " " << it;
      before = now;
      lusolve_with_variant(p->factor, [&](auto *f) {
        EXPECT_EQ(f->urow_key, -1);
        EXPECT_EQ(f->urow_saved.count, 0);
        EXPECT_EQ(f->spike.count, 0);
      });
      EXPECT_LE(solve_error(), 1e-10) << variant << " " << it;
    }
  }
}

// When the driver refactors instead of updating: at the fixed interval, at the 101st update after
// a rejected pivot, and by the cost rule, which cannot fire before the 62nd call of a cycle.
TEST_F(UpdateDriver, RefactorsAtTheIntervalTheUnstableLimitAndByCost) {
  struct caseinfo {
    const char *what;
    int reinv;        // Simplex_Refactor (0: automatic interval)
    bool reject;      // a rejected pivot before the first exchange
    bool rising;      // the cost estimate made to rise before every call
    int first_refactor;
  } cases[] = {
      {"interval 4", 5, false, false, 5},
      {"unstable", 201, true, false, 101},
      {"cost rule", 0, false, true, 62},
  };
  for (const caseinfo &c : cases) {
    ASSERT_EQ(param_set_int(env, PARAM_Simplex_Refactor, c.reinv), 0);
    make(2);
    if (c.reject) {
      choose();
      int st = 0;
      EXPECT_EQ(splx_factor_ops()->check_pivot(p, 0, &st, tc, 1e-13), ZRVERR_INTERNAL_PIVOT_REJECTED);
      EXPECT_EQ(st, ZRVERR_INTERNAL_PIVOT_REJECTED);
    }
    for (int call = 1; call <= c.first_refactor; ++call) {
      if (c.rising) lusolve_with_variant(p->factor, [](auto *f) { f->upd_avgcost = -1.0; });
      ASSERT_EQ(exchange(), 0) << c.what << " " << call;
      const int32_t expect = call == c.first_refactor ? 0 : call;
      ASSERT_EQ(splx_factor_ops()->updates(p), expect) << c.what << " " << call;
    }
    EXPECT_LE(solve_error(), 1e-10) << c.what;
  }
}

// Every allocation of a run of exchanges with tight files failing in turn: the driver refactors
// where the update runs out of room, and a refactorization that cannot get its memory answers
// 1001; whatever still answers 0 keeps accurate solves. (Under the sanitizers: no leak, no
// out-of-bounds access.)
TEST_F(UpdateDriver, AllocationFailuresDuringExchangesRefactorOrAnswerNoMemory) {
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Refactor, 30), 0);
  long fired = 0;
  for (long k = 1; k < 400; ++k) {
    make(2, 60, 200);
    p->lp->u_room_hint = 0;
    p->lp->rfilemul = 1.1;
    ASSERT_EQ(splx_factor_ops()->factor(env, p, &p->splx->markowitz, 1, nullptr, p->splx->tol2), 0);
    int status = 0;
    {
      failalloc_scope scope(k);
      for (int it = 0; it < 40 && status == 0; ++it) status = exchange();
    }
    if (!failalloc_fired()) break;
    ++fired;
    EXPECT_TRUE(status == 0 || status == ZRVERR_NO_MEMORY) << k << " " << status;
    if (status == 0) EXPECT_LE(solve_error(), 1e-10) << k;
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(fired, 0);
}

// The table's entries answer clear statuses for what they cannot serve.
TEST_F(UpdateDriver, BadArgumentsAndMissingFactorsAnswerStatuses) {
  make(1);
  const splxfactorops *ops = splx_factor_ops();
  simplexwork *w = p->splx;
  choose();
  const int32_t keep = w->leavepos;
  std::vector<int32_t> ri(static_cast<size_t>(p->lp->rows));
  std::vector<double> rv(static_cast<size_t>(p->lp->rows));
  packedvec rho{0, ri.data(), rv.data()};
  for (int32_t bad : {-1, p->lp->rows}) {
    w->leavepos = bad;
    EXPECT_EQ(ops->update(env, p), ZRVERR_INDEX_RANGE);
    int st = 0;
    EXPECT_EQ(ops->check_pivot(p, 0, &st, tc, 1.0), ZRVERR_INDEX_RANGE);
    EXPECT_EQ(ops->btran_unit(env, p, &rho, bad, tc), ZRVERR_INDEX_RANGE);
  }
  w->leavepos = keep;
  int32_t row = p->lp->rows;
  double one = 1.0;
  packedvec outside{1, &row, &one};
  EXPECT_EQ(ops->ftran_sparse(env, p, &w->svec, &outside, tc), ZRVERR_ROW_INDEX_RANGE);
  {
    std::vector<double> tau(static_cast<size_t>(p->lp->rows), 0.0);
    int32_t first = 0;
    packedvec inside{1, &first, &one};
    EXPECT_EQ(ops->ftran_pair(env, p, &w->svec, &inside, tau.data(), &outside, tc), ZRVERR_ROW_INDEX_RANGE);
    EXPECT_EQ(ops->btran_pair(env, p, &rho, p->lp->rows, tau.data(), &w->svec, tc), ZRVERR_INDEX_RANGE);
    EXPECT_EQ(ops->btran_row_add(env, p, tau.data(), -1, 1.0, tc), ZRVERR_INDEX_RANGE);
  }
  factor_free_any(env, p);
  EXPECT_EQ(ops->update(env, p), ZRVERR_NO_FACTOR);
  EXPECT_EQ(ops->ftran_spike(env, p, &w->svec, &outside, tc), ZRVERR_NO_FACTOR);
  EXPECT_EQ(ops->updates(p), 0);
  EXPECT_EQ(ops->btran_unit(env, p, &rho, 0, tc), ZRVERR_NO_FACTOR);
  std::vector<double> dense(static_cast<size_t>(p->lp->rows), 0.0);
  EXPECT_EQ(ops->ftran_pair(env, p, &w->svec, &outside, dense.data(), &outside, tc), ZRVERR_NO_FACTOR);
  EXPECT_EQ(ops->btran_pair(env, p, &rho, 0, dense.data(), &w->svec, tc), ZRVERR_NO_FACTOR);
  EXPECT_EQ(ops->btran_row_add(env, p, dense.data(), 0, 1.0, tc), ZRVERR_NO_FACTOR);
  EXPECT_EQ(ops->count_estimate(p, dense.data(), dense.data(), tc), ZRVERR_NO_FACTOR);
}

}  // namespace
