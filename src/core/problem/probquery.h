// What the problem module answers and does for every model change: predicates on environments
// and problems, the change invalidation, start/basis/norm records, default names, capacity
// reservation, sparse helpers, the counts of rows and columns and the annotation tables. The
// queries of core/queries.h build on these; the problem workers and the model parts call them
// here, below every model part.
//
// Every routine here runs on the caller's thread with the problem held by the caller; none keeps
// state of its own outside the problem.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct lpdata;
struct tickcounter;
struct memallocator;

// ---------------------------------------------------------------------------------------------
// Predicates: 1 or 0, never a report. A null record answers 0 unless marked "record required".
int lpq_env_is_valid(const localenv *env);
int lpq_env_target_nonconvex(const localenv *env);          // record required
int lpq_env_has_info_callbacks(const localenv *env);        // record required
int lpq_env_has_control_callbacks(const localenv *env);     // record required

int lpq_prob_is_valid(const lpproblem *lp);
int lpq_prob_is_mip(const lpproblem *lp);
int lpq_prob_check_mip(const lpproblem *lp);  // 0, or 3003
int lpq_prob_is_milp_or_fixed(const lpproblem *lp);
int lpq_prob_is_qp(const lpproblem *lp);
int lpq_prob_is_qp_class(const lpproblem *lp);
int lpq_prob_is_miqp_or_fixed(const lpproblem *lp);
int lpq_prob_is_qcp_class(const lpproblem *lp);
int lpq_prob_is_miqcp_or_fixed(const lpproblem *lp);
int lpq_prob_is_not_fixed(const lpproblem *lp);

// A fixed-type problem is replaced by its fixed-problem child (stored through out when given);
// answers whether the result is a valid problem.
int lpq_prob_resolve(const lpproblem *lp, lpproblem **out);
int lpq_prob_resolve_dup(const lpproblem *lp, lpproblem **out);

int lpq_prob_has_qobj(const lpproblem *lp);
int lpq_prob_has_qobj_dup(const lpproblem *lp);
int lpq_prob_has_nodeqcp(const lpproblem *lp);
int lpq_prob_objective_is_zero(const lpproblem *lp, tickcounter *ticks);
int lpq_prob_is_scaled(const lpproblem *lp);
int lpq_prob_has_colnames(const lpproblem *lp);
int lpq_prob_has_rownames(const lpproblem *lp);

int lpq_prob_has_basis_record(const lpproblem *lp);
int lpq_prob_has_basis(const lpproblem *lp);
int lpq_prob_has_primal_start(const lpproblem *lp);
int lpq_prob_has_dual_start(const lpproblem *lp);
int lpq_prob_has_pnorms(const lpproblem *lp);
int lpq_prob_has_dnorms(const lpproblem *lp);
int lpq_prob_has_factor(const lpproblem *lp);
int lpq_prob_simplex_modified(const lpproblem *lp);
int lpq_prob_simplex_saved_valid(const lpproblem *lp);
int lpq_prob_has_presolve(const lpproblem *lp);

int lpq_prob_has_solution_record(const lpproblem *lp);
int sol_method_is_simplex(const lpproblem *lp);
int sol_method_is_qp_simplex(const lpproblem *lp);
int sol_method_is_primal(const lpproblem *lp);
int sol_method_is_dual(const lpproblem *lp);
int sol_method_is_barrier(const lpproblem *lp);
int sol_method_is_feasopt(const lpproblem *lp);
int sol_method_is_benders(const lpproblem *lp);
int sol_method_is_combined(const lpproblem *lp);
int sol_has_simplex_solution(const lpproblem *lp);
int sol_has_qp_simplex_solution(const lpproblem *lp);
int sol_has_simplex_solution_status(const lpproblem *lp);
int sol_has_qp_simplex_solution_status(const lpproblem *lp);
int sol_has_barrier_solution(const lpproblem *lp);
int sol_has_barrier_solution_status(const lpproblem *lp);
int sol_has_feasopt_solution(const lpproblem *lp);
int sol_has_feasopt_solution_status(const lpproblem *lp);
int sol_has_combined_solution(const lpproblem *lp);
int sol_has_benders_solution(const lpproblem *lp);
int sol_has_benders_solution_status(const lpproblem *lp);
int sol_has_solution(const lpproblem *lp);
int sol_has_optimal_solution_tol(const lpproblem *lp);
int sol_has_optimal_solution(const lpproblem *lp);
int sol_is_infeasible_simplex_solution(const lpproblem *lp);
int sol_is_primal_feasible(const lpproblem *lp);
int sol_is_dual_feasible(const lpproblem *lp);
int sol_has_dual_values(const lpproblem *lp);
int sol_has_superbasics(const lpproblem *lp);
int sol_has_dsbcnt(const lpproblem *lp);

int sol_status_primal_unbounded(const lpproblem *lp);
int sol_status_objlimit(const lpproblem *lp);
int sol_status_user_aborted(const lpproblem *lp);
int sol_status_itlim(const lpproblem *lp);
int sol_status_timelim(const lpproblem *lp);
int sol_status_dettimelim(const lpproblem *lp);
int sol_status_not_final(const lpproblem *lp);
int sol_status_allows_crossover(const lpproblem *lp, int flag);

int lpq_code_is_error(int code);

// ---------------------------------------------------------------------------------------------
// Change invalidation. Kinds outside 1..66 are ignored. Every modification of a problem calls
// it with its change kind; the kind decides what derived data is freed, marked stale or kept.
void lpq_invalidate_on_change(localenv *env, lpproblem *lp, int kind);
void lpq_drop_derived_all(localenv *env, lpproblem *lp, int drop_fixed_child);

