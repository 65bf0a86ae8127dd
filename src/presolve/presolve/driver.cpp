// The LP presolve driver: builds the record, runs the reductions in their fixed schedule (start
// passes, rounds and passes over the work lists, aggregator phase, closing stage) and ends with
// the summary, which makes the presolved problem.
#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/modify.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "presolve/presolve/aggr.h"
#include "presolve/presolve/presolve.h"

int presolve_lists_alloc_and_fill(localenv *env, presolverec *pr);

namespace {

// Disable-mask bits of the first word.
constexpr uint64_t SKIP_DEPENDENT = 0x1;
constexpr uint64_t SKIP_EMPTY_COLS = 0x4;
constexpr uint64_t SKIP_EMPTY_ROWS = 0x8;
constexpr uint64_t SKIP_SINGLETON_ROWS = 0x40;
constexpr uint64_t SKIP_FREE_SINGLETONS = 0x100;
constexpr uint64_t SKIP_FORCING = 0x200;
constexpr uint64_t SKIP_DUP_COLS = 0x10;
constexpr uint64_t SKIP_DUP_ROWS = 0x400;
constexpr uint64_t SKIP_SLACKS = 0x20;
constexpr uint64_t SKIP_DOMINATED = 0x80;
constexpr uint64_t SKIP_IMPLIED_ROWS = 0x800;
constexpr uint64_t SKIP_DUAL_BOUNDS = 0x2000;
constexpr uint64_t SKIP_ROW_DUAL_BOUNDS = 0x10000;
constexpr uint64_t SKIP_IMPLIED_STAGE = 0x20000;
constexpr uint64_t SKIP_AGGREGATOR = 0x4000;

struct schedule {
  int P, D, N, G;
  bool E, L;
  int32_t R;
  int32_t p, a;
};

bool skip(const presolverec *pr, uint64_t bit) { return (pr->masks[0] & bit) != 0; }

// Derived settings after a record build.
void derive(presolverec *pr, schedule &s) {
  const presolvesnapshot &n = pr->snap;
  s.P = (n.reduce & 1) != 0 ? 1 : 0;
  s.D = n.reduce < 2 ? 0 : n.linear == 1 ? 2 : 1;
  const bool builder_off = pr->dualform == -1;
  if (pr->dualform == 0 && (n.reduce != 3 || n.linear == 0)) pr->dualform = -1;
  if (n.presolve == 0)
    s.N = 1;
  else if (n.numpass < 0)
    s.N = PARAM_INT_INF;
  else
    s.N = n.numpass == 0 && !builder_off ? 1 : n.numpass;
  s.G = n.presolve == 0 ? 0 : n.aggregator < 0 ? 1 : n.aggregator;
}

// The three counts a round or pass compares.
struct counts {
  int64_t rows, cols, subs;
  bool operator==(const counts &o) const { return rows == o.rows && cols == o.cols && subs == o.subs; }
};
counts counts_of(const presolverec *pr) { return {pr->rows_removed, pr->cols_removed, pr->substitutions}; }

// Duplicate rows; under the split word the pairs of parallel inequalities that bound one
// combination from both sides become equalities with range columns.
int dup_rows_run(localenv *env, presolverec *pr) {
  if (pr->split == 0) return presolve_dup_rows(env, pr);
  const int32_t saved = pr->split;
  mem_array<int32_t> first(env, pr->rows > 0 ? pr->rows : 1), second(env, pr->rows > 0 ? pr->rows : 1);
  mem_array<double> factor(env, pr->rows > 0 ? pr->rows : 1);
  if (!first || !second || !factor) return ZRVERR_NO_MEMORY;
  pr->splitfirst = first.get();
  pr->splitsecond = second.get();
  pr->splitfactor = factor.get();
  pr->nsplit = 0;
  int st = presolve_dup_rows(env, pr);
  if (st == 0 && pr->nsplit > 0)
    st = presolve_add_range_columns(env, pr, &pr->nsplit, first.get(), second.get(), factor.get());
  pr->splitfirst = pr->splitsecond = nullptr;
  pr->splitfactor = nullptr;
  pr->nsplit = 0;
  pr->split = saved;
  return st;
}

// Implied bounds for columns with infinite bounds, widened by the allowance; marks say which
// bounds were made.
int implied_bound_stage(localenv *env, presolverec *pr) {
  const double t = pr->feastol;
  double A = 1e4 * t;
  if (pr->mode == 4) A *= 100;
  pr->allowance = A;
  mem_array<double> iup(env, pr->cols > 0 ? pr->cols : 1), ilo(env, pr->cols > 0 ? pr->cols : 1);
  if (!iup || !ilo) return ZRVERR_NO_MEMORY;
  if (pr->boundmarks == nullptr) pr->boundmarks = mem_env_alloc_array<uint8_t>(env, pr->colcap);
  if (pr->boundmarks == nullptr) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < pr->cols; ++j) pr->boundmarks[j] = 0;
  int st = presolve_implied_free_bounds(env, pr, iup.get(), ilo.get());
  if (st != 0) return st;
  bool changed = false;
  for (int32_t j = 0; j < pr->cols; ++j) {
    if (ilo[j] - iup[j] > t) {
      if (presolve_messages_on(env, pr) && j < pr->probcols) {
        char buf[32];
        chan_printf(env, env->channels[CHAN_RESULTS], "Bound infeasibility column '%.255s'.\n",
                    presolve_colname(pr, j, buf));
      }
      return ZRVERR_PRESOLVE_INFEASIBLE;
    }
    if (ilo[j] - A > pr->lb[j]) {
      pr->lb[j] = ilo[j] - A;
      pr->boundmarks[j] |= 2;
      changed = true;
    }
    if (iup[j] + A < pr->ub[j]) {
      pr->ub[j] = iup[j] + A;
      pr->boundmarks[j] |= 1;
      changed = true;
    }
  }
  tick_env_charge(env, 9 * static_cast<uint64_t>(pr->cols));
  if (!changed) mem_env_free(env, &pr->boundmarks);
  return 0;
}

