// MIP support data of a problem: the record heads that the queries and the invalidation reach,
// and the routines over them. The search itself joins this module later.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct tickcounter;

struct mipincumbent {
  int32_t present;  // an incumbent exists
  int32_t hasx;     // its values are stored
  double objval;    // stored objective (internal sense)
  double *x;        // column values (scaled space when the problem is scaled)
};

struct mipsearch {
  int32_t status;   // MIP result status, 0 while none
  mipincumbent incumbent;
};

struct mipshared {
  int32_t holders;
};

struct namearray;

// Special ordered sets of the LP data. Set i owns member positions begin[i] .. begin[i+1]-1, its
// members sorted by ascending weight; names is null while no set has a name.
struct sosset {
  int32_t nsets;
  char *types;       // '1' or '2' per set
  int64_t *begin;    // nsets + 1 entries, begin[0] = 0
  int32_t *members;  // column indices
  double *weights;
  namearray *names;  // kind letter 's'
};

// Branching priority order of a MIP: columns in the order given, with optional priorities
// (0 or more) and directions (-1 down, 0 none, 1 up).
struct priorder {
  int32_t count;
  int32_t *columns;
  int32_t *priorities;  // null when none were given
  int32_t *directions;  // null when none were given
};

struct mipdatarec {
  mipsearch *search;   // null when no search data exist
  mipshared *shared;   // shared record, with its holder count
  int32_t ownshared;   // the shared record is an own copy
  priorder *order;     // priority order; survives the search-data drop
  void *starts;        // MIP-start set
};

// MIP search data: an incumbent, a search result, incumbent values.
int node_prob_has_mipincumbent(const lpproblem *lp);
int node_prob_has_mipresult(const lpproblem *lp);
int mip_incumbent_has_x(const mipincumbent *inc);
// The problem's incumbent has values stored; the status of its search data (0 without them).
int mipsup_incumbent_has_x(const lpproblem *lp);
int mipsup_search_status(const lpproblem *lp);
// Whether the problem's MIP data hold search data.
int mipsup_has_searchrec(const lpproblem *lp);
void mipsup_free_searchrec(localenv *env, lpproblem *lp);
void mipsup_release_shared(localenv *env, mipdatarec *m);
// Flags: bit 1 keeps the priority order, bit 2 the MIP starts; 0 frees the record too.
void mipsup_free_mipdata_parts(localenv *env, lpproblem *lp, int flags);
int mipsup_extract_incumbent(localenv *env, lpproblem *lp, double *objval, double *x, double *slack, int rbegin,
                             int rend, int cbegin, int cend);
// rhs - a_i.x per row (a_i.x - rhs for ranged rows) for the given caller-unit x, into a new vector.
int mipsup_row_slacks(localenv *env, lpproblem *lp, const double *x, double **out);
// Creates the problem's MIP data record when it has none: 0 or 1001.
int mipsup_mipdata_ensure(localenv *env, lpproblem *lp);

// Special ordered sets.
// Drops every set with its names and stores the given ones (begin holds count entries; the members
// of the sets are positions begin[0] .. nz-1 of the caller's arrays). 1003 negative counts, 1004
// missing arrays, 1200/1201 begins or members out of range (always checked), 3010 two weights of
// one set closer than 1e-10, 1001; with data checks on also NaN/infinite weights, repeated members
// and type letters other than '1' and '2' (3009). A failure leaves the problem without sets.
int mipsup_copysos(localenv *env, lpproblem *lp, int32_t count, int64_t nz, const char *types, const int64_t *begin,
                   const int32_t *members, const double *weights, char **names);
// Appends sets with the checks of the copy; a failure adds none of them. Sets without names get
// default ones when names arrive.
int mipsup_addsos(localenv *env, lpproblem *lp, int32_t count, int64_t nz, const char *types, const int64_t *begin,
                  const int32_t *members, const double *weights, char **names);
