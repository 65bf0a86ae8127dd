// The problem object: the record `lpproblem`, its LP data `lpdata`, the solver sub-records it
// owns directly, the row and column cache, and the workers that build, fill, grow, scale, refresh
// and release a problem. Every other module reads a problem's fields directly, after
// prob_refresh has brought it up to date.
#pragma once

#include <cstdint>

#include "core/problem/modeldata.h"

struct localenv;
struct tickcounter;
struct namearray;
struct rowcolcache;

// Records of other modules that a problem may hold; each is freed by its owner's free routine.
struct annotable;
struct solnfilterset;
struct solnpool;
struct factorobj;
struct solnrec;
struct simplexwork;
struct primalstate;
struct qpworkstate;
struct dualstate;
struct rowcopy;
struct presolverec;
struct attachnode;
struct mipdatarec;
struct lockarrayrec;
struct coltypelink;
struct barrierrec;
struct qmatrix;
struct objscalerec;
struct siftstate;
struct qconstrlist;
struct kktrec;
struct bendersrec;
struct usercutset;
struct lazyconset;
struct sosset;
struct genconstore;
struct indicatorset;

// Problem types.
constexpr int PROBTYPE_LP = 0;
constexpr int PROBTYPE_MILP = 1;
constexpr int PROBTYPE_FIXEDMILP = 3;
constexpr int PROBTYPE_NODELP = 4;
constexpr int PROBTYPE_QP = 5;
constexpr int PROBTYPE_MIQP = 7;
constexpr int PROBTYPE_FIXEDMIQP = 8;
constexpr int PROBTYPE_NODEQP = 9;
constexpr int PROBTYPE_QCP = 10;
constexpr int PROBTYPE_MIQCP = 11;
constexpr int PROBTYPE_NODEQCP = 12;
constexpr int PROBTYPE_FIXEDMIQCP = 13;

// Change kinds this module hands to lpq_invalidate_on_change.
constexpr int PROBCHG_NZ_CAPACITY = 1;
constexpr int PROBCHG_COL_CAPACITY = 2;
constexpr int PROBCHG_BOUNDS = 4;
constexpr int PROBCHG_COEF_NONBASIC = 6;  // also column-wise nonzeros of a flush
constexpr int PROBCHG_RHS = 8;
constexpr int PROBCHG_CTYPES = 9;
constexpr int PROBCHG_OBJSENSE = 12;
constexpr int PROBCHG_OBJOFFSET = 13;
constexpr int PROBCHG_OBJ = 16;
constexpr int PROBCHG_WHOLE_COPY = 17;
constexpr int PROBCHG_ROWS_APPENDED = 18;
constexpr int PROBCHG_ROW_RANGE_DELETED = 20;
constexpr int PROBCHG_ROWS_DELETED_MARKED = 23;
constexpr int PROBCHG_NAMES = 24;
constexpr int PROBCHG_COLS_APPENDED = 29;
constexpr int PROBCHG_COLS_FLUSHED = 30;
constexpr int PROBCHG_COL_RANGE_DELETED = 32;
constexpr int PROBCHG_COLS_DELETED_MARKED = 33;
constexpr int PROBCHG_SENSES = 34;
constexpr int PROBCHG_COEFS = 35;
constexpr int PROBCHG_SCALING = 52;
constexpr int PROBCHG_RANGES = 59;
constexpr int PROBCHG_START_DISCARDED = 66;

// Solution-pool staleness codes handed to solnpool_invalidate.
constexpr int POOLSTALE_MODEL = 1;
constexpr int POOLSTALE_OBJECTIVE = 2;
constexpr int POOLSTALE_NEWCOLS = 3;

// Bounds in the LP data: ±1e20 stands for infinity.
constexpr double PROB_INFBOUND = 1e20;

// Object-list kind of a problem.
constexpr int OBJKIND_PROBLEM = 1;

// Result of the infeasibility analysis: four owned arrays; the problem frees them with the record.
struct infeasrec {
  void *arrays[4];
};

// Columns that presolve must keep.
struct protectedlist {
  int32_t count;
  int32_t *cols;
};

