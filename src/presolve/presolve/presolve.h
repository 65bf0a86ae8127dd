// LP presolve: the presolve record a problem may keep, and the vector computations that the
// start stores use. The reductions themselves join this module later.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

// Parameter values a presolve record was built under.
struct presolvesnapshot {
  int32_t presolve;      // 1030
  int32_t numpass;       // 1052
  int32_t aggregator;    // 1003
  int32_t dependency;    // 1008
  int64_t fill;          // 1002
  int32_t dual;          // 1044
  int32_t reduce;        // 1057
  int32_t linear;        // 1058
  double h3031;          // hidden barrier double
  int32_t h1126;         // hidden QP int
  int32_t qtolin;        // 4012
  int32_t target;        // 1131
  int32_t h1125;         // hidden int
};

struct presolverec {
  int32_t state;       // 0 may be discarded, 1 stays with the problem, 2 protected while a start is stored
  int32_t method;      // optimizer method it was built for
  lpproblem *reduced;  // the presolved problem it owns
  int32_t carried;     // the reduced problem carries a start
  presolvesnapshot snap;
};

// Releases the presolve record with its presolved problem, unless its state is 2.
void presolve_free(localenv *env, lpproblem *lp);
// The method argument of lpq_presolve_settings_match that matches any stored method.
constexpr int LPQ_ANY_METHOD = 2100000000;
// Data to restart from: a kept presolve record, or a start of the presolved problem.
int lpq_prob_has_restart_data(const lpproblem *lp);
// The presolve record was built under the current settings for the method.
int lpq_presolve_settings_match(const localenv *env, const lpproblem *lp, int method);
