// Helpers shared by the getter files of this module (not part of its interface).
#pragma once

#include <cstdint>

#include "core/env/env.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"

namespace lpqi {

constexpr int ERR_NO_MEMORY = 1001;
constexpr int ERR_NULL_POINTER = 1004;
constexpr int ERR_NO_PROBLEM = 1009;
constexpr int ERR_NOT_FOR_MIP = 1017;
constexpr int ERR_INDEX_RANGE = 1200;
constexpr int ERR_ARRAY_TOO_SHORT = 1207;
constexpr int ERR_ARRAY_TOO_LONG = 1208;
constexpr int ERR_NO_SOLUTION = 1217;
constexpr int ERR_NO_NAMES = 1219;
constexpr int ERR_NAME_NOT_FOUND = 1210;
constexpr int ERR_NO_DUALS = 1232;
constexpr int ERR_NO_BASIS = 1262;
constexpr int ERR_NO_NORMS = 1264;
constexpr int ERR_NO_INCUMBENT_VALUES = 3023;

inline tickcounter *ticks(localenv *env) { return tick_env_counter(env); }

// Environment check, then the problem that holds the data (a fixed type's child).
inline int check_resolve(localenv *env, lpproblem *lp, lpproblem **out) {
  int st = env_check(env, lp);
  if (st != 0) return st;
  lpproblem *p = lp;
  if (!lpq_prob_resolve(lp, &p)) return ERR_NO_PROBLEM;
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
