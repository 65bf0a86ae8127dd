// MIP model data: solution pool, pool filters, general and indicator constraints. Only what the
// queries and the invalidation reach exists so far.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

struct solnpool {
  int32_t stale;     // 0, or the highest staleness code set
  int32_t pinned;    // while set, codes are ignored
  int32_t complete;  // completion flag
};

struct solnfilterset {
  int32_t nfilters;
  char *ctypes;  // copy of the column types
};

// General-constraint store and indicator table of the LP data (only the counts so far).
struct genconstore {
  int32_t count;
};

struct indicatorset {
  int32_t count;
};

void solnpool_free(localenv *env, solnpool **pool);
void solnpool_invalidate(localenv *env, lpproblem *lp, int code);
int solnpool_is_complete(const lpproblem *lp);
void solnfilterset_free(localenv *env, solnfilterset **set);
void solnfilterset_free_ctypes(localenv *env, solnfilterset **set);
int genconstr_count(localenv *env, lpproblem *lp);
int indicator_count(localenv *env, lpproblem *lp);
