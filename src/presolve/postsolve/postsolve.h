// Postsolve: the replay of presolve's reduction stack (values, duals and statuses of the original
// problem from those of the presolved problem), the basis and solution uncrush, and the crush and
// uncrush of vectors between a problem and its presolved problem.
#pragma once

#include <cstdint>

#include "core/env/ticks.h"

struct localenv;
struct lpproblem;
struct lpdata;

// Replays the reduction stack of the problem's presolve record, newest record first, on arrays in
// the original index space (rows: the record's row count; columns: its column count, range and
// appended columns included). colstat/rowstat go together; x is required; pi and dj go together
// and are required when pi or colstat is given. Split mode (quadratically constrained presolve) is
// not offered: 1811. Returns 0 or the status of the final slack computation.
int postsolve_uncrush_engine(localenv *env, lpproblem *lp, int32_t *rowstat, int32_t *colstat, double *x,
                             double *slack, double *pi, double *dj, int valuedriven, int fillfixed, int signfirst,
                             int split, double *h, double *f, double *q, double *r);

// Statuses, values or starts of the original problem after a presolved solve. Modes: -1 basis from
// the presolved problem stored as start; 0 the same, fixed columns filled under memory emphasis;
// 1 values only, stored as the solution; 2 MIP and 3 QCP (not offered, 1811); 4 primal values only.
int postsolve_uncrush_basis(localenv *env, lpproblem *lp, int mode);
int postsolve_uncrush_solution(localenv *env, lpproblem *lp, int mode, int32_t *rowstat, int32_t *colstat);

// Under memory emphasis: the original problem's optimal solution built straight from the uncrushed
// basis and values (method 1 primal, 2 dual; 8-10 pivoting). 0 solved; 1 not attempted (memory
// emphasis off); -1 not possible or a check failed (run the final simplex); else a failing status.
int postsolve_restore_solution(localenv *env, lpproblem *lp, int method);
// Unit dual steepest-edge norms with the basis head in the start record (0 or 1001).
int postsolve_unit_dnorms(localenv *env, lpproblem *lp);

// Carries the original problem's start values into the presolved problem's start (0 without a
// record or start). A start holding only a basis answers 1811: its values need a factorization
// of the original problem; the caller then releases the record and presolves afresh.
int postsolve_start_to_presolved(localenv *env, lpproblem *lp, int method);

// Range columns: statuses of rows from their range columns (value-driven off), slacks of 'G' rows
// change sign, a removed range column takes its row's slack.
void postsolve_fold_slack_columns(int valuedriven, const lpdata *d, int32_t *rowstat, int32_t *colstat, double *x,
                                  double *slack, const int32_t *colmap, int32_t rows, tickcounter *tc);
// Spreads presolved values over the original index space (removed items 0; duals times g).
void postsolve_expand_solution(const int32_t *colmap, const int32_t *rowmap, int32_t n, int32_t m, double *x,
                               double *pi, double g, double *slack, double *dj, const double *px,
                               const double *ppi, const double *pslack, const double *pdj, tickcounter *tc);

// Crush (original to presolved) and uncrush (presolved to original) of vectors, the workers of the
// API entries. Statuses: 1103 no record or no presolved problem, 1017 MIP duals, 1018 quadratic
// objective, 1031 quadratic constraints, 1119 dual formed, 9015 a map shorter than the columns.
int postsolve_crushx(localenv *env, lpproblem *lp, const double *x, double *out);
int postsolve_crushpi(localenv *env, lpproblem *lp, const double *pi, double *out);
int postsolve_uncrushx(localenv *env, lpproblem *lp, double *x, const double *prex);
// xorig: primal values of the original problem, needed only by quadratic records (absent: those
// records are skipped and the replay marked inexact).
int postsolve_uncrushpi(localenv *env, lpproblem *lp, double *pi, const double *prepi, const double *xorig);
// Linear forms: sum val[k] x[ind[k]] carried to the presolved columns plus a constant, and back.
int postsolve_crushform(localenv *env, lpproblem *lp, int len, const int *ind, const double *val, int *plen,
                        double *poffset, int *pind, double *pval);
int postsolve_uncrushform(localenv *env, lpproblem *lp, int plen, const int *pind, const double *pval, int *len,
                          double *offset, int *ind, double *val);

// Crush caches of a presolve record: the crush map (capacity entries), the substitution list and
// the fixed values (null: into the record), built once; work slots for nthreads threads with every
// cache built (0 or 1001; 1003 for a negative count). postsolve_crush_slot gives the calling
// thread's work vector and list (1020 when its thread number has no slot).
struct presolverec;
int postsolve_build_crushmap_lp(localenv *env, lpproblem *lp, int32_t *map);
int postsolve_subst_list_lp(localenv *env, presolverec *pr);
int postsolve_fixed_values(localenv *env, lpproblem *lp, double *values);
int postsolve_prepare_threads(localenv *env, lpproblem *lp, int64_t nthreads);
int postsolve_caches_locked(localenv *env, lpproblem *lp);
int postsolve_crush_slot(localenv *env, lpproblem *lp, double **work, int32_t **list);

// Presolve status and access.
int postsolve_getprestat(localenv *env, lpproblem *lp, int *prestat, int *pcstat, int *prstat, int *ocstat,
                         int *orstat);
int postsolve_getredlp(localenv *env, lpproblem *lp, lpproblem **redlp);
int postsolve_freepresolve(localenv *env, lpproblem *lp);
// Original index of presolved column j / row i (see the entry points for the codes).
int postsolve_orig_colind(localenv *env, lpproblem *lp, int j, int *status);
int postsolve_orig_rowind(localenv *env, lpproblem *lp, int i, int *status);
// Presolves on demand through the LP presolve (method 1 primal, 2 dual simplex; 0 any).
int postsolve_run_presolve(localenv *env, lpproblem *lp, int method);
