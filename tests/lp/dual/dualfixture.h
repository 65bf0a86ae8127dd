// A dual run made ready on a problem from its slack basis: work record, dual state with the
// pricer of the mode, its norms and the basic solution.
#pragma once

#include "lp/dual/dual.h"
#include "lp/lpfixture.h"

struct dualfix : lpfix {
  void start(lpproblem *p, int32_t pricing) {
    slack_basis(p);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(dual_state_prepare(env, p, pricing), 0);
    if (p->dual->normrec != nullptr) dual_norms_init(env, p, nullptr, 0);
    ASSERT_EQ(dual_setup_basic_solution(env, p), 0);
  }
};
