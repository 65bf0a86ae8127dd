// Primal ratio tests: after the entering column is solved, choose the leaving basis position and
// the step. Phase 1 takes long steps over the breakpoints where infeasible basic variables become
// feasible; phase 2 is a Harris test with bound shifting. Neither changes the basis or the values.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "lp/primal/primal.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kUnlimited = 1e75;
constexpr double kTiny = 1e-13;
// Bound shifts a single test may ask for before it keeps its choice; each granted shift moves the
// chosen ratio up, so the cap only guards against a bound that never settles.
constexpr int kMaxShiftRounds = 64;

struct pratioctx {
  lpproblem *p;
  ratiowork *r;
  primalstate *ps;
  double tol;    // feasibility tolerance of the test
  double scale;  // the no-pivot threshold grows with the working tolerance
};

pratioctx make_ctx(localenv *env, ratiowork *r, lpproblem *p) {
  pratioctx c{p, r, p->primal, r->feastol, 1.0};
  const double eps = env->gen->Simplex_Tolerances_Feasibility;
  if (c.ps != nullptr && eps > 0 && c.ps->feastol > eps) c.scale = c.ps->feastol / eps;
  return c;
}

void open_test(pratioctx &c) { splx_ratio_open(c.r, c.p->splx); }

bool shifting_allowed(const pratioctx &c) {
  return c.ps != nullptr && c.ps->pert.shiftok != 0 && c.ps->pert.shifts < c.ps->pert.removal;
}

// Ratio of position i toward the bound alpha drives it to; false when that bound is infinite.
bool ratio_of(const solnrec *s, char dir, int32_t i, double a, double *ratio) {
  const double x = s->value[i];
  const bool down = dir == 'I' ? a > 0 : a < 0;  // x_B[i] decreases along the step
  if (down) {
    if (s->blo[i] <= -kInf) return false;
    *ratio = dir == 'I' ? (x - s->blo[i]) / a : (s->blo[i] - x) / a;
  } else {
    if (s->bup[i] >= kInf) return false;
    *ratio = dir == 'I' ? (x - s->bup[i]) / a : (s->bup[i] - x) / a;
  }
  return true;
}

// Candidates of the column; returns the largest magnitude of all entries (candidates or not).
double gather(pratioctx &c, char dir, const sparsevec *col, tickcounter *tc) {
  ratiowork *r = c.r;
  const solnrec *s = c.p->soln;
  const int32_t m = c.p->lp->rows;
  const int32_t len = col->count < 0 ? m : col->count;
  double hcand = 0.0, hother = 0.0;
  for (int32_t k = 0; k < len; ++k) {
    const int32_t i = col->count < 0 ? k : col->index[k];
    if (i < 0 || i >= m) continue;
    const double a = col->value[i];
    const double mag = std::fabs(a);
    if (mag <= kTiny) continue;
    double rt;
    if (r->ncand < r->capacity && ratio_of(s, dir, i, a, &rt)) {
      r->cand[r->ncand] = i;
      r->ratio[r->ncand] = rt;
      r->mag[r->ncand] = mag;
      ++r->ncand;
      hcand = std::max(hcand, mag);
    } else {
      hother = std::max(hother, mag);
    }
  }
  splx_charge(tc, 2 * int64_t{len});
  r->maxmag = hcand;
  return std::max(hcand, hother);
}

// Weight of a candidate for the leaving choice (larger wins, first on ties).
double leave_weight(const pratioctx &c, int32_t k) {
  const ratiowork *r = c.r;
  const int32_t j = c.p->soln->head[r->cand[k]];
  if (r->logstart >= 0 && j < r->logstart) {
    const int32_t cnt = r->colcount != nullptr && j < c.p->lp->cols ? r->colcount[j] : 1;
    return (cnt >= 50 ? 50.0 : cnt - 0.5) * r->mag[k];
  }
  return 0.4999 * r->mag[k];
}

