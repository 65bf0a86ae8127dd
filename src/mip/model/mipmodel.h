// MIP model data: solution pool, pool filters, general and indicator constraints. Only what the
// queries and the invalidation reach exists so far.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

struct solnpool {
  int32_t stale;     // 0, or the highest staleness code set
  int32_t pinned;    // while set, codes are ignored
  int32_t complete;  // completion flag
};

struct namearray;
struct rwlockobj;

constexpr int SOLNFILTER_DIVERSITY = 1;
constexpr int SOLNFILTER_RANGE = 2;

// Diversity filter: the weighted distance sum w_k |x[indices[k]] - refvals[k]| must lie in
// [lower, upper]. One block holds the record and its arrays.
struct divfilter {
  int32_t type;  // SOLNFILTER_DIVERSITY
  int32_t count;
  int32_t *indices;  // binary columns
  double *weights;   // null: every weight 1
  double *refvals;
  double lower;
  double upper;
};

// Range filter: the linear expression sum values[k] x[indices[k]] (the objective when it has no
// entries) must lie in [lower, upper]. One block holds the record and its arrays.
struct rngfilter {
  int32_t type;  // SOLNFILTER_RANGE
  int32_t count;
  int32_t *indices;
  double *values;
  double lower;
  double upper;
};

// Solution-pool filters of an owner problem with the populate state words. The lock lives in
// the same block, after the record.
struct solnfilterset {
  rwlockobj *lock;
  int32_t ncols;       // columns of the owner when the type copy was made
  char *ctype;         // type copy ('S' and continuous set members as 'Z'), or null
  int32_t objsen;
  double inttol;
  int32_t phase;          // 0 none, 1 or 2 populate phase
  int32_t lastintensity;  // -1 none
  int32_t lastphase;      // -1 none
  int32_t phase2mark;
  int32_t count;
  int32_t slots;
  void **filters;      // each record begins with its int type
  namearray *names;    // kind 'f', exactly count names, or null
  int32_t ndeleted;    // filters deleted since the last completed optimization
};

// One indicator constraint (kind 6 of the general-constraint store): when the literal (the
// indicator column, or its complement) is on, the linear part holds.
struct indconstr {
  int32_t indvar;    // indicator column, -1 for none
  int32_t nterms;
  int32_t *ind;      // nonzero coefficients only
  double *val;
  double rhs;
  char sense;        // 'L', 'G' or 'E'
  int32_t reserved;  // -1
  uint8_t flags;     // bit 1 complemented; bits 2-5 the indicator type (1 ->, 2 <-, 3 <->)
};

// One piecewise-linear constraint y = f(x) (kind 9), as a normalized point list: X non-decreasing,
// two points at one x form a jump, S[i] the slope (or jump height) after point i; a first point at
// -1e20 and a last one at 1e20 stand for the rays.
struct pwlcon {
  int32_t y;  // result column, -1 for none
  int32_t x;  // argument column, -1 for none
  int32_t form;
  int32_t capacity;
  int32_t count;
  double *px;
  double *py;
  double *slope;
  double lowest;
  double highest;
};

constexpr int GC_KIND_PWL = 9;

struct gcrecord {
  void *payload;
};

constexpr int GC_KIND_INDICATOR = 6;
constexpr int GC_KIND_ENTRIES = 27;

// Records of one kind, positions 0..count-1; names, when present, hold exactly count names.
struct gckind {
  int32_t count;
  int32_t capacity;
  gcrecord **records;
  namearray *names;
};

// General-constraint store of the LP data: per kind an ordered list of records. So far only
// indicator constraints (kind 6) are added to it.
struct genconstore {
  int32_t count;  // records over all kinds
  int32_t nkinds;
  gckind *kinds;
};

// Indicator table of the LP data (the presolved form; only the count so far).
struct indicatorset {
  int32_t count;
};

// Extra linear rows of a problem outside its matrix: user cuts and lazy constraints.
struct rowset {
  int32_t count;
  double *rhs;
  char *sense;
  int64_t *begin;  // count + 1 entries
  int32_t *ind;
  double *val;
  namearray *names;  // kind 'u' or 'l', exactly count names, or null
};
struct usercutset : rowset {};
struct lazyconset : rowset {};

