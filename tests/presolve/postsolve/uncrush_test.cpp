// Presolve, solve the presolved problem, carry the solution back: the values, duals and basis of
// the original problem must be feasible and optimal on the original data, checked independently.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/problem/probquery.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/lpfixture.h"
#include "lp/simplex/simplex.h"
#include "lp/splx/splx.h"
#include "presolve/postsolve/postsolve.h"
#include "presolve/presolve/presolve.h"

namespace {

struct verdict {
  double rowviol = 0, boundviol = 0, signviol = 0, obj = 0;
};

// Row and bound violations (relative to 1 + |bound|), reduced costs c - A'pi whose sign does not
// fit x at its bounds, row duals whose sign does not fit the row, and c.x, all from the
// original model's own data.
verdict check(const lpdata *d, const std::vector<double> &x, const std::vector<double> &pi) {
  verdict v;
  const int32_t n = d->cols, m = d->rows;
  const double s = d->objsen < 0 ? -1.0 : 1.0;
  std::vector<double> ax(static_cast<size_t>(m), 0.0), dj(static_cast<size_t>(n), 0.0);
  v.obj = d->objoffset;
  for (int32_t j = 0; j < n; ++j) {
    dj[j] = d->obj[j];
    v.obj += d->obj[j] * x[j];
    for (int64_t t = d->matbeg[j]; t < d->matbeg[j] + d->matcnt[j]; ++t) {
      ax[d->matind[t]] += d->matval[t] * x[j];
      dj[j] -= d->matval[t] * pi[d->matind[t]];
    }
    v.boundviol = std::fmax(v.boundviol, (d->lb[j] - x[j]) / (1 + std::fabs(d->lb[j])));
    v.boundviol = std::fmax(v.boundviol, (x[j] - d->ub[j]) / (1 + std::fabs(d->ub[j])));
    const double tol = 1e-6 * (1 + std::fabs(x[j]));
    const double r = s * dj[j];
    if (x[j] > d->lb[j] + tol) v.signviol = std::fmax(v.signviol, r);   // off its lower bound: r <= 0
    if (x[j] < d->ub[j] - tol) v.signviol = std::fmax(v.signviol, -r);  // off its upper bound: r >= 0
  }
  for (int32_t i = 0; i < m; ++i) {
    double lo = d->rhs[i], hi = d->rhs[i];
    if (d->sense[i] == 'L') lo = -INFINITY;
    if (d->sense[i] == 'G') hi = INFINITY;
    if (d->sense[i] == 'R') {
      lo = d->rhs[i] + std::fmin(0.0, d->range[i]);
      hi = d->rhs[i] + std::fmax(0.0, d->range[i]);
    }
    v.rowviol = std::fmax(v.rowviol, (lo - ax[i]) / (1 + std::fabs(lo)));
    v.rowviol = std::fmax(v.rowviol, (ax[i] - hi) / (1 + std::fabs(hi)));
    const double tol = 1e-6 * (1 + std::fabs(ax[i]));
    const double y = s * pi[i];
    if (ax[i] > lo + tol) v.signviol = std::fmax(v.signviol, y);   // off its lower side: pi <= 0
    if (ax[i] < hi - tol) v.signviol = std::fmax(v.signviol, -y);  // off its upper side: pi >= 0
  }
  return v;
}

// A test-only solver for tiny LPs: every choice of m basic variables among the columns and the
// row slacks (slack form a.x + s = b), nonbasic ones at a finite bound (0 when free), solved
// densely; a basis both primal and dual feasible is optimal. No factorization, no simplex.
struct vertexsol {
  std::vector<double> x, pi, slack, dj;
  std::vector<int> cstat, rstat;
};

bool dense_solve(std::vector<std::vector<double>> M, std::vector<double> r, std::vector<double> *out) {
  const size_t m = r.size();
  for (size_t c = 0; c < m; ++c) {
    size_t piv = c;
    for (size_t q = c + 1; q < m; ++q)
      if (std::fabs(M[q][c]) > std::fabs(M[piv][c])) piv = q;
    if (std::fabs(M[piv][c]) < 1e-12) return false;
    std::swap(M[c], M[piv]);
    std::swap(r[c], r[piv]);
    for (size_t q = 0; q < m; ++q) {
      if (q == c) continue;
      const double f = M[q][c] / M[c][c];
      for (size_t k = c; k < m; ++k) M[q][k] -= f * M[c][k];
      r[q] -= f * r[c];
    }
  }
  out->resize(m);
  for (size_t c = 0; c < m; ++c) (*out)[c] = r[c] / M[c][c];
  return true;
}

bool enumerate_vertices(const lpdata *d, vertexsol *best) {
  const int n = d->cols, m = d->rows, N = n + m;
  const double s = d->objsen < 0 ? -1.0 : 1.0, tol = 1e-9;
  std::vector<double> lo(N), up(N), cost(N, 0.0);
  std::vector<std::vector<double>> A(m, std::vector<double>(N, 0.0));
  for (int j = 0; j < n; ++j) {
    lo[j] = d->lb[j];
    up[j] = d->ub[j];
    cost[j] = s * d->obj[j];
    for (int64_t t = d->matbeg[j]; t < d->matbeg[j] + d->matcnt[j]; ++t) A[d->matind[t]][j] += d->matval[t];
  }
  for (int i = 0; i < m; ++i) {
    A[i][n + i] = 1;
    lo[n + i] = d->sense[i] == 'G' ? -1e20 : 0;
    up[n + i] = d->sense[i] == 'L' ? 1e20 : 0;
  }
  for (uint32_t mask = 0; mask < (1u << N); ++mask) {
    if (__builtin_popcount(mask) != m) continue;
    std::vector<int> basic, nonbasic;
    for (int k = 0; k < N; ++k) (mask >> k & 1 ? basic : nonbasic).push_back(k);
    const int nn = static_cast<int>(nonbasic.size());
    for (uint32_t side = 0; side < (1u << nn); ++side) {
      std::vector<double> v(N, 0.0);
      std::vector<int> at(N, 1);
      bool ok = true;
      for (int q = 0; q < nn && ok; ++q) {
        const int k = nonbasic[q];
        const bool upper = side >> q & 1;
        if (upper ? up[k] >= 1e20 : lo[k] <= -1e20) {
          // A free side: only the first choice stands for "at zero".
          if (lo[k] <= -1e20 && up[k] >= 1e20 && !upper) {
            at[k] = 3;
            continue;
          }
          ok = false;
          break;
        }
        v[k] = upper ? up[k] : lo[k];
        at[k] = upper ? 2 : 0;
      }
      if (!ok) continue;
      std::vector<std::vector<double>> B(m, std::vector<double>(m));
      std::vector<double> r(m);
      for (int i = 0; i < m; ++i) {
        r[i] = d->rhs[i];
        for (int q = 0; q < nn; ++q) r[i] -= A[i][nonbasic[q]] * v[nonbasic[q]];
        for (int c = 0; c < m; ++c) B[i][c] = A[i][basic[c]];
      }
      std::vector<double> xb;
      if (m > 0 && !dense_solve(B, r, &xb)) continue;
      for (int c = 0; c < m; ++c) {
        v[basic[c]] = xb[c];
        ok = ok && xb[c] >= lo[basic[c]] - tol && xb[c] <= up[basic[c]] + tol;
      }
      if (!ok) continue;
      // Duals from B'pi = c_B, reduced costs, and their signs at the nonbasic bounds.
      std::vector<std::vector<double>> Bt(m, std::vector<double>(m));
      std::vector<double> cb(m), pi;
      for (int i = 0; i < m; ++i)
        for (int c = 0; c < m; ++c) Bt[c][i] = B[i][c];
      for (int c = 0; c < m; ++c) cb[c] = cost[basic[c]];
      if (m > 0 && !dense_solve(Bt, cb, &pi)) continue;
      pi.resize(m, 0.0);
      std::vector<double> dj(N);
      for (int k = 0; k < N; ++k) {
        dj[k] = cost[k];
        for (int i = 0; i < m; ++i) dj[k] -= A[i][k] * pi[i];
      }
      for (int q = 0; q < nn && ok; ++q) {
        const int k = nonbasic[q];
        ok = at[k] == 0 ? dj[k] >= -tol : at[k] == 2 ? dj[k] <= tol : std::fabs(dj[k]) <= tol;
      }
      if (!ok) continue;
      best->x.assign(v.begin(), v.begin() + n);
      best->slack.assign(v.begin() + n, v.end());
      best->pi.resize(m);
      for (int i = 0; i < m; ++i) best->pi[i] = s * pi[i];
      best->dj.resize(n);
      for (int j = 0; j < n; ++j) best->dj[j] = s * dj[j];
      best->cstat.assign(at.begin(), at.begin() + n);
      best->rstat.assign(m, 0);
      for (int c = 0; c < m; ++c)
        if (basic[c] >= n) best->rstat[basic[c] - n] = 1;
      return true;
    }
  }
  return false;
}

struct uncrushfix : lpfix {
  // Runs the dual simplex on the presolved problem from a slack basis; true when it is optimal.
  // The presolved problem then holds the optimal basis as its start and the optimal values as a
  // value solution with reduced costs c - A'pi (the bare loop keeps its own bookkeeping in the
  // reduced costs; the optimizer's end would leave exactly these).
  bool solve_presolved(lpproblem *red) {
    EXPECT_EQ(prob_refresh(env, red), 0);
    slack_basis(red);
    EXPECT_EQ(prob_simplex_work_init(env, red, 5, 0.01), 0);
    EXPECT_EQ(dual_state_prepare(env, red, 2), 0);
    if (red->dual->normrec != nullptr) dual_norms_init(env, red, nullptr, 0);
    EXPECT_EQ(dual_setup_basic_solution(env, red), 0);
    for (int k = 0; k < 50000 && red->soln->status == 0; ++k)
      if (dual_iterate(env, red) != 0) return false;
    // As the driver does: cost shifts and a perturbation are removed and the loop goes on from the
    // rebuilt basic solution.
    for (int round = 0; round < 5 && red->soln->status == ZRV_STATUS_OPTIMAL &&
                        (red->dual->pert.perturbed != 0 || red->dual->pert.shifts > 0);
         ++round) {
      splx_remove_perturbation(&red->dual->stall, env, red);
      red->soln->status = 0;
      EXPECT_EQ(dual_setup_basic_solution(env, red), 0);
      for (int k = 0; k < 50000 && red->soln->status == 0; ++k)
        if (dual_iterate(env, red) != 0) return false;
    }
    if (red->soln->status != ZRV_STATUS_OPTIMAL) return false;
    red->solstat = red->soln->status;
    red->soln->present = 1;
    const lpdata *d = red->lp;
    std::vector<int> cs(static_cast<size_t>(d->cols) + 1), rs(static_cast<size_t>(d->rows) + 1, 0);
    for (int j = 0; j < d->cols; ++j) cs[j] = red->soln->cstat[j];
    for (int i = 0; i < d->rows; ++i) {
      const int h = red->soln->head[i];
      if (h >= d->colswithranges) rs[d->slackrow[h - d->colswithranges]] = 1;
    }
    EXPECT_EQ(lpq_store_start(env, red, cs.data(), rs.data(), nullptr, nullptr, nullptr, nullptr, 0), 0);
    std::vector<double> x = values(red, 0), pi = values(red, 1), slack = values(red, 2);
    std::vector<double> dj(static_cast<size_t>(d->cols) + 1);
    EXPECT_EQ(presolve_djfrompi(env, red, pi.data(), dj.data()), 0);
    EXPECT_EQ(prob_solution_init(env, red, 4), 0);
    solnrec *s = red->soln;
    for (int32_t j = 0; j < d->cols; ++j) {
      s->x[j] = x[j];
      s->dj[j] = dj[j];
    }
    for (int32_t i = 0; i < d->rows; ++i) {
      s->pi[i] = pi[i];
      s->slack[i] = d->sense[i] == 'G' ? -slack[i] : slack[i];
    }
    s->present = 1;
    s->pfeas = s->dfeas = 1;
    red->solstat = ZRV_STATUS_OPTIMAL;
    return true;
  }
  // The solution p holds, checked on the data of orig (a fresh copy) at 1e-9, objective z.
  void expect_exact_optimum(lpproblem *p, const lpproblem *orig, double z) {
    const verdict v = check(orig->lp, values(p, 0), values(p, 1));
    EXPECT_LE(v.rowviol, 1e-9);
    EXPECT_LE(v.boundviol, 1e-9);
    EXPECT_LE(v.signviol, 1e-9);
    EXPECT_NEAR(v.obj, z, 1e-9);
  }
  // Basic columns and rows of the problem's basis (-1 when it cannot be read).
  int basic_count(lpproblem *p) {
    const lpdata *d = p->lp;
    std::vector<int> cs(static_cast<size_t>(d->cols) + 1), rs(static_cast<size_t>(d->rows) + 1);
    if (lpq_get_base(env, p, cs.data(), rs.data()) != 0) return -1;
    int basic = 0;
    for (int j = 0; j < d->cols; ++j) basic += cs[j] == 1;
    for (int i = 0; i < d->rows; ++i) basic += rs[i] == 1;
    return basic;
  }
  std::vector<double> values(lpproblem *p, int which) {
    const int n = p->lp->cols, m = p->lp->rows;
    std::vector<double> v(static_cast<size_t>(which == 0 || which == 3 ? n : m) + 1, 0.0);
    int st = 0;
    if (which == 0) st = sol_extract_lp(env, p, nullptr, nullptr, v.data(), nullptr, nullptr, nullptr, 0, -1, 0, n - 1);
    if (which == 1) st = sol_extract_lp(env, p, nullptr, nullptr, nullptr, v.data(), nullptr, nullptr, 0, m - 1, 0, -1);
    if (which == 2) st = sol_extract_lp(env, p, nullptr, nullptr, nullptr, nullptr, v.data(), nullptr, 0, m - 1, 0, -1);
    EXPECT_EQ(st, 0);
    return v;
  }
};

class uncrushnetlib : public uncrushfix, public ::testing::WithParamInterface<const char *> {};

// Both roads back: the stored solution of the value-driven uncrush, and the vector uncrush of the
// API with the presolved optimum. Crushing the uncrushed vectors gives the presolved ones again.
TEST_P(uncrushnetlib, PresolvedOptimumIsOptimalForTheOriginal) {
  const std::string name = GetParam();
  lpproblem *p = netlib(name);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(param_set_int(env, PARAM_h1043, 0), 0);
  ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
  ASSERT_NE(p->presolve, nullptr);
  lpproblem *red = p->presolve->reduced;
  ASSERT_NE(red, nullptr);
  ASSERT_TRUE(solve_presolved(red));
  const double z = netlib_objective(name);
  const lpdata *d = p->lp;
  // The presolved optimum itself, on the presolved data: what the replay must keep.
  verdict pv = check(red->lp, values(red, 0), values(red, 1));
  ASSERT_LE(std::fmax(pv.rowviol, std::fmax(pv.boundviol, pv.signviol)), 1e-6) << "presolved solve";
  ASSERT_NEAR(pv.obj, z, 1e-7 * (1 + std::fabs(z))) << "presolved solve";

  ASSERT_EQ(postsolve_uncrush_basis(env, p, 1), 0);
  p->solstat = red->solstat;
  verdict v = check(d, values(p, 0), values(p, 1));
  EXPECT_LE(v.rowviol, 1e-6);
  EXPECT_LE(v.boundviol, 1e-6);
  EXPECT_LE(v.signviol, 1e-6);
  EXPECT_NEAR(v.obj, z, 1e-7 * (1 + std::fabs(z)));

  std::vector<double> y = values(red, 0), py = values(red, 1);
  std::vector<double> x(static_cast<size_t>(d->cols) + 1), pi(static_cast<size_t>(d->rows) + 1);
  ASSERT_EQ(postsolve_uncrushx(env, p, x.data(), y.data()), 0);
  ASSERT_EQ(postsolve_uncrushpi(env, p, pi.data(), py.data(), nullptr), 0);
  v = check(d, x, pi);
  EXPECT_LE(v.rowviol, 1e-6);
  EXPECT_LE(v.boundviol, 1e-6);
  EXPECT_LE(v.signviol, 1e-6);
  EXPECT_NEAR(v.obj, z, 1e-7 * (1 + std::fabs(z)));

  std::vector<double> back(y.size()), pback(py.size());
  ASSERT_EQ(postsolve_crushx(env, p, x.data(), back.data()), 0);
  ASSERT_EQ(postsolve_crushpi(env, p, pi.data(), pback.data()), 0);
  for (int32_t k = 0; k < red->lp->cols; ++k) EXPECT_NEAR(back[k], y[k], 1e-6 * (1 + std::fabs(y[k]))) << k;
  for (int32_t k = 0; k < red->lp->rows; ++k) EXPECT_NEAR(pback[k], py[k], 1e-6 * (1 + std::fabs(py[k]))) << k;
}

INSTANTIATE_TEST_SUITE_P(Small, uncrushnetlib,
                         ::testing::Values("afiro", "sc50a", "sc50b", "adlittle", "blend", "kb2", "share2b", "sc105",
                                           "recipe", "scagr7", "boeing2", "israel", "bore3d",
                                           "lotfi", "capri", "brandy", "e226", "agg", "bandm",
                                           "scfxm1", "sctap1", "degen2", "ship04s", "etamacro"));

// The bare loop of solve_presolved does not reach the optimum accurately on every presolved model
// (perold, pilot4, pilot87, and with the aggregator and the work lists d2q06c and greenbea drift by
// up to 1e-5); the simplex entry's own Netlib test solves those through presolve.
INSTANTIATE_TEST_SUITE_P(Larger, uncrushnetlib,
                         ::testing::Values("sctap2", "stair", "ganges", "czprob", "fffff800", "maros", "80bau3b",
                                           "25fv47"));

// The basis uncrush stores a start with one basic variable per row of the original problem.
TEST_F(uncrushfix, BasisUncrushGivesAStartOfFullRank) {
  for (const char *name : {"afiro", "sc50a", "adlittle"}) {
    SCOPED_TRACE(name);
    lpproblem *p = netlib(name);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(param_set_int(env, PARAM_h1043, 0), 0);
    ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
    lpproblem *red = p->presolve->reduced;
    ASSERT_NE(red, nullptr);
    // No basis in the presolved problem yet: 1262 without a message.
    EXPECT_EQ(postsolve_uncrush_basis(env, p, 0), ZRVERR_NO_BASIS);
    ASSERT_TRUE(solve_presolved(red));
    const lpdata *r = red->lp;
    ASSERT_EQ(postsolve_uncrush_basis(env, p, 0), 0);
    ASSERT_TRUE(lpq_prob_has_basis(p));
    const lpdata *d = p->lp;
    EXPECT_EQ(basic_count(p), d->rows);
    std::vector<int> cs(static_cast<size_t>(d->cols) + 1), rs(static_cast<size_t>(d->rows) + 1);
    ASSERT_EQ(lpq_get_base(env, p, cs.data(), rs.data()), 0);
    // A start of statuses alone has no values to carry into the presolved problem.
    EXPECT_EQ(postsolve_start_to_presolved(env, p, 2), ZRVERR_UNSUPPORTED_OPERATION);
    // Primal values are crushed into the presolved problem's start.
    std::vector<double> y = values(red, 0), x(static_cast<size_t>(d->cols) + 1), want(y.size());
    ASSERT_EQ(postsolve_uncrushx(env, p, x.data(), y.data()), 0);
    ASSERT_EQ(lpq_store_start(env, p, cs.data(), rs.data(), x.data(), nullptr, nullptr, nullptr, 1), 0);
    ASSERT_EQ(postsolve_crushx(env, p, x.data(), want.data()), 0);
    ASSERT_EQ(postsolve_start_to_presolved(env, p, 1), 0);
    ASSERT_NE(red->start, nullptr);
    ASSERT_NE(red->start->x, nullptr);
    for (int32_t k = 0; k < r->cols; ++k) EXPECT_NEAR(red->start->x[k], want[k], 1e-12) << k;
  }
}

// Under memory emphasis the original problem gets its optimal solution record without a simplex.
TEST_F(uncrushfix, RestoreBuildsTheOptimalRecord) {
  lpproblem *p = netlib("afiro");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(param_set_int(env, PARAM_h1043, 0), 0);
  ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
  lpproblem *red = p->presolve->reduced;
  ASSERT_NE(red, nullptr);
  // Memory emphasis off: not attempted, nothing charged.
  const uint64_t before = tick_count(tick_env_counter(env));
  EXPECT_EQ(postsolve_restore_solution(env, p, 2), 1);
  EXPECT_EQ(tick_count(tick_env_counter(env)), before);
  ASSERT_EQ(param_set_int(env, PARAM_Emphasis_Memory, 1), 0);
  // The presolved problem is not solved: not possible, nothing changed.
  EXPECT_EQ(postsolve_restore_solution(env, p, 2), -1);
  EXPECT_EQ(p->soln, nullptr);
  ASSERT_TRUE(solve_presolved(red));
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_DGradient, 4), 0);
  ASSERT_EQ(postsolve_restore_solution(env, p, 2), 0);
  const int32_t cols = p->lp->curcols;
  ASSERT_EQ(postsolve_restore_solution(env, p, 2), 0);
  EXPECT_EQ(p->lp->curcols, cols);  // the appended logicals once
  EXPECT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
  const verdict v = check(p->lp, values(p, 0), values(p, 1));
  EXPECT_LE(std::fmax(v.rowviol, std::fmax(v.boundviol, v.signviol)), 1e-6);
  EXPECT_NEAR(v.obj, netlib_objective("afiro"), 1e-7 * 500);
  // Unit norms, a head entry per row: columns as themselves, logicals as -(row + 1).
  const startrec *sr = p->start;
  ASSERT_EQ(sr->word_a, p->lp->rows);
  for (int32_t k = 0; k < p->lp->rows; ++k) {
    EXPECT_EQ(sr->rowdbl[k], 1.0);
    const int32_t h = p->soln->head[k];
    if (h < p->lp->cols) EXPECT_EQ(sr->rowint[k], h);
    else EXPECT_LT(sr->rowint[k], 0);
  }
}

