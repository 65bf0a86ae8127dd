// Postsolve: mapping values of a problem onto its presolved problem. The reductions are not built
// yet, so a mapping answers 1811 ("unsupported operation") rather than a made-up vector.
#pragma once

struct localenv;
struct lpproblem;

int postsolve_crushx(localenv *env, lpproblem *lp, const double *x, double *out);
int postsolve_crushpi(localenv *env, lpproblem *lp, const double *pi, double *out);