void solnpool_free(localenv *env, solnpool **pool);
void solnpool_invalidate(localenv *env, lpproblem *lp, int code);
int solnpool_is_complete(const lpproblem *lp);
void solnfilterset_free(localenv *env, solnfilterset **set);
void solnfilterset_free_ctypes(localenv *env, solnfilterset **set);

// Solution-pool filters. The set belongs to the owner problem and is made on demand while the
// pool capacity is above 0.
// Returns the owner's set or makes one (with the type copy when asked); capacity <= 0: 0 and no
// set; 1009 without problem or owner; 1001, 1809.
int solnfilterset_create(solnfilterset **out, localenv *env, lpproblem *lp, int withtypes);
void solnfilterset_drop_types(localenv *env, solnfilterset *set);
int32_t solnfilterset_num_filters(const solnfilterset *set);
solnfilterset *solnpool_filters_of_prob(lpproblem *lp, int *status);
// Cores of the filter entry points. The adds check environment and problem (1002, 1806, 1804,
// 1009, 1023), MIP (3003), 1003 negative count, 1004 missing arrays, with data checks on NaN
// limits and values (1225, 1233) and columns (1201); 3024 without a set at capacity 0; a
// diversity filter takes binary columns only (3414).
int solnpool_add_divfilter(localenv *env, lpproblem *lp, int32_t n, const int32_t *indices, const double *weights,
                           const double *refvals, double lower, double upper, const char *name);
int solnpool_add_rngfilter(localenv *env, lpproblem *lp, int32_t n, const int32_t *indices, const double *values,
                           double lower, double upper, const char *name);
// Deletes filters begin..end (1200 unless 0 <= begin <= end < count; 3024 without a set).
int solnpool_del_filters(localenv *env, lpproblem *lp, int32_t begin, int32_t end);
// Deletes the filters marked 1; the marks return -1 for a deleted filter, else its new index.
int solnpool_delset_filters(localenv *env, lpproblem *lp, int32_t *marks);
int solnpool_num_filters(localenv *env, lpproblem *lp, int *status);
int solnpool_filter_type(localenv *env, lpproblem *lp, int *type, int32_t i);
// Copy-outs with the surplus rule: surplus = space - count, 1207 when negative (the first space
// entries still copied); 1003 for a filter of the other kind. Diversity weights read 1.0 when
// the filter has none. Every output may be null.
int solnpool_get_divfilter(localenv *env, lpproblem *lp, double *lower, double *upper, int32_t *count,
                           int32_t *indices, double *weights, double *refvals, int32_t space, int32_t *surplus,
                           int32_t i);
int solnpool_get_rngfilter(localenv *env, lpproblem *lp, double *lower, double *upper, int32_t *count,
                           int32_t *indices, double *values, int32_t space, int32_t *surplus, int32_t i);
// Either kind: second = weights or values, third = reference values (diversity only).
int solnpool_get_filter(localenv *env, lpproblem *lp, int *type, double *lower, double *upper, int32_t *count,
                        int32_t *indices, double *second, double *third, int32_t space, int32_t *surplus, int32_t i);
// Name of filter i: surplus = space - (length + 1), 1207 when negative (space 0 asks for the
// length); an empty text when the set has no names.
int solnpool_filter_name(localenv *env, lpproblem *lp, char *buf, int64_t space, int64_t *surplus, int32_t i);
// 0 with the index, 1210 when no filter has that name.
int solnpool_filter_index(localenv *env, lpproblem *lp, const char *name, int32_t *index);
int solnpool_filters_have_names(const lpproblem *lp);
// The stored name, or "f<i+1>" written into buf (at least 24 bytes).
const char *solnpool_filter_name_or_default(const lpproblem *lp, int32_t i, char *buf);
// Replacing all filters in one step (file readers): the owner's set is taken off the problem,
// the new filters are added to a fresh set, and the settle either keeps the new ones (the old
// set's populate state carried over, its filters counted as deleted) or frees them and puts the
// old set back.
solnfilterset *solnfilterset_set_aside(lpproblem *lp);
void solnfilterset_settle(localenv *env, lpproblem *lp, solnfilterset **aside, int keepnew);
// Column deletions renumber the filters: entries of deleted columns leave them.
void solnfilterset_delcols_range(localenv *env, solnfilterset *set, int32_t begin, int32_t end);
void solnfilterset_delcols_set(localenv *env, solnfilterset *set, const int32_t *newnum, int32_t ncols);
// Upkeep after the problem's columns begin..end (or the columns marked -1 in deleted, the others
// renumbered by newindex) were deleted: the owner's filters follow, a stale pool gets code 1.
void solnpool_delcols_range(localenv *env, lpproblem *lp, int32_t begin, int32_t end);
void solnpool_delcols_marked(localenv *env, lpproblem *lp, const int32_t *deleted, const int32_t *newindex,
                             int32_t ncols);
