// Fixed columns, bound classification and the final checks: fixed columns leave a run with their
// contribution moved into the right-hand side and the objective offset and come back afterwards;
// a finished run is checked for infeasibilities in unscaled units.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/parts.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/splx/states.h"

namespace {

constexpr double kInf = 1e20;

bool node_type(int32_t t) { return t == PROBTYPE_NODELP || t == PROBTYPE_NODEQP || t == PROBTYPE_NODEQCP; }

void free_save(localenv *env, simplexwork *w) {
  mem_env_free(env, &w->savecols);
  mem_env_free(env, &w->savelb);
  mem_env_free(env, &w->saveub);
  mem_env_free(env, &w->saverhs);
  w->savecap = 0;
}

}  // namespace

int splx_classify_bounds(localenv *env, lpproblem *p, int32_t *flags) {
  simplexwork *w = p->splx;
  if (w->classified == 1) return 0;
  const lpdata *d = p->lp;
  const int32_t nm = d->colswithranges;
  for (int32_t j = 0; j < d->basecols; ++j) flags[j] = 0;
  int status = 0;
  int32_t nfree = 0, nfixed = 0;
  int64_t fixednz = 0, allnz = 0;
  columnview col;
  for (int32_t j = 0; j < nm; ++j) {
    const double l = d->lb[j], u = d->ub[j];
    splx_matrix_column(p, j, &col);
    allnz += col.length;
    if (l <= -kInf && u >= kInf) {
      ++nfree;
    } else if (u < kInf && u - l < 1e-10) {
      if (u - l < -1e-10) {
        if (status == 0 && !node_type(p->probtype)) {
          char buf[64];
          const char *name = j < d->cols ? prob_colname_or_default(d->colname, d->cols, j, buf)
                                         : prob_rowname_or_default(d->rowname, d->rows, d->matind[d->matbeg[j]], buf);
          chan_printf(env, env->channels[CHAN_WARNING], "Warning:  Bounds on '%s' contradictory.\n", name);
        }
        status = ZRVERR_INTERNAL_CONTRADICTORY;
      } else {
        flags[j] = 2;
        ++nfixed;
        fixednz += col.length;
      }
    }
  }
  w->keptnz = (d->basecols - nm) + allnz - fixednz;
  w->nfree = nfree;
  w->nfixed = nfixed;
  w->classified = 1;
  w->fixedvalid = 0;
  splx_charge(tick_env_counter(env), 3 * int64_t{nm} + d->basecols);
  return status;
}

int splx_shift_fixed_columns(localenv *env, lpproblem *p, double *lb, double *ub, double *rhs, double base) {
  simplexwork *w = p->splx;
  const lpdata *d = p->lp;
  w->objoffset = base;
  int result = 0;
  const int32_t F = w->nfixed;
  if (F > 0) {
    if (!(F <= w->savecap && F >= w->savecap - 200)) {
      w->fixedvalid = 0;
      free_save(env, w);
      const int32_t cap = F < 2147483547 ? F + 100 : F;
      w->savecols = static_cast<int32_t *>(mem_env_alloc(env, static_cast<uint64_t>(cap) * sizeof(int32_t)));
      w->savelb = static_cast<double *>(mem_env_alloc(env, static_cast<uint64_t>(cap) * sizeof(double)));
      w->saveub = static_cast<double *>(mem_env_alloc(env, static_cast<uint64_t>(cap) * sizeof(double)));
      w->saverhs =
          static_cast<double *>(mem_env_alloc(env, static_cast<uint64_t>(std::max(d->rows, 1)) * sizeof(double)));
      if (w->savecols == nullptr || w->savelb == nullptr || w->saveub == nullptr || w->saverhs == nullptr) {
        free_save(env, w);
        result = ZRVERR_NO_MEMORY;
      } else {
        w->savecap = cap;
      }
    }
    if (result == 0) {
      if (w->fixedvalid == 0) {
        int32_t k = 0;
        for (int32_t j = 0; j < d->colswithranges; ++j) {
          if (w->marks[j] != 2) continue;
          w->savecols[k] = j;
          w->savelb[k] = lb[j];
          w->saveub[k] = ub[j];
          ++k;
          lb[j] = ub[j] = 0.0;
        }
      }
      std::memcpy(w->saverhs, rhs, static_cast<size_t>(d->rows) * sizeof(double));
      columnview col;
      double obj = 0.0;
      for (int32_t k = 0; k < F; ++k) {
        const int32_t j = w->savecols[k];
        const double l = w->savelb[k];
        lb[j] = ub[j] = 0.0;
        if (l != 0.0) {
          splx_matrix_column(p, j, &col);
          for (int32_t t = 0; t < col.length; ++t) rhs[col.row[t]] -= l * col.value[t];
        }
        obj += d->obj[j] * l;
      }
      w->objoffset += obj;
      splx_charge(tick_env_counter(env), 4 * int64_t{F} + d->rows);
    }
  }
  w->fixedvalid = result == 0 ? 1 : 0;
  // Removing a perturbation puts this offset back: both methods keep the fixed columns' part.
  if (p->dual != nullptr) p->dual->pert.savedoffset = w->objoffset;
  if (p->primal != nullptr) p->primal->pert.savedoffset = w->objoffset;
  return result;
}