// ---------------------------------------------------------------------------------------------
// The advanced-start record.

struct startrec {
  int32_t *cstat;        // column capacity
  int32_t *rstat;        // row capacity
  double *x;             // column primal values
  double *slack;         // row primal values
  double *dj;            // column dual values
  double *pi;            // row dual values
  int32_t normsflag;
  double *pnorms[3];     // pricing norms saved from the solution record
  double *cnorms;        // column capacity
  double *rnorms;        // row capacity
  int32_t word_a;
  double *rowdbl;        // row capacity
  int32_t *rowint;       // row capacity
  int64_t word_b;
};

// ---------------------------------------------------------------------------------------------
// The row and column cache: additions held until the next refresh.

struct rowcolcache {
  int32_t basecols;
  int32_t baserows;
  int64_t basenzcap;
  int32_t empty;
  int32_t ncols, colcap;
  double *obj, *lb, *ub;
  char *ctype;
  namearray *colnames;
  int32_t nrows, rowcap;
  double *rhs;
  char *sense;
  double *range;
  namearray *rownames;
  int32_t nzmode;        // 0 none, 1 row-wise, 2 column-wise, 3 triplets
  int32_t firstvec;
  int32_t vecsappended;
  int64_t nnz, nzcap;
  int32_t *trow, *tcol;
  int32_t nvec, veccap;
  int64_t *vecbeg;
  int32_t *vecind;
  double *val;
  int64_t nq, qcap;
  int32_t *qi, *qj;
  double *qv;
};

constexpr int CACHE_NZ_NONE = 0;
constexpr int CACHE_NZ_ROWWISE = 1;
constexpr int CACHE_NZ_COLWISE = 2;
constexpr int CACHE_NZ_TRIPLETS = 3;

// ---------------------------------------------------------------------------------------------
// The LP data and the problem record.

struct lpdata {
  char *name;
  int32_t rows;
  int32_t cols;
  int32_t rowcap;
  int32_t colcap;
  int64_t nzcap;
  int64_t rownamesize;
  int64_t colnamesize;
  int32_t objsen;
  double *obj;
  double *rhs;
  char *sense;
  char *objname;
  char **rowname;
  char **colname;
  char *rownamestore;
  char *colnamestore;
  int64_t *matbeg;
  int32_t *matcnt;
  int32_t *matind;
  double *matval;
  double *lb;
  double *ub;
  double *range;
  char *ctype;
  usercutset *usercuts;
  lazyconset *lazycons;
  sosset *sos;
  genconstore *gencons;
  indicatorset *indicators;
  int32_t *rowmap;
  int32_t *colmap;
  int32_t colswithranges;
  int32_t basecols;
  int32_t curcols;
  int32_t pendingranges;
  int32_t slackvalid;
  int32_t nnoncont;
  int32_t unitclass;
  int32_t nextcolname;
  int32_t nextrowname;
  int64_t *matend;
  double *altlb;
  double *altub;
  int32_t *slackrow;
  double *slackcoef;
  int32_t scalestate;    // -1 none, -2 well scaled, 0/1 method of the stored factors
  double *rowscale_inuse;
  double *colscale_inuse;
  double *rowscale;
  double *colscale;
  double rfilemul;
  double cfilemul;
  double objoffset;
  int64_t eta_entries_hint;
  int64_t u_room_hint;
  int32_t toladapt;
  double seen1050;
  double seen1049;
  double primaltol;
  double dualtol;
  rowcolcache *cache;
};

struct lpproblem {
  lpproblem *self;
  localenv *rootenv;
  lpproblem *owner;
  lpproblem *second;
  int32_t solstat;
  int32_t probtype;
  annotable *dblannos;
  annotable *longannos;
  lpdata *lp;
  startrec *start;
  protectedlist *protect;
  solnrec *soln;
  solnfilterset *filters;
  solnpool *pool;
  factorobj *factor;
  simplexwork *splx;
  primalstate *primal;
  qpworkstate *qpwork;
  infeasrec *infeas;
  double *dualwork;
  dualstate *dual;
  rowcopy *rowwise;
  presolverec *presolve;
  int32_t attachstate;
  attachnode *attachhead;
  attachnode *attachtail;
  mipdatarec *mip;
  lockarrayrec *locks;
  lpproblem *fixedchild;
  lpproblem *nodelp;
  coltypelink *ctlink;
  barrierrec *barrier;
  qmatrix *qobj;
  objscalerec *objscale;
  siftstate *sift;
  qconstrlist *qcons;
  lpproblem *nodeqcp;
  kktrec *kkt;
  lpproblem *indefqp;
  bendersrec *benders;
};

