// Sensitivity ranges of right-hand sides, column bounds and row limits around the final simplex
// basis: one sparse solve with the current factorization per row or nonbasic column, ratio tests
// against the limits of the basic variables.
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/params/params.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/quality/qinternal.h"
#include "lp/quality/quality.h"
#include "lp/quality/sainternal.h"
#include "lp/splx/splx.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kCut = 1e19;
constexpr double kZero = 1e-10;
// Entries of a solve below this are round-off of the sparse factors (cancellation), not a true
// dependence: counted as zero, they would stop a range at a degenerate basic variable although
// the basis stays optimal over the whole range.
constexpr double kNoise = 1e-11;

}  // namespace

bool sa_is_slack(const lpdata *d, int32_t k) {
  const char s = d->sense[d->slackrow[k - d->colswithranges]];
  return s == 'L' || s == 'G';
}

int sa_check(localenv *env, lpproblem *lp, int begin, int end, int count, const char *routine, bool objective) {
  if (!sol_has_simplex_solution_status(lp)) return ZRVERR_NO_SOLUTION;
  const int stat = lp->solstat;
  const bool dual = sol_method_is_dual(lp) != 0;
  bool ok = stat == 1 || stat == 5 || (!dual && (stat == 2 || (!objective && stat == 3)));
  // The objective ranging asks for its status before the factorization; the others after.
  if (objective && !ok) return ZRVERR_NO_SENSITIVITY;
  if (!lpq_prob_has_factor(lp) || lp->soln->head == nullptr || lp->soln->value == nullptr ||
      lp->soln->cstat == nullptr)
    return ZRVERR_NO_FACTOR;
  if (!ok) return ZRVERR_NO_SENSITIVITY;
  if (begin > end || !err_check_begin_end(env, routine, begin, end, 0, count)) return ZRVERR_INDEX_RANGE;
  return 0;
}

int sa_basic_limits_build(localenv *env, lpproblem *lp, sa_basic_limits *t) {
  const lpdata *d = lp->lp;
  const solnrec *s = lp->soln;
  const int32_t m = d->rows;
  if (t->lo.resize(m > 0 ? m : 1) != 0 || t->up.resize(m > 0 ? m : 1) != 0 || t->lofin.resize(m > 0 ? m : 1) != 0 ||
      t->upfin.resize(m > 0 ? m : 1) != 0)
    return ZRVERR_NO_MEMORY;
  const bool feasible = sol_is_primal_feasible(lp) != 0;
  for (int32_t p = 0; p < m; ++p) {
    const int32_t j = s->head[p];
    const double xb = s->value[p];
    double lo = -kInf, up = kInf;
    if (feasible) {
      if (j < d->colswithranges) {
        lo = d->lb[j];
        up = d->ub[j];
      } else if (sa_is_slack(d, j)) {
        lo = 0.0;
      } else {
        lo = up = 0.0;
      }
    } else if (j < d->colswithranges) {
      if (xb < d->lb[j]) up = d->lb[j];
      else if (xb > d->ub[j]) lo = d->ub[j];
      else lo = d->lb[j], up = d->ub[j];
    } else if (sa_is_slack(d, j)) {
      if (xb < 0.0) up = 0.0;
      else lo = 0.0;
    } else {
      if (xb < -kZero) up = 0.0;
      else if (xb > kZero) lo = 0.0;
      else lo = up = 0.0;
    }
    t->lo[p] = lo;
    t->up[p] = up;
    t->lofin[p] = lo == 0.0 ? 2 : lo > -kInf ? 1 : 0;
    t->upfin[p] = up == 0.0 ? 2 : up < kInf ? 1 : 0;
  }
  tick_charge(tick_env_counter(env), uint64_t(m) * 4);
  return 0;
}

int sa_solver::init(localenv *e, lpproblem *p) {
  env = e;
  lp = p;
  tc = tick_env_counter(e);
  const int32_t m = p->lp->rows;
  if (splx_sparsevec_alloc(env, &w, m) != 0 || splx_packedvec_alloc(env, &a, m > 0 ? m : 1) != 0)
    return ZRVERR_NO_MEMORY;
  return 0;
}

sa_solver::~sa_solver() {
  if (env != nullptr) {
    splx_sparsevec_free(env, &w);
    splx_packedvec_free(env, &a);
  }
}

int sa_solver::unit(int32_t i) {
  splx_sparsevec_clear(&w, tc);
  splx_packedvec_set_unit(&a, i);
  return splx_factor_ops()->ftran_sparse(env, lp, &w, &a, tc);
}

