// Start-up passes for large models with short columns: a pass walks a long ordered list of
// candidates and makes as many exchanges as it can against the factorization of the pass start,
// without pricing and without factor updates, skipping every candidate that would interact with an
// exchange already made (marked rows). One refactorization ends the pass.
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
#include "core/threads/callbacks.h"
#include "core/util/sort.h"
#include "lp/dual/dual.h"
#include "lp/primal/primal.h"
#include "lp/simplex/simplex.h"

namespace {

constexpr double kInf = 1e20;
constexpr int32_t kMinCandidates = 200;
constexpr int64_t kRepeatExchanges = 2000;
constexpr double kElapsedEvery = -10000.0;

using lpcallbackfn = int (*)(ZRVCENVptr, void *, int, void *);

int32_t column_count(const lpdata *d, int32_t j) {
  if (j < d->colswithranges) return d->matcnt[j];
  return 1;
}

// Counts an exchange: numbers 0, 8, 16, ... add one iteration (and one phase-1 iteration).
void count_exchange(lpproblem *p, int64_t number, bool phase1) {
  if (number % 8 != 0) return;
  solnrec *s = p->soln;
  ++s->counters[SOLN_ITCOUNT];
  if (phase1) ++s->counters[SOLN_CTR_PHASE1];
}

void elapsed_line(localenv *env, lpproblem *p, timerrec *timer) {
  if (env->gen->Simplex_Display == 0 || timer == nullptr) return;
  if (clock_timer_every(env, timer, kElapsedEvery))
    clock_print_elapsed(env, env->channels[CHAN_RESULTS], "Elapsed time = ", timer, p->soln->counters[SOLN_ITCOUNT],
                        "iterations");
}

double dual_infeasibility(const lpproblem *p, int32_t r, int32_t phase) {
  const solnrec *s = p->soln;
  const double x = s->value[r], l = s->blo[r], u = s->bup[r];
  if (phase == 1) {
    if (u < kInf && x > 0) return x;
    if (l > -kInf) return -x;
    return 0.0;
  }
  if (u < kInf && x > u) return x - u;
  if (l > -kInf && x < l) return l - x;
  return 0.0;
}

}  // namespace

bool splx_startup_size_ok(int64_t m, int64_t n, int64_t nz) {
  if (m <= 0) return false;
  return m / (nz / (n + 1) + 1) >= 500;
}

void splx_startup_reset(localenv *, lpproblem *p) {
  if (p != nullptr && p->splx != nullptr) p->splx->startupmark = -1;
}

bool startup_pass_should_stop(localenv *env, lpproblem *p, int64_t *lastcallback) {
  const int64_t it = p->soln->counters[SOLN_ITCOUNT];
  auto fn = reinterpret_cast<lpcallbackfn>(env->gen->lpcallback.func);
  if (fn != nullptr && it != *lastcallback) {
    *lastcallback = it;
    callbackguard guard;
    env_callback_enter(&guard, env);
    const int rc = fn(env_handle(env), p, ZRV_CALLBACK_PRIMAL, env->gen->lpcallback.handle);
    env_callback_leave(&guard);
    if (rc != 0) return true;
  }
  if (it >= p->splx->itlimit) return true;
  return env_check_abort(env) != 0;
}

