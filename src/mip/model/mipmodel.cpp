#include "mip/model/mipmodel.h"

#include "core/env/env.h"
#include "core/problem/problem.h"

void solnpool_free(localenv *env, solnpool **pool) { mem_env_free(env, pool); }

void solnpool_invalidate(localenv *, lpproblem *lp, int code) {
  if (lp == nullptr || lp->pool == nullptr) return;
  solnpool *pool = lp->pool;
  if (code == 0) {
    pool->stale = 0;
    return;
  }
  if (pool->pinned) return;
  if (code > pool->stale) pool->stale = code;
  if (code > 0) pool->complete = 0;
}

int solnpool_is_complete(const lpproblem *lp) {
  if (lp == nullptr) return 0;
  const lpproblem *root = lp->owner != nullptr ? lp->owner : lp;
  return root->pool != nullptr && root->pool->complete != 0;
}

int genconstr_count(localenv *, lpproblem *lp) {
  if (lp == nullptr || lp->lp == nullptr || lp->lp->gencons == nullptr) return 0;
  return lp->lp->gencons->count;
}

// The store answers when the problem has one; only without it does the indicator table count.
int indicator_count(localenv *, lpproblem *lp) {
  if (lp == nullptr || lp->lp == nullptr) return 0;
  if (const genconstore *g = lp->lp->gencons; g != nullptr)
    return g->nkinds > GC_KIND_INDICATOR ? g->kinds[GC_KIND_INDICATOR].count : 0;
  if (lp->lp->indicators == nullptr) return 0;
  return lp->lp->indicators->count;
}
