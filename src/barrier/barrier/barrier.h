// Barrier optimizer: the record a problem keeps between runs. Only its head and free routine
// exist so far.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

struct barrierrec {
  int32_t iterations;
};

void bar_free_probdata(localenv *env, lpproblem *lp);