int dual_startup_pass_run(localenv *env, lpproblem *p, timerrec *timer, int *repeat, startupstats *stats) {
  *repeat = 0;
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  simplexwork *w = p->splx;
  dualstate *ds = p->dual;
  tickcounter *tc = tick_env_counter(env);
  const int32_t m = d->rows, nb = d->basecols;
  const int32_t phase = ds->phase;
  const double tol = phase == 1 ? ds->p1tol : ds->feastol;
  mem_array<int32_t> cand(env, m + 1), marks(env, m + 1, true), flips(env, 2 * int64_t{nb} + 1);
  mem_array<double> score(env, m + 1);
  if (!cand || !marks || !score || !flips) return ZRVERR_NO_MEMORY;
  int32_t ncand = 0;
  for (int32_t r = 0; r < m; ++r) {
    const double inf = dual_infeasibility(p, r, phase);
    if (inf <= tol) continue;
    cand[ncand] = r;
    score[r] = column_count(d, s->head[r]) * s->value[r];
    ++ncand;
  }
  splx_charge(tc, 3 * int64_t{m});
  if (stats != nullptr) stats->candidates = ncand;
  if (ncand < kMinCandidates) return 0;
  mem_array<double> keys(env, ncand);
  if (!keys) return ZRVERR_NO_MEMORY;
  for (int32_t k = 0; k < ncand; ++k) keys[k] = score[cand[k]];
  // order by increasing score
  mem_array<int32_t> order(env, ncand);
  if (!order) return ZRVERR_NO_MEMORY;
  for (int32_t k = 0; k < ncand; ++k) order[k] = k;
  sort_index_by_double(ncand, keys.get(), order.get(), tc);
  const splxfactorops *ops = splx_factor_ops();
  ratiowork *rw = ds->ratio;
  const double savedfeas = rw->feastol, savedpiv = rw->pivtol;
  int64_t exchanges = 0, lastcb = -1;
  bool whole = true;
  packedvec flipped{0, flips.get(), nullptr};
  int status = 0;
  for (int32_t t = 0; t < ncand; ++t) {
    const int32_t r = cand[order[t]];
    if (startup_pass_should_stop(env, p, &lastcb) ||
        (phase == 2 && s->objval * d->objsen > w->objlimit)) {
      whole = false;
      break;
    }
    if (marks[r] != 0 || dual_infeasibility(p, r, phase) <= tol || splx_indexlist_find(&s->list2, r) >= 0) continue;
    char dir;
    double amount, limit;
    dual_position_infeasibility(p, r, &dir, &amount);
    const int32_t lstat = dual_superbasic_leave_status(p, r, dir, &limit);
    status = ops->btran_unit(env, p, &ds->rho, r, tc);
    if (status != 0) break;
    splx_sparsevec_clear(&ds->trow, tc);
    rw->feastol = ds->td;
    rw->pivtol = 1e-8;
    const int rs = phase == 1 ? splx_dual_ratio_phase1(env, rw, p, dir, &ds->rho, &ds->trow, limit, amount, nullptr)
                              : splx_dual_ratio_phase2(env, rw, p, dir, &ds->rho, &ds->trow, limit, amount, nullptr);
    if (rs != 0 || rw->step * rw->maxmag < -1e-10) continue;
    const int32_t e = rw->chosen;
    const int32_t leaving = s->head[r];
    double thetad = 0.0;
    if (e >= 0) {
      const double ae = ds->trow.value[e];
      if (ae == 0.0) continue;
      thetad = -(s->dj[e] / ae);
      status = splx_ftran_entering(env, ds, &w->svec, p, e, &ds->rho, &ds->trow, tc);
      if (status != 0) break;
      const double alpha = w->svec.value[r];
      w->leavepos = r;
      w->entering = e;
      w->leaving = leaving;
      int check = 0;
      ops->check_pivot(p, 0, &check, tc, std::fabs(alpha));
      if (check != 0 || std::fabs(alpha) < 1e-8) continue;
      const sparsevec &a = w->svec;
      if (a.count < 0) {
        for (int32_t i = 0; i < m; ++i)
          if (a.value[i] != 0.0) marks[i] = 1;
      } else {
        for (int32_t k = 0; k < a.count; ++k) marks[a.index[k]] = 1;
      }
      marks[r] = 1;
    }
    flipped.count = 0;
    if (phase == 2) {
      flipped.count = splx_ratio_flip_list(rw, flipped.index, tc);
      for (int32_t k = 0; k < flipped.count; ++k) {
        const int32_t j = flipped.index[k];
        s->cstat[j] = 2 - s->cstat[j];
        primal_keys_refresh_one(p, j);
      }
      if (flipped.count > 0) primal_rowwise_flip_columns(p, flipped.count, flipped.index, ds->iwork, tc);
    }
    if (e >= 0) {
      double leavingkey = thetad;
      if (lstat != 2) leavingkey = -leavingkey;
      const int32_t wasfree = s->cstat[e] == 3;
      splx_update_dual_values(env, p, e, phase == 2 ? &flipped : nullptr, r, leaving, thetad, leavingkey, wasfree,
                              &ds->trow);
      s->cstat[leaving] = lstat;
      primal_rowwise_remove_column(p, e, tc);
      s->cstat[e] = 1;
      s->head[r] = e;
      splx_indexlist_remove(&s->list1, e);
      if (ds->pert.perturbed && leaving < nb) splx_dual_perturb_column(&ds->pert, env, p, leaving);
      primal_rowwise_insert_column(p, leaving, tc);
      primal_keys_refresh_one(p, e);
      primal_keys_refresh_one(p, leaving);
    } else if (phase == 2 && flipped.count > 0) {
      // no entering column: the keys follow the flipped statuses only
      for (int32_t k = 0; k < flipped.count; ++k) s->dj[flipped.index[k]] = -s->dj[flipped.index[k]];
    }
    s->objval += phase == 2 ? d->objsen * rw->objchange : rw->objchange;
    w->entering = e;
    w->leaving = leaving;
    w->leavepos = r;
    count_exchange(p, exchanges, phase == 1);
    ++exchanges;
    const int64_t it = s->counters[SOLN_ITCOUNT];
    if (env->gen->Simplex_Display >= 2 && (exchanges - 1) % 8 == 0)
      dual_log_detail(env, p);
    else if (env->gen->Simplex_Display == 1 && it == 1)
      dual_log_line(env, p);
  }
  rw->feastol = savedfeas;
  rw->pivtol = savedpiv;
  if (stats != nullptr) stats->exchanges = exchanges;
  if (w->svec.count != 0) splx_sparsevec_clear(&w->svec, tc);
  if (status != 0) return status;
  const int tl = env_check_ticklimit(env);
  if (tl != 0) return tl;
  *repeat = exchanges >= kRepeatExchanges && whole ? 1 : 0;
  if (exchanges == 0) return 0;
  // refresh: one refactorization and a fresh basic solution
  splx_indexlist_keep_superbasic(&s->list1, s->cstat, tc);
  primal_dual_keys_refresh(p, tc);
  dual_load_basic_costs_bounds(p, d->lb, d->ub, tc);
  status = splx_refactor_reload(env, p);
  if (status != 0 && status != ZRVERR_INTERNAL_FACTOR_REPAIRED) return status;
  if (phase == 1) {
    if (!(s->objval >= m * ds->opttol))
      for (int32_t j = 0; j < nb; ++j) dual_phase1_mark(p, j, ds->td);
    dual_phase_and_objective(p, 1, tc, ds->opttol);
  }
  status = splx_rebuild_basic_values(env, p, tc);
  if (status != 0) return status;
  if (phase == 2) s->objval = dual_current_objective(p, 1, 2, tc);
  ds->recompute = 0;
  if (env->gen->Simplex_Display == 1 && s->counters[SOLN_ITCOUNT] == 1) dual_log_line(env, p);
  elapsed_line(env, p, timer);
  return splx_stall_control_step(&ds->stall, env, p);
}