// ---------------------------------------------------------------------------------------------
// Construction (prob_construct takes the model record, core/problem/modeldata.h) and release.

lpproblem *prob_create_empty(localenv *env, int *status, const char *name);

void prob_free(localenv *env, lpproblem **pp);
void prob_release_all(localenv *env, lpproblem **pp, int flag);
void prob_release_derived(localenv *env, lpproblem *p);
void prob_free_node_relaxation(localenv *env, lpproblem *p);
void prob_free_node_qcp(localenv *env, lpproblem *p);
void prob_free_fixed_child(localenv *env, lpproblem *p);
void prob_free_indef_qp(localenv *env, lpproblem *p);
void prob_free_maps(localenv *env, lpproblem *p);
// Special ordered sets, general and indicator constraints, user cuts, lazy constraints and
// column types of the LP data; non-continuous count 0.
void prob_free_mip_parts(localenv *env, lpproblem *p);
// Installs a column-type array (the problem owns it afterwards): counts the non-continuous
// structural columns, gives range columns 'C', change kind 9, recomputes the problem type.
int prob_set_ctype(localenv *env, lpproblem *p, char *ctype);
// The checks every modification worker makes first: environment (env_check), 1009 for an
// invalid problem, 1023 for a fixed type.
int prob_entry_checks(localenv *env, lpproblem *p);
// The type of a problem that has just received column types: 7, 11 or 1 by its class.
void prob_mark_mixed(lpproblem *p);
// Problem type from column types (also held ones), quadratic objective and constraints.
void prob_type_code(lpproblem *p);
void prob_free_colends(localenv *env, lpproblem *p);
void prob_free_infeas_result(localenv *env, lpproblem *p);
void prob_free_protected(localenv *env, lpproblem *p);
void prob_free_start(localenv *env, lpproblem *p);
void prob_free_presolve_and_start(localenv *env, lpproblem *p);
void prob_clear_status(lpproblem *p);
int prob_start_create(localenv *env, lpproblem *p);

// ---------------------------------------------------------------------------------------------
// Capacity growth (prob_grow takes the model record, core/problem/modeldata.h).

int startrec_resize(localenv *env, startrec *s, int32_t curcols, int32_t currows, int32_t newcols,
                    int32_t newrows);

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

// ---------------------------------------------------------------------------------------------
// Default names and name helpers.

void prob_fill_blanks(char *buf, int64_t n);
const char *prob_colname_or_default(char **names, int32_t count, int32_t i, char *buf);
const char *prob_rowname_or_default(char **names, int32_t count, int32_t i, char *buf);
int64_t prob_skip_space(const char *text);
int64_t prob_skip_nonspace(const char *text);
int prob_name_match(const char *text, const char *pattern);
int prob_names_select(localenv *env, lpproblem *p, char **names, int32_t count, int kind, const char *pattern,
                      int32_t *first, int32_t *last, int32_t **flags);
int prob_has_wildcard(const char *text);

// ---------------------------------------------------------------------------------------------
// Argument checks. A check that printed its message returns the negated code.

int prob_check_objsen(int32_t objsen);
int prob_check_noop(localenv *env, int64_t count, char **names);
int prob_check_nan(localenv *env, int64_t count, const double *x);
int prob_check_nan_inf(localenv *env, int64_t count, const double *x);
int prob_check_indices(localenv *env, int kind, int32_t n, int64_t count, const int32_t *idx);
int prob_check_indices_unique(localenv *env, int kind, int32_t n, int64_t count, const int32_t *idx);
int prob_check_mixed_indices(localenv *env, int kind, int32_t low, int32_t high, int64_t count,
                             const int32_t *vals);