// Harris bound over the candidates with magnitude above u (marks below 2 when marks are given);
// kUnlimited when none qualifies.
double harris_bound(const pratioctx &c, double u, bool usemarks) {
  const ratiowork *r = c.r;
  double d = kUnlimited;
  bool set = false;
  for (int32_t k = 0; k < r->ncand; ++k) {
    if (usemarks && r->marks[k] >= 2) continue;
    if (r->mag[k] <= u) continue;
    const double b = c.tol / r->mag[k] + r->ratio[k];
    if (!set || c.tol < (d - r->ratio[k]) * r->mag[k]) {
      d = b;
      set = true;
    }
  }
  return d;
}

int no_pivot(ratiowork *r, double limit, double slope) {
  r->chosen = -1;
  if (limit >= kUnlimited) {
    r->step = kUnlimited;
    r->objchange = kUnlimited;
    return 2;
  }
  r->step = limit;
  r->objchange = slope * limit;
  return 0;
}

// Status the leaving variable takes: the bound it ends nearer to.
int32_t nearer_bound(double x, double l, double u) { return std::fabs(x - l) <= std::fabs(u - x) ? 0 : 2; }

int final_checks(const pratioctx &c, double chosenmag, double maxall) {
  const ratiowork *r = c.r;
  if (chosenmag < r->pivtol || (maxall > 0 && chosenmag / maxall < r->pivtol)) return ZRVERR_INTERNAL_PIVOT_REJECTED;
  if (r->nochecks != 0) return 0;
  if (r->objchange > 1e-6 || r->objchange > 10 * c.tol || r->step < -10 * c.tol) return ZRVERR_INTERNAL_PIVOT_REJECTED;
  return 0;
}

// Ratio of candidate k recomputed after its position's bounds were shifted.
void refresh_ratio(pratioctx &c, char dir, const sparsevec *col, int32_t k) {
  double rt;
  const int32_t i = c.r->cand[k];
  if (ratio_of(c.p->soln, dir, i, col->value[i], &rt)) c.r->ratio[k] = rt;
}

}  // namespace

void splx_ratio_setup_primal(localenv *env, ratiowork *r, const lpproblem *p) {
  r->chosen = -1;
  r->logstart = env->gen->h1068 != 0 ? -1 : p->lp->cols;
  r->colcount = p->lp->matcnt;
  r->pivtol = 1e-8;
  r->feastol = env->gen->Simplex_Tolerances_Feasibility;
}

int splx_primal_ratio_phase2(localenv *env, ratiowork *r, lpproblem *p, char dir, const sparsevec *col,
                             int32_t entering, double slope, double limit) {
  pratioctx c = make_ctx(env, r, p);
  tickcounter *tc = tick_env_counter(env);
  open_test(c);
  const double maxall = gather(c, dir, col, tc);
  const solnrec *s = p->soln;
  const lpdata *d = p->lp;
  int status = 0;
  if (r->maxmag < 1e-9 * c.scale) {
    status = no_pivot(r, limit, slope);
  } else {
    const double U = (maxall + 1) * kTiny, S = kTiny * (1 + 0.001 * maxall);
    int32_t best = -1;
    for (int round = 0;; ++round) {
      double D = harris_bound(c, U, false);
      if (D >= kUnlimited && U > S) D = harris_bound(c, S, false);
      if (D < 0) D = 0;
      r->harris = D;
      best = -1;
      if (limit < D) break;
      double bw = -1.0;
      for (int32_t k = 0; k < r->ncand; ++k) {
        if (r->ratio[k] > D) continue;
        const double w = leave_weight(c, k);
        if (w > bw) {
          bw = w;
          best = k;
        }
      }
      if (best < 0) break;
      r->step = r->ratio[best];
      r->objchange = slope * r->step;
      const int32_t i = r->cand[best];
      const int32_t j = s->head[i];
      const bool outofrun = p->splx != nullptr && p->splx->marks != nullptr && j < d->basecols && p->splx->marks[j] == 2;
      const bool worth = r->step < -10 * c.tol || r->objchange > 10 * c.tol || r->objchange > 1e-6;
      if (round >= kMaxShiftRounds || !worth || outofrun || !shifting_allowed(c) ||
          splx_primal_shift_row(&c.ps->pert, p, i) == 0)
        break;
      refresh_ratio(c, dir, col, best);
    }
    splx_charge(tc, 3 * int64_t{r->ncand});
    if (best < 0) {
      r->chosen = -1;
      r->step = limit;
      r->objchange = slope * limit;
      status = 0;
    } else {
      r->chosen = r->cand[best];
      const double cm = r->mag[best];
      if ((r->objchange > 100 || cm < 0.1 || r->maxmag < 0.1) && maxall > 0 &&
          r->maxmag / maxall < kTiny * c.scale)
        status = 2;
      else
        status = final_checks(c, cm, maxall);
    }
  }
  if (r->chosen >= 0) {
    const int32_t i = r->chosen;
    const double a = col->value[i];
    const double x = dir == 'I' ? s->value[i] - r->step * a : s->value[i] + r->step * a;
    r->leavestatus = nearer_bound(x, s->blo[i], s->bup[i]);
  } else if (entering >= 0 && entering < d->colswithranges && d->lb[entering] <= -kInf && d->ub[entering] >= kInf) {
    r->leavestatus = 3;
  } else {
    r->leavestatus = dir == 'I' ? 2 : 0;
  }
  return status;
}