void splx_unshift_fixed_columns(lpproblem *p, int32_t a, tickcounter *tc) {
  simplexwork *w = p->splx;
  solnrec *s = p->soln;
  lpdata *d = p->lp;
  if (w == nullptr || s == nullptr || w->nfixed == 0 || w->savecols == nullptr || w->fixedvalid == 0) return;
  const int32_t F = w->nfixed;
  for (int32_t k = 0; k < F; ++k) {
    d->lb[w->savecols[k]] = w->savelb[k];
    d->ub[w->savecols[k]] = w->saveub[k];
  }
  std::memcpy(d->rhs, w->saverhs, static_cast<size_t>(d->rows) * sizeof(double));
  int32_t g = a > 0 ? p->solstat : 0;
  if (g == 3 && a < 3 && s->method == 2) g = 1;
  const bool dualfeas = s->dfeas == 1 || s->method != 2;
  if ((a <= 0 || g == 1 || g == 5) && dualfeas) {
    bool any = true;
    if (2 * int64_t{F} < d->rows) {
      any = false;
      for (int32_t k = 0; k < F && !any; ++k) any = s->cstat[w->savecols[k]] == 1;
    }
    if (any) {
      for (int32_t i = 0; i < d->rows; ++i) {
        const int32_t j = s->head[i];
        if (j < d->colswithranges && w->marks[j] == 2) {
          for (int32_t k = 0; k < F; ++k)
            if (w->savecols[k] == j) {
              s->value[i] += w->savelb[k];
              break;
            }
        }
      }
    }
  }
  w->objoffset = d->objoffset;
  splx_charge(tc, 3 * int64_t{F} + d->rows);
}

void splx_check_unscaled_infeas(localenv *env, lpproblem *p) {
  if (!sol_has_simplex_solution_status(p)) return;
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  const bool scaled = lpq_prob_is_scaled(p);
  const double *cs = d->colscale_inuse, *rs = d->rowscale_inuse;
  const int32_t nm = d->colswithranges, m = d->rows;
  double pu = 0, ps = 0, du = 0, dsc = 0;
  auto primal = [&](double v, double f) {
    ps = std::max(ps, v);
    pu = std::max(pu, scaled ? v * f : v);
  };
  auto dual = [&](double v, double f) {
    dsc = std::max(dsc, v);
    du = std::max(du, scaled ? v * f : v);
  };
  for (int32_t i = 0; i < m; ++i) {
    const int32_t j = s->head[i];
    const double x = s->value[i];
    if (j < nm) {
      double v = 0.0;
      if (d->lb[j] > -kInf) v = std::max(v, d->lb[j] - x);
      if (d->ub[j] < kInf) v = std::max(v, x - d->ub[j]);
      if (v > 0) primal(v, scaled ? 1.0 / cs[j] : 1.0);
    } else if (j < d->basecols) {
      if (x < 0) primal(-x, scaled ? rs[d->slackrow[j - nm]] : 1.0);
    } else if (j < d->curcols) {
      primal(std::fabs(x), scaled ? rs[d->slackrow[j - nm]] : 1.0);
    }
  }
  for (int32_t j = 0; j < nm; ++j)
    if (s->dj[j] < 0) dual(-s->dj[j], scaled ? cs[j] : 1.0);
  for (int32_t j = nm; j < d->basecols; ++j) {
    if (s->cstat[j] == 1) continue;
    const int32_t r = d->slackrow[j - nm];
    const double v = s->pi[r] * d->slackcoef[j - nm];
    if (v > 0) dual(v, scaled ? 1.0 / rs[r] : 1.0);
  }
  if (p->splx != nullptr && (p->splx->nfree != 0 || s->list1.length > 0)) {
    for (int32_t j = 0; j < d->basecols; ++j) {
      if (s->cstat[j] != 3) continue;
      if (j < nm) {
        dual(std::fabs(s->dj[j]), scaled ? cs[j] : 1.0);
      } else {
        const int32_t r = d->slackrow[j - nm];
        dual(std::fabs(s->pi[r]), scaled ? 1.0 / rs[r] : 1.0);
      }
    }
  }
  for (int32_t q = 0; q < s->list2.length; ++q) {
    const int32_t pos = s->list2.indices[q], j = s->head[pos];
    const double w = s->list2.values[q], x = s->value[pos];
    double v = 0.0;
    if (w > 0)
      v = j < nm ? (d->lb[j] > -kInf ? x - d->lb[j] : 0.0) : x;
    else if (w < 0)
      v = j < nm ? (d->ub[j] < kInf ? d->ub[j] - x : 0.0) : (j >= d->basecols ? -x : 0.0);
    if (v > 0) primal(v, 1.0);
  }
  s->infeas[0] = pu;
  s->infeas[1] = ps;
  s->infeas[2] = du;
  s->infeas[3] = dsc;
  const double feas = env->gen->Simplex_Tolerances_Feasibility, opt = env->gen->Simplex_Tolerances_Optimality;
  if (p->solstat == 1 && (pu > feas || ps > feas || du > opt || dsc > opt)) {
    p->solstat = 5;
    s->pfeas = s->dfeas = 1;
  }
  splx_charge(tick_env_counter(env), 3 * int64_t{m} + 2 * int64_t{d->basecols});
}

