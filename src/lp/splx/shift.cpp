// Cost and bound shifting: the dual shifts a working cost just enough to make a key feasible again,
// the primal a bound of a basic variable just enough to make it feasible. Shifts are counted in the
// perturbation state and undone with the perturbation at the end of a run. A shift larger than
// 1000 is refused.
#include <cmath>

#include "core/env/env.h"
#include "core/env/random.h"
#include "core/problem/probrec.h"
#include "lp/splx/splx.h"
#include "lp/splx/states.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kMaxShift = 1000;

bool loop_allowed(const perturbstate *ps) { return ps->shiftok && ps->shifts < ps->removal; }

}  // namespace

void splx_shift_reset(perturbstate *ps, int32_t allowed) {
  ps->shiftok = allowed;
  ps->shifts = 0;
  ps->removal = 0;
}

int splx_dual_shift_column(perturbstate *ps, lpproblem *p, int32_t j) {
  dualstate *ds = p->dual;
  solnrec *s = p->soln;
  const lpdata *d = p->lp;
  const double old = s->dj[j];
  double c = -10 * ds->td;
  if (old < c || s->cstat[j] == 3) c = old;
  if (std::fabs(c) > kMaxShift) return 0;
  s->dj[j] = old - c;
  const double dd = d->objsen * c;
  simplexwork *w = p->splx;
  if (s->cstat[j] == 2) {
    ds->cost[j] += dd;
    if (j < d->colswithranges) w->objoffset -= d->ub[j] * dd;
  } else {
    ds->cost[j] -= dd;
    if (s->cstat[j] == 0 && j < d->colswithranges) {
      w->objoffset += d->lb[j] * dd;
    } else if (s->cstat[j] == 3) {
      const int32_t at = splx_indexlist_find(&s->list1, j);
      if (at >= 0) w->objoffset += s->list1.values[at] * dd;
    }
  }
  if (ds->phase == 1 && std::fabs(old) >= ds->td) s->objval -= std::fabs(old);
  splx_side_ops()->key_refresh_one(p, j);
  ++ps->shifts;
  return 1;
}

void splx_dual_shift_costs(perturbstate *ps, lpproblem *p, tickcounter *tc) {
  const solnrec *s = p->soln;
  const int32_t n = p->lp->basecols;
  const double td = p->dual->td;
  for (int32_t j = 0; j < n && loop_allowed(ps); ++j) {
    const int32_t st = s->cstat[j];
    if ((st == 0 || st == 2) && s->dj[j] < -td) splx_dual_shift_column(ps, p, j);
  }
  splx_charge(tc, 2 * int64_t{n});
}

void splx_dual_shift_add(perturbstate *ps, lpproblem *p, int32_t j, double x) {
  p->dual->cost[j] += x;
  ++ps->shifts;
}

namespace {

// The shift of row i's basic variable, counted before the size test.
int shift_row(perturbstate *ps, lpproblem *p, int32_t i) {
  primalstate *pr = p->primal;
  solnrec *s = p->soln;
  const lpdata *d = p->lp;
  ++ps->shifts;
  const int32_t j = s->head[i];
  const double x = s->value[i], l = s->blo[i], u = s->bup[i];
  const bool below = x < l;
  double sh = below ? l - x : x - u;
  if (sh < 10 * pr->ratiofeas && j < d->basecols) sh = 10 * pr->ratiofeas;
  if (std::fabs(sh) > kMaxShift) return 0;
  if (j < d->colswithranges) {
    if (below) {
      s->blo[i] -= sh;
      pr->lb[j] -= sh;
    } else {
      s->bup[i] += sh;
      pr->ub[j] += sh;
    }
  } else if (j < d->basecols) {
    const int32_t k = j - d->colswithranges;
    const double coef = d->slackcoef[k];
    if (below) {
      s->value[i] += sh;
      pr->rhs[d->slackrow[k]] += sh * coef;
    } else {
      s->value[i] -= sh;
      pr->rhs[d->slackrow[k]] -= sh * coef;
    }
  }
  return 1;
}

}  // namespace

