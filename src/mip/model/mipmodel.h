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

struct solnfilterset {
  int32_t nfilters;
  char *ctypes;  // copy of the column types
};

struct namearray;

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
int genconstr_count(localenv *env, lpproblem *lp);
int indicator_count(localenv *env, lpproblem *lp);

// General-constraint store.
void genconstr_store_free(localenv *env, genconstore **slot);
int genconstr_count_by_kind(localenv *env, lpproblem *lp, const genconstore *store, int kind);
namearray *genconstr_kind_names(const genconstore *store, int kind);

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
int mipdata_lazy_has_names(const lpproblem *lp);
void mipdata_usercuts_free(localenv *env, lpproblem *lp);
void mipdata_lazy_free(localenv *env, lpproblem *lp);
void mipdata_lazy_free_keep(localenv *env, lpproblem *lp);
void rowset_free(localenv *env, rowset *set);

// Pool members. The pool stores no solutions yet, so it counts none and a member index answers
// 1200 (3024 without a pool); index -1 stands for the current solution or incumbent.
int solnpool_prob_num_solns(localenv *env, lpproblem *lp);
int solnpool_get_x(localenv *env, lpproblem *lp, int index, double *x, int begin, int end);
int solnpool_get_objval(localenv *env, lpproblem *lp, int index, double *objval);
// "incumbent" for -1 when the problem has one, else the default "p<index+1>" written into buf
// (at least 16 bytes).
const char *solnpool_soln_name(const lpproblem *lp, int index, char *buf);
