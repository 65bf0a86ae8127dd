// Dual ratio tests: after the leaving row is chosen and its pivot row computed, choose the entering
// column and the dual step. Phase 1 passes breakpoints in batches behind a Harris bound; phase 2
// passes the breakpoints of boxed columns (their bounds flip) while the slope of the dual objective
// stays positive, either batch by batch or by selecting the critical breakpoint directly.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "lp/dual/dual.h"
#include "lp/primal/primal.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kPassed = 1e37;
constexpr double kUnlimited = 1e75;

struct ratioctx {
  localenv *env;
  lpproblem *p;
  ratiowork *r;
  dualstate *ds;
  tickcounter *tc;
  double tol;     // dual feasibility tolerance of the test
  double scale;   // thresholds grow with the working tolerance
  bool freemode;
};

ratioctx make_ctx(localenv *env, ratiowork *r, lpproblem *p) {
  ratioctx c{env, p, r, p->dual, tick_env_counter(env), r->feastol, 1.0, false};
  const double eps = env->gen->Simplex_Tolerances_Optimality;
  if (c.ds->td > eps && eps > 0) c.scale = c.ds->td / eps;
  c.freemode = (p->splx != nullptr && p->splx->nfree > 0) || p->soln->list1.length > 0;
  return c;
}

void open_test(ratioctx &c) { splx_ratio_open(c.r, c.p->splx); }

// Tie-break weight: short columns and logicals above all are preferred.
double tie_weight(const ratioctx &c, int32_t j, bool typed) {
  const ratiowork *r = c.r;
  if (r->logstart < 0 || j >= r->logstart) return 0.4999;
  const lpdata *d = c.p->lp;
  const int32_t cnt = r->colcount != nullptr && j < d->cols ? r->colcount[j] : 1;
  double w = cnt > 49 ? 50.0 : cnt - 0.5;
  if (typed && d->ctype != nullptr && j < d->cols) w *= d->ctype[j] == 'C' ? 1.1 : 2.1;
  return w;
}

double score(const ratioctx &c, int32_t k, bool typed) {
  const double w = tie_weight(c, c.r->cand[k], typed);
  return w > 0 ? c.r->mag[k] / w : 0.0;
}

bool boxed(const lpproblem *p, int32_t j) {
  const lpdata *d = p->lp;
  return j < d->colswithranges && d->lb[j] > -kInf && d->ub[j] < kInf;
}

double range_of(const lpproblem *p, int32_t j) { return p->lp->ub[j] - p->lp->lb[j]; }

void ensure_row(ratioctx &c, const packedvec *rho, sparsevec *prow, int64_t *work) {
  if (prow->count != 0 || rho == nullptr || rho->count == 0 || c.p->rowwise == nullptr) return;
  splx_row_of_tableau(prow, rho, c.p->rowwise, c.p->soln->cstat, work, c.tc);
}

struct passresult {
  double hcand = 0.0;   // largest candidate magnitude
  double hrow = 0.0;    // largest row magnitude
  double harris = kUnlimited;
  double setter = 0.0;  // magnitude of the candidate that last set the bound
};

// Phase-2 eligibility of entry a of column j; the ratio on success.
inline bool eligible2(const ratioctx &c, char dir, int32_t j, double a, double rt, double *ratio) {
  const double k = c.p->soln->dj[j];
  const bool isfree = c.freemode && c.p->soln->cstat[j] == 3;
  if (dir == 'I') {
    if (a > rt || (isfree && a < -rt)) {
      *ratio = k / a;
      return true;
    }
  } else if (dir == 'D') {
    if (a < -rt || (isfree && a > rt)) {
      *ratio = -k / a;
      return true;
    }
  }
  return false;
}

// Phase-1 eligibility: the marks say on which side a column's key lies.
inline bool eligible1(const ratioctx &c, char dir, int32_t j, double a, double rt, double *ratio) {
  const dualstate *ds = c.ds;
  const double k = c.p->soln->dj[j];
  const bool feas = ds->p1feas[j] != 0, infeas = ds->p1infeas[j] != 0;
  if (dir == 'I') {
    if ((a > rt && feas) || (a < -rt && infeas)) {
      *ratio = k / a;
      return true;
    }
  } else if (dir == 'D') {
    if ((a > rt && infeas) || (a < -rt && feas)) {
      *ratio = -k / a;
      return true;
    }
  }
  return false;
}