int splx_primal_shift_row(perturbstate *ps, lpproblem *p, int32_t i) { return shift_row(ps, p, i); }

void splx_primal_shift_bounds(perturbstate *ps, lpproblem *p, tickcounter *tc) {
  const solnrec *s = p->soln;
  const double t = p->primal->ratiofeas;
  const int32_t m = p->lp->rows;
  for (int32_t i = 0; i < m && loop_allowed(ps); ++i) {
    const double x = s->value[i], l = s->blo[i], u = s->bup[i];
    if ((l > -kInf && x < l - t) || (u < kInf && x > u + t)) shift_row(ps, p, i);
  }
  splx_charge(tc, 3 * int64_t{m});
}

void splx_primal_shift_superbasics(perturbstate *ps, lpproblem *p, tickcounter *tc) {
  primalstate *pr = p->primal;
  solnrec *s = p->soln;
  const lpdata *d = p->lp;
  indexlist &sb = s->list1;
  const int32_t n = sb.length;
  for (int32_t q = sb.length - 1; q >= 0; --q) {
    const int32_t j = sb.indices[q];
    const double x = sb.values[q];
    if (j < d->colswithranges) {
      if (x < pr->lb[j]) {
        splx_indexlist_remove(&sb, j);
        pr->lb[j] = x;
        s->cstat[j] = 0;
        ++ps->shifts;
      } else if (x > pr->ub[j]) {
        splx_indexlist_remove(&sb, j);
        pr->ub[j] = x;
        s->cstat[j] = 2;
        ++ps->shifts;
      }
    } else if (j < d->basecols && x < 0) {
      splx_indexlist_remove(&sb, j);
      const int32_t k = j - d->colswithranges;
      pr->rhs[d->slackrow[k]] -= x * d->slackcoef[k];
      s->cstat[j] = 0;
      ++ps->shifts;
    }
  }
  splx_charge(tc, 3 * int64_t{n});
}

void splx_dual_perturb_column(perturbstate *ps, localenv *env, lpproblem *p, int32_t j) {
  dualstate *ds = p->dual;
  solnrec *s = p->soln;
  const lpdata *d = p->lp;
  const double M = ps->magnitude;
  if (j < d->colswithranges) {
    if (ds->cost[j] != d->obj[j]) return;
    const double r1 = rand_double(env), r2 = rand_double(env);
    const double b = d->objsen * (r1 + 0.01 * r2) * M;
    if (s->cstat[j] == 2) {
      ds->cost[j] -= b;
      p->splx->objoffset += d->ub[j] * b;
    } else {
      ds->cost[j] += b;
      p->splx->objoffset -= d->lb[j] * b;
    }
    s->dj[j] += std::fabs(b);
  } else {
    if (ds->cost[j] != 0.0) return;
    const double r1 = rand_double(env), r2 = rand_double(env);
    const double b = d->objsen * (r1 + 0.01 * r2) * M;
    ds->cost[j] += b;
    s->dj[j] += std::fabs(b);
  }
}

void splx_primal_perturb_column(perturbstate *ps, localenv *env, lpproblem *p, int32_t j) {
  primalstate *pr = p->primal;
  const lpdata *d = p->lp;
  const double M = ps->magnitude;
  if (j < d->colswithranges) {
    const bool lofin = d->lb[j] > -kInf, upfin = d->ub[j] < kInf;
    if ((lofin && pr->lb[j] == d->lb[j]) || (upfin && pr->ub[j] == d->ub[j])) {
      if (lofin) pr->lb[j] -= rand_double(env) * M;
      if (upfin) pr->ub[j] += rand_double(env) * M;
    }
  } else if (j < d->basecols) {
    const int32_t k = j - d->colswithranges, i = d->slackrow[k];
    if (pr->rhs[i] != d->rhs[i]) return;
    const double dd = d->slackcoef[k] * rand_double(env) * M;
    pr->rhs[i] += dd;
    const int32_t pos = p->splx->leavepos;
    if (pos >= 0) p->soln->value[pos] += std::fabs(dd);
  }
}