// ---------------------------------------------------------------------------------------------
// Start, basis and norm records (values in caller units on the way in).
int lpq_store_start(localenv *env, lpproblem *lp, const int *cstat, const int *rstat, const double *cprim,
                    const double *rprim, const double *cdual, const double *rdual, int mode);
int lpq_copystart(localenv *env, lpproblem *lp, const int *cstat, const int *rstat, const double *cprim,
                  const double *rprim, const double *cdual, const double *rdual);
int lpq_copy_basis(localenv *env, lpproblem *lp, const int *cstat, const int *rstat);
int lpq_copy_basis_dnorms(localenv *env, lpproblem *lp, const int *cstat, const int *rstat, const double *dnorm);
int lpq_copy_dnorms(localenv *env, lpproblem *lp, const double *dnorm, const int *head, int len);
int lpq_copy_pnorms(localenv *env, lpproblem *lp, const double *cnorm, const double *rnorm, int len);
// Frees the stored primal norms when there are any; 0, or 1023 for a fixed-type problem.
int lpq_kill_pnorms(localenv *env, lpproblem *lp);
int lpq_copy_start_record(localenv *env, lpproblem *src, lpproblem *dst);

// ---------------------------------------------------------------------------------------------
// Default names "%c%lld". first/last: objects before and after the addition.
int lpq_default_name_start(int64_t first, int64_t last, char prefix, char *const *names, int32_t *counter,
                           int64_t *width);
int lpq_default_name_start64(int64_t first, int64_t last, char prefix, char *const *names, int64_t *counter,
                             int64_t *width);
// Replaces (frees, then allocates) *names_slot and *store_slot with the run of new names.
int lpq_make_default_names(memallocator *a, int64_t first, int64_t last, char ***names_slot, int64_t min_capacity,
                           char **store_slot, int64_t *store_size, char prefix, char *const *names,
                           int32_t *counter);
int lpq_make_default_names64(memallocator *a, int64_t first, int64_t last, char ***names_slot,
                             int64_t min_capacity, char **store_slot, int64_t *store_size, char prefix,
                             char *const *names, int64_t *counter);
// Names of one object kind for a file writer; *made = 1 when the caller must free *names_out and
// *store_inout (made with the environment's allocator).
int lpq_names_for_writer(localenv *env, char *const *names, int64_t count, char prefix, const char *kindword,
                         char ***names_out, char **store_inout, int64_t *longest_inout, int *made);

// ---------------------------------------------------------------------------------------------
// Capacity reservation before additions.
int lpq_reserve_for_additions(localenv *env, lpproblem *lp, int64_t newcols, int newrows, int newranged,
                              int64_t newnz, char *const *colnames, char *const *rownames, const char *ctypes);
int lpq_reserve_capacity(localenv *env, lpproblem *lp, int64_t cols, int rows, int64_t nz, int64_t colname_bytes,
                         int64_t rowname_bytes, int growth);
void lpq_compact_matrix(lpdata *d, tickcounter *ticks);
int64_t lpq_compact_names(char *store, char **names, int64_t count);

// ---------------------------------------------------------------------------------------------
// Sparse helpers.
void lpq_find_coef(const lpdata *d, int i, int j, int *found, int64_t *pos, tickcounter *ticks);
int lpq_transpose_merge(localenv *env, const int64_t *beg, const int64_t *end, const int *ind, const double *val,
                        int m, int n, int64_t rowslots, int64_t entries, int64_t **rbeg, int **rcnt, int **rind,
                        double **rval);
int64_t lpq_merge_duplicates(int *ind, double *val, int64_t first, int64_t end, int64_t dest, int64_t *work,
                             tickcounter *ticks);
int lpq_array_has_nonnull(const void *const *arr, int64_t count);

// ---------------------------------------------------------------------------------------------
// Rows and columns of a problem, those waiting in the cache included.
int lpq_get_numcols(localenv *env, lpproblem *lp);
int lpq_get_numrows(localenv *env, lpproblem *lp);

// ---------------------------------------------------------------------------------------------
// Annotation tables: named long or double values per objective/column/row/SOS/indicator/
// quadratic constraint (object kinds 0..5). Stored values follow their objects through deletions.
constexpr int ANNO_TYPE_LONG = 1;
constexpr int ANNO_TYPE_DBL = 2;
constexpr int ANNO_NUM_KINDS = 6;

struct annoslot {
  int32_t capacity;
  int32_t length;
  void *values;  // int64_t[] or double[] by the annotation's type
};

struct annotation {
  char *name;
  int32_t type;
  union {
    int64_t l;
    double d;
  } defval;
  annoslot slot[ANNO_NUM_KINDS];
};

struct annotable {
  int32_t capacity;
  int32_t count;
  annotation **items;
};

int anno_table_create(localenv *env, annotable **out);
int anno_table_add(localenv *env, annotable *t, const char *name, int type, const void *defval8);
void anno_table_delete(localenv *env, annotable *t, int first, int last);
int anno_table_count(const annotable *t);
int anno_table_type(const annotable *t, int index);
int anno_table_name(const annotable *t, int index, char *buf, int64_t space, int64_t *surplus);
int anno_table_index(const annotable *t, const char *name);
void anno_table_free(localenv *env, annotable **tp);
void anno_delete_range(annotable *t, int kind, int begin, int end);
void anno_delete_marked(annotable *t, int kind, const int *marks);

// ---------------------------------------------------------------------------------------------
// Activities of given values.
// Row slacks rhs - a_i.x (caller units) of the given column values; 0 or a failure status.
int presolve_slackfromx(localenv *env, lpproblem *lp, const double *x, double *slack, int flag);
// Reduced costs c - A'pi (caller units) of the given row duals; 1018 for a quadratic objective.
int presolve_djfrompi(localenv *env, lpproblem *lp, const double *pi, double *dj);