int sa_solver::column(int32_t k) {
  splx_sparsevec_clear(&w, tc);
  columnview col;
  splx_matrix_column(lp, k, &col);
  a.count = 0;
  for (int32_t t = 0; t < col.length; ++t) splx_packedvec_push(&a, col.row[t], col.value[t]);
  tick_charge(tc, uint64_t(col.length));
  return splx_factor_ops()->ftran_sparse(env, lp, &w, &a, tc);
}

void sa_rhs_ratio(const sa_basic_limits &t, const solnrec *s, const sparsevec &w, double *dmin, double *dmax) {
  double lo = -kInf, hi = kInf;
  auto visit = [&](int32_t p) {
    const double wp = w.value[p];
    if (std::fabs(wp) < kNoise) return;
    const double xb = s->value[p];
    if (wp > 0.0) {
      if (t.upfin[p] != 0) hi = std::fmin(hi, (t.up[p] - xb) / wp);
      if (t.lofin[p] != 0) lo = std::fmax(lo, (t.lo[p] - xb) / wp);
    } else {
      if (t.lofin[p] != 0) hi = std::fmin(hi, (t.lo[p] - xb) / wp);
      if (t.upfin[p] != 0) lo = std::fmax(lo, (t.up[p] - xb) / wp);
    }
  };
  if (w.count >= 0) {
    for (int32_t k = 0; k < w.count; ++k) visit(w.index[k]);
  } else {
    for (int32_t p = 0; p < w.dim; ++p) visit(p);
  }
  *dmin = lo;
  *dmax = hi;
}

