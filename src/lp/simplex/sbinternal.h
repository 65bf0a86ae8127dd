// Superbasis procedures and their measures: the primal superbasis (start values with superbasic
// columns), the dual superbasis (dual start values with dual superbasic positions), and the
// measures and the conditioned candidate basis they share.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct lpdata;
struct tickcounter;

// What a build chose (for tests and logs): candidate and secondary list lengths, whether the
// slack-basis fallback ran.
struct sbstats {
  int32_t candidates = 0;
  int32_t secondary = 0;
  int32_t slackfallback = 0;
};

// Primal superbasis into the status and head arrays (the solution record's own): 0, 1001, a
// factorization or list status, or 9001 when the final re-evaluation failed. Any failure frees the
// start record and prints "Primal superbasis not built.\n".
int splx_primal_superbasis(localenv *env, lpproblem *lp, int32_t *cstat, int32_t *head);
int splx_primal_superbasis_run(localenv *env, lpproblem *lp, int32_t *cstat, int32_t *head, sbstats *stats);
// Dual superbasis: 0 with the dual superbasic list, duals and keys of the chosen basis; 1001, a
// factorization or list status otherwise ("Dual superbasis not built.\n", start record freed).
int splx_dual_superbasis(localenv *env, lpproblem *lp, int32_t *cstat, int32_t *head);

// Measures of a start (internal scale).
int splx_sb_primal_quality(localenv *env, lpproblem *lp, double *residual, double *infeas);
void splx_sb_dual_quality(const lpproblem *lp, double *residual, double *infeas, tickcounter *tc);
void splx_sb_start_gaps(const lpproblem *lp, double *rowval, double *rowdual, double *coldist, double *colrc,
                        tickcounter *tc);
void splx_sb_gap_ratios(const lpproblem *lp, double *ratio, tickcounter *tc);
// Conditioned candidate basis: the candidate list (room for nb + m) ends as the basis by position,
// also in the solution record's head, factored.
int splx_sb_factor_candidates(localenv *env, lpproblem *lp, int32_t *count, int32_t *cand, int32_t *scount,
                              int32_t *second, double V, const double *rowprio, const double *colprio);
// Statuses, superbasic list and basic values at threshold theta; feasibility 2 or 1 and the sum of
// primal infeasibilities.
int splx_sb_primal_evaluate(localenv *env, lpproblem *lp, double theta, const double *v, int32_t *feas,
                            double *infeas);

// Helpers of both builds.
bool sb_fixed(const lpproblem *lp, int32_t j);
int32_t sb_logical_row(const lpdata *d, int32_t k);
double sb_logical_coef(const lpdata *d, int32_t k);
double sb_colscale(const lpproblem *lp, int32_t j);
double sb_rowscale(const lpproblem *lp, int32_t i);
double sb_distance(double v, double l, double u);
double sb_start_value(const lpproblem *lp, int32_t j);
void sb_column_gap(const lpproblem *lp, int32_t j, double *dist, double *rc);
// Candidate rule with a dual start: ratio (dist + tP) / (rc + tD) replaces dist; a column with
// dist > tP and ratio > 1.5 joins C (marked), any other with ratio > 1.5 joins S; row priorities
// (row value + tP) / (row dual + tD) (rowprio may be rowval).
void sb_ratio_candidates(int32_t nb, int32_t m, double tP, double tD, double *dist, const double *rc,
                         const double *rowval, const double *rowdual, int32_t *mark, int32_t *C, int32_t *k, int32_t *S,
                         int32_t *q, double *rowprio);
// The factor object's fill-mode switch: returns the old value, sets it when set >= 0.
int32_t sb_fill_mode(lpproblem *lp, int32_t set);
// Slack basis (appended logicals for 'E' and 'R' rows), factored, in the two arrays.
int sb_slack_basis(localenv *env, lpproblem *lp, int32_t *cstat, int32_t *head);
