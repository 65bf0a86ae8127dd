// The restore after a presolved solve: under memory emphasis the original problem's optimal
// solution record is built straight from the uncrushed basis and values, every condition checked
// against the simplex tolerances, so that no final simplex (and no factorization of the original
// problem) is needed. Any failed check sends the caller down the ordinary road.
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/params/params.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "lp/splx/splx.h"
#include "presolve/postsolve/postsolve.h"
#include "presolve/presolve/presolve.h"
#include "zorva.h"

namespace {

constexpr double kInf = 1e20;

struct basiclist {
  solnrec *s;
  int32_t k = 0, cap;
  bool add(int32_t h, double cost, double value, double lo, double up) {
    if (k >= cap) return false;
    s->head[k] = h;
    s->cost[k] = cost;
    s->value[k] = value;
    s->blo[k] = lo;
    s->bup[k] = up;
    ++k;
    return true;
  }
};

}  // namespace

int postsolve_unit_dnorms(localenv *env, lpproblem *lp) {
  startrec *st = lp->start;
  const lpdata *d = lp->lp;
  const solnrec *s = lp->soln;
  if (st == nullptr || s == nullptr || s->head == nullptr) return ZRVERR_NO_BASIS;
  if (st->rowdbl == nullptr || st->rowint == nullptr) {
    mem_env_free(env, &st->rowdbl);
    mem_env_free(env, &st->rowint);
    const int64_t cap = d->rowcap > 0 ? d->rowcap : 1;
    st->rowdbl = mem_env_alloc_array<double>(env, cap);
    st->rowint = mem_env_alloc_array<int32_t>(env, cap);
    if (st->rowdbl == nullptr || st->rowint == nullptr) {
      mem_env_free(env, &st->rowdbl);
      mem_env_free(env, &st->rowint);
      st->word_a = 0;
      return ZRVERR_NO_MEMORY;
    }
  }
  st->word_a = d->rows;
  for (int32_t p = 0; p < d->rows; ++p) {
    const int32_t h = s->head[p];
    int32_t row;
    if (h < d->cols) row = -1;
    else if (h < d->colswithranges) row = d->matind[d->matbeg[h]];
    else row = d->slackrow[h - d->colswithranges];
    st->rowint[p] = h < d->cols ? h : -(row + 1);
    st->rowdbl[p] = 1.0;
  }
  tick_env_charge(env, 5 * static_cast<uint64_t>(d->rows));
  return 0;
}

