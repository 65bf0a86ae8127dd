// Pieces both simplex drivers use around their runs: the settings a run puts back, the status
// words, and the start saved at the end of a run.
#pragma once

#include <cstdint>

#include "core/env/env.h"
#include "core/env/random.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "lp/splx/splx.h"

struct localenv;
struct lpproblem;

// Parameters and the random state a run changes, put back on every way out.
struct splxsavedparams {
  localenv *env;
  int32_t advance, h1017, h1137, h1120;
  uint64_t random;
  explicit splxsavedparams(localenv *e) : env(e) {
    advance = env->gen->Advance;
    h1017 = env->gen->h1017;
    h1137 = env->gen->h1137;
    h1120 = env->gen->h1120;
    rand_get_state(env, &random);
  }
  ~splxsavedparams() {
    env->gen->h1017 = h1017;
    env->gen->h1137 = h1137;
    env->gen->h1120 = h1120;
    env->gen->Advance = advance;
    rand_set_state(env, random);
  }
  splxsavedparams(const splxsavedparams &) = delete;
  splxsavedparams &operator=(const splxsavedparams &) = delete;
};

// The problem's solution status; the iteration engines also keep it in the solution record.
inline void splx_run_set_status(lpproblem *p, int32_t status) {
  p->solstat = status;
  if (p->soln != nullptr) p->soln->status = status;
}

inline void splx_run_set_feasibility(lpproblem *p, int pfeas, int dfeas) {
  if (p->soln == nullptr) return;
  p->soln->pfeas = pfeas;
  p->soln->dfeas = dfeas;
}

// The start saved at the end of a run: after a solution, or after running out of memory once the
// starting basis was built (the work records, the method's state (freestate) and the factor are
// freed first, and the recovery file is written under hidden 1004). A failed save clears the
// status. Returns the run's status or the save's failure.
int splx_run_save_start(localenv *env, lpproblem *p, int status, bool startbuilt, const double *weights,
                        void (*freestate)(localenv *, lpproblem *));
