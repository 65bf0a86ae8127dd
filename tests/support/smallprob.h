// A small problem built in code, for tests of modules that read problems.
#pragma once

#include "core/env/env.h"
#include "core/problem/problem.h"

// min x + 2y + 3z  s.t.  r1: x + y <= 4,  r2: y - z >= 1,  x, y, z >= 0; names x y z, r1 r2.
inline lpproblem *zrv_small_problem(localenv *env) {
  int status = 0;
  lpproblem *lp = prob_create_empty(env, &status, "small");
  if (lp == nullptr) return nullptr;
  double obj[3] = {1, 2, 3}, lb[3] = {0, 0, 0}, ub[3] = {1e20, 1e20, 1e20}, rhs[2] = {4, 1};
  double val[4] = {1, 1, 1, -1};
  char sense[2] = {'L', 'G'};
  int64_t beg[3] = {0, 1, 3};
  int32_t cnt[3] = {1, 2, 1}, ind[4] = {0, 0, 1, 1};
  char *cols[3] = {const_cast<char *>("x"), const_cast<char *>("y"), const_cast<char *>("z")};
  char *rows[2] = {const_cast<char *>("r1"), const_cast<char *>("r2")};
  if (prob_copylp(env, lp, 3, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr, cols, rows) != 0)
    prob_free(env, &lp);
  return lp;
}
