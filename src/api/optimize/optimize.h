// Optimizer entry workers, internal cores and the LP method tables.
//
// An entry worker decides whether its run is a top-level call (it then becomes a job of the
// thread package, inline or on a team) or a call nested in a running optimization (it then runs on
// the calling thread, inside the enclosing limit frame).  An internal core brackets its engine with
// the environment's limit frame.  The engines themselves are reached through one table, so that
// an engine that is not part of the library yet answers 1811 in one place.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

// ---- engines ------------------------------------------------------------------------------------

// The engines the workers and cores run.  Every slot answers a status: 0, a positive code, or a
// negated code that the engine has already reported.
struct optengines {
  // Writes the LP method code (1..6) for the problem; 1009 without a valid problem.
  int (*method_choose)(localenv *env, lpproblem *lp, int allow_concurrent, int *method);
  int (*primal)(localenv *env, lpproblem *lp, void *ctl);
  int (*dual)(localenv *env, lpproblem *lp, void *ctl);
  // The QP simplex: mode 1 primal, 2 dual.
  int (*qp_simplex)(localenv *env, lpproblem *lp, int mode, int flag);
  int (*network)(localenv *env, lpproblem *lp, void *ctl, int method);
  int (*barrier)(localenv *env, lpproblem *lp, void *ctl, int crossover);
  int (*concurrent)(localenv *env, lpproblem *lp, void *ctl, int barrier_allowed);
  int (*sift)(localenv *env, lpproblem *lp, void *ctl);
  int (*mip)(localenv *env, lpproblem *lp, void *ctl);
  int (*strongbranch)(localenv *env, lpproblem *lp, const int *indices, int cnt, double *downobj, double *upobj,
                      int itlim);
  int (*pivotin)(localenv *env, lpproblem *lp, const int *rlist, int rlen);
  int (*pivotout)(localenv *env, lpproblem *lp, const int *clist, int clen);
  // The simplex operations of the pivoting and basis-check entry points.
  int (*checkpfeas)(localenv *env, lpproblem *lp, int *infeas);
  int (*checkdfeas)(localenv *env, lpproblem *lp, int *infeas);
  int (*checksoln)(localenv *env, lpproblem *lp, int *lpstatus);
  int (*pratio)(localenv *env, lpproblem *lp, int *indices, int cnt, double *downratio, double *upratio,
                int *downleave, int *upleave, int *downleavestatus, int *upleavestatus, int *downstatus,
                int *upstatus);
  int (*dratio)(localenv *env, lpproblem *lp, int *indices, int cnt, double *downratio, double *upratio,
                int *downenter, int *upenter, int *downstatus, int *upstatus);
  int (*mdleave)(localenv *env, lpproblem *lp, const int *goodlist, int goodlen, double *downratio,
                 double *upratio);
  // One pivot chosen by the caller (the operation maps its own refusals), and the move of the
  // problem's basis to primal phase II.
  int (*pivot)(localenv *env, lpproblem *lp, int jenter, int jleave, int leavestat);
  int (*setphase2)(localenv *env, lpproblem *lp);
};

// The engines in use.
const optengines *opt_engines();
// The library's own engines (the slots whose engine is not built answer 1811).
const optengines *opt_engines_default();
// Replaces the engines in use (null restores the library's own); returns the previous table.
// Tests install recording engines through it.
const optengines *opt_engines_install(const optengines *table);

// ---- LP method tables -----------------------------------------------------------------------------

// Slot order of both tables.
enum lpmethodslot : int {
  LPSLOT_PRIMAL = 0,
  LPSLOT_DUAL = 1,
  LPSLOT_NETWORK = 2,
  LPSLOT_BARRIER = 3,
  LPSLOT_CONCURRENT = 4,
  LPSLOT_SIFTING = 5,
  LPSLOT_MIP = 6,
  LPSLOT_COUNT = 7
};

// LP method codes of the LPMethod parameter.
enum lpmethodcode : int {
  LPMETHOD_AUTO = 0,
  LPMETHOD_PRIMAL = 1,
  LPMETHOD_DUAL = 2,
  LPMETHOD_NETWORK = 3,
  LPMETHOD_BARRIER = 4,
  LPMETHOD_SIFTING = 5,
  LPMETHOD_CONCURRENT = 6
};

// Every slot takes (environment, problem, run control, extra) and answers a status.  The run
// control is passed to the engine unchanged.
using lpmethodfn = int (*)(localenv *env, lpproblem *lp, void *ctl, int extra);
// Entry workers (a top-level call becomes a job) and internal cores (run where they are called).
extern const lpmethodfn lpmethodentrytable[LPSLOT_COUNT];
extern const lpmethodfn lpmethodtable[LPSLOT_COUNT];

// Slot and extra argument of an LP method code; false for a code outside 1..6.
bool lp_method_slot(int method, int *slot, int *extra);

// ---- workers and cores ------------------------------------------------------------------------------

int api_lpopt_worker(localenv *env, lpproblem *lp, void *ctl);
int api_primopt_worker(localenv *env, lpproblem *lp, void *ctl);
int api_dualopt_worker(localenv *env, lpproblem *lp, void *ctl);
int api_siftopt_worker(localenv *env, lpproblem *lp, void *ctl);
int api_strongbranch_worker(localenv *env, lpproblem *lp, const int *indices, int cnt, double *downobj,
                            double *upobj, int itlim);
// Raise the nesting count around the pivoting engine; no job.
int api_pivotin_worker(localenv *env, lpproblem *lp, const int *rlist, int rlen);
int api_pivotout_worker(localenv *env, lpproblem *lp, const int *clist, int clen);

int api_lpopt_run(localenv *env, lpproblem *lp, void *ctl);

// Run-to-run variability of a private copy's solve time (or iterations): runs, display and measure
// from the hidden parameters 1121-1123; 9024 when a run failed or stopped at a limit.
int lpq_repeat_runs(localenv *env, lpproblem *lp, double *variability);
// The variability of run measures (-1 for a run without one): 0 for identical measures.
double lpq_variability(const double *runs, int k);
int api_primopt_run(localenv *env, lpproblem *lp, void *ctl);
int api_dualopt_run(localenv *env, lpproblem *lp, void *ctl);

// Whether the problem carries a usable Benders partition; when it does not, its Benders record
// is freed.  Benders decomposition is not part of the library yet: no partition is usable.
bool api_benders_usable(localenv *env, lpproblem *lp);

// ---- the optimizer frame ------------------------------------------------------------------------------

// Steps 2 to 6 of every optimizer entry after its own checks: the non-default parameters listed on
// the results channel at top level, the data-check hook before, the run, the data-check hook after
// a successful run.  Answers the status to report (the caller reports it once).
template <typename Run> int opt_frame(localenv *env, lpproblem *lp, Run run);
int opt_frame_before(localenv *env, lpproblem *lp);
int opt_frame_after(localenv *env, lpproblem *lp, int status);

template <typename Run> int opt_frame(localenv *env, lpproblem *lp, Run run) {
  int status = opt_frame_before(env, lp);
  if (status == 0) status = run();
  return opt_frame_after(env, lp, status);
}
