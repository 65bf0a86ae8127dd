// Superbasic clean-up loops: after a main loop, primal superbasic columns (nonbasic between their
// bounds) are pushed to a bound or into the basis by primal iterations, and dual superbasic
// positions (basic columns carrying a dual value of their own) are driven out by dual iterations.
// Each loop makes two passes over its list (pivot threshold 1e-3, then 1e-8); when nothing moved in
// either, one forced attempt is made on the candidate with the largest step.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/envlife/limits.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/dual/dual.h"
#include "lp/primal/primal.h"
#include "lp/simplex/simplex.h"

namespace {

constexpr double kInf = 1e20;
constexpr double kNoMinimum = -1e75;
constexpr double kFirstThreshold = 1e-3;
constexpr double kSecondThreshold = 1e-8;
constexpr double kElapsedEvery = -10000.0;

// The best refused candidate of a loop: the larger step wins.
struct refused {
  int32_t index = -1;
  char dir = 0;
  int32_t lstat = 0;
  double bound = 0.0;  // step limit (dual) or distance (primal)
  double slope = 0.0;
  double step = -1e75;
  void note(int32_t i, char d, int32_t s, double b, double sl, double st) {
    if (index >= 0 && !(st > step)) return;
    index = i;
    dir = d;
    lstat = s;
    bound = b;
    slope = sl;
    step = st;
  }
};

// Iteration bookkeeping shared by both loops: counts, snapshot, progress line and log lines.
struct cleanuplog {
  localenv *env;
  lpproblem *p;
  timerrec *timer;
  int32_t savedtype;
  int64_t lastprogress;
  int64_t refmark;

  cleanuplog(localenv *e, lpproblem *pr, timerrec *t)
      : env(e), p(pr), timer(t), savedtype(pr->soln->method), lastprogress(pr->soln->counters[SOLN_ITCOUNT]),
        refmark(pr->splx->refactors) {}

  void after_iteration(int64_t before, bool phase1) {
    solnrec *s = p->soln;
    // the pivot step of the run's method may have counted the iteration already
    if (s->counters[SOLN_ITCOUNT] == before) {
      ++s->counters[SOLN_ITCOUNT];
      if (phase1) ++s->counters[SOLN_CTR_PHASE1];
    }
    const int64_t it = s->counters[SOLN_ITCOUNT];
    const genparams *g = env->gen;
    if (g->h1004 > 0 && it % g->h1004 == 0) splx_write_basis_snapshot(env, p, 'x');
    if (g->Simplex_Display == 0) return;
    if (timer != nullptr && it - lastprogress > 999 && it % 1000 == 0 && clock_timer_every(env, timer, kElapsedEvery)) {
      clock_print_elapsed(env, env->channels[CHAN_RESULTS], "Elapsed time = ", timer, it, "iterations");
      lastprogress = it;
    }
    const bool fresh = p->splx->refactors != refmark || it == 1;
    refmark = p->splx->refactors;
    const bool dual = savedtype == 2;
    if (g->Simplex_Display >= 2) {
      if (dual)
        dual_log_detail(env, p);
      else
        primal_log_detail(env, p);
    } else if (fresh) {
      if (dual)
        dual_log_line(env, p);
      else
        primal_log_line(env, p);
    }
  }
};

void clear_status_words(lpproblem *p) {
  p->solstat = 0;
  p->soln->status = 0;
  p->soln->pfeas = 0;
  p->soln->dfeas = 0;
}

// A final status 2 (an unlimited step of a ratio test) becomes the run's verdict.
int settle_unlimited(lpproblem *p, int status, int32_t verdict) {
  if (status != 2) return status;
  p->solstat = verdict;
  p->soln->status = verdict;
  return 0;
}

// ---- dual loop ---------------------------------------------------------------------------------

// The dual state the loop works with: the run's own, or one made here for a primal run.
struct dualside {
  bool created = false;
  int32_t savedmethod = 0;
};

int open_dual_side(localenv *env, lpproblem *p, dualside *side) {
  solnrec *s = p->soln;
  side->savedmethod = s->method;
  if (p->dual != nullptr) return 0;
  tickcounter *tc = tick_env_counter(env);
  int st = dual_state_prepare(env, p, 1);
  if (st != 0) return st;
  side->created = true;
  // the pivot step works in the dual form while this state serves the loop
  s->method = 2;
  dual_state_setup_run(env, p, 1);
  st = splx_rebuild_basic_values(env, p, tc);
  if (st != 0) return st;
  primal_dual_keys_refresh(p, tc);
  return dual_compute_duals(env, p, tc);
}

void close_dual_side(localenv *env, lpproblem *p, const dualside &side) {
  p->soln->method = side.savedmethod;
  if (!side.created) return;
  dual_state_free(env, p);
  if (p->primal != nullptr) primal_state_settings(env, p, p->primal->pricing);
}

int32_t dual_leave_status(const lpproblem *p, int32_t r, double v) {
  return v < 0 && p->soln->head[r] < p->lp->colswithranges ? 2 : 0;
}

}  // namespace

