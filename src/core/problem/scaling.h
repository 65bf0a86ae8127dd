// Range columns, the slack list, permutation and scaling of a problem's data.
#pragma once

#include <cstdint>

#include "core/problem/probrec.h"

// ---------------------------------------------------------------------------------------------
// Range columns, slack list, permutation.

int prob_add_range_columns(localenv *env, lpproblem *p);
int prob_build_slack_list(localenv *env, lpproblem *p);
void prob_defer_range_columns(lpproblem *p, int32_t k);
void prob_invalidate_slack_list(lpproblem *p);
int prob_finish_columns(localenv *env, lpproblem *p);
void prob_drop_scaling(localenv *env, lpproblem *p);
void prob_perturb_data(localenv *env, lpproblem *p);
int prob_permute(localenv *env, lpproblem *p);

// ---------------------------------------------------------------------------------------------
// Scaling (factors are powers of two).

void prob_scale(localenv *env, lpproblem *p, int method);
void prob_scaling_remove(localenv *env, lpproblem *p);
int prob_scale_equilibrate(localenv *env, lpproblem *p);
int prob_scale_geometric(localenv *env, lpproblem *p);
void prob_apply_scaling(lpproblem *p, tickcounter *tc);
void prob_unscale_data(lpproblem *p, tickcounter *tc);
void prob_scale_start(lpproblem *p, tickcounter *tc);
void prob_unscale_start(lpproblem *p, tickcounter *tc);
int prob_has_scale_factors(const lpproblem *p);
int prob_unscale(localenv *env, lpproblem *p);
// Rounds a positive factor to the power of two g with factor / g in (0.75, 1.5] (above 1.5) or
// [0.75, 1.5) (below 0.75); 1 otherwise.
double prob_scale_round_pow2(double f);
