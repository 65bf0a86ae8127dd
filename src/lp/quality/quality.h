// Solution quality: the measures of a solution by kind (1..57) and their index forms, the basis
// condition numbers, the quality report and metrics, and the sensitivity ranges of right-hand
// sides, bounds, row limits and objective coefficients around a final simplex basis.
//
// Every measure only reads the problem; scaled data are converted on the fly, never rewritten.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

// Largest measure kind; kinds 20 and 22 are not offered.
constexpr int QUAL_KIND_MAX = 57;

// One double measure of the solution (x null) or of the caller's column values x.
int sol_get_dbl_quality(localenv *env, lpproblem *lp, double *value, int kind, const double *x);
// The index of the element holding the maximum of a measure (column j, row i as -i-1).
int sol_get_int_quality(localenv *env, lpproblem *lp, int *index, int kind, const double *x);
// Member -1: the problem's own solution; else a solution-pool member's values.
int sol_get_pool_dbl_quality(localenv *env, lpproblem *lp, int member, double *value, int kind);
int sol_get_pool_int_quality(localenv *env, lpproblem *lp, int member, int *index, int kind);

// A total, a maximum and the index of the maximum (-1 when nothing is positive).
struct qualtriple {
  double total = 0.0;
  double max = 0.0;
  int index = -1;
};

// Measure workers: a null output is not written; unscaled and scaled forms.
struct qualpair {
  qualtriple plain, scaled;
};
// abs(x) and column-bound infeasibility.
int qual_columns(localenv *env, lpproblem *lp, const double *x, qualpair *absx, qualpair *infeas);
// abs(slack) and row infeasibility.
int qual_slacks(localenv *env, lpproblem *lp, const double *x, qualpair *absslack, qualpair *infeas);
// Ax - b residual, accumulated in extended precision.
int qual_primal_residual(localenv *env, lpproblem *lp, const double *x, qualpair *resid);
// Integrality infeasibility of 'B', 'I' and 'N' columns: the largest (with its column) and the sum.
int qual_int_infeas(localenv *env, lpproblem *lp, const double *x, double *max, int *index, double *sum);
// abs(pi) and row-dual sign infeasibility.
int qual_row_duals(localenv *env, lpproblem *lp, qualpair *abspi, qualpair *infeas);
// abs(d) and reduced-cost sign infeasibility.
int qual_reduced_costs(localenv *env, lpproblem *lp, qualpair *absdj, qualpair *infeas);
// Dual residual c - A'pi - d (basic variables of a simplex solution).
int qual_dual_residual(localenv *env, lpproblem *lp, qualpair *resid);

// Condition numbers of the final basis: the estimate (bounded at 1e37, 1e75 beyond) lives with
// the LU solves (lp/lusolve/lusolve.h); the exact infinity-norm product here. kappa -1 on failure.
int lpq_basis_condition_exact(localenv *env, lpproblem *lp, double *kappa);

// The quality summary of a mixed-integer solution (incumbent for member < 0, else a pool member).
struct qualsummary {
  double objective = 0;
  double absx_total = 0, absx_max = 0;
  double resid_total = 0, resid_max = 0;
  double qcresid_total = 0, qcresid_max = 0;
  double bound_total = 0, bound_max = 0;
  double int_total = 0, int_max = 0;
  double slack_total = 0, slack_max = 0;
  double qcslack_total = 0, qcslack_max = 0;
  double ind_total = 0, ind_max = 0;
  int probclass = 0;  // 2 quadratic constraints, 1 quadratic objective, 0 linear
  int has_indicators = 0;
};
int sol_mip_quality_summary(localenv *env, lpproblem *lp, int member, qualsummary *q);

// The quality report (results channel, listings on the log channel) and its figures as numbers.
int quality_show(localenv *env, lpproblem *lp, int soln);
int quality_metrics(localenv *env, lpproblem *lp, int soln, double *values, int *flags);

// Sensitivity ranges over begin..end (inclusive). Outputs have room for end-begin+1 entries.
int sa_rhs_ranges(localenv *env, lpproblem *lp, int begin, int end, double *lower, double *upper);
int sa_bound_ranges(localenv *env, lpproblem *lp, int begin, int end, double *lblower, double *lbupper,
                    double *ublower, double *ubupper);
int sa_row_limit_ranges(localenv *env, lpproblem *lp, int begin, int end, double *lblower, double *lbupper,
                        double *ublower, double *ubupper);
int sa_obj_ranges(localenv *env, lpproblem *lp, int begin, int end, double *lower, double *upper);
// The two objective workers, after sa_obj_ranges's checks (exposed for their agreement test).
int sa_obj_ranges_rowwise(localenv *env, lpproblem *lp, int begin, int end, double *lower, double *upper);
int sa_obj_ranges_colwise(localenv *env, lpproblem *lp, int begin, int end, double *lower, double *upper);

// Discards stored dual steepest-edge norms; 1023 for a fixed-type problem.
int lpq_kill_dnorms(localenv *env, lpproblem *lp);