int genconstr_count(localenv *env, lpproblem *lp);
int indicator_count(localenv *env, lpproblem *lp);

// General-constraint store.
void genconstr_store_free(localenv *env, genconstore **slot);
// Appends a payload as a record of the kind with its name (null or empty: none); the store takes
// the payload only on success.
int genconstr_add(localenv *env, lpproblem *lp, void *payload, int kind, const char *name);
void pwlcon_free(localenv *env, pwlcon **p);
int genconstr_count_by_kind(localenv *env, lpproblem *lp, const genconstore *store, int kind);
namearray *genconstr_kind_names(const genconstore *store, int kind);
// Deletes records begin..end of a kind (no checks; the store must exist); the store goes with its
// last record.
void genconstr_delete_records(localenv *env, lpproblem *lp, int kind, int32_t begin, int32_t end);
// The same after the refresh and the range check (1200).
int genconstr_delete_range(localenv *env, lpproblem *lp, int kind, int32_t begin, int32_t end);
// Deletes indicator constraints begin..end with their annotations; 1200 for a bad range or a
// problem without a general-constraint store.
int indicator_delete_range(localenv *env, lpproblem *lp, int32_t begin, int32_t end);
// The name pointers of one kind, or null when the kind has no names.
char **genconstr_names_of_kind(const genconstore *store, int kind);

// Indicator constraints. The add checks environment (1002), problem (1009), fixed type (1023),
// nzcnt (1003) and arrays (1004); column indices are always checked (1200 indicator, 1201 terms),
// values with data checks on. Zero coefficients are dropped.
int indicator_add(localenv *env, lpproblem *lp, int32_t indvar, int32_t complemented, int32_t nzcnt, int32_t sense,
                  double rhs, const int32_t *linind, const double *linval, int32_t type, const char *name);
// Copies out constraint which (checked by the caller); every output optional. 1207 with the
// surplus when space is short.
int indicator_get(localenv *env, lpproblem *lp, int32_t *indvar, int32_t *complemented, int32_t *nzcnt, double *rhs,
                  char *sense, int32_t *linind, double *linval, int32_t space, int32_t *surplus, int32_t *type,
                  int32_t which);
// The stored kind-6 payload at position which, or null.
const indconstr *indicator_payload(const lpproblem *lp, int32_t which);
int indicator_has_names(const lpproblem *lp);
// The stored name, or the default "i<index+1>" written into buf (at least 24 bytes).
const char *indicator_name(const lpproblem *lp, int32_t index, char *buf);
int indicator_index_by_name(localenv *env, lpproblem *lp, const char *name, int32_t *index);

// Piecewise-linear constraints. The add answers 1213 without breakpoints or for breakpoints that
// decrease, three at one x, two at 1e20 or one at -1e20 after the first; 1200 for a column outside
// the problem. A slope of exactly 1e20 before (after) the breakpoints means no ray on that side.
int genconstr_add_pwl(localenv *env, lpproblem *lp, int32_t vary, int32_t varx, double preslope, double postslope,
                      int32_t nbreaks, const double *breakx, const double *breaky, const char *name);
int genconstr_num_pwl(localenv *env, lpproblem *lp);
int genconstr_pwl_has_names(const lpproblem *lp);
// Constraint which without copying: the columns (-1 when absent), the end slopes (1e20 without a
// ray), the breakpoints between the rays and pointers into the stored lists. 1200 for a bad index.
int genconstr_pwl_view(localenv *env, lpproblem *lp, int32_t which, int32_t *vary, int32_t *varx, double *preslope,
                       double *postslope, int32_t *nbreaks, const double **x, const double **y);
