// Discarding the dual steepest-edge norms a later dual simplex would otherwise reuse.
#include "core/env/memory.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "lp/dual/dual.h"
#include "lp/quality/quality.h"

int lpq_kill_dnorms(localenv *env, lpproblem *lp) {
  if (!lpq_prob_is_not_fixed(lp)) return ZRVERR_NOT_SINGLE_PROBLEM;
  dual_norms_mark_invalid(lp);
  if (lpq_prob_has_dnorms(lp)) {
    startrec *s = lp->start;
    mem_env_free(env, &s->rowdbl);
    mem_env_free(env, &s->rowint);
    s->word_a = 0;
  }
  return 0;
}