// The simplex entry's presolved road, with the clean-up run and with the restore of memory emphasis
// (and with the dual formed, which the road solves without presolve): the optimum of the original.
TEST_F(uncrushfix, SimplexEntryThroughPresolve) {
  struct road {
    int memory, dual;
  } roads[] = {{0, 0}, {1, 0}, {0, 1}};
  for (const road &r : roads) {
    ASSERT_EQ(param_set_int(env, PARAM_Emphasis_Memory, r.memory), 0);
    ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Dual, r.dual), 0);
    for (const char *name : {"afiro", "sc50b", "adlittle", "boeing2", "israel", "scfxm1"}) {
      SCOPED_TRACE(std::string(name) + " memory " + std::to_string(r.memory) + " dual " + std::to_string(r.dual));
      lpproblem *p = netlib(name);
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
      ASSERT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
      // The run leaves the problem's data scaled; the check reads an untouched copy.
      const lpproblem *orig = netlib(name);
      const verdict v = check(orig->lp, values(p, 0), values(p, 1));
      EXPECT_LE(v.rowviol, 1e-6);
      EXPECT_LE(v.boundviol, 1e-6);
      EXPECT_LE(v.signviol, 1e-6);
      const double z = netlib_objective(name);
      EXPECT_NEAR(v.obj, z, 1e-7 * (1 + std::fabs(z)));
      EXPECT_EQ(p->presolve, nullptr);
    }
  }
}

