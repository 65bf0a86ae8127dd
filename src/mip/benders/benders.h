// Benders decomposition: the record a problem may carry. Only its head and free routine exist.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

struct bendersrec {
  int32_t master;  // 0 for a decomposed problem
  int32_t flags;
};

void benders_free_record(localenv *env, bendersrec **rec);
int benders_is_decomposed(const lpproblem *lp);
