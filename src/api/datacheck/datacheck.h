// Data checks and modelling assistance: with the data-check parameter at 2 the optimizer entries
// run these hooks around their engines.  The checks look at the model for suspicious values and
// formulations and report them through the environment's data warning reporter.  They never
// change the model, the solution or the deterministic time: everything runs on the dummy counter.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

// True when the environment carries the reporter (top-level environments only) and the
// data-check parameter is 2.
bool api_datacheck_active(localenv *env);
// Before an optimizer: resolves and refreshes the problem, resets the reporter's counters and runs
// the value checks and the structure analyses.  0, 1009 for an invalid problem, 1001, or the
// status of a failing query.
int api_datacheck_before(localenv *env, lpproblem *lp);
// After a successful optimizer: 0, or the status of the problem check or refresh.
int api_datacheck_after(localenv *env, lpproblem *lp);

// The value checks: huge, tiny and below-tolerance numbers of every part of the model.
int datacheck_values(localenv *env, lpproblem *lp);
// After optimization: one warning for an ill-conditioned final basis of a continuous problem.
int datacheck_kappa(localenv *env, lpproblem *lp);
int datacheck_qconstrs(localenv *env, lpproblem *lp);
int datacheck_indicators(localenv *env, lpproblem *lp);
int datacheck_lazy(localenv *env, lpproblem *lp);

// The structure analyses, in the order the hook runs them.
int datacheck_bigm(localenv *env, lpproblem *lp);
int datacheck_single_precision(localenv *env, lpproblem *lp);
int datacheck_symmetry_chains(localenv *env, lpproblem *lp);
int datacheck_scalable_rows(localenv *env, lpproblem *lp);
int datacheck_coef_range(localenv *env, lpproblem *lp);

// One fraction p/q (1 <= p < q <= 100, coprime) whose single-precision value differs from its
// double value; the table holds them in ascending value.
struct fractionentry {
  double value;
  double single;  // the value rounded to single precision
  int32_t numerator;
  int32_t denominator;
};
constexpr int FRACTION_COUNT = 2979;
const fractionentry *datacheck_fraction_table();
// The entry whose single-precision value the fractional part of x matches, or null.
const fractionentry *datacheck_fraction_lookup(double x);
