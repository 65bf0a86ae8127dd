// Problem queries: predicates on the model parts, data/name/solution/basis getters, solution
// status texts and annotations. What the problem module itself needs (problem predicates, change
// invalidation, start records, default names, reservation, sparse helpers, annotation tables,
// row activities of given values) is its own, in core/problem/probquery.h, included here.
//
// Every routine here runs on the caller's thread with the problem held by the caller; none keeps
// state of its own outside the problem.
#pragma once

#include <cstdint>

#include "core/problem/probquery.h"

// ---------------------------------------------------------------------------------------------
// Solution-method codes are the public ZRV_METHOD_* values of zorva.h; problem-type codes are the
// problem module's PROBTYPE_*.


// ---------------------------------------------------------------------------------------------
// Predicates on the model parts the problem holds: 1 or 0, never a report ("record required":
// the problem must be given).
int lpq_prob_has_qconstrs(const lpproblem *lp);                              // record required
int lpq_prob_has_eq_qconstr(const lpproblem *lp, tickcounter *ticks);        // record required
int lpq_prob_is_epigraph_qcp(const lpproblem *lp, tickcounter *ticks);       // record required
int lpq_prob_has_genconstr_or_semicont(const lpproblem *lp, tickcounter *ticks);  // LP data required


// ---------------------------------------------------------------------------------------------
// Problem data getters (values in caller units).
int64_t lpq_get_numnz(localenv *env, lpproblem *lp, int *status);
int64_t lpq_get_numrownz(localenv *env, lpproblem *lp, const int *mark);
int lpq_get_obj(localenv *env, lpproblem *lp, double *obj, int begin, int end);
int lpq_get_rhs(localenv *env, lpproblem *lp, double *rhs, int begin, int end);
int lpq_get_sense(localenv *env, lpproblem *lp, char *sense, int begin, int end);
int lpq_get_lb(localenv *env, lpproblem *lp, double *lb, int begin, int end);
int lpq_get_ub(localenv *env, lpproblem *lp, double *ub, int begin, int end);
int lpq_get_rngval(localenv *env, lpproblem *lp, double *rngval, int begin, int end);
int lpq_get_cols(localenv *env, lpproblem *lp, int64_t *nzcnt_p, int64_t *cmatbeg, int *cmatind, double *cmatval,
                 int64_t cmatspace, int64_t *surplus_p, int begin, int end);
int lpq_get_rows(localenv *env, lpproblem *lp, int64_t *nzcnt_p, int64_t *rmatbeg, int *rmatind, double *rmatval,
                 int64_t rmatspace, int64_t *surplus_p, int begin, int end);
int lpq_get_coef(localenv *env, lpproblem *lp, int i, int j, double *coef_p);

// Names (UTF-8).
int lpq_get_probname(localenv *env, lpproblem *lp, char *buf_str, int64_t bufspace, int64_t *surplus_p);
int lpq_get_objname(localenv *env, lpproblem *lp, char *buf_str, int64_t bufspace, int64_t *surplus_p);
int lpq_get_colname(localenv *env, lpproblem *lp, char **name, char *store, int64_t storespace,
                    int64_t *surplus_p, int begin, int end);
int lpq_get_rowname(localenv *env, lpproblem *lp, char **name, char *store, int64_t storespace,
                    int64_t *surplus_p, int begin, int end);
int lpq_get_colindex(localenv *env, lpproblem *lp, const char *name, int *index_p);
int lpq_get_rowindex(localenv *env, lpproblem *lp, const char *name, int *index_p);

// ---------------------------------------------------------------------------------------------
// Solution getters (begin/end inclusive).
int sol_extract_lp(localenv *env, lpproblem *lp, int *stat, double *objval, double *x, double *pi, double *slack,
                   double *dj, int rbegin, int rend, int cbegin, int cend);
int sol_get_solution(localenv *env, lpproblem *lp, int *stat, double *objval, double *x, double *pi, double *slack,
                     double *dj);
int sol_get_objval(localenv *env, lpproblem *lp, double *objval);
int sol_get_x(localenv *env, lpproblem *lp, double *x, int begin, int end);
int sol_get_pi(localenv *env, lpproblem *lp, double *pi, int begin, int end);
int sol_get_slack(localenv *env, lpproblem *lp, double *slack, int begin, int end);
int sol_get_dj(localenv *env, lpproblem *lp, double *dj, int begin, int end);
int sol_get_ax(localenv *env, lpproblem *lp, double *ax, int begin, int end);
int sol_get_rowinfeas(localenv *env, lpproblem *lp, const double *x, double *out, int begin, int end);
int sol_get_colinfeas(localenv *env, lpproblem *lp, const double *x, double *out, int begin, int end);
int sol_get_method(localenv *env, lpproblem *lp, int *status);
int sol_get_solninfo(localenv *env, lpproblem *lp, int *method, int *type, int *pfeas, int *dfeas);