// The same, copied into breakx/breaky; 1207 with the surplus when breakspace is short.
int genconstr_get_pwl(localenv *env, lpproblem *lp, int32_t which, int32_t *vary, int32_t *varx, double *preslope,
                      double *postslope, int32_t *nbreaks, double *breakx, double *breaky, int32_t breakspace,
                      int32_t *surplus);

// User cuts and lazy constraints. The adds store nothing when rcnt is 0 or nzcnt equals
// rmatbeg[0]; 1004 missing arrays, 1003 negative counts, 1200/1201 begins or columns out of range
// (always checked), with data checks on also senses, values and 'R' rows (1215); a failure
// leaves the set as it was.
int mipdata_usercuts_add(localenv *env, lpproblem *lp, int32_t rcnt, int64_t nzcnt, const double *rhs,
                         const char *sense, const int64_t *rmatbeg, const int32_t *rmatind, const double *rmatval,
                         char **rowname);
int mipdata_lazy_add(localenv *env, lpproblem *lp, int32_t rcnt, int64_t nzcnt, const double *rhs, const char *sense,
                     const int64_t *rmatbeg, const int32_t *rmatind, const double *rmatval, char **rowname);
// Lends the set's own arrays; count 0 and nothing else written without a set.
int mipdata_usercuts_get(localenv *env, lpproblem *lp, int32_t *count, int64_t *nz, double **rhs, char **sense,
                         int64_t **begin, int32_t **ind, double **val);
int mipdata_lazy_get(localenv *env, lpproblem *lp, int32_t *count, int64_t *nz, double **rhs, char **sense,
                     int64_t **begin, int32_t **ind, double **val);
int mipdata_num_usercuts(const lpproblem *lp);
int mipdata_num_lazy(const lpproblem *lp);
int mipdata_usercuts_has_names(const lpproblem *lp);
// Name of one row with its terminator: 1200 for an index outside the set, 1219 without names,
// 1207 with a negative surplus when the space is short (space 0 asks for the length).
int mipdata_usercut_name(localenv *env, lpproblem *lp, char *buf, int64_t space, int64_t *surplus, int32_t index);
int mipdata_lazy_name(localenv *env, lpproblem *lp, char *buf, int64_t space, int64_t *surplus, int32_t index);
int mipdata_lazy_has_names(const lpproblem *lp);
void mipdata_usercuts_free(localenv *env, lpproblem *lp);
void mipdata_lazy_free(localenv *env, lpproblem *lp);
void mipdata_lazy_free_keep(localenv *env, lpproblem *lp);
void rowset_free(localenv *env, rowset *set);

// Column hooks that the column deletes of the problem call before the column count changes: the
// column numbers of the stored payloads follow the deletion (newnum: -1 deleted, else the new
// number of each current column).
void genconstr_on_delcols(localenv *env, lpproblem *lp, int32_t first, int32_t last);
int genconstr_on_delsetcols(localenv *env, lpproblem *lp, const int32_t *newnum);
// Frees the name arrays of every kind of the store; nothing without a store.
void genconstr_free_names(localenv *env, lpproblem *lp);

// Pool members. The pool stores no solutions yet, so it counts none and a member index answers
// 1200 (3024 without a pool); index -1 stands for the current solution or incumbent.
int solnpool_prob_num_solns(localenv *env, lpproblem *lp);
int solnpool_get_x(localenv *env, lpproblem *lp, int index, double *x, int begin, int end);
int solnpool_get_objval(localenv *env, lpproblem *lp, int index, double *objval);
// "incumbent" for -1 when the problem has one, else the default "p<index+1>" written into buf
// (at least 16 bytes).
const char *solnpool_soln_name(const lpproblem *lp, int index, char *buf);

// Slacks rhs - a.x of indicator constraints begin..end (their linear parts) at the given caller-unit
// column values, or at the current solution when x is null. 0, 1200 for a bad range, 1001, or
// the solution getter's status.
int indicator_slacks(localenv *env, lpproblem *lp, const double *x, double *slack, int32_t begin, int32_t end);