int splx_primal_ratio_phase1(localenv *env, ratiowork *r, lpproblem *p, char dir, const sparsevec *col,
                             double slope, double limit) {
  pratioctx c = make_ctx(env, r, p);
  tickcounter *tc = tick_env_counter(env);
  open_test(c);
  const double maxall = gather(c, dir, col, tc);
  solnrec *s = p->soln;
  const lpdata *d = p->lp;
  const double *lb = c.ps != nullptr ? c.ps->lb : d->lb, *ub = c.ps != nullptr ? c.ps->ub : d->ub;
  if (r->maxmag < 1e-9 * c.scale) {
    const int st = no_pivot(r, limit, slope);
    r->leavestatus = dir == 'I' ? 2 : 0;
    return st;
  }
  const double U = (0.001 * maxall + 1) * kTiny;
  for (int32_t k = 0; k < r->ncand; ++k) r->marks[k] = 0;
  double prev = 0.0, objchange = 0.0;
  int32_t best = -1;
  int status = 0;
  bool nolimit = false;
  int64_t work = 0;
  double segslope = slope;
  for (;;) {
    const double w = harris_bound(c, U, true);
    work += r->ncand;
    r->harris = w;
    if (limit < w) {
      for (int32_t k = 0; k < r->ncand; ++k)
        if (r->marks[k] < 2 && r->ratio[k] <= w && r->npassed < 2 * r->capacity) r->passed[r->npassed++] = k;
      nolimit = true;
      break;
    }
    // The segment up to this breakpoint runs at the slope before the batch raises it.
    const double before = slope;
    const int32_t batchstart = r->npassed;
    for (int32_t k = 0; k < r->ncand; ++k) {
      if (r->marks[k] >= 2 || r->ratio[k] > w || r->npassed >= 2 * r->capacity) continue;
      r->passed[r->npassed++] = k;
      slope += s->head[r->cand[k]] >= d->basecols ? 2 * r->mag[k] : r->mag[k];
    }
    work += r->ncand;
    if (slope >= -1e-6 || r->flipping == 0 || r->npassed == batchstart) {
      double bs = -1.0;
      for (int32_t q = batchstart; q < r->npassed; ++q) {
        const int32_t k = r->passed[q];
        const int32_t j = s->head[r->cand[k]];
        if (r->logstart >= 0 && j < r->logstart) {
          const double sc = leave_weight(c, k);
          if (sc > bs) {
            bs = sc;
            best = k;
          }
        } else if (0.4999 * r->mag[k] > bs ||
                   (j * 0.4999 > d->basecols && bs - r->mag[k] < 1e-10)) {
          bs = r->mag[k];
          best = k;
        }
      }
      segslope = before;
      break;
    }
    // Pass the batch: an infeasible boxed basic variable turns feasible and waits at its other bound.
    for (int32_t q = batchstart; q < r->npassed; ++q) {
      const int32_t k = r->passed[q];
      const int32_t i = r->cand[k];
      const int32_t j = s->head[i];
      if (r->marks[k] == 0 && s->cost[i] != 0 && j < d->colswithranges && lb[j] > -kInf && ub[j] < kInf) {
        r->marks[k] = 1;
        const double x = s->value[i];
        const bool frombelow = s->cost[i] < 0;
        r->ratio[k] = frombelow ? (ub[j] - x) / r->mag[k] : (x - lb[j]) / r->mag[k];
      } else {
        r->marks[k] = 2;
      }
    }
    objchange += before * (w - prev);
    prev = w;
  }
  if (nolimit) {
    for (int32_t k = 0; k < r->ncand; ++k) r->marks[k] = 0;
    for (int32_t q = 0; q < r->npassed; ++q) r->passed[q] = r->cand[r->passed[q]];
    r->primalflips = r->npassed;
    r->chosen = -1;
    r->step = limit;
    r->objchange = objchange + slope * (limit - prev);
    splx_charge(tc, work);
    r->leavestatus = dir == 'I' ? 2 : 0;
    return limit >= kUnlimited ? 2 : 0;
  }
  // Negative step: a feasible leaving variable just beyond its bound is shifted to make room.
  for (int round = 0; best >= 0 && r->ratio[best] < -1e-10 && shifting_allowed(c) && round < kMaxShiftRounds;
       ++round) {
    const int32_t i = r->cand[best];
    const double x = s->value[i];
    if (s->cost[i] != 0 || x < s->blo[i] - c.tol || x > s->bup[i] + c.tol) break;
    if (splx_primal_shift_row(&c.ps->pert, p, i) == 0) break;
    refresh_ratio(c, dir, col, best);
    const double w = harris_bound(c, U, true);
    r->harris = w;
    if (limit < w) {
      best = -1;
      break;
    }
    double bm = -1.0;
    for (int32_t k = 0; k < r->ncand; ++k) {
      if (r->marks[k] >= 2 || r->ratio[k] > w) continue;
      if (r->mag[k] > bm) {
        bm = r->mag[k];
        best = k;
      }
    }
    work += 2 * int64_t{r->ncand};
  }
  for (int32_t k = 0; k < r->ncand; ++k) r->marks[k] = 0;
  for (int32_t q = 0; q < r->npassed; ++q) r->passed[q] = r->cand[r->passed[q]];
  r->primalflips = r->npassed;
  splx_charge(tc, work + r->ncand + r->npassed);
  if (best < 0) {
    r->chosen = -1;
    r->step = limit;
    r->objchange = limit >= kUnlimited ? kUnlimited : objchange + segslope * (limit - prev);
    r->leavestatus = dir == 'I' ? 2 : 0;
    return limit >= kUnlimited ? 2 : 0;
  }
  r->chosen = r->cand[best];
  r->step = r->ratio[best];
  r->objchange = objchange + segslope * (r->step - prev);
  status = final_checks(c, r->mag[best], maxall);
  const int32_t i = r->chosen, j = s->head[i];
  if (j >= d->colswithranges || ub[j] >= kInf) {
    r->leavestatus = 0;
  } else if (lb[j] <= -kInf) {
    r->leavestatus = 2;
  } else {
    const double a = col->value[i];
    const double x = dir == 'I' ? s->value[i] - r->step * a : s->value[i] + r->step * a;
    r->leavestatus = nearer_bound(x, lb[j], ub[j]);
  }
  return status;
}

int32_t splx_primal_ratio_flip_list(const ratiowork *r, int32_t *out, tickcounter *tc) {
  for (int32_t q = 0; q < r->npassed; ++q) out[q] = r->passed[q];
  splx_charge(tc, r->npassed);
  return r->npassed;
}