int sa_rhs_ranges(localenv *env, lpproblem *lp, int begin, int end, double *lower, double *upper) {
  if (!lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  if (lower == nullptr || upper == nullptr) return ZRVERR_NULL_POINTER;
  lpproblem *p = lp;
  if (!lpq_prob_resolve(lp, &p)) return ZRVERR_NO_PROBLEM;
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  const lpdata *d = p->lp;
  st = sa_check(env, p, begin, end, d->rows, "ZRVrhssa", false);
  if (st != 0) return st;
  sa_basic_limits t(env);
  sa_solver sv;
  st = sa_basic_limits_build(env, p, &t);
  if (st == 0) st = sv.init(env, p);
  for (int i = begin; i <= end && st == 0; ++i) {
    st = sv.unit(i);
    if (st != 0) break;
    double dmin, dmax;
    sa_rhs_ratio(t, p->soln, sv.w, &dmin, &dmax);
    double L = d->rhs[i] + std::fmin(dmin, 0.0), U = d->rhs[i] + std::fmax(dmax, 0.0);
    if (std::fabs(L) < kZero) L = 0.0;
    if (std::fabs(U) < kZero) U = 0.0;
    const double r = qual_row_factor(p, i);
    lower[i - begin] = L < -kCut ? -kInf : L * r;
    upper[i - begin] = U > kCut ? kInf : U * r;
    tick_charge(sv.tc, uint64_t(sv.w.count > 0 ? sv.w.count : 0) * 3 + 4);
  }
  return st;
}

namespace {

// Moving nonbasic x_j by delta moves the basic values to xB - delta w.
void column_ratio(const sa_basic_limits &t, const solnrec *s, const sparsevec &w, double *dmin, double *dmax) {
  double lo = -kInf, hi = kInf;
  auto visit = [&](int32_t p) {
    const double wp = w.value[p];
    if (std::fabs(wp) < kNoise) return;
    const double xb = s->value[p];
    const bool lf = t.lofin[p] != 0, uf = t.upfin[p] != 0;
    const double tlo = (xb - t.lo[p]) / wp, tup = (xb - t.up[p]) / wp;
    if (wp > 0.0) {
      if (lf) hi = std::fmin(hi, tlo);
      if (uf) lo = std::fmax(lo, tup);
    } else {
      if (lf) lo = std::fmax(lo, tlo);
      if (uf) hi = std::fmin(hi, tup);
    }
  };
  if (w.count >= 0) {
    for (int32_t k = 0; k < w.count; ++k) visit(w.index[k]);
  } else {
    for (int32_t p = 0; p < w.dim; ++p) visit(p);
  }
  if (hi < 0.0 || std::fabs(hi) < kZero) hi = 0.0;
  if (lo > 0.0 || std::fabs(lo) < kZero) lo = 0.0;
  *dmin = lo;
  *dmax = hi;
}

}  // namespace

int sa_bound_ranges(localenv *env, lpproblem *lp, int begin, int end, double *lblower, double *lbupper,
                    double *ublower, double *ubupper) {
  if (!lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  const bool wantlb = lblower != nullptr && lbupper != nullptr, wantub = ublower != nullptr && ubupper != nullptr;
  if (!wantlb && !wantub) return ZRVERR_NULL_POINTER;
  lpproblem *p = lp;
  if (!lpq_prob_resolve(lp, &p)) return ZRVERR_NO_PROBLEM;
  int st = prob_refresh(env, p);
  if (st != 0) return st;
  const lpdata *d = p->lp;
  const int n = d->cols;
  st = sa_check(env, p, begin, end, n, "ZRVboundsa", false);
  if (st != 0) return st;
  sa_basic_limits t(env);
  sa_solver sv;
  mem_array<double> x(env, n > 0 ? n : 1);
  if (!x) return ZRVERR_NO_MEMORY;
  st = sa_basic_limits_build(env, p, &t);
  if (st == 0) st = sv.init(env, p);
  if (st == 0) st = sol_get_x(env, p, x.get(), 0, n - 1);
  if (st != 0) return st;
  const bool feasible = sol_is_primal_feasible(p) != 0;
  for (int j = 0; j < n; ++j) {
    x[j] *= qual_col_factor(p, j);
    if (feasible) x[j] = d->lb[j] > x[j] ? d->lb[j] : std::fmin(d->ub[j], x[j]);
  }
  const double tol = param_double_or(env, PARAM_Simplex_Tolerances_Feasibility, 1e-6);
  const int32_t *cstat = p->soln->cstat;
  for (int j = begin; j <= end; ++j) {
    const int k = j - begin;
    const double E = qual_col_factor(p, j), l = d->lb[j], u = d->ub[j], xj = x[j];
    double a0 = -kInf, a1 = kInf, b0 = -kInf, b1 = kInf;  // lower-bound pair, upper-bound pair
    const int status = cstat[j];
    if (status < 0 || status > 3) {
      // Printed here with the column filled in; the entry must not print it again.
      chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_BAD_BASIS_STATUS), static_cast<long long>(j));
      return -ZRVERR_BAD_BASIS_STATUS;
    }
    bool needlb = false, needub = false;
    switch (status) {
      case 1:
        if (xj < l - tol) a0 = xj / E, a1 = kInf;
        else a0 = -kInf, a1 = xj / E;
        if (xj > u + tol) b0 = -kInf, b1 = xj / E;
        else b0 = xj / E, b1 = kInf;
        break;
      case 0:
        b0 = l / E, b1 = kInf;
        needlb = wantlb;
        break;
      case 2:
        a0 = -kInf, a1 = u / E;
        needub = wantub;
        break;
      default:
        needlb = wantlb;
        needub = wantub;
        break;
    }
    if (needlb || needub) {
      st = sv.column(j);
      if (st != 0) return st;
      double dmin, dmax;
      column_ratio(t, p->soln, sv.w, &dmin, &dmax);
      const bool minfin = dmin >= -kCut, maxfin = dmax <= kCut;
      if (status == 0) {
        a0 = minfin ? (l + dmin) / E : -kInf;
        a1 = maxfin ? (l + dmax) / E : kInf;
      } else if (status == 2) {
        b0 = minfin ? (u + dmin) / E : -kInf;
        b1 = maxfin ? (u + dmax) / E : kInf;
      } else {
        a0 = -kInf;
        a1 = maxfin ? (xj + dmax) / E : kInf;
        b0 = minfin ? (xj + dmin) / E : -kInf;
        b1 = kInf;
      }
      tick_charge(sv.tc, uint64_t(sv.w.count > 0 ? sv.w.count : 0) * 3);
    }
    if (u < kInf && u < E * a1) a1 = u / E;
    if (l > -kInf && l > E * b0) b0 = l / E;
    if (wantlb) lblower[k] = a0, lbupper[k] = a1;
    if (wantub) ublower[k] = b0, ubupper[k] = b1;
  }
  tick_charge(sv.tc, uint64_t(end - begin + 1) * 6 + uint64_t(n) * 2);
  return 0;
}

