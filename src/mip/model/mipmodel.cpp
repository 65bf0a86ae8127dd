#include "mip/model/mipmodel.h"

#include "core/env/env.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"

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

namespace {

void pool_release(localenv *env, lpproblem *lp) {
  if (lp != nullptr) solnpool_free(env, &lp->pool);
}

void pool_discard(localenv *env, lpproblem *lp, int action) {
  switch (action) {
    case PARTDO_POOL_MODEL: solnpool_invalidate(env, lp, POOLSTALE_MODEL); break;
    case PARTDO_POOL_OBJECTIVE: solnpool_invalidate(env, lp, POOLSTALE_OBJECTIVE); break;
    case PARTDO_POOL_NEWCOLS: solnpool_invalidate(env, lp, POOLSTALE_NEWCOLS); break;
    default: pool_release(env, lp); break;
  }
}

void filters_release(localenv *env, lpproblem *lp) {
  if (lp != nullptr) solnfilterset_free(env, &lp->filters);
}

void filters_discard(localenv *env, lpproblem *lp, int action) {
  if (action == PARTDO_FILTERS_CTYPES) {
    if (lp != nullptr) solnfilterset_free_ctypes(env, &lp->filters);
  } else {
    filters_release(env, lp);
  }
}

int64_t pool_ask(const lpproblem *lp, int question, int64_t) {
  return question == PARTASK_POOL_COMPLETE ? solnpool_is_complete(lp) : 0;
}

// Pool solutions follow deleted columns.
int pool_edited(localenv *env, lpproblem *lp, const probedit *e) {
  if (e->kind != PROBEDIT_COLS_DELETED) return 0;
  if (e->map != nullptr)
    solnpool_delcols_marked(env, lp, e->map, e->map, e->base);
  else
    solnpool_delcols_range(env, lp, e->index, e->index + e->count - 1);
  return 0;
}

const probpartops pool_part = {"solution pool", pool_release, pool_discard, pool_ask, nullptr, pool_edited, nullptr, nullptr};
const probpartops filters_part = {"pool filters", filters_release, filters_discard, nullptr, nullptr, nullptr, nullptr, nullptr};
const bool registered =
    prob_part_register(PART_POOL, &pool_part) && prob_part_register(PART_FILTERS, &filters_part);

}  // namespace
