// Primal iteration log: a short line at display 1 (after refactorizations and phase changes), a
// detailed line naming the entering and leaving variables at display 2. Printing runs on the dummy
// tick counter so that it never changes deterministic time.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/primal/primal.h"

namespace {

// Phase-1 value for the log: a negative stored value is recomputed as the infeasibility sum.
double shown_value(const lpproblem *p, int32_t phase) {
  const double v = p->soln->objval;
  if (phase == 1 && v < 0) return primal_current_objective(p, 1, 1, tick_dummy_counter());
  return v;
}

int32_t phase_of(const lpproblem *p) { return p->primal != nullptr ? p->primal->phase : 2; }

}  // namespace

void primal_log_line(localenv *env, lpproblem *p) {
  tickdummyguard guard(env->ticks);
  const int32_t phase = phase_of(p);
  splx_log_short_line(env, p, phase, shown_value(p, phase), "Iteration: %5lld    Scaled infeas = %20.6f\n",
                      "Iteration: %5lld    Infeasibility = %20.6f\n",
                      "Iteration: %5lld    Objective     = %20.6f\n");
}

void primal_log_detail(localenv *env, lpproblem *p) {
  tickdummyguard guard(env->ticks);
  msgchannel *ch = env->channels[CHAN_RESULTS];
  const int32_t phase = phase_of(p);
  char line[1024];
  splx_log_detail_start(env, p, line, phase, shown_value(p, phase),
                        "\nIteration           Objective            In Variable           Out Variable\n");
  const simplexwork *w = p->splx;
  const int32_t q = w->entering;
  splx_log_put_variable(p, line, 29, q, true);
  const int32_t st = q >= 0 ? p->soln->cstat[q] : 1;
  if (st == 1) {
    splx_log_put_variable(p, line, 52, w->leaving, false);
    std::strcpy(line + 75, "\n");
  } else {
    std::strcpy(line + 52, st == 2 ? "    goes to upper bound\n" : "    goes to lower bound\n");
  }
  chan_printf(env, ch, "%s", line);
}