int dual_startup_pass(localenv *env, lpproblem *p, timerrec *timer, int *repeat) {
  return dual_startup_pass_run(env, p, timer, repeat, nullptr);
}

int dual_startup_passes(localenv *env, lpproblem *p, timerrec *timer) {
  dualstate *ds = p->dual;
  if (ds == nullptr || p->soln == nullptr || p->splx == nullptr) return 0;
  const lpdata *d = p->lp;
  int nzst = 0;
  const int64_t nz = lpq_get_numnz(env, p, &nzst);
  if (nzst != 0 || !splx_startup_size_ok(d->rows, d->cols, nz)) return 0;
  if (!(ds->pricing == 0 || ds->pricing == 1 || ds->pricing == 4 || ds->pricing == 5)) return 0;
  tickcounter *tc = tick_env_counter(env);
  if (ds->recompute != 0) {
    const int st = splx_rebuild_basic_values(env, p, tc);
    if (st != 0) return st;
    ds->recompute = 0;
  }
  int repeat = 0;
  do {
    p->splx->startupmark = ds->phase;
    ratiowork *rw = ds->ratio;
    const int32_t savedflip = rw->flipping;
    if (ds->phase == 1) rw->flipping = 0;
    const int st = dual_startup_pass(env, p, timer, &repeat);
    rw->flipping = savedflip;
    if (st != 0) return st;
  } while (repeat);
  return 0;
}

