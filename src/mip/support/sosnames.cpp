// Removing the names of a problem's special ordered sets (part of deleting all names).
#include "core/env/env.h"
#include "core/problem/cache.h"
#include "core/problem/names.h"
#include "core/problem/probrec.h"
#include "core/problem/probquery.h"
#include "mip/support/mipsup.h"

int mipsup_free_sos_names(localenv *env, lpproblem *lp) {
  if (!lpq_env_is_valid(env)) return ZRVERR_NO_ENVIRONMENT;
  if (!lpq_prob_is_valid(lp)) return ZRVERR_NO_PROBLEM;
  if (!lpq_prob_is_not_fixed(lp)) return ZRVERR_NOT_SINGLE_PROBLEM;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (lp->lp->sos != nullptr) names_free(env, &lp->lp->sos->names);
  return 0;
}