// One pass over the pivot row: candidates with ratio and magnitude, the Harris bound and, for long
// rows, the front block of the candidates at or below the bound.
template <bool Phase1>
int32_t candidate_pass(ratioctx &c, char dir, const sparsevec *prow, double rt, bool order, passresult *out) {
  ratiowork *r = c.r;
  const solnrec *s = c.p->soln;
  passresult res;
  int32_t nc = 0, front = 0;
  const int32_t cnt = prow->count;
  for (int32_t t = 0; t < cnt; ++t) {
    const int32_t j = prow->index[t];
    const double a = prow->value[j];
    if (a == 0.0) continue;
    const double mag = std::fabs(a);
    if (mag > res.hrow) res.hrow = mag;
    if (s->cstat[j] == 1 || s->dj[j] >= kPassed) continue;
    double ratio;
    if (!(Phase1 ? eligible1(c, dir, j, a, rt, &ratio) : eligible2(c, dir, j, a, rt, &ratio))) continue;
    if (mag > res.hcand) res.hcand = mag;
    if (c.tol < (res.harris - ratio) * mag) {
      res.harris = c.tol / mag + ratio;
      res.setter = mag;
    }
    r->cand[nc] = j;
    r->ratio[nc] = ratio;
    r->mag[nc] = mag;
    if (order && ratio <= res.harris) {
      std::swap(r->cand[nc], r->cand[front]);
      std::swap(r->ratio[nc], r->ratio[front]);
      std::swap(r->mag[nc], r->mag[front]);
      ++front;
    }
    ++nc;
  }
  splx_charge(c.tc, 6 * int64_t{cnt});
  r->ncand = nc;
  r->front = order ? front : nc;
  *out = res;
  return nc;
}

// Candidate pass with the retry on a tiny bound-setting pivot.
template <bool Phase1>
int32_t candidates(ratioctx &c, char dir, const sparsevec *prow, passresult *res) {
  const bool order = !Phase1 && prow->count >= 128;
  int32_t nc = candidate_pass<Phase1>(c, dir, prow, 1e-13, order, res);
  if (res->harris < kUnlimited && res->setter < 1e-10 * res->hcand) {
    passresult again;
    const int32_t n2 = candidate_pass<Phase1>(c, dir, prow, 1e-13 * 1000 * res->hcand, false, &again);
    if (n2 > 0) {
      again.hrow = res->hrow;
      *res = again;
      nc = n2;
    } else {
      nc = candidate_pass<Phase1>(c, dir, prow, 1e-13, order, res);  // the first pass stands
    }
  }
  return nc;
}

// Harris bound over the candidates not yet passed whose magnitude exceeds the floor.
double harris_over(const ratiowork *r, double tol, double floor) {
  double o = kUnlimited;
  bool any = false;
  for (int32_t k = 0; k < r->ncand; ++k) {
    if (r->ratio[k] >= kPassed || r->mag[k] <= floor) continue;
    any = true;
    const double v = tol / r->mag[k] + r->ratio[k];
    if (v < o) o = v;
  }
  return any ? o : kPassed;
}

// Phase 1: the Harris bound over the candidates not yet passed whose magnitude exceeds the floor.
double harris_unpassed(const ratiowork *r, double tol, double floor) {
  double v = kUnlimited;
  for (int32_t k = 0; k < r->ncand; ++k) {
    if (r->marks[k] != 0 || r->mag[k] <= floor) continue;
    const double h = tol / r->mag[k] + r->ratio[k];
    if (h < v) v = h;
  }
  return v;
}

// Moves the candidates at or below o to the front block.
void refront(ratiowork *r, double o) {
  int32_t f = 0;
  for (int32_t k = 0; k < r->ncand; ++k) {
    if (r->ratio[k] > o) continue;
    if (k != f) {
      std::swap(r->cand[k], r->cand[f]);
      std::swap(r->ratio[k], r->ratio[f]);
      std::swap(r->mag[k], r->mag[f]);
    }
    ++f;
  }
  r->front = f;
}