// ---- primal side -------------------------------------------------------------------------------

namespace {

// Direction, slope and range of an attractive nonbasic column (d signed by its bound status).
void primal_move_of(const lpproblem *p, int32_t j, double d, char *dir, double *limit) {
  const lpdata *dd = p->lp;
  const solnrec *s = p->soln;
  const primalstate *ps = p->primal;
  const double l = j < dd->colswithranges ? ps->lb[j] : 0.0, u = j < dd->colswithranges ? ps->ub[j] : kInf;
  const int32_t st = s->cstat[j];
  if (st == 3) {
    const int32_t at = splx_indexlist_find(&s->list1, j);
    const double x = at >= 0 ? s->list1.values[at] : 0.0;
    *dir = d < 0 ? 'I' : 'D';
    if (*dir == 'I')
      *limit = u < kInf ? u - x : 1e75;
    else
      *limit = l > -kInf ? x - l : 1e75;
    return;
  }
  *dir = st == 2 ? 'D' : 'I';
  *limit = l > -kInf && u < kInf ? u - l : 1e75;
}

double nonbasic_start_value(const lpproblem *p, int32_t j) {
  const lpdata *d = p->lp;
  const solnrec *s = p->soln;
  if (j >= d->colswithranges) return 0.0;
  if (s->cstat[j] == 2) return p->primal->ub[j];
  if (s->cstat[j] == 3) {
    const int32_t at = splx_indexlist_find(&s->list1, j);
    return at >= 0 ? s->list1.values[at] : 0.0;
  }
  return p->primal->lb[j];
}

}  // namespace

