// Postsolve: mapping values of a problem onto its presolved problem. The reductions are not built
// yet, so a mapping answers 1811 ("unsupported operation") rather than a made-up vector.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

int postsolve_crushx(localenv *env, lpproblem *lp, const double *x, double *out);
int postsolve_crushpi(localenv *env, lpproblem *lp, const double *pi, double *out);

// Appends a logical column (the row, coefficient 1.0) at the current column count of the LP data
// and clears its status in the solution record; its index, or -1 for a row outside the problem or
// a slack list without room.
int32_t aggr_append_slack_column(lpproblem *p, int32_t row);