int postsolve_restore_solution(localenv *env, lpproblem *lp, int method) {
  if (param_int_or(env, PARAM_Emphasis_Memory, 0) == 0) return 1;
  const double epopt = param_double_or(env, PARAM_Simplex_Tolerances_Optimality, 1e-6);
  const double eprhs = param_double_or(env, PARAM_Simplex_Tolerances_Feasibility, 1e-6);
  if (lp == nullptr || lp->presolve == nullptr || lp->presolve->reduced == nullptr) return -1;
  lpproblem *red = lp->presolve->reduced;
  if (red->solstat != ZRV_STATUS_OPTIMAL) return -1;
  // The uncrushed values are in caller units; a scaled problem would need them rescaled, and the
  // final simplex of the ordinary road handles that case.
  if (lp->lp->rowscale_inuse != nullptr || lp->lp->colscale_inuse != nullptr) return -1;
  int st = postsolve_uncrush_basis(env, lp, 0);
  if (st != 0) return st;
  const startrec *sr = lp->start;
  if (sr == nullptr || sr->cstat == nullptr || sr->rstat == nullptr || sr->x == nullptr || sr->slack == nullptr ||
      sr->dj == nullptr || sr->pi == nullptr)
    return -1;
  st = prob_solution_init(env, lp, method);
  if (st != 0) return st;
  solnrec *s = lp->soln;
  if (s->head == nullptr || s->cstat == nullptr || s->pi == nullptr || s->dj == nullptr) return -1;
  if (red->soln != nullptr)
    for (int k = 0; k < 10; ++k) s->counters[k] = red->soln->counters[k];
  double objval = 0;
  st = sol_get_objval(env, red, &objval);
  if (st != 0) return st;
  s->objval = objval;
  lpdata *d = lp->lp;
  tickcounter *tc = tick_env_counter(env);
  const int32_t m = d->rows, n = d->cols, ns = d->colswithranges;
  splx_drop_added_logicals(lp);
  const int32_t base = d->basecols;
  const double sense = d->objsen < 0 ? -1.0 : 1.0;
  for (int32_t i = 0; i < m; ++i) s->pi[i] = sr->pi[i];
  for (int32_t j = 0; j < n; ++j) s->dj[j] = sr->dj[j];
  uint64_t work = 2 * static_cast<uint64_t>(m) + 2 * static_cast<uint64_t>(n);
  basiclist bl{s, 0, m};
  auto fail = [&] {
    tick_charge(tc, work);
    return -1;
  };
  splx_indexlist_clear(&s->list1, tc);
  for (int32_t j = 0; j < n; ++j) {
    work += 7;
    const double lo = d->lb[j], up = d->ub[j], x = sr->x[j];
    if (lo - up > eprhs) return fail();
    const int32_t c = sr->cstat[j];
    s->cstat[j] = c;
    if (c == 1) {
      if (!bl.add(j, d->obj[j] * sense, x, lo, up) || std::fabs(sr->dj[j]) > epopt) return fail();
    } else if (c == 0) {
      if (std::fabs(x - lo) > eprhs) return fail();
    } else if (c == 2) {
      if (std::fabs(x - up) > eprhs) return fail();
    } else {
      if (std::fabs(x) > eprhs) return fail();
      if (lo > -kInf || up < kInf) {
        st = splx_indexlist_set(env, &s->list1, j, x);
        if (st != 0) {
          tick_charge(tc, work);
          return st;
        }
      }
    }
  }
  // Row of a range or logical column, and its coefficient.
  auto row_of = [&](int32_t j, double *coef) {
    if (j < ns) {
      *coef = d->matval[d->matbeg[j]];
      return d->matind[d->matbeg[j]];
    }
    *coef = d->slackcoef[j - ns];
    return d->slackrow[j - ns];
  };
  for (int32_t j = n; j < base; ++j) {
    work += j < ns ? 12 : 10;
    double coef = 0;
    const int32_t i = row_of(j, &coef);
    const int32_t c = sr->rstat[i];
    s->cstat[j] = c;
    // The start keeps row slacks as the solution record does ('G' rows as activity minus
    // right-hand side), which is the logical's own value.
    const double v = sr->slack[i];
    if (c == 1) {
      if (!bl.add(j, 0, v, j < ns ? d->lb[j] : 0, j < ns ? d->ub[j] : kInf) || std::fabs(sr->pi[i]) > epopt)
        return fail();
    } else {
      // A nonbasic range column sits at one of its bounds; a logical at zero.
      const double at = j >= ns ? 0.0 : c == 2 ? d->ub[j] : d->lb[j];
      if (std::fabs(v - at) > eprhs) return fail();
    }
  }
  for (int32_t i = 0; i < m; ++i) {
    work += 3;
    if (d->sense[i] != 'E' || sr->rstat[i] != 1) continue;
    const int32_t h = aggr_append_slack_column(lp, i);
    if (h < 0) return fail();
    s->cstat[h] = 1;
    if (!bl.add(h, 0, sr->slack[i], 0, 0)) return fail();
  }
  if (bl.k != m) return fail();
  for (int32_t p = 0; p < bl.k; ++p) {
    work += 3;
    if (s->value[p] > s->bup[p] + eprhs || s->blo[p] - eprhs > s->value[p]) return fail();
  }
  // Reduced costs as the record keeps them: negated at an upper bound; logicals from the row duals.
  for (int32_t j = 0; j < n; ++j)
    if (s->cstat[j] == 2) s->dj[j] = -s->dj[j];
  for (int32_t j = n; j < d->curcols; ++j) {
    double coef = 0;
    const int32_t i = row_of(j, &coef);
    if (s->cstat[j] == 1) {
      s->dj[j] = 0;
    } else {
      s->dj[j] = -(sr->pi[i] * coef);
      if (s->cstat[j] == 2) s->dj[j] = -s->dj[j];
    }
  }
  work += 2 * static_cast<uint64_t>(n) + 3 * static_cast<uint64_t>(d->curcols - n);
  // The start keeps duals in minimization form, the form the record keeps them in too.
  for (int32_t j = 0; j < base; ++j) {
    if (s->cstat[j] == 1) continue;
    work += 2;
    const double t = s->dj[j];
    if (t < -epopt || (s->cstat[j] == 3 && t > epopt)) return fail();
  }
  tick_charge(tc, work);
  const int dpri = param_int_or(env, PARAM_Simplex_DGradient, 0);
  if ((method == 1 && dpri == 3) || (method == 2 && (dpri == 0 || dpri == 4))) {
    st = postsolve_unit_dnorms(env, lp);
    if (st != 0) return st;
  }
  lp->solstat = ZRV_STATUS_OPTIMAL;
  s->present = 1;
  s->pfeas = s->dfeas = 1;
  return 0;
}
