#include "mip/benders/benders.h"

#include "core/env/env.h"
#include "core/problem/problem.h"

void benders_free_record(localenv *env, bendersrec **rec) { mem_env_free(env, rec); }

int benders_is_decomposed(const lpproblem *lp) {
  return lp != nullptr && lp->benders != nullptr && lp->benders->master == 0;
}
