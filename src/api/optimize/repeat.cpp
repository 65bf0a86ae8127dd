// Run-to-run variability: a private copy of the problem optimized several times, its rows and
// columns permuted before every run after the first; one line per run and one figure.
#include <cmath>
#include <cstring>

#include "api/optimize/optimize.h"
#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/env/status.h"
#include "core/env/ticks.h"
#include "core/params/params.h"
#include "core/problem/construct.h"
#include "core/problem/modify.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "core/problem/problem.h"
#include "core/problem/scaling.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"

namespace {

constexpr double kOff = 1e75;

// The parameters the runs change, restored on every path out.
class savedparams {
 public:
  explicit savedparams(localenv *env) : env_(env) {
    if (env_ == nullptr) return;
    for (int k = 0; k < kInts; ++k) param_get_int(env_, ints_[k], &intval_[k]);
    param_get_double(env_, PARAM_TimeLimit, &time_);
    param_get_double(env_, PARAM_DetTimeLimit, &dettime_);
    param_get_string(env_, PARAM_Output_IntSolFilePrefix, prefix_);
    char off[PARAM_STRING_SIZE];
    std::memcpy(off, prefix_, sizeof off);
    off[0] = 0;  // no incumbent files during the runs
    param_set_string(env_, PARAM_Output_IntSolFilePrefix, off);
  }
  ~savedparams() {
    if (env_ == nullptr) return;
    for (int k = 0; k < kInts; ++k) param_set_int(env_, ints_[k], intval_[k]);
    param_set_double(env_, PARAM_TimeLimit, time_);
    param_set_double(env_, PARAM_DetTimeLimit, dettime_);
    param_set_string(env_, PARAM_Output_IntSolFilePrefix, prefix_);
  }
  savedparams(const savedparams &) = delete;
  savedparams &operator=(const savedparams &) = delete;
  double time() const { return time_; }
  double dettime() const { return dettime_; }
  // The displays a quiet measurement turns off (all but the first saved integer).
  void quiet() const {
    for (int k = 1; k < kInts; ++k) param_set_int(env_, ints_[k], 0);
  }

 private:
  static constexpr int kInts = 7;
  static constexpr int ints_[kInts] = {PARAM_Advance,          PARAM_MIP_Display,   PARAM_Simplex_Display,
                                       PARAM_Conflict_Display, PARAM_Sifting_Display, PARAM_Tune_Display,
                                       PARAM_Barrier_Display};
  localenv *env_;
  int32_t intval_[kInts] = {};
  double time_ = kOff, dettime_ = kOff;
  char prefix_[PARAM_STRING_SIZE] = {};
};

// Solution statuses of a run stopped at a limit or by an error, and of an aborted run.
bool limit_status(int s) {
  switch (s) {
    case 10: case 12: case 104: case 105: case 106: case 109: case 110: case 111: case 112: case 116: case 117:
    case 126: case 203: case 204: return true;
    default: return false;
  }
}
bool aborted_status(int s) { return s == 13 || s == 113 || s == 114; }

int optimize_copy(localenv *env, lpproblem *copy) {
  // The LP optimizer is the one the library runs today; the others answer "not available".
  if (copy->probtype == PROBTYPE_LP) return api_lpopt_run(env, copy, nullptr);
  return ZRVERR_UNSUPPORTED_OPERATION;
}

}  // namespace

double lpq_variability(const double *runs, int k) {
  double sum = 0;
  int valid = 0;
  for (int j = 0; j < k; ++j)
    if (runs[j] >= 0) sum += runs[j], ++valid;
  if (valid == 0) return kOff;
  const double mean = sum / k;
  // Every valid run measured 0: identical measures, no variability (not 0/0).
  if (mean == 0) return 0;
  double sq = 0;
  for (int j = 0; j < k; ++j)
    if (runs[j] >= 0) sq += (1 - runs[j] / mean) * (1 - runs[j] / mean);
  return std::sqrt(sq / valid);
}

int lpq_repeat_runs(localenv *env, lpproblem *lp, double *variability) {
  savedparams saved(lpq_env_is_valid(env) ? env : nullptr);
  int st = env_check(env, lp);
  lpproblem *p = lp;
  if (st == 0 && !lpq_prob_resolve(lp, &p)) st = ZRVERR_NO_PROBLEM;
  if (st == 0 && variability == nullptr) st = ZRVERR_NULL_POINTER;
  if (st == 0) st = prob_refresh(env, p);
  lpproblem *copy = st == 0 ? prob_clone_full(env, p, &st) : nullptr;
  const int k = param_int_or(env, PARAM_h1121, 10), display = param_int_or(env, PARAM_h1122, 1),
            iterations = param_int_or(env, PARAM_h1123, 0);
  mem_array<double> runs(env);
  if (st == 0 && runs.resize(k) != 0) st = ZRVERR_NO_MEMORY;
  if (st != 0) {
    prob_free(env, &copy);
    err_report(env, &st);
    return st;
  }
  param_set_int(env, PARAM_Advance, 0);
  if (saved.time() < kOff) param_set_double(env, PARAM_TimeLimit, saved.time() / k);
  if (saved.dettime() < kOff) param_set_double(env, PARAM_DetTimeLimit, saved.dettime() / k);
  msgchannel *out = env->channels[CHAN_RESULTS];
  if (display >= 1) chan_printf(env, out, "\n%4s: %8s %18s\n\n", "run", iterations ? "itcnt" : "time", "solution status");
  if (display < 2) saved.quiet();
  bool failed = false;
  auto line = [&](int j, double v, int status) {
    if (display <= 0) return;
    char text[128];
    lpq_get_statstring(status, text);
    if (iterations) chan_printf(env, out, "%4d: %8d %18s\n", j + 1, static_cast<int>(v), text);
    else chan_printf(env, out, "%4d: %8.2g %18s\n", j + 1, v, text);
  };
  for (int j = 0; j < k && st == 0; ++j) {
    if (j > 0 && (st = prob_permute(env, copy)) != 0) break;
    timerrec t;
    clock_timer_init(&t);
    clock_timer_start(env, &t);
    const int rs = optimize_copy(env, copy);
    clock_timer_stop(env, &t);
    int s2 = 0;
    const int status = copy->solstat;
    runs[j] = iterations ? static_cast<double>(sol_get_itcnt(env, copy, &s2)) : clock_timer_seconds(env, &t);
    if (lpq_code_is_error(rs) && rs != ZRVERR_PRESOLVE_INFEASIBLE && rs != ZRVERR_PRESOLVE_INF_OR_UNBD &&
        rs != ZRVERR_PRESOLVE_UNBOUNDED) {
      runs[j] = -1;
      failed = true;
    }
    if (aborted_status(status)) {
      for (int r = j; r < k; ++r) runs[r] = -1;
      failed = true;
      line(k - 1, -1, status);
      break;
    }
    if (limit_status(status)) {
      runs[j] = -1;
      failed = true;
    }
    line(j, runs[j], status);
  }
  if (display > 0) chan_printf(env, out, "\n");
  if (st == 0) *variability = lpq_variability(runs.get(), k);
  prob_free(env, &copy);
  if (st == 0 && failed) st = ZRVERR_INTERNAL_RUNS_FAILED;
  if (st != 0) err_report(env, &st);
  return st;
}