int prob_check_matrix(localenv *env, int kind, int32_t n, int32_t nvec, int64_t end, const int64_t *beg,
                      const int32_t *ind, const double *val);
int prob_check_matrix_unique(localenv *env, int kind, int32_t n, int32_t nvec, int64_t end, const int64_t *beg,
                             const int32_t *ind, const double *val);
int prob_check_matrix_counts(localenv *env, int kind, int32_t n, int32_t nvec, const int64_t *beg,
                             const int32_t *cnt, const int32_t *ind, const double *val);
int prob_check_bound_letters(localenv *env, int64_t count, const char *lu);
int prob_check_ctypes(localenv *env, int64_t count, const char *ctype);
int prob_check_senses(localenv *env, int64_t count, const char *sense);
int prob_check_ranged_rows(localenv *env, int64_t count, const char *sense, const double *range);
int prob_check_sos_types(localenv *env, int64_t count, const char *types);
int prob_check_priorities(localenv *env, int64_t count, const int32_t *prio);
int prob_check_directions(localenv *env, int64_t count, const int32_t *dir);
int prob_check_basis_status(localenv *env, int64_t count, const int32_t *stat);
// Begins ascending from 0 on and within end, indices in 0..n-1: the checks made on every call,
// whatever the data-check setting (1226, 1200, kind message).
int prob_check_matrix_indices(localenv *env, int kind, int32_t n, int32_t nvec, int64_t end, const int64_t *beg,
                              const int32_t *ind);
int prob_check_groups(localenv *env, lpproblem *p, int64_t groups, int64_t entries, const int64_t *beg,
                      const int32_t *ind, const char *kinds);

// ---------------------------------------------------------------------------------------------
// New empty rows and columns; the direct road.

int prob_newrows(localenv *env, lpproblem *p, int32_t count, const double *rhs, const char *sense,
                 const double *range, char **names);
int prob_newcols(localenv *env, lpproblem *p, int32_t count, const double *obj, const double *lb,
                 const double *ub, const char *ctype, char **names);
bool prob_rows_fit(lpproblem *p, int32_t count, int64_t nzend, const char *sense, const int64_t *beg,
                   const int32_t *cols, tickcounter *tc);
int prob_append_rows(localenv *env, lpproblem *p, int32_t count, const double *rhs, const char *sense,
                     const double *range, char **names, int fromapi);
int prob_append_cols(localenv *env, lpproblem *p, int32_t count, const double *obj, const double *lb,
                     const double *ub, const char *ctype, char **names);
void prob_shift_basis_new_cols(lpproblem *p, int32_t oldcols, int32_t oldbase, int32_t count, const double *lb,
                               const double *ub, tickcounter *tc);

// Undo of an addition: removes the rows (columns) from index b on, held ones included, with
// their matrix entries and names.
void prob_truncate_rows(localenv *env, lpproblem *p, int32_t b);
void prob_truncate_cols(localenv *env, lpproblem *p, int32_t b);

// ---------------------------------------------------------------------------------------------
// Matrix entries for new rows and columns; start completion.

int prob_add_nz_colwise(localenv *env, lpproblem *p, int32_t first, int32_t ncols, int64_t end,
                        const int64_t *beg, const int32_t *rowind, const double *val);
int prob_add_nz_rowwise(localenv *env, lpproblem *p, int32_t first, int32_t nrows, int64_t end,
                        const int64_t *beg, const int32_t *colind, const double *val, int roomknown);
int prob_add_nz_triplets(localenv *env, lpproblem *p, int64_t count, const int32_t *rowind,
                         const int32_t *colind, const double *val);
int32_t prob_complete_dual_start(localenv *env, lpproblem *p, int32_t first);
int64_t prob_complete_primal_start(localenv *env, lpproblem *p, int32_t first);

// ---------------------------------------------------------------------------------------------
// Row and column cache and refresh.

int prob_cache_init(localenv *env, rowcolcache **cp, int32_t ncols, int32_t nrows);
void prob_cache_free(localenv *env, rowcolcache **cp);
void prob_cache_reset(localenv *env, rowcolcache *c);
int prob_cache_new_cols(localenv *env, lpproblem *p, int32_t n, const double *obj, const double *lb,
                        const double *ub, const char *ctype, char **names);