int sa_row_limit_ranges(localenv *env, lpproblem *lp, int begin, int end, double *lblower, double *lbupper,
                        double *ublower, double *ubupper) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  const int32_t m = d->rows;
  st = sa_check(env, lp, begin, end, m, "ZRVErangesa", false);
  if (st != 0) return st;
  sa_basic_limits t(env);
  sa_solver sv;
  mem_array<int32_t> pos(env, m > 0 ? m : 1), rstat(env, m > 0 ? m : 1);
  if (!pos || !rstat) return ZRVERR_NO_MEMORY;
  st = sa_basic_limits_build(env, lp, &t);
  if (st == 0) st = sv.init(env, lp);
  if (st != 0) return st;
  const solnrec *s = lp->soln;
  sa_row_statuses(lp, pos.get(), rstat.get());
  const double tol = param_double_or(env, PARAM_Simplex_Tolerances_Feasibility, 1e-6);
  for (int i = begin; i <= end; ++i) {
    const int k = i - begin;
    const double D = qual_row_factor(lp, i), b = d->rhs[i];
    const double rho = d->range != nullptr ? d->range[i] : 0.0;
    const char sense = d->sense[i];
    double P = -kInf, N = kInf;  // the row's limits in caller units
    switch (sense) {
      case 'L': N = D * b; break;
      case 'G': P = D * b; break;
      case 'E': P = N = D * b; break;
      default: P = D * b, N = D * (b + rho); break;
    }
    double r0, r1, r2, r3;
    if (rstat[i] == 1 && pos[i] >= 0) {
      const double v = s->value[pos[i]];
      const double A = sense == 'L' ? D * (b - v) : D * (b + v);
      if (A < P - tol) {
        r0 = A, r1 = kInf, r2 = A, r3 = kInf;
      } else {
        r0 = -kInf, r1 = A;
        if (A > N + tol) r2 = -kInf, r3 = A;
        else r2 = A, r3 = kInf;
      }
    } else {
      st = sv.unit(i);
      if (st != 0) return st;
      double F, G;
      sa_rhs_ratio(t, s, sv.w, &F, &G);
      tick_charge(sv.tc, uint64_t(sv.w.count > 0 ? sv.w.count : 0) * 3);
      if (sense != 'R') {
        const double F1 = F > -kInf ? D * (b + F) : F, G1 = G < kInf ? D * (b + G) : G;
        switch (sense) {
          case 'E':
            if (rstat[i] == 0) r0 = F1, r1 = D * b, r2 = D * b, r3 = kInf;
            else r0 = -kInf, r1 = D * b, r2 = D * b, r3 = G1;
            break;
          case 'L': r0 = -kInf, r1 = D * b, r2 = F1, r3 = G1; break;
          default: r0 = F1, r1 = G1, r2 = D * b, r3 = kInf; break;
        }
      } else {
        if (rstat[i] == 0) {
          const double F1 = F > -kInf ? D * (b + F) : F, G1 = G < kInf ? D * (b + G) : G;
          r0 = F1, r1 = G1, r2 = F1, r3 = kInf;
        } else {
          const double F1 = F > -kInf ? D * (b + rho + F) : F, G1 = G < kInf ? D * (b + rho + G) : G;
          r0 = -kInf, r1 = G1, r2 = F1, r3 = G1;
        }
        r1 = std::fmin(D * (b + rho), r1);
        r2 = std::fmax(D * b, r2);
      }
    }
    lblower[k] = r0, lbupper[k] = r1, ublower[k] = r2, ubupper[k] = r3;
  }
  tick_charge(sv.tc, uint64_t(end - begin + 1) * 6);
  return 0;
}

void sa_row_statuses(const lpproblem *lp, int32_t *pos, int32_t *rstat) {
  const lpdata *d = lp->lp;
  const solnrec *s = lp->soln;
  const int32_t m = d->rows;
  for (int32_t i = 0; i < m; ++i) pos[i] = -1, rstat[i] = 0;
  for (int32_t p = 0; p < m; ++p) {
    const int32_t k = s->head[p];
    if (k >= d->cols && k < d->colswithranges) pos[d->matind[d->matbeg[k]]] = p;
    else if (k >= d->colswithranges) pos[d->slackrow[k - d->colswithranges]] = p;
  }
  // Nonbasic rows: the status of their range, slack or logical column.
  for (int32_t k = d->cols; k < d->colswithranges; ++k) rstat[d->matind[d->matbeg[k]]] = s->cstat[k];
  for (int32_t k = d->colswithranges; k < d->curcols; ++k) rstat[d->slackrow[k - d->colswithranges]] = s->cstat[k];
  for (int32_t i = 0; i < m; ++i)
    if (pos[i] >= 0) rstat[i] = 1;
  const startrec *st = lp->start;
  if (st != nullptr && st->rstat != nullptr)
    for (int32_t i = 0; i < m; ++i)
      if (pos[i] < 0 && (st->rstat[i] == 0 || st->rstat[i] == 2)) rstat[i] = st->rstat[i];
}