int primal_startup_pass_run(localenv *env, lpproblem *p, timerrec *timer, int *repeat, startupstats *stats) {
  *repeat = 0;
  const lpdata *d = p->lp;
  solnrec *s = p->soln;
  simplexwork *w = p->splx;
  primalstate *ps = p->primal;
  tickcounter *tc = tick_env_counter(env);
  const splxfactorops *ops = splx_factor_ops();
  const int32_t m = d->rows, nb = d->basecols;
  const int32_t phase = ps->phase;
  const int marking = env->gen->h1054;
  mem_array<double> y(env, std::max(m, 1)), score(env, std::max(nb, 1)), dj(env, std::max(nb, 1));
  mem_array<int32_t> cand(env, std::max(nb, 1)), headcopy(env, std::max(m, 1)), marks(env, std::max(m, 1), true);
  packedvec rho{};
  if (!y || !score || !dj || !cand || !headcopy || !marks || splx_packedvec_alloc(env, &rho, m) != 0) {
    splx_packedvec_free(env, &rho);
    return ZRVERR_NO_MEMORY;
  }
  for (int32_t i = 0; i < m; ++i) y[i] = s->cost[i];
  int status = ops->btran(env, p, y.get(), tc);
  if (status != 0) {
    splx_packedvec_free(env, &rho);
    return status;
  }
  const double eps = ps->opttol;
  int32_t ncand = 0;
  for (int32_t j = 0; j < nb; ++j) {
    if (s->cstat[j] == 1 || (w->marks != nullptr && w->marks[j] != 0)) continue;
    const double dv = primal_price_column(p, j, nullptr, y.get(), tc);
    const bool take = s->cstat[j] == 3 ? std::fabs(dv) > eps : dv < -eps;
    if (!take) continue;
    const double wj = ps->weights.weight != nullptr && j < ps->weights.count ? ps->weights.weight[j] : 1.0;
    dj[j] = dv;
    score[ncand] = dv / ((column_count(d, j) + 1e-4) * (wj > 0 ? wj : 1.0));
    cand[ncand++] = j;
  }
  if (stats != nullptr) stats->candidates = ncand;
  if (ncand < kMinCandidates) {
    splx_packedvec_free(env, &rho);
    return 0;
  }
  mem_array<int32_t> order(env, ncand);
  if (!order) {
    splx_packedvec_free(env, &rho);
    return ZRVERR_NO_MEMORY;
  }
  for (int32_t k = 0; k < ncand; ++k) order[k] = k;
  sort_index_by_double(ncand, score.get(), order.get(), tc);
  for (int32_t i = 0; i < m; ++i) headcopy[i] = s->head[i];
  ratiowork *rw = ps->ratio;
  const double savedfeas = rw->feastol, savedpiv = rw->pivtol;
  int64_t exchanges = 0, lastcb = -1;
  bool whole = true;
  for (int32_t t = 0; t < ncand; ++t) {
    const int32_t j = cand[order[t]];
    if (startup_pass_should_stop(env, p, &lastcb) || (phase == 2 && s->objval * d->objsen < w->objlimit)) {
      whole = false;
      break;
    }
    if (marking >= 2) {
      bool touched = false;
      if (j < d->colswithranges) {
        for (int64_t e = d->matbeg[j]; e < d->matbeg[j] + d->matcnt[j] && !touched; ++e) touched = marks[d->matind[e]];
      } else {
        touched = marks[d->slackrow[j - d->colswithranges]] != 0;
      }
      if (touched) continue;
    }
    status = splx_ftran_entering(env, nullptr, &w->svec, p, j, nullptr, nullptr, tc);
    if (status != 0) break;
    const sparsevec &a = w->svec;
    bool stale = false;
    const int32_t len = a.count < 0 ? m : a.count;
    for (int32_t k = 0; k < len && !stale; ++k) {
      const int32_t i = a.count < 0 ? k : a.index[k];
      if (a.value[i] == 0.0) continue;
      const int32_t h = headcopy[i];
      stale = h < nb && s->cstat[h] != 1;
    }
    if (stale) continue;
    char dir;
    double limit;
    primal_move_of(p, j, dj[j], &dir, &limit);
    rw->feastol = ps->feastol;
    rw->pivtol = 1e-8;
    const double slope = dir == 'I' ? dj[j] : -dj[j];
    const int rs = phase == 1 ? splx_primal_ratio_phase1(env, rw, p, dir, &w->svec, slope, limit)
                              : splx_primal_ratio_phase2(env, rw, p, dir, &w->svec, j, slope, limit);
    if (rs != 0) continue;
    const int32_t r = rw->chosen;
    if (r >= 0) {
      status = ops->btran_unit(env, p, &rho, r, tc);
      if (status != 0) break;
      const double alpha = a.value[r];
      w->leavepos = r;
      w->entering = j;
      w->leaving = s->head[r];
      int check = 0;
      ops->check_pivot(p, 0, &check, tc, std::fabs(alpha));
      if (check != 0 || std::fabs(alpha) < 1e-8) continue;
    }
    if (marking == 3 && rw->step < 1e-6) continue;
    const double step = dir == 'I' ? rw->step : -rw->step;
    const double before = nonbasic_start_value(p, j);
    if (a.count < 0) {
      for (int32_t i = 0; i < m; ++i) s->value[i] -= step * a.value[i];
    } else {
      for (int32_t k = 0; k < a.count; ++k) s->value[a.index[k]] -= step * a.value[a.index[k]];
    }
    splx_indexlist_remove(&s->list1, j);
    if (r < 0) {
      s->cstat[j] = rw->leavestatus;
    } else {
      const int32_t leaving = s->head[r];
      s->cstat[leaving] = rw->leavestatus;
      s->cstat[j] = 1;
      s->head[r] = j;
      s->value[r] = before + step;
      if (j < d->colswithranges) {
        s->blo[r] = ps->lb[j];
        s->bup[r] = ps->ub[j];
      }
      if (marking >= 2)
        for (int32_t k = 0; k < rho.count; ++k) marks[rho.index[k]] = 1;
    }
    s->objval += phase == 2 ? d->objsen * rw->objchange : rw->objchange;
    w->entering = j;
    w->leaving = r >= 0 ? headcopy[r] : -1;
    w->leavepos = r;
    count_exchange(p, exchanges, phase == 1);
    ++exchanges;
    if (env->gen->Simplex_Display >= 2 && (exchanges - 1) % 8 == 0)
      primal_log_detail(env, p);
    else if (env->gen->Simplex_Display == 1 && s->counters[SOLN_ITCOUNT] == 1)
      primal_log_line(env, p);
  }
  rw->feastol = savedfeas;
  rw->pivtol = savedpiv;
  splx_packedvec_free(env, &rho);
  if (w->svec.count != 0) splx_sparsevec_clear(&w->svec, tc);
  if (stats != nullptr) stats->exchanges = exchanges;
  if (status != 0) return status;
  const int tl = env_check_ticklimit(env);
  if (tl != 0) return tl;
  *repeat = exchanges >= kRepeatExchanges && whole ? 1 : 0;
  if (exchanges == 0) return 0;
  splx_indexlist_keep_superbasic(&s->list1, s->cstat, tc);
  status = primal_refactor_reload(env, p);
  if (status != 0 && status != ZRVERR_INTERNAL_FACTOR_REPAIRED) return status;
  if (phase == 1) {
    if (100 * ps->p1tol > s->objval)
      primal_phase_decide(p, 1, tc, ps->feastol);
    else
      for (int32_t i = 0; i < m; ++i) primal_phase1_position(p, i);
    s->objval = primal_current_objective(p, 1, ps->phase, tc);
  } else {
    primal_load_basic_costs_bounds(p, tc);
    ps->entering = 2100000000;
    s->objval = primal_current_objective(p, 1, 2, tc);
  }
  primal_keys_refresh(p, tc);
  if (env->gen->Simplex_Display == 1 && s->counters[SOLN_ITCOUNT] == 1) primal_log_line(env, p);
  elapsed_line(env, p, timer);
  return 0;
}