// Basis, norm and count getters.
// The solution record's ten run counters, by position.
constexpr int SOLN_CTR_BARRIER = 0;     // barrier iterations
constexpr int SOLN_CTR_PHASE1 = 1;      // simplex phase-1 iterations
constexpr int SOLN_CTR_SIFT = 2;        // sifting iterations
constexpr int SOLN_CTR_SIFTPHASE1 = 3;  // sifting phase-1 iterations
constexpr int SOLN_CTR_SIMPLEX = 4;     // simplex iterations
constexpr int SOLN_CTR_AUX = 5;         // further counter accumulated by sifting from its work problems
constexpr int SOLN_CTR_XPPUSH = 6;      // crossover: primal pushes, primal exchanges, dual pushes,
constexpr int SOLN_CTR_XPEXCH = 7;      // dual exchanges
constexpr int SOLN_CTR_XDPUSH = 8;
constexpr int SOLN_CTR_XDEXCH = 9;
// Superbasic variables are the solution record's first index list (column-space indices with
// values); the dual superbasic count is its final 64-bit header word; the diverging variable is
// its header word that starts at -1; primal and dual feasibility are the two words after the method.

int lpq_get_base(localenv *env, lpproblem *lp, int *cstat, int *rstat);
int lpq_get_basednorms(localenv *env, lpproblem *lp, int *cstat, int *rstat, double *dnorm);
int lpq_get_dnorms(localenv *env, lpproblem *lp, double *dnorm, int *head, int *len_p);
int lpq_get_pnorms(localenv *env, lpproblem *lp, double *cnorm, double *rnorm, int *len_p);
int lpq_can_get_base(localenv *env, lpproblem *lp, int *status);
int64_t sol_get_itcnt(localenv *env, lpproblem *lp, int *status);
int64_t sol_get_baritcnt(localenv *env, lpproblem *lp, int *status);
int64_t sol_get_phase1cnt(localenv *env, lpproblem *lp, int *status);
int64_t sol_get_aux_itcnt(localenv *env, lpproblem *lp, int *status);
int sol_get_psbcnt(localenv *env, lpproblem *lp, int *status);
int sol_get_dsbcnt(localenv *env, lpproblem *lp, int *status);
int sol_get_ijdiv(localenv *env, lpproblem *lp, int *idiv_p, int *jdiv_p);

// The status of a problem (0 after a failure, reported through *status).
int sol_get_stat(localenv *env, lpproblem *lp, int *status);

// ---------------------------------------------------------------------------------------------
// Solution status texts. The buffer must hold 55 bytes (long texts) or 28 (short texts).
// Unknown codes copy "Unknown status value" / "Unknown stat value" and return null.
char *lpq_get_statstring(int code, char *buffer);
char *lpq_get_statstring_short(int code, char *buffer);

// ---------------------------------------------------------------------------------------------
// Annotations of a problem (the tables are the problem module's, core/problem/probquery.h).
// Number of objects of a kind (-1 for a kind outside 0..5).
int anno_object_count(localenv *env, lpproblem *lp, int kind);

int anno_new_long(localenv *env, lpproblem *lp, const char *name, int64_t defval);
int anno_new_dbl(localenv *env, lpproblem *lp, const char *name, double defval);
int anno_del_long(localenv *env, lpproblem *lp, int index);
int anno_del_dbl(localenv *env, lpproblem *lp, int index);
int anno_del_long_range(localenv *env, lpproblem *lp, int first, int last);
int anno_del_dbl_range(localenv *env, lpproblem *lp, int first, int last);
int anno_num_long(localenv *env, lpproblem *lp);
int anno_num_dbl(localenv *env, lpproblem *lp);
int anno_long_index(localenv *env, lpproblem *lp, const char *name, int *index_p);
int anno_dbl_index(localenv *env, lpproblem *lp, const char *name, int *index_p);
int anno_long_name(localenv *env, lpproblem *lp, int index, char *buf, int64_t space, int64_t *surplus);
int anno_dbl_name(localenv *env, lpproblem *lp, int index, char *buf, int64_t space, int64_t *surplus);
int anno_long_defval(localenv *env, lpproblem *lp, int index, int64_t *defval_p);
int anno_dbl_defval(localenv *env, lpproblem *lp, int index, double *defval_p);
int anno_set_long_values(localenv *env, lpproblem *lp, int index, int kind, int n, const int *indices,
                         const int64_t *values);
int anno_set_dbl_values(localenv *env, lpproblem *lp, int index, int kind, int n, const int *indices,
                        const double *values);
int anno_get_long_values(localenv *env, lpproblem *lp, int index, int kind, int64_t *out, int begin, int end);
int anno_get_dbl_values(localenv *env, lpproblem *lp, int index, int kind, double *out, int begin, int end);