// Final pivot checks of the phase-2 tests.
int phase2_checks(ratioctx &c, const sparsevec *prow, double chosenmag, double hcand, double hrow) {
  ratiowork *r = c.r;
  if (r->objchange < -100 || chosenmag < 0.1 || hcand < 0.1) {
    hrow = splx_sparsevec_maxabs(prow, c.tc);
    if (hrow > 0 && hcand / hrow < 1e-13 * c.scale) return 2;
    // No candidate can pass the relative pivot check: a forced pivot on one of them only makes the
    // basis singular, and the repair puts the row back. Within working precision the dual is
    // unbounded along this row.
    if (hrow > 0 && hcand / hrow < r->pivtol) return 2;
  }
  if (hrow > 0 && (chosenmag / hrow < r->pivtol || chosenmag < r->pivtol)) return ZRVERR_INTERNAL_PIVOT_REJECTED;
  if (chosenmag < r->pivtol) return ZRVERR_INTERNAL_PIVOT_REJECTED;
  if (r->nochecks) return 0;
  if (r->objchange < -1e-6 || r->objchange < -10 * c.tol || r->step < -10 * c.tol)
    return ZRVERR_INTERNAL_PIVOT_REJECTED;
  return 0;
}

bool shifting_allowed(const dualstate *ds) { return ds->pert.shiftok && ds->pert.shifts < ds->pert.removal; }

// Sets a negative key to zero by moving the working cost of its column (objective offset along).
void zero_key(lpproblem *p, int32_t j) {
  solnrec *s = p->soln;
  const double k = s->dj[j];
  if (!(k < 0)) return;
  dualstate *ds = p->dual;
  const lpdata *d = p->lp;
  const double dd = d->objsen * k;
  simplexwork *w = p->splx;
  if (s->cstat[j] == 2) {
    splx_dual_shift_add(&ds->pert, p, j, dd);
    if (j < d->colswithranges) w->objoffset -= d->ub[j] * dd;
  } else {
    splx_dual_shift_add(&ds->pert, p, j, -dd);
    if (s->cstat[j] == 0 && j < d->colswithranges) w->objoffset += d->lb[j] * dd;
  }
  s->dj[j] = 0.0;
  primal_keys_refresh_one(p, j);
}

int finish_no_pivot(ratiowork *r, double limit, double slope) {
  r->chosen = -1;
  r->step = limit;
  r->objchange = slope * limit;
  return limit >= kUnlimited ? 2 : 0;
}

}  // namespace

void splx_ratio_setup_dual(localenv *env, ratiowork *r, const lpproblem *p) {
  r->chosen = -1;
  r->logstart = env->gen->h1068 != 0 ? -1 : p->lp->cols;
  r->colcount = p->lp->matcnt;
  r->pivtol = 1e-8;
  r->feastol = env->gen->Simplex_Tolerances_Optimality;
}

int splx_dual_ratio_phase1(localenv *env, ratiowork *r, lpproblem *p, char dir, const packedvec *rho,
                           sparsevec *prow, double limit, double slope, int64_t *work) {
  ratioctx c = make_ctx(env, r, p);
  ensure_row(c, rho, prow, work);
  open_test(c);
  passresult pr;
  candidates<true>(c, dir, prow, &pr);
  r->maxmag = pr.hcand;
  if (pr.hcand < 1e-9 * c.scale) return finish_no_pivot(r, limit, slope);
  double v = pr.harris, t = 0.0, u = 0.0;
  if (limit < v) {
    r->step = limit;
    r->objchange = (limit - t) * slope;
    return 0;
  }
  int32_t choice = -1;
  int32_t batches = 0;
  dualstate *ds = c.ds;
  for (;;) {
    while (v < kUnlimited && v <= limit) {
      double L = 0.0, best = -1.0;
      r->batch = r->npassed;
      for (int32_t k = 0; k < r->ncand; ++k) {
        if (r->marks[k] != 0 || r->ratio[k] > v) continue;
        r->marks[k] = 1;
        r->passed[r->npassed++] = k;
        const bool isfree = c.freemode && p->soln->cstat[r->cand[k]] == 3;
        L += isfree ? 2 * r->mag[k] : r->mag[k];
        if (r->mag[k] > best) {
          best = r->mag[k];
          choice = k;
        }
      }
      splx_charge(c.tc, 3 * int64_t{r->ncand});
      ++batches;
      if (slope - L <= 1e-6 || r->flipping == 0 || batches > 1000) break;
      u += slope * (v - t);
      t = v;
      slope -= L;
      v = harris_unpassed(r, c.tol, 1e-11 * pr.hcand);
    }
    // A choice with a negative step whose key lies within the tolerance: shifting its cost makes
    // the key non-negative, and the last batch is redone behind the new Harris bound.
    if (choice < 0 || !(r->ratio[choice] < -1e-10) || !shifting_allowed(ds) || batches > 1000) break;
    const int32_t j = r->cand[choice];
    bool shifted = false;
    while (p->soln->dj[j] < 0 && p->soln->dj[j] > -c.tol && ds->p1feas[j] != 0 && shifting_allowed(ds)) {
      if (splx_dual_shift_column(&ds->pert, p, j) == 0) break;
      shifted = true;
    }
    if (!shifted) break;
    r->ratio[choice] = (dir == 'I' ? 1.0 : -1.0) * p->soln->dj[j] / prow->value[j];
    for (int32_t k = r->batch; k < r->npassed; ++k) r->marks[r->passed[k]] = 0;
    splx_charge(c.tc, r->npassed - r->batch);
    r->npassed = r->batch;
    v = harris_unpassed(r, c.tol, 1e-11 * pr.hcand);
    choice = -1;
  }
  int status;
  if (choice < 0) {
    r->step = limit;
    r->objchange = u + (limit - t) * slope;
    status = limit >= kUnlimited ? 2 : 0;
  } else {
    const double step = r->ratio[choice];
    u += slope * (step - t);
    double chosenmag = r->mag[choice];
    double h = pr.hcand;
    if (u < -100 || chosenmag < 0.1 || h < 0.1) h = std::max(h, splx_sparsevec_maxabs(prow, c.tc));
    r->chosen = r->cand[choice];
    r->step = step;
    r->harris = v;
    r->objchange = u;
    if ((h > 0 && chosenmag / h < r->pivtol) || chosenmag < r->pivtol)
      status = ZRVERR_INTERNAL_PIVOT_REJECTED;
    else if (r->nochecks)
      status = 0;
    else if (u < -1e-6 || u < -10 * c.tol || step < -10 * c.tol)
      status = ZRVERR_INTERNAL_PIVOT_REJECTED;
    else
      status = 0;
  }
  for (int32_t k = 0; k < r->npassed; ++k) r->marks[r->passed[k]] = 0;
  splx_charge(c.tc, r->npassed);
  return status;
}

