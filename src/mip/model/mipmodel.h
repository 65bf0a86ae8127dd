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

// Pool members. The pool stores no solutions yet, so it counts none and a member index answers
// 1200 (3024 without a pool); index -1 stands for the current solution or incumbent.
int solnpool_prob_num_solns(localenv *env, lpproblem *lp);
int solnpool_get_x(localenv *env, lpproblem *lp, int index, double *x, int begin, int end);
int solnpool_get_objval(localenv *env, lpproblem *lp, int index, double *objval);
// "incumbent" for -1 when the problem has one, else the default "p<index+1>" written into buf
// (at least 16 bytes).
const char *solnpool_soln_name(const lpproblem *lp, int index, char *buf);