// Everything eliminated: the replay alone produces the solution; mode 4 stores no duals.
TEST_F(uncrushfix, AllEliminatedAndPrimalOnly) {
  // min x + 2y, x + y = 3 (a doubleton), y <= 1 singleton row, x, y in [0, 10].
  lpproblem *p = model({{{0, 1}}, {{0, 1}, {1, 1}}}, "EL", {1, 2}, {0, 0}, {10, 10}, {3, 1});
  ASSERT_EQ(param_set_int(env, PARAM_h1043, 0), 0);
  ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
  ASSERT_NE(p->presolve, nullptr);
  ASSERT_EQ(p->presolve->reduced, nullptr);
  ASSERT_EQ(postsolve_uncrush_basis(env, p, 1), 0);
  EXPECT_EQ(p->soln->pfeas, 1);
  EXPECT_EQ(p->soln->dfeas, 1);
  p->solstat = ZRV_STATUS_OPTIMAL;
  verdict v = check(p->lp, values(p, 0), values(p, 1));
  EXPECT_LE(v.rowviol, 1e-9);
  EXPECT_LE(v.boundviol, 1e-9);
  EXPECT_LE(v.signviol, 1e-9);
  EXPECT_NEAR(v.obj, 3, 1e-9);
  ASSERT_EQ(postsolve_uncrush_basis(env, p, 4), 0);
  EXPECT_EQ(p->soln->pi, nullptr);
  EXPECT_EQ(p->soln->dj, nullptr);
  EXPECT_NEAR(values(p, 0)[0], 3, 1e-9);
}