int primal_startup_pass(localenv *env, lpproblem *p, timerrec *timer, int *repeat) {
  return primal_startup_pass_run(env, p, timer, repeat, nullptr);
}

int primal_startup_passes(localenv *env, lpproblem *p, timerrec *timer) {
  primalstate *ps = p->primal;
  if (ps == nullptr || p->soln == nullptr || p->splx == nullptr || ps->ratio == nullptr) return 0;
  const lpdata *d = p->lp;
  int nzst = 0;
  const int64_t nz = lpq_get_numnz(env, p, &nzst);
  if (nzst != 0 || !splx_startup_size_ok(d->rows, d->cols, nz)) return 0;
  const int32_t pm = ps->pricing;
  if (!(pm == -1 || pm == 0 || pm == 1 || pm == 3 || pm == 4)) return 0;
  const bool hadcopy = p->rowwise != nullptr;
  ratiowork *rw = ps->ratio;
  rw->flipping = 0;
  int status = 0, repeat = 0;
  do {
    p->splx->startupmark = ps->phase;
    status = primal_startup_pass(env, p, timer, &repeat);
  } while (status == 0 && repeat);
  rw->flipping = 1;
  if (hadcopy) {
    // the passes moved columns in and out of the basis without the copy following
    primal_rowwise_mark_stale(p);
    int rb = primal_rowwise_build(env, p);
    if (rb != 0 && status == 0) rb = primal_rowwise_build(env, p);
    if (status == 0) status = rb;
  }
  if (status != 0) return status;
  ps->entering = 2100000000;
  return splx_rebuild_basic_values(env, p, tick_env_counter(env));
}