// Start passes and the reduction loop; returns a status, -1 to go to the closing stage.
int reduce(localenv *env, lpproblem *lp, presolverec *pr, schedule &s, timerrec *timer) {
  int st = 0;
  if (s.P == 1 && !skip(pr, SKIP_DEPENDENT)) {
    const int dep = pr->snap.dependency;
    bool run = dep == 1 || dep == 3;
    if (dep == -1 && !run) {
      prob_unit_class(lp);
      run = s.E || lp->lp->unitclass == 1 || lp->lp->unitclass == 2;
    }
    if (run && (st = presolve_dependent_rows(env, lp, 1)) != 0) return st;
  }
  presolve_row_activities(pr, tick_env_counter(env));
  if (!skip(pr, SKIP_EMPTY_COLS) && (st = presolve_empty_column_sweep(env, pr)) != 0) return st;
  if (s.P == 1 && !skip(pr, SKIP_EMPTY_ROWS) && (st = presolve_empty_rows(env, pr)) != 0) return st;
  if (s.D >= 1 && pr->snap.presolve == 0 && !skip(pr, SKIP_DUP_COLS) && (st = presolve_dup_cols(env, pr)) != 0)
    return st;
  if (param_int_or(env, PARAM_h1104, 1) != 0 && pr->rows > 9 && pr->cols > 9) {
    st = presolve_lists_alloc_and_fill(env, pr);
    if (st != 0) return st;
  }
  uint64_t extra_rounds = 0, changing_passes = 0, outer = 0;
  int64_t s0;
  do {
    ++outer;
    s0 = pr->substitutions;
    const counts at_start = counts_of(pr);
    if (s.p < s.N) {
      for (;;) {
        if (pr->listmode != 0) pr->listmode = 1;
        for (int round = 0;; ++round) {
          if (round > 0) ++extra_rounds;
          const counts before = counts_of(pr);
          if ((st = presolve_progress_check(env, lp, timer)) != 0) return st;
          if (s.P == 1) {
            if (s.D >= 1 && !skip(pr, SKIP_SLACKS) && (st = presolve_singleton_slacks(env, pr)) != 0) return st;
            if (!skip(pr, SKIP_SINGLETON_ROWS) && (st = presolve_singleton_rows(env, pr)) != 0) return st;
            if (s.D >= 1 && !skip(pr, SKIP_DOMINATED) && (st = presolve_dominated_columns(env, pr)) != 0) return st;
            if (!skip(pr, SKIP_FREE_SINGLETONS) && (st = presolve_free_col_singletons(env, pr)) != 0) return st;
            if (!skip(pr, SKIP_FORCING) && (st = presolve_forcing_rows(env, pr)) != 0) return st;
            if (!skip(pr, SKIP_EMPTY_ROWS) && (st = presolve_empty_rows(env, pr)) != 0) return st;
          } else if (s.D >= 1 && !skip(pr, SKIP_DOMINATED) && (st = presolve_dominated_columns(env, pr)) != 0) {
            return st;
          }
          st = presolve_lists_next_pass_a(env, pr);
          if (st != 0) return st;
          if (pr->rows_removed == before.rows && pr->cols_removed == before.cols) break;
        }
        if (pr->listmode != 0) pr->listmode = 2;
        const counts stage = counts_of(pr);
        if (s.D >= 1 && !skip(pr, SKIP_DUP_COLS) && (st = presolve_dup_cols(env, pr)) != 0) return st;
        if (s.P == 1 && !skip(pr, SKIP_DUP_ROWS) && (st = dup_rows_run(env, pr)) != 0) return st;
        if (s.P == 1 && !skip(pr, SKIP_IMPLIED_ROWS) && (st = presolve_implied_row_bounds(env, pr)) != 0) return st;
        // The MIP-side pass belongs to MIP presolve, not available here.
        if (s.D >= 1 && !skip(pr, SKIP_DUAL_BOUNDS) && (st = presolve_dual_bounds(env, pr)) != 0) return st;
        ++s.p;
        st = presolve_lists_next_pass_b(env, pr);
        if (st != 0) return st;
        if (!(counts_of(pr) == stage)) ++changing_passes;
        if (counts_of(pr) == stage || s.p >= s.N) break;
      }
    }
    if ((st = presolve_progress_check(env, lp, timer)) != 0) return st;
    if (s.P == 1 && s.a < s.G && (s.a == 0 || !(counts_of(pr) == at_start))) {
      if (!skip(pr, SKIP_AGGREGATOR)) {
        const int h = param_int_or(env, PARAM_h1146, 1) & 3;
        const int V = h == 2 || (h == 1 && pr->mode == 4) ? 1 : 0;
        if ((st = aggr_column_pass(env, lp, timer, V)) != 0) return st;
        if (pr->substitutions > s0) {
          if ((st = presolve_lists_restart(env, pr)) != 0) return st;
          if (!skip(pr, SKIP_EMPTY_COLS) && (st = presolve_empty_column_sweep(env, pr)) != 0) return st;
          if (!skip(pr, SKIP_EMPTY_ROWS) && (st = presolve_empty_rows(env, pr)) != 0) return st;
        }
      }
      ++s.a;
    }
  } while (pr->substitutions > s0);
  tick_env_charge(env, outer + changing_passes + extra_rounds);
  return 0;
}