// Deletes sets begin..end (checked by the caller); deleting all of them frees the record.
void mipsup_delsos(localenv *env, lpproblem *lp, int32_t begin, int32_t end);
// Deletes the sets whose flag is not 0; the flags return each kept set's new index, -1 for a
// deleted one.
int mipsup_delsetsos(localenv *env, lpproblem *lp, int32_t *flags);
// Copies the names of sets begin..end: 1200 after the range report (routine "ZRVgetsosname"),
// 1219 without names, 1207 with a negative surplus when the space is short; 3003 for a problem
// that is not a MIP.
int mipsup_getsosname(localenv *env, lpproblem *lp, char **ptrs, char *buf, int64_t space, int64_t *surplus,
                      int32_t begin, int32_t end);
// Renames the listed sets (indices checked on every call, also for repeats with data checks on);
// sets without names get default ones first.
int mipsup_chgsosname(localenv *env, lpproblem *lp, int32_t count, const int32_t *indices, char **names);
// Stores sets into a problem that has none, without argument checks.
int mipsup_sos_store(localenv *env, lpproblem *lp, int32_t count, int64_t nz, const char *types,
                     const int64_t *begin, const int32_t *members, const double *weights, char **names);
void mipsup_sos_free(localenv *env, sosset **slot);
int mipsup_sos_count(localenv *env, lpproblem *lp);
// The count after the environment and problem checks (the informational-callback state 1804
// tolerated) and the refresh; 0 when either fails.
int mipsup_sos_count_checked(localenv *env, lpproblem *lp);
// In a copy of the column types, every set member whose letter is 'C' becomes 'c' (so that it
// counts as discrete); nothing without sets.
void mipsup_sos_mark_members(char *types, const sosset *sos, tickcounter *ticks);
int mipsup_sos_has_names(const lpproblem *lp);
// Frees the names of the sets (1002, 1009, 1023, or the refresh's failure).
int mipsup_free_sos_names(localenv *env, lpproblem *lp);
// The stored name of set i, or the default "s<i+1>" written into buf (at least 24 bytes).
const char *mipsup_sos_name(const lpproblem *lp, int32_t i, char *buf);
int64_t mipsup_sos_name_maxlen(const lpproblem *lp, int32_t begin, int32_t end);
// 0 with the index, 1210 when no set has that name or there are no sets.
int mipsup_getsosindex(localenv *env, lpproblem *lp, const char *name, int32_t *index);
// Copies sets begin..end (range checked by the caller): 1207 with a negative surplus when the
// member space is short.
int mipsup_getsos(localenv *env, lpproblem *lp, int64_t *nzout, char *types, int64_t *beginout, int32_t *members,
                  double *weights, int64_t space, int64_t *surplus, int32_t begin, int32_t end);

// Priority orders.
// Replaces the stored order (count 0 removes it). 1003 negative count, 1004 null columns; with
// data checks on 1201/1222 (columns), 3006 negative priority, 3007 direction outside -1..1, each
// printed and returned negated. Every refusal and 1001 keep the stored order as it was.
int mipsup_copyorder(localenv *env, lpproblem *lp, int32_t count, const int32_t *columns, const int32_t *priorities,
                     const int32_t *directions);
// Copies the stored order, or with a positive order-type parameter and none stored a generated
// one. 3003 not a MIP, 1004 null surplus (or null count/columns when something is copied), 3016
// no order with order type 0, 1207 with surplus = space - count when the space is short.
int mipsup_getorder(localenv *env, lpproblem *lp, int32_t *count, int32_t *columns, int32_t *priorities,
                    int32_t *directions, int32_t space, int32_t *surplus);
// Generates an order by rule 1 (decreasing cost), 2 (increasing bound range) or 3 (increasing
// cost per coefficient count) into new arrays that the caller frees with mem_env_free; only
// columns with a non-zero priority or direction are listed. 1003 for another rule, 1001.
int mipsup_generate_order(localenv *env, lpproblem *lp, int rule, int32_t *count, int32_t **columns,
                          int32_t **priorities, int32_t **directions);
int mipsup_order_create_empty(localenv *env, priorder **slot);
void mipsup_order_free(localenv *env, priorder **slot);
// The stored order, or null.
const priorder *mipsup_order_of(const lpproblem *lp);
// Column deletions: entries of deleted columns leave the order with their priority and
// direction, the others are renumbered (newnum: -1 deleted, else the new index).
void mipsup_order_delcols_range(priorder *order, int32_t begin, int32_t end);
void mipsup_order_delcols_set(priorder *order, const int32_t *newnum, int32_t ncols);