// Aggregator substitutions (equality rows, doubletons with a kept bound moved on either or both
// sides, free columns, an implied-free column, an inequality pivot row) replayed through the
// simplex entry: the optimum of the original, feasible, with fitting duals.
using colspec = std::vector<std::vector<std::pair<int, double>>>;
struct aggrlp {
    const char *what;
    colspec cols;
    const char *senses;
    std::vector<double> obj, lb, ub, rhs;
    int ineq;
    std::vector<int> kinds;  // oldest first
    double z;
};

// Hand models for the aggregator's records (oldest first in kinds): the upper, the lower or both
// bounds of the kept column moved, a free column, an implied-free column, an inequality pivot row.
std::vector<aggrlp> aggregator_lps() {
  return {
      {"upper bound moved", {{{0, 1}, {1, 1}}, {{0, -1}, {1, 2}}}, "EL", {-1, -1}, {0, 0}, {1, 1.5}, {0, 6}, 1,
       {RED_AGGR_PAIR_B, RED_AGGR_EQUALITY}, -2},
      {"lower bound moved", {{{0, 1}, {1, 1}}, {{0, -1}, {1, 1}}}, "EG", {1, 1}, {0.5, 0}, {3, 3}, {0, 1}, 1,
       {RED_AGGR_PAIR_A, RED_AGGR_EQUALITY}, 1},
      {"both bounds moved", {{{0, 1}, {1, 1}}, {{0, -1}, {1, 1}}}, "EL", {0, -1}, {0.5, 0}, {2, 3}, {0, 10}, 1,
       {RED_AGGR_PAIR_C, RED_AGGR_EQUALITY}, -2},
      {"free column", {{{0, 1}, {1, 1}, {2, 1}}, {{0, 1}, {1, 2}}, {{0, -1}, {2, -1}}}, "EGL", {1, 1, 1},
       {-1e20, 0, 0}, {1e20, 10, 10}, {1, 0, 4}, 1, {RED_AGGR_EQUALITY}, 1},
      {"implied free", {{{0, 1}}, {{0, -1}, {1, 1}}, {{0, -1}, {1, 2}}}, "EG", {1, 1, 0}, {0, 0, 0}, {100, 5, 5},
       {0, 3}, 1, {RED_AGGR_EQUALITY}, 1.5},
      {"inequality pivot row", {{{0, 2}}, {{0, 1}, {1, 1}}, {{1, 1}}}, "LG", {-1, 1, 1}, {-1e20, 0, 0}, {10, 3, 5},
       {4, 1}, 2, {RED_AGGR_INEQUALITY}, -1},
    };
}

