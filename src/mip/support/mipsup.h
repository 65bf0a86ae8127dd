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

struct mipdatarec {
  mipsearch *search;   // null when no search data exist
  mipshared *shared;   // shared record, with its holder count
  int32_t ownshared;   // the shared record is an own copy
  void *order;         // priority order
  void *starts;        // MIP-start set
};

void mipsup_free_searchrec(localenv *env, lpproblem *lp);
void mipsup_release_shared(localenv *env, mipdatarec *m);
// Flags: bit 1 keeps the priority order, bit 2 the MIP starts; 0 frees the record too.
void mipsup_free_mipdata_parts(localenv *env, lpproblem *lp, int flags);
int mipsup_extract_incumbent(localenv *env, lpproblem *lp, double *objval, double *x, double *slack, int rbegin,
                             int rend, int cbegin, int cend);
// rhs - a_i.x per row (a_i.x - rhs for ranged rows) for the given caller-unit x, into a new vector.
int mipsup_row_slacks(localenv *env, lpproblem *lp, const double *x, double **out);
int mipsup_create_ctype(localenv *env, lpproblem *lp);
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