int prob_cache_new_rows(localenv *env, lpproblem *p, int32_t n, const double *rhs, const char *sense,
                        const double *range, char **names);
int prob_cache_new_nzs(localenv *env, lpproblem *p, int64_t m, const int32_t *rowind, const int32_t *colind,
                       const double *val);
int prob_cache_new_row_vectors(localenv *env, lpproblem *p, int32_t first, int32_t n, int64_t end,
                               const int64_t *beg, const int32_t *colind, const double *val);
int prob_cache_new_col_vectors(localenv *env, lpproblem *p, int32_t first, int32_t n, int64_t end,
                               const int64_t *beg, const int32_t *rowind, const double *val);
int prob_cache_vectors_to_triplets(localenv *env, rowcolcache *c);
int prob_cache_new_qentries(localenv *env, lpproblem *p, int64_t m, const int32_t *qi, const int32_t *qj,
                            const double *qv);
int prob_cache_is_large(const rowcolcache *c);
int prob_cache_flush(localenv *env, lpproblem *p, int invalidate);
int prob_refresh(localenv *env, lpproblem *p);
rowcolcache *prob_cache_get(localenv *env, lpproblem *p);
int32_t prob_cache_count_int(const rowcolcache *c, tickcounter *tc);
int32_t prob_cache_count_bin(const rowcolcache *c, tickcounter *tc);
int32_t prob_cache_count_semicont(const rowcolcache *c, tickcounter *tc);
int32_t prob_cache_count_semiint(const rowcolcache *c, tickcounter *tc);
void prob_cache_set_bound(rowcolcache *c, int32_t j, int lu, double value);
void prob_cache_set_obj(rowcolcache *c, int32_t j, double value);
void prob_cache_set_rhs(rowcolcache *c, int32_t i, double value);
void prob_cache_set_range(rowcolcache *c, int32_t i, double value);
void prob_cache_set_sense(rowcolcache *c, int32_t i, char value);
int prob_cache_set_ctype(localenv *env, rowcolcache *c, int32_t j, char type);
int prob_cache_chg_colnames(localenv *env, lpproblem *p, rowcolcache *c, int32_t lpcount, char **lpnames,
                            int32_t k, const int32_t *indices, char **texts);
int prob_cache_chg_rownames(localenv *env, lpproblem *p, rowcolcache *c, int32_t lpcount, char **lpnames,
                            int32_t k, const int32_t *indices, char **texts);
int prob_cache_add_colname(localenv *env, rowcolcache *c, const char *text);
int prob_cache_add_rowname(localenv *env, rowcolcache *c, const char *text);
void prob_cache_free_types(localenv *env, rowcolcache *c);

// ---------------------------------------------------------------------------------------------
// Whole copy, texts, additions.

int prob_copylp(localenv *env, lpproblem *p, int32_t ncols, int32_t nrows, int32_t objsen, const double *obj,
                const double *rhs, const char *sense, const int64_t *matbeg, const int32_t *matcnt,
                const int32_t *matind, const double *matval, const double *lb, const double *ub,
                const double *range, char **colname, char **rowname);
int prob_copyobjname(localenv *env, lpproblem *p, const char *name);
int prob_chgprobname(localenv *env, lpproblem *p, const char *name);
int64_t text_copy(char *dst, const char *src);

int prob_addcols(localenv *env, lpproblem *p, int32_t k, int64_t z, const double *obj, const int64_t *beg,
                 const int32_t *rowind, const double *val, const double *lb, const double *ub, char **names);
int prob_addrows(localenv *env, lpproblem *p, int32_t k, int32_t r, int64_t z, const double *rhs,
                 const char *sense, const int64_t *beg, const int32_t *colind, const double *val,
                 char **colnames, char **rownames);
int prob_preaddrows(localenv *env, lpproblem *p, int32_t r, int64_t z, const double *rhs, const char *sense,
                    const int64_t *beg, const int32_t *colind, const double *val, char **rownames);