int attempt(localenv *env, lpproblem *lp, int mode, schedule &s, timerrec *timer) {
  int st = presolve_build_record(env, lp, mode, 0, 0);
  if (st != 0) return st;
  presolverec *pr = lp->presolve;
  derive(pr, s);
  if (s.R == 0) {
    presolve_row_activities(pr, tick_env_counter(env));
  } else {
    pr->passlimit = s.R;
    st = reduce(env, lp, pr, s, timer);
    if (st > 0) return st;
    presolve_lists_drop(env, pr);
    if (st == 0) {
      if (param_int_or(env, PARAM_h1043, 1) != 0) {
        if (s.a == 1)
          chan_printf(env, env->channels[CHAN_RESULTS], "Tried aggregator 1 time.\n");
        else
          chan_printf(env, env->channels[CHAN_RESULTS], "Tried aggregator %d times.\n", s.a);
      }
      const int dep = pr->snap.dependency;
      if (s.P == 1 && (dep == 2 || dep == 3 || s.E) && !skip(pr, SKIP_DEPENDENT) &&
          (st = presolve_dependent_rows(env, lp, 0)) != 0)
        return st;
      if (s.P == 1 && s.N > 0 && s.p == s.N && !skip(pr, SKIP_EMPTY_ROWS) && (st = presolve_empty_rows(env, pr)) != 0)
        return st;
    }
  }
  // Closing stage.
  if (pr->dualform == 0) {
    if (pr->rows == 0 || pr->structcols == 0) {
      pr->dualform = -1;
    } else if ((st = presolve_dual_decision(env, pr)) != 0) {
      return st;
    }
  }
  if ((pr->dualform != -1 || s.E) && !skip(pr, SKIP_ROW_DUAL_BOUNDS)) {
    st = presolve_row_dual_bounds(env, pr);
    if (st != 0) return st;
  }
  if ((st = presolve_progress_check(env, lp, timer)) != 0) return st;
  const int bs = pr->snap.boundstrength;
  if (s.L && pr->dualform == -1 && s.P == 1 && !skip(pr, SKIP_IMPLIED_STAGE) &&
      (bs == 1 || (pr->mode == 2 && bs == -1 && pr->structcols > 10000)) &&
      (st = implied_bound_stage(env, pr)) != 0)
    return st;
  presolve_row_activities(pr, tick_env_counter(env));
  return presolve_summary(env, lp, pr);
}

}  // namespace