TEST_F(uncrushfix, AggregatorSubstitutionsReplayToTheOptimum) {
  const std::vector<aggrlp> lps = aggregator_lps();
  ASSERT_EQ(param_set_int(env, PARAM_h1043, 0), 0);
  for (const aggrlp &c : lps) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(param_set_long(env, PARAM_h1145, 0x3ffff & ~0x4000), 0);  // the aggregator alone
    ASSERT_EQ(param_set_int(env, PARAM_h1146, c.ineq), 0);
    auto make = [&] { return model(c.cols, c.senses, c.obj, c.lb, c.ub, c.rhs); };
    lpproblem *p = make();
    ASSERT_EQ(presolve_lp_driver(env, p, 1), 0);
    ASSERT_NE(p->presolve, nullptr);
    std::vector<int> kinds;
    for (const reductionrec *r = p->presolve->stack; r != nullptr; r = r->next) kinds.insert(kinds.begin(), r->kind);
    EXPECT_EQ(kinds, c.kinds);
    presolve_free(env, p);
    ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
    ASSERT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
    expect_exact_optimum(p, make(), c.z);
  }
}

// The same records replayed from presolved optima that the dense vertex enumeration finds (no
// factorization, no simplex): the original problem's values are feasible and optimal, and the
// replayed basis has one basic variable per row.
TEST_F(uncrushfix, AggregatorReplayFromEnumeratedVertices) {
  ASSERT_EQ(param_set_int(env, PARAM_h1043, 0), 0);
  for (const aggrlp &c : aggregator_lps()) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(param_set_long(env, PARAM_h1145, 0x3ffff & ~0x4000), 0);
    ASSERT_EQ(param_set_int(env, PARAM_h1146, c.ineq), 0);
    auto make = [&] { return model(c.cols, c.senses, c.obj, c.lb, c.ub, c.rhs); };
    lpproblem *p = make();
    ASSERT_EQ(presolve_lp_driver(env, p, 1), 0);
    ASSERT_NE(p->presolve, nullptr);
    lpproblem *red = p->presolve->reduced;
    ASSERT_NE(red, nullptr);
    {
      ASSERT_EQ(prob_refresh(env, red), 0);
      vertexsol v;
      ASSERT_TRUE(enumerate_vertices(red->lp, &v));
      const lpdata *r = red->lp;
      std::vector<int> cs(v.cstat), rs(v.rstat);
      cs.push_back(0);
      rs.push_back(0);
      ASSERT_EQ(lpq_store_start(env, red, cs.data(), rs.data(), nullptr, nullptr, nullptr, nullptr, 0), 0);
      ASSERT_EQ(prob_solution_init(env, red, 4), 0);
      solnrec *s = red->soln;
      for (int32_t j = 0; j < r->cols; ++j) {
        s->x[j] = v.x[j];
        s->dj[j] = v.dj[j];
      }
      for (int32_t i = 0; i < r->rows; ++i) {
        s->pi[i] = v.pi[i];
        s->slack[i] = r->sense[i] == 'G' ? -v.slack[i] : v.slack[i];
      }
      s->present = 1;
      s->pfeas = s->dfeas = 1;
      red->solstat = ZRV_STATUS_OPTIMAL;
    }
    ASSERT_EQ(postsolve_uncrush_basis(env, p, 1), 0);
    p->solstat = ZRV_STATUS_OPTIMAL;
    expect_exact_optimum(p, make(), c.z);
    ASSERT_EQ(postsolve_uncrush_basis(env, p, 0), 0);
    const lpdata *d = p->lp;
    EXPECT_EQ(basic_count(p), d->rows);
  }
}