void splx_dual_cleanup_direction(const lpproblem *p, int32_t r, double v, char *dir, int32_t *lstat, double *limit,
                                 double *slope) {
  const solnrec *s = p->soln;
  if (v < 0) {
    *dir = 'I';
    *slope = s->bup[r] - s->value[r];
  } else {
    *dir = 'D';
    *slope = s->value[r] - s->blo[r];
  }
  *lstat = dual_leave_status(p, r, v);
  *limit = std::fabs(v);
}

int splx_dual_superbasic_step(localenv *env, lpproblem *p, int32_t r, int32_t lstat, char dir, packedvec *rho,
                              double limit, double slope, double threshold, double minstep, sparsevec *prow,
                              double *step) {
  dualstate *ds = p->dual;
  simplexwork *w = p->splx;
  solnrec *s = p->soln;
  if (ds == nullptr || w == nullptr || s == nullptr || r < 0 || r >= p->lp->rows) return ZRVERR_NO_PROBLEM;
  tickcounter *tc = tick_env_counter(env);
  const splxfactorops *ops = splx_factor_ops();
  if (rho == nullptr) rho = &ds->rho;
  if (prow == nullptr) prow = &ds->trow;
  int st = ops->btran_unit(env, p, rho, r, tc);
  if (st != 0) return st;
  splx_sparsevec_clear(prow, tc);
  ratiowork *rw = ds->ratio;
  st = ds->phase == 1 ? splx_dual_ratio_phase1(env, rw, p, dir, rho, prow, limit, slope, nullptr)
                      : splx_dual_ratio_phase2(env, rw, p, dir, rho, prow, limit, slope, nullptr);
  if (step != nullptr) *step = rw->step;
  if (st != 0) return st;
  if (minstep > rw->step) return ZRVERR_INTERNAL_PIVOT_REJECTED;
  const int32_t q = rw->chosen;
  if (q >= 0) {
    st = splx_ftran_entering(env, ds, &w->svec, p, q, rho, prow, tc);
    if (st != 0) return st;
    const double alpha = std::fabs(w->svec.value[r]);
    if (threshold > alpha) return ZRVERR_INTERNAL_PIVOT_REJECTED;
    w->leavepos = r;
    w->entering = q;
    w->leaving = s->head[r];
    int check = 0;
    ops->check_pivot(p, 0, &check, tc, alpha);
    if (check != 0) return check;
  }
  return splx_pivot(env, p, r, lstat, q, nullptr, &rw->objchange, q >= 0 ? &w->svec : nullptr, rho, prow);
}

