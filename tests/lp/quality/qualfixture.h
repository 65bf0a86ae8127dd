// Small LPs solved by the dual simplex for the quality and sensitivity tests.
#pragma once

#include "core/problem/modify.h"
#include "lp/lpfixture.h"
#include "lp/quality/quality.h"
#include "lp/simplex/simplex.h"

struct qualfix : lpfix {
  void SetUp() override {
    lpfix::SetUp();
    env->gen->LPMethod = 2;
    env->gen->Threads = 1;
  }
  void unscaled() { env->gen->Read_Scale = -1; }
  // max 3x1 + 5x2 st x1 <= 4, 2x2 <= 12, 3x1 + 2x2 <= 18, x >= 0: optimum x = (2, 6).
  lpproblem *product_mix() {
    lpproblem *p = model({{{0, 1}, {2, 3}}, {{1, 2}, {2, 2}}}, "LLL", {3, 5}, {}, {}, {4, 12, 18});
    if (p != nullptr) EXPECT_EQ(prob_chgobjsen(env, p, -1), 0);
    return p;
  }
  void solve(lpproblem *p) {
    ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
    ASSERT_EQ(p->solstat, 1);
  }
};