int splx_solution_from_start(localenv *env, lpproblem *p) {
  if (!lpq_prob_has_primal_start(p) || !lpq_prob_has_dual_start(p)) return 0;
  prob_free_solution(env, p);
  prob_part_discard(env, p, PART_FACTOR, PARTDO_FACTOR_FORGET);
  int st = prob_solution_init(env, p, 4);
  if (st != 0) return st;
  const lpdata *d = p->lp;
  const startrec *sr = p->start;
  solnrec *s = p->soln;
  for (int32_t j = 0; j < d->cols; ++j) {
    s->x[j] = sr->x[j];
    s->dj[j] = sr->dj[j];
  }
  for (int32_t i = 0; i < d->rows; ++i) {
    s->slack[i] = sr->slack[i];
    s->pi[i] = sr->pi[i];
  }
  for (int32_t j = d->cols; j < d->colswithranges; ++j) s->x[j] = sr->slack[d->matind[d->matbeg[j]]];
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    if (d->ub[j] - d->lb[j] >= 1e-10) continue;
    s->x[j] = d->lb[j];
    if (j >= d->cols) s->slack[d->matind[d->matbeg[j]]] = d->lb[j];
  }
  double z = d->objoffset;
  for (int32_t j = 0; j < d->cols; ++j) z += d->obj[j] * s->x[j];
  s->objval = z;
  s->present = 1;
  return 0;
}

int32_t splx_find_row_logical(const lpproblem *p, int32_t row, tickcounter *tc) {
  const lpdata *d = p->lp;
  const int32_t nm = d->colswithranges;
  auto range_column = [&]() -> int32_t {
    for (int32_t j = d->cols; j < nm; ++j)
      if (d->matind[d->matbeg[j]] == row) return j;
    return -1;
  };
  splx_charge(tc, d->curcols - d->cols);
  if (d->sense[row] == 'R') return range_column();
  for (int32_t j = nm; j < d->curcols; ++j)
    if (d->slackrow[j - nm] == row) return j;
  return range_column();
}

int32_t splx_find_or_add_row_logical(lpproblem *p, int32_t row, tickcounter *tc) {
  if (row < 0 || row >= p->lp->rows) return -1;
  const int32_t j = splx_find_row_logical(p, row, tc);
  if (j >= 0) return j;
  return aggr_append_slack_column(p, row);
}

double splx_primal_degeneracy(localenv *env, const lpproblem *p) {
  const int32_t m = p->lp->rows;
  if (m == 0) return 0.0;
  const double t = env->gen->Simplex_Tolerances_Feasibility;
  const solnrec *s = p->soln;
  int32_t c = 0;
  for (int32_t i = 0; i < m; ++i)
    if (std::fabs(s->value[i] - s->blo[i]) < t || std::fabs(s->bup[i] - s->value[i]) < t) ++c;
  return static_cast<double>(c) / m;
}

double splx_dual_degeneracy(localenv *env, const lpproblem *p) {
  const int32_t n = p->lp->basecols;
  if (n == 0) return 0.0;
  const double t = env->gen->Simplex_Tolerances_Optimality;
  int32_t c = 0;
  for (int32_t j = 0; j < n; ++j)
    if (std::fabs(p->soln->dj[j]) < t) ++c;
  return static_cast<double>(c) / n;
}

int32_t aggr_append_slack_column(lpproblem *p, int32_t row) {
  lpdata *d = p->lp;
  const int32_t k = d->curcols;
  // the slack list holds one entry per row of capacity; beyond it there is no room for a logical
  if (d->slackrow == nullptr || row < 0 || row >= d->rows || k - d->colswithranges >= d->rowcap) return -1;
  d->slackrow[k - d->colswithranges] = row;
  d->slackcoef[k - d->colswithranges] = 1.0;
  d->curcols = k + 1;
  if (p->soln != nullptr && p->soln->cstat != nullptr) p->soln->cstat[k] = 0;
  return k;
}
