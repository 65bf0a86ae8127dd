// Helpers shared by the quality measures, the report and the metrics.
#pragma once

#include <cstdint>

#include "core/env/memory.h"

struct localenv;
struct lpproblem;

// The solution's values a measure reads, in caller units.
constexpr unsigned QV_X = 1, QV_SLACK = 2, QV_PI = 4, QV_DJ = 8;
struct qualvalues {
  explicit qualvalues(localenv *env) : x(env), slack(env), pi(env), dj(env) {}
  mem_array<double> x, slack, pi, dj;
};
// Fills the asked arrays (x given: x and its slacks; else the solution's values).
int qual_values(localenv *env, lpproblem *lp, const double *x, qualvalues *v, unsigned what);

// Column and row factors (1 when the problem is not scaled).
double qual_col_factor(const lpproblem *lp, int32_t j);
double qual_row_factor(const lpproblem *lp, int32_t i);
// Row infeasibility of slack s by the row's sense (range value r for a ranged row).
double qual_row_infeas(char sense, double s, double r);
// Sign of the dual rules: the objective sense, 1 for a simplex solution infeasible for its method.
double qual_sign(const lpproblem *lp);
// The common tests of the dual measures: 1017, 1232, 1031.
int qual_dual_entry(lpproblem *lp);
// Row senses with 'r' for a ranged row whose range column sits at its upper bound.
void qual_effective_senses(const lpproblem *lp, char *sense);
