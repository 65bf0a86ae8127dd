// Dual iteration log: a short line at display 1, a detailed line with the variables that entered
// and left at display 2. Printing runs on the dummy tick counter so that it never changes
// deterministic time.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"
#include "lp/dual/dual.h"

namespace {

// Phase-1 value for the log: a negative stored value is recomputed as the plain sum.
double shown_objective(lpproblem *p, int32_t phase) {
  const double v = p->soln->objval;
  if (phase == 1 && v < 0) return dual_current_objective(p, 1, 1, tick_dummy_counter());
  return v;
}

}  // namespace

void dual_log_line(localenv *env, lpproblem *p) {
  tickdummyguard guard(env->ticks);
  const int32_t phase = p->dual->phase;
  splx_log_short_line(env, p, phase, shown_objective(p, phase), "Iteration: %5lld   Scaled dual infeas = %20.6f\n",
                      "Iteration: %5lld   Dual infeasibility = %20.6f\n",
                      "Iteration: %5lld   Dual objective     = %20.6f\n");
}

void dual_log_detail(localenv *env, lpproblem *p) {
  tickdummyguard guard(env->ticks);
  msgchannel *ch = env->channels[CHAN_RESULTS];
  const int32_t phase = p->dual->phase;
  char line[1024];
  splx_log_detail_start(env, p, line, phase, shown_objective(p, phase),
                        "\nIteration      Dual Objective            In Variable           Out Variable\n");
  const simplexwork *w = p->splx;
  const bool two = w->leavepos >= 0 && w->entering >= 0;
  if (two) {
    splx_log_put_variable(p, line, 29, w->entering, true);
    splx_log_put_variable(p, line, 52, w->leaving, false);
    std::strcpy(line + 75, "\n");
  } else {
    const int32_t j = w->entering >= 0 ? w->entering : w->leaving;
    splx_log_put_variable(p, line, 29, j, false);
    const int32_t st = j >= 0 && p->soln->cstat != nullptr ? p->soln->cstat[j] : 1;
    const char *move = st == 2 ? "    goes to upper bound\n" : st == 0 ? "    goes to lower bound\n"
                                                                      : "      leaves superbasis\n";
    std::strcpy(line + 52, move);
  }
  chan_printf(env, ch, "%s", line);
  chan_flush(ch);
}