int splx_dual_ratio_phase2(localenv *env, ratiowork *r, lpproblem *p, char dir, const packedvec *rho,
                           sparsevec *prow, double limit, double slope, int64_t *work) {
  if (p->soln->counters[SOLN_ITCOUNT] < r->sortlimit && r->flipping != 0) {
    ratioctx c = make_ctx(env, r, p);
    ensure_row(c, rho, prow, work);
    return splx_dual_ratio_select(env, r, p, dir, prow, limit, slope);
  }
  ratioctx c = make_ctx(env, r, p);
  ensure_row(c, rho, prow, work);
  open_test(c);
  passresult pr;
  candidates<false>(c, dir, prow, &pr);
  r->maxmag = pr.hcand;
  if (pr.hcand < 1e-9 * c.scale) return finish_no_pivot(r, limit, slope);
  dualstate *ds = c.ds;
  const bool flipping = r->flipping != 0 && p->soln->list1.length == 0;
  double o = pr.harris, gain = 0.0;
  // the provisional choice with what it needs should it stand: its ratio, and the slope, gain and
  // flip count before its batch
  struct pick {
    int32_t col = -1;
    double ratio = 0, mag = 0, slope = 0, gain = 0;
    int32_t flips = 0;
  } choice, fb, fb2;
  int32_t shifts_left = 1000;
  for (;;) {
    if (o < 0) {
      o = 0;
      r->front = r->ncand;
    }
    if (o > limit) {
      // the limit comes first: passed batches flip, nothing enters
      r->chosen = -1;
      r->step = limit;
      r->objchange = slope * limit + gain;
      r->harris = o;
      return 0;
    }
    if (o >= kPassed) {
      if (choice.col < 0) {
        r->chosen = -1;
        r->step = kUnlimited;
        r->objchange = slope * kUnlimited;
        return 2;
      }
      break;
    }
    if (!flipping || slope < 1e-6) {
      int32_t best = -1;
      double bs = -1;
      for (int32_t k = 0; k < r->front; ++k) {
        if (r->ratio[k] > o) continue;
        const double sc = score(c, k, true);
        if (sc > bs) {
          bs = sc;
          best = k;
        }
      }
      splx_charge(c.tc, 3 * int64_t{r->front});
      if (best < 0) {
        o = harris_over(r, c.tol, 1e-11 * pr.hrow);
        refront(r, o);
        if (o >= kPassed && choice.col < 0) return finish_no_pivot(r, kUnlimited, slope);
        if (o >= kPassed) break;
        continue;
      }
      choice = pick{r->cand[best], r->ratio[best], r->mag[best], slope, gain, r->batch};
      break;
    }
    // one batch: every front candidate at or below the bound
    const int32_t flipsbefore = r->batch;
    double dec = 0.0, g = 0.0, bs = -1;
    int32_t best = -1;
    for (int32_t k = 0; k < r->front; ++k) {
      if (r->ratio[k] > o) continue;
      const int32_t j = r->cand[k];
      if (dec < kUnlimited && boxed(p, j)) {
        r->second[r->batch++] = j;
        dec += r->mag[k] * range_of(p, j);
        g += p->soln->dj[j] * range_of(p, j);
      } else {
        dec = kUnlimited;
      }
      const double sc = score(c, k, true);
      if (sc > bs) {
        bs = sc;
        best = k;
      }
    }
    splx_charge(c.tc, 3 * int64_t{r->front});
    if (best < 0) {
      o = harris_over(r, c.tol, 1e-11 * pr.hrow);
      refront(r, o);
      continue;
    }
    choice = pick{r->cand[best], r->ratio[best], r->mag[best], slope, gain, flipsbefore};
    const double left = slope - dec * 0.9999999999999997;
    if (left <= 0) {
      r->batch = flipsbefore;
      break;
    }
    const double change = choice.ratio * slope + gain;
    if (shifting_allowed(ds) && shifts_left > 0 &&
        (choice.ratio < -10 * c.tol || change < -10 * c.tol || change < -1e-6)) {
      --shifts_left;
      r->batch = flipsbefore;
      if (splx_dual_shift_column(&ds->pert, p, choice.col) == 0) break;
      // the shifted column's ratio moves; the bound is recomputed and the batch redone
      for (int32_t k = 0; k < r->ncand; ++k)
        if (r->cand[k] == choice.col && r->ratio[k] < kPassed)
          r->ratio[k] = (dir == 'I' ? 1.0 : -1.0) * p->soln->dj[choice.col] / prow->value[choice.col];
      choice = pick{};
      o = harris_over(r, c.tol, 1e-11 * pr.hrow);
      r->front = r->ncand;
      continue;
    }
    // pass the batch
    for (int32_t k = 0; k < r->front; ++k)
      if (r->ratio[k] <= o) r->ratio[k] = kPassed;
    gain += g;
    slope = left;
    if (choice.mag >= 1e-6)
      fb = choice;
    else if (fb.col < 0 && choice.mag > fb2.mag)
      fb2 = choice;
    o = harris_over(r, c.tol, 1e-11 * pr.hrow);
    if (o >= kPassed) o = harris_over(r, c.tol, 1e-13 * pr.hrow);
    if (r->ncand > 127)
      refront(r, o);
    else
      r->front = r->ncand;
  }
  if (choice.mag < 1e-6) {
    if (fb.col >= 0)
      choice = fb;
    else if (fb2.col >= 0 && fb2.mag > choice.mag)
      choice = fb2;
  }
  r->chosen = choice.col;
  r->step = choice.ratio;
  r->batch = choice.flips;
  r->objchange = choice.ratio * choice.slope + choice.gain;
  r->harris = o;
  return phase2_checks(c, prow, choice.mag, pr.hcand, pr.hrow);
}

