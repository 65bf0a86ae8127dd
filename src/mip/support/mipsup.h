// MIP support data of a problem: the record heads that the queries and the invalidation reach,
// and the routines over them. The search itself joins this module later.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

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

// Special ordered sets of the LP data (only the count is read so far).
struct sosset {
  int32_t nsets;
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
int mipsup_sos_count(localenv *env, lpproblem *lp);
int mipsup_create_ctype(localenv *env, lpproblem *lp);