int splx_dual_cleanup_run(localenv *env, lpproblem *p, timerrec *timer, double minstep, cleanupstats *stats) {
  solnrec *s = p->soln;
  if (s == nullptr || p->splx == nullptr || !lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  if (stats != nullptr) *stats = cleanupstats{};
  clear_status_words(p);
  dualside side;
  int status = open_dual_side(env, p, &side);
  dualstate *ds = p->dual;
  ratiowork *rw = ds != nullptr ? ds->ratio : nullptr;
  bool madeRatio = false;
  if (status == 0 && rw == nullptr) {
    rw = splx_ratio_create(env, p->lp->basecols, &status);
    if (rw != nullptr) {
      ds->ratio = rw;
      madeRatio = true;
      splx_ratio_setup_dual(env, rw, p);
    }
  }
  if (status != 0 || rw == nullptr) {
    close_dual_side(env, p, side);
    return status != 0 ? status : ZRVERR_NO_MEMORY;
  }
  const int32_t savedchecks = rw->nochecks, savedflip = rw->flipping;
  const int64_t savedlimit = rw->sortlimit, savedremoval = ds->pert.removal;
  const double savedfeas = rw->feastol, savedpiv = rw->pivtol;
  rw->nochecks = 1;
  rw->feastol = ds->td;
  rw->pivtol = 1e-8;
  rw->sortlimit = 0;
  // the clean-up step applies no bound flips
  rw->flipping = 0;
  ds->pert.removal = 0;
  tickcounter *tc = tick_env_counter(env);
  dual_phase_and_objective(p, 1, tc, ds->opttol);

  cleanuplog log(env, p, timer);
  indexlist *list = &s->list2;
  refused best;
  bool moved = false;
  for (int pass = 0; pass < 2 && status == 0; ++pass) {
    const double threshold = pass == 0 ? kFirstThreshold : kSecondThreshold;
    if (stats != nullptr) stats->passes = pass + 1;
    for (int32_t k = 0; k < list->length && status == 0;) {
      const int32_t r = list->indices[k];
      const double v = list->values[k];
      char dir;
      int32_t lstat;
      double limit, slope;
      splx_dual_cleanup_direction(p, r, v, &dir, &lstat, &limit, &slope);
      const int abort = env_check_abort(env);
      if (abort != 0) {
        status = abort;
        break;
      }
      if (stats != nullptr) ++stats->attempts[pass];
      const int64_t before = s->counters[SOLN_ITCOUNT];
      double step = 0.0;
      const int st = splx_dual_superbasic_step(env, p, r, lstat, dir, nullptr, limit, slope, threshold, minstep,
                                               nullptr, &step);
      if (st == 0) {
        moved = true;
        log.after_iteration(before, ds->phase == 1);
        if (splx_indexlist_find(list, r) >= 0) ++k;  // still listed: the pivot kept it
        continue;
      }
      if (st != ZRVERR_INTERNAL_PIVOT_REJECTED) {
        status = st;
        break;
      }
      best.note(r, dir, lstat, limit, slope, step);
      if (pass == 1 && minstep == kNoMinimum) {
        const int rs = splx_pivot(env, p, r, 1, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (rs != 0) {
          status = rs;
          break;
        }
        if (stats != nullptr) ++stats->released;
        continue;
      }
      ++k;
    }
  }
  if (status == 0 && !moved && best.index >= 0 && splx_indexlist_find(list, best.index) >= 0) {
    if (stats != nullptr) ++stats->forced;
    const int64_t before = s->counters[SOLN_ITCOUNT];
    double step = 0.0;
    int st = splx_dual_superbasic_step(env, p, best.index, best.lstat, best.dir, nullptr, best.bound, best.slope,
                                       kSecondThreshold, kNoMinimum, nullptr, &step);
    if (st == ZRVERR_INTERNAL_PIVOT_REJECTED) {
      st = splx_pivot(env, p, best.index, 1, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
      if (st == 0 && stats != nullptr) ++stats->released;
    } else if (st == 0) {
      log.after_iteration(before, ds->phase == 1);
    }
    status = st;
  }
  status = settle_unlimited(p, status, ds->phase == 1 ? ZRV_STATUS_UNBOUNDED : ZRV_STATUS_INFEASIBLE);
  rw->nochecks = savedchecks;
  rw->flipping = savedflip;
  rw->sortlimit = savedlimit;
  rw->feastol = savedfeas;
  rw->pivtol = savedpiv;
  ds->pert.removal = savedremoval;
  if (madeRatio) splx_ratio_free(env, &ds->ratio);
  close_dual_side(env, p, side);
  return status;
}

int splx_dual_cleanup_loop(localenv *env, lpproblem *p, timerrec *timer, double minstep) {
  return splx_dual_cleanup_run(env, p, timer, minstep, nullptr);
}

// ---- primal loop -------------------------------------------------------------------------------

namespace {

// The primal state the loop works with: the run's own, or one made here for a dual run (bound and
// right-hand-side copies of the LP data, phase 2, the dual state's tolerances).
struct primalside {
  bool created = false;
};

int open_primal_side(localenv *env, lpproblem *p, primalside *side) {
  if (p->primal != nullptr) return 0;
  int st = primal_state_create(env, p);
  if (st != 0) return st;
  side->created = true;
  primalstate *ps = p->primal;
  const lpdata *d = p->lp;
  for (int32_t j = 0; j < d->colswithranges; ++j) {
    ps->lb[j] = d->lb[j];
    ps->ub[j] = d->ub[j];
  }
  for (int32_t i = 0; i < d->rows; ++i) ps->rhs[i] = d->rhs[i];
  const genparams *g = env->gen;
  ps->pricing = g->Simplex_PGradient;
  ps->opttol = p->dual != nullptr ? p->dual->opttol : g->Simplex_Tolerances_Optimality;
  ps->feastol = p->dual != nullptr ? p->dual->feastol : g->Simplex_Tolerances_Feasibility;
  ps->basefeas = ps->ratiofeas = std::min(d->primaltol > 0 ? d->primaltol : ps->feastol, ps->feastol);
  // the loops run after an optimal pass: the basic values are feasible
  ps->phase = 2;
  splx_charge(tick_env_counter(env), 2 * int64_t{d->colswithranges} + d->rows);
  return splx_rebuild_basic_values(env, p, tick_env_counter(env));
}

void close_primal_side(localenv *env, lpproblem *p, const primalside &side) {
  if (side.created) primal_state_free(env, p);
}

// Direction, leaving status of a move to the bound and distance of a primal superbasic column.
void primal_direction(const lpproblem *p, int32_t j, double x, char *dir, int32_t *lstat, double *dist) {
  const lpdata *d = p->lp;
  if (j >= d->colswithranges) {
    *dir = 'D';
    *lstat = 0;
    *dist = x;
    return;
  }
  const primalstate *ps = p->primal;
  const double l = ps != nullptr ? ps->lb[j] : d->lb[j], u = ps != nullptr ? ps->ub[j] : d->ub[j];
  const bool hasl = l > -kInf, hasu = u < kInf;
  if (hasl && hasu) {
    if (x - l < u - x) {
      *dir = 'D', *lstat = 0, *dist = x - l;
    } else {
      *dir = 'I', *lstat = 2, *dist = u - x;
    }
  } else if (hasl) {
    *dir = 'D', *lstat = 0, *dist = x - l;
  } else if (hasu) {
    *dir = 'I', *lstat = 2, *dist = u - x;
  } else {
    *dir = x > 0 ? 'D' : 'I';
    *lstat = 3;
    *dist = std::fabs(x);
  }
}

// The other bound of a boxed structural column.
bool other_bound(const lpproblem *p, int32_t j, double x, char dir, char *odir, int32_t *olstat, double *odist) {
  const lpdata *d = p->lp;
  if (j >= d->colswithranges) return false;
  const primalstate *ps = p->primal;
  const double l = ps != nullptr ? ps->lb[j] : d->lb[j], u = ps != nullptr ? ps->ub[j] : d->ub[j];
  if (!(l > -kInf && u < kInf)) return false;
  if (dir == 'D') {
    *odir = 'I', *olstat = 2, *odist = u - x;
  } else {
    *odir = 'D', *olstat = 0, *odist = x - l;
  }
  return true;
}

struct primalloopctx {
  localenv *env;
  lpproblem *p;
  ratiowork *rw;
  double *y;  // duals of the current basis
  bool ystale = true;
};

// The solved column of j into the work record's vector and its reduced cost (plain, not signed by a
// bound status).
int solve_and_price(primalloopctx &c, int32_t j, double *dj) {
  lpproblem *p = c.p;
  tickcounter *tc = tick_env_counter(c.env);
  const int32_t m = p->lp->rows;
  if (c.ystale) {
    for (int32_t i = 0; i < m; ++i) c.y[i] = p->soln->cost[i];
    splx_charge(tc, m);
    const int st = splx_factor_ops()->btran(c.env, p, c.y, tc);
    if (st != 0) return st;
    c.ystale = false;
  }
  const int32_t saved = p->soln->cstat[j];
  p->soln->cstat[j] = 3;
  *dj = primal_price_column(p, j, nullptr, c.y, tc);
  p->soln->cstat[j] = saved;
  return splx_ftran_entering(c.env, p->dual, &p->splx->svec, p, j, nullptr, nullptr, tc);
}

int primal_ratio(primalloopctx &c, int32_t j, char dir, double dj, double dist) {
  const double slope = dir == 'I' ? dj : -dj;
  lpproblem *p = c.p;
  if (p->primal != nullptr && p->primal->phase == 1)
    return splx_primal_ratio_phase1(c.env, c.rw, p, dir, &p->splx->svec, slope, dist);
  return splx_primal_ratio_phase2(c.env, c.rw, p, dir, &p->splx->svec, j, slope, dist);
}

// Pivot after an accepted test: a basis change, or (no leaving position) the move of j to its bound.
int primal_commit(primalloopctx &c, int32_t j, int32_t boundstat) {
  lpproblem *p = c.p;
  simplexwork *w = p->splx;
  const int32_t r = c.rw->chosen;
  const int32_t lstat = r >= 0 ? c.rw->leavestatus : boundstat;
  const int st = splx_pivot(c.env, p, r, lstat, j, nullptr, &c.rw->objchange, &w->svec, nullptr, nullptr);
  c.ystale = true;
  if (st != 0 || r >= 0) return st;
  // a move without a basis change shifts the basic values by the column's whole step
  return splx_rebuild_basic_values(c.env, p, tick_env_counter(c.env));
}

int primal_check(primalloopctx &c, int32_t j, double threshold) {
  lpproblem *p = c.p;
  simplexwork *w = p->splx;
  const int32_t r = c.rw->chosen;
  if (r < 0) return 0;
  const double alpha = std::fabs(w->svec.value[r]);
  if (threshold > alpha) return ZRVERR_INTERNAL_PIVOT_REJECTED;
  w->leavepos = r;
  w->entering = j;
  w->leaving = p->soln->head[r];
  int check = 0;
  splx_factor_ops()->check_pivot(p, 0, &check, tick_env_counter(c.env), alpha);
  return check;
}

// Moves j to the bound of its status without a basis change.
int primal_move_to_bound(primalloopctx &c, int32_t j, int32_t lstat) {
  const int st = splx_pivot(c.env, c.p, -1, lstat, j, nullptr, nullptr, nullptr, nullptr, nullptr);
  c.ystale = true;
  if (st != 0) return st;
  return splx_rebuild_basic_values(c.env, c.p, tick_env_counter(c.env));
}

}  // namespace

int splx_primal_superbasic_step(localenv *env, lpproblem *p, int32_t j, char dir, double *step, double dist,
                                double threshold, double minstep, double slope) {
  primalstate *ps = p->primal;
  if (ps == nullptr || ps->ratio == nullptr || p->splx == nullptr) return ZRVERR_NO_PROBLEM;
  ratiowork *rw = ps->ratio;
  sparsevec *col = &p->splx->svec;
  const int st = ps->phase == 1 ? splx_primal_ratio_phase1(env, rw, p, dir, col, slope, dist)
                                : splx_primal_ratio_phase2(env, rw, p, dir, col, j, slope, dist);
  if (step != nullptr) *step = rw->step;
  if (st != 0) return st;
  if (rw->step < minstep) return ZRVERR_INTERNAL_PIVOT_REJECTED;
  primalloopctx c{env, p, rw, nullptr, false};
  const int ck = primal_check(c, j, threshold);
  if (ck != 0) return ck;
  return primal_commit(c, j, rw->leavestatus);
}

int splx_primal_cleanup_run(localenv *env, lpproblem *p, timerrec *timer, double minstep, cleanupstats *stats) {
  solnrec *s = p->soln;
  if (s == nullptr || p->splx == nullptr || !lpq_prob_has_factor(p)) return ZRVERR_NO_FACTOR;
  if (stats != nullptr) *stats = cleanupstats{};
  clear_status_words(p);
  primalside side;
  int status = open_primal_side(env, p, &side);
  if (status != 0) {
    close_primal_side(env, p, side);
    return status;
  }
  primalstate *ps = p->primal;
  ratiowork *rw = ps->ratio;
  mem_array<double> y(env, std::max(p->lp->rows, 1));
  if (!y || rw == nullptr) {
    close_primal_side(env, p, side);
    return ZRVERR_NO_MEMORY;
  }
  splx_ratio_setup_primal(env, rw, p);
  const int32_t savedchecks = rw->nochecks;
  const int64_t savedremoval = ps->pert.removal;
  rw->nochecks = 1;
  rw->feastol = ps->feastol;
  rw->pivtol = 1e-8;
  ps->pert.removal = 0;

  primalloopctx c{env, p, rw, y.get(), true};
  cleanuplog log(env, p, timer);
  indexlist *list = &s->list1;
  refused best;
  bool moved = false;
  const bool phase1 = ps->phase == 1;
  for (int pass = 0; pass < 2 && status == 0; ++pass) {
    if (pass == 0 && list->length == 0) continue;
    const double threshold = pass == 0 ? kFirstThreshold : kSecondThreshold;
    if (stats != nullptr) stats->passes = pass + 1;
    for (int32_t k = list->length - 1; k >= 0 && status == 0;) {
      if (k >= list->length) k = list->length - 1;
      if (k < 0) break;
      const int32_t j = list->indices[k];
      const double x = list->values[k];
      double dj = 0.0;
      status = solve_and_price(c, j, &dj);
      if (status != 0) break;
      char dir;
      int32_t lstat;
      double dist;
      primal_direction(p, j, x, &dir, &lstat, &dist);
      const int abort = env_check_abort(env);
      if (abort != 0) {
        status = abort;
        break;
      }
      if (stats != nullptr) ++stats->attempts[pass];
      const int64_t before = s->counters[SOLN_ITCOUNT];
      int st = primal_ratio(c, j, dir, dj, dist);
      double step = rw->step;
      if (st == 0 && step < minstep) st = ZRVERR_INTERNAL_PIVOT_REJECTED;
      if (st == 0) st = primal_check(c, j, threshold);
      if (st == 0) st = primal_commit(c, j, lstat);
      char odir;
      int32_t olstat;
      double odist;
      if (st == ZRVERR_INTERNAL_PIVOT_REJECTED && other_bound(p, j, x, dir, &odir, &olstat, &odist)) {
        // the farther bound, once
        st = primal_ratio(c, j, odir, dj, odist);
        const double ostep = rw->step;
        if (st == 0 && ostep < minstep) st = ZRVERR_INTERNAL_PIVOT_REJECTED;
        if (st == 0) st = primal_check(c, j, threshold);
        if (st == 0) st = primal_commit(c, j, olstat);
        if (st == ZRVERR_INTERNAL_PIVOT_REJECTED && ostep > step) {
          dir = odir, lstat = olstat, dist = odist, step = ostep;
        }
      }
      if (st == 0) {
        moved = true;
        log.after_iteration(before, phase1);
        if (k == 0)
          k = list->length - 1;
        else
          --k;
        continue;
      }
      if (st != ZRVERR_INTERNAL_PIVOT_REJECTED) {
        status = st;
        break;
      }
      best.note(j, dir, lstat, dist, dj, step);
      if (pass == 1 && minstep == kNoMinimum) {
        status = primal_move_to_bound(c, j, lstat);
        if (status == 0 && stats != nullptr) ++stats->released;
      }
      --k;
    }
  }
  if (status == 0 && !moved && best.index >= 0 && splx_indexlist_find(list, best.index) >= 0) {
    if (stats != nullptr) ++stats->forced;
    const int32_t j = best.index;
    const int64_t before = s->counters[SOLN_ITCOUNT];
    double dj = 0.0;
    int st = solve_and_price(c, j, &dj);
    if (st == 0) {
      st = primal_ratio(c, j, best.dir, dj, best.bound);
      if (st == 0 && rw->step < kNoMinimum) st = ZRVERR_INTERNAL_PIVOT_REJECTED;
      if (st == 0) st = primal_check(c, j, kSecondThreshold);
      if (st == 0) st = primal_commit(c, j, best.lstat);
      if (st == 0) log.after_iteration(before, phase1);
    }
    if (st == ZRVERR_INTERNAL_PIVOT_REJECTED) {
      st = primal_move_to_bound(c, j, best.lstat);
      if (st == 0 && stats != nullptr) ++stats->released;
    }
    status = st;
  }
  status = settle_unlimited(p, status, phase1 ? ZRV_STATUS_INFEASIBLE : ZRV_STATUS_UNBOUNDED);
  simplexwork *w = p->splx;
  if (p->dual != nullptr)
    w->objlimit = p->lp->objsen > 0 ? env->gen->Simplex_Limits_UpperObj : -env->gen->Simplex_Limits_LowerObj;
  if (!side.created && ps->phase != 2) primal_load_basic_costs_bounds(p, tick_env_counter(env));
  s->present = 0;
  rw->nochecks = savedchecks;
  ps->pert.removal = savedremoval;
  close_primal_side(env, p, side);
  return status;
}

int splx_primal_cleanup_loop(localenv *env, lpproblem *p, timerrec *timer, double minstep) {
  return splx_primal_cleanup_run(env, p, timer, minstep, nullptr);
}