int splx_dual_ratio_select(localenv *env, ratiowork *r, lpproblem *p, char dir, sparsevec *prow, double limit,
                           double slope) {
  ratioctx c = make_ctx(env, r, p);
  open_test(c);
  passresult pr;
  // breakpoints in the candidate arrays; their slope decreases follow from magnitude and range
  candidate_pass<false>(c, dir, prow, 1e-13, false, &pr);
  r->maxmag = pr.hcand;
  if (pr.hcand < 1e-9 * c.scale) return finish_no_pivot(r, limit, slope);
  const solnrec *s = p->soln;
  const int32_t n = r->ncand;
  auto decrease = [&](int32_t k) {
    const int32_t j = r->cand[k];
    if (!boxed(p, j)) return kUnlimited;
    if (s->cstat[j] == 3) return kUnlimited;
    return r->mag[k] * range_of(p, j);
  };
  // critical breakpoint by repeated partitioning around the segment's first element
  int32_t lo = 0, hi = n, crit = -1;
  double left = slope;
  int64_t work = 0;
  while (lo < hi) {
    const double pv = r->ratio[lo];
    int32_t a = lo + 1;
    for (int32_t k = lo + 1; k < hi; ++k) {
      if (r->ratio[k] < pv) {
        std::swap(r->cand[k], r->cand[a]);
        std::swap(r->ratio[k], r->ratio[a]);
        std::swap(r->mag[k], r->mag[a]);
        ++a;
      }
    }
    work += hi - lo;
    // pivot to its place: after the smaller ones
    std::swap(r->cand[lo], r->cand[a - 1]);
    std::swap(r->ratio[lo], r->ratio[a - 1]);
    std::swap(r->mag[lo], r->mag[a - 1]);
    const int32_t at = a - 1;
    double sum = 0.0;
    for (int32_t k = lo; k < at && sum < kUnlimited; ++k) sum += decrease(k);
    work += at - lo;
    if (left - sum <= 0) {
      hi = at;
      continue;
    }
    left -= sum;
    const double dp = decrease(at);
    if (left - dp <= 0) {
      crit = at;
      break;
    }
    left -= dp;
    lo = at + 1;
  }
  splx_charge(c.tc, 3 * work);
  // everything before the critical breakpoint sits at lower indices after the partitioning
  const double critratio = crit >= 0 ? r->ratio[crit] : kUnlimited;
  if (crit < 0 && limit >= kUnlimited) {
    r->chosen = -1;
    r->step = kUnlimited;
    r->objchange = slope * kUnlimited;
    return 2;
  }
  auto flips_upto = [&](double bound, bool strict, double *sk, double *sd) {
    r->batch = 0;
    *sk = *sd = 0.0;
    for (int32_t k = 0; k < n; ++k) {
      const double q = r->ratio[k];
      if (strict ? !(q < bound) : !(q <= bound)) continue;
      const double dk = decrease(k);
      if (dk >= kUnlimited) continue;
      const int32_t j = r->cand[k];
      r->second[r->batch++] = j;
      *sk += s->dj[j] * range_of(p, j);
      *sd += dk;
    }
    splx_charge(c.tc, 2 * int64_t{n});
  };
  double sk, sd;
  if (limit <= critratio) {
    flips_upto(limit, false, &sk, &sd);
    r->chosen = -1;
    r->step = limit;
    r->objchange = limit * slope + sk - limit * sd;
    return 0;
  }
  // Harris window from the critical breakpoint
  double Q = c.tol / r->mag[crit] + critratio;
  for (int32_t k = 0; k < n; ++k) {
    if (k == crit || r->ratio[k] < critratio) continue;
    if (r->ratio[k] < Q) Q = std::min(Q, c.tol / r->mag[k] + r->ratio[k]);
  }
  int32_t best = crit;
  double bs = score(c, crit, false);
  for (int32_t k = 0; k < n; ++k) {
    if (k == crit || r->ratio[k] < critratio || !(r->ratio[k] < Q)) continue;
    const double sc = score(c, k, false);
    if (sc > bs) {
      bs = sc;
      best = k;
    }
  }
  if (r->mag[best] < 1e-6) {
    for (int32_t k = 0; k < n; ++k)
      if ((r->ratio[k] < critratio || r->ratio[k] < Q) && r->mag[k] > r->mag[best]) best = k;
  }
  splx_charge(c.tc, 4 * int64_t{n});
  const int32_t q = r->cand[best];
  double step = r->ratio[best];
  flips_upto(step, true, &sk, &sd);
  r->objchange = step * slope + sk - step * sd;
  dualstate *ds = c.ds;
  if (shifting_allowed(ds) && s->dj[q] > -1000 &&
      (step < -10 * c.tol || r->objchange < -10 * c.tol || r->objchange < -1e-6)) {
    zero_key(p, q);
    step = 0.0;
    flips_upto(step, true, &sk, &sd);
    r->objchange = sk;
    if (r->objchange < -10 * c.tol || r->objchange < -1e-6) {
      int32_t kept = 0;
      for (int32_t t = 0; t < r->batch; ++t) {
        const int32_t j = r->second[t];
        if (s->dj[j] < 0 && shifting_allowed(ds)) splx_dual_shift_column(&ds->pert, p, j);
        if (s->dj[j] <= 0) r->second[kept++] = j;
      }
      r->batch = kept;
      r->objchange = 0.0;
      for (int32_t t = 0; t < kept; ++t) r->objchange += s->dj[r->second[t]] * range_of(p, r->second[t]);
    }
  }
  r->chosen = q;
  r->step = step;
  r->harris = Q;
  return phase2_checks(c, prow, r->mag[best], pr.hcand, pr.hrow);
}