int presolve_lp_driver(localenv *env, lpproblem *lp, int mode) {
  if (!lpq_prob_is_valid(lp)) return ZRVERR_NO_PROBLEM;
  timerrec timer;
  clock_timer_init(&timer);
  clock_timer_start(env, &timer);
  schedule s{};
  s.E = (param_int_or(env, PARAM_h1159, 0) & 1) != 0;
  s.L = true;  // quadratic objectives and constraints are refused by the record build
  s.R = PARAM_INT_INF;
  int st = attempt(env, lp, mode, s, &timer);
  if (param_int_or(env, PARAM_h1085, 0) > 0 && lp->presolve != nullptr && s.R == PARAM_INT_INF &&
      (st == ZRVERR_PRESOLVE_INF_OR_UNBD || st == ZRVERR_PRESOLVE_INFEASIBLE || st == ZRVERR_PRESOLVE_UNBOUNDED)) {
    s.R = lp->presolve->passes;
    presolve_free(env, lp);
    st = attempt(env, lp, mode, s, &timer);
  }
  if (st != 0) presolve_free(env, lp);
  if (param_int_or(env, PARAM_h1043, 1) != 0)
    clock_print_elapsed(env, env->channels[CHAN_RESULTS], "Presolve time = ", &timer, -1, nullptr);
  st = presolve_outcome_of_status(st);
  if (st == ZRVERR_PRESOLVE_INF_OR_UNBD) {
    if (s.D == 0)
      st = ZRVERR_PRESOLVE_INFEASIBLE;
    else if (s.P == 0)
      st = ZRVERR_PRESOLVE_UNBOUNDED;
  }
  return st;
}

int presolve_lp_entry(localenv *env, lpproblem *lp, int method) {
  if (method == 1 || method == 3) return presolve_lp_driver(env, lp, 1);
  if (method == 2) return presolve_lp_driver(env, lp, 2);
  // The QP presolve of the barrier is not available.
  return ZRVERR_UNSUPPORTED_OPERATION;
}