// The dual formed by presolve, solved and mapped back: every Netlib model ends optimal at its
// reference objective with an independent check of the original data, and the uncrushed basis
// leaves the clean-up run almost nothing (at most 1% of the dual's iterations over the folder).
TEST_F(uncrushfix, DualFormedRecordsMapTheirBasisBack) {
  std::vector<std::string> names = netlib_models();
#if defined(__SANITIZE_ADDRESS__)
  names = {"afiro", "sc50a", "adlittle", "blend", "share2b"};
#endif
  ASSERT_EQ(param_set_int(env, PARAM_h1043, 0), 0);
  int64_t dualits = 0, cleanits = 0;
  int formed = 0;
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Dual, 1), 0);
    lpproblem *p = netlib(name);
    ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
    if (p->presolve == nullptr || p->presolve->reduced == nullptr || p->presolve->dualform != 1) continue;
    ++formed;
    lpproblem *red = p->presolve->reduced;
    ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Presolve, 0), 0);
    ASSERT_EQ(prob_refresh(env, red), 0);
    ASSERT_EQ(dual_simplex_entry(env, red, nullptr), 0);
    ASSERT_EQ(red->solstat, ZRV_STATUS_OPTIMAL);
    dualits += red->soln->counters[SOLN_ITCOUNT];
    ASSERT_EQ(postsolve_uncrush_basis(env, p, 0), 0);
    presolve_free(env, p);
    ASSERT_EQ(param_set_int(env, PARAM_Advance, 1), 0);
    ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
    ASSERT_EQ(param_set_int(env, PARAM_Advance, 0), 0);
    ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Presolve, 1), 0);
    ASSERT_EQ(p->solstat, ZRV_STATUS_OPTIMAL);
    cleanits += p->soln->counters[SOLN_ITCOUNT];
    const lpproblem *orig = netlib(name);
    const verdict v = check(orig->lp, values(p, 0), values(p, 1));
    EXPECT_LE(v.rowviol, 1e-6);
    EXPECT_LE(v.boundviol, 1e-6);
    EXPECT_LE(v.signviol, 1e-6);
    // The dual simplex ends pilot87's dual LP 2.5e-6 (relative) short of its optimum: a solver
    // accuracy matter the mapping back does not change.
    const double z = netlib_objective(name), tol = name == "pilot87" ? 1e-5 : 1e-7;
    EXPECT_NEAR(v.obj, z, tol * (1 + std::fabs(z)));
  }
  EXPECT_GT(formed, 0);
  EXPECT_LE(100 * cleanits, dualits);
}

}  // namespace
