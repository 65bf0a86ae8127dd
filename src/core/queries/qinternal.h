// Helpers shared by the getter files of this module (not part of its interface).
#pragma once

#include <cstdint>

#include "core/env/env.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"

namespace lpqi {

inline tickcounter *ticks(localenv *env) { return tick_env_counter(env); }

// Environment check, then the problem that holds the data (a fixed type's child).
inline int check_resolve(localenv *env, lpproblem *lp, lpproblem **out) {
  int st = env_check(env, lp);
  if (st != 0) return st;
  lpproblem *p = lp;
  if (!lpq_prob_resolve(lp, &p)) return ZRVERR_NO_PROBLEM;
  *out = p;
  return 0;
}

inline bool scaled(const lpdata *d) { return d->rowscale_inuse != nullptr && d->colscale_inuse != nullptr; }

// Something waits in the row and column cache.
inline bool cache_waiting(const lpdata *d) {
  const rowcolcache *c = d->cache;
  return c != nullptr && (c->ncols > 0 || c->nrows > 0 || c->nnz > 0 || c->nq > 0);
}

}  // namespace lpqi
