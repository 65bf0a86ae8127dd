// The model record: a linear model in plain arrays with their capacities. The model readers fill
// one and hand it to the problem, which takes the arrays over (prob_construct, prob_takelp); the
// capacity growth takes one that names the LP data's current arrays and the wanted capacities
// (prob_grow).
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;

// Every array is one block of the environment's allocator sized by its capacity (matbeg holds
// colcap + 1 entries); a null array is absent. Name pointers point into their store.
struct modeldata {
  int32_t objsen;  // 1 minimize, -1 maximize
  double objconst;

  int32_t nrows;
  int32_t rowcap;
  char *sense;
  double *rhs;
  double *range;  // null when no row is ranged
  char **rowname;
  char *rownamestore;
  int64_t rownamesize;

  int32_t ncols;
  int32_t colcap;
  double *obj;
  double *lb;
  double *ub;
  char *ctype;      // C B I S N; null when the model has no types
  int64_t *matbeg;  // column begins
  int32_t *matcnt;
  int32_t *matind;
  double *matval;
  int64_t nzcap;
  char **colname;
  char *colnamestore;
  int64_t colnamesize;
};

// Frees every array of the record and clears it.
void modeldata_free(localenv *env, modeldata *m);

// A view of the problem's LP data: its arrays (still owned by the problem), counts, capacities and
// name-store sizes, as prob_grow wants them.
void prob_model_view(const lpproblem *p, modeldata *m);

// Builds a problem that takes over every array of the record and the name (the pointers are
// cleared once the two records exist, also on failure). Statuses: 1004, 9021, 1001, 9023.
lpproblem *prob_construct(localenv *env, int *status, char **name, modeldata *m);

// Grows the LP data to the record's capacities and name-store sizes. The record's arrays must be
// the LP data's current ones (9020 otherwise; 1004 for one the growth needs that is missing);
// afterwards both point to the grown arrays. `qarg` goes to the quadratic objective's growth.
int prob_grow(localenv *env, lpproblem *p, modeldata *m, int32_t qarg);

// prob_copylp for a record whose arrays the problem takes over instead of copying: the same
// checks, messages and outcome, with the record's capacities (grown when the range columns need
// room), its objective constant and its column types. When a check fails nothing is taken; once
// the problem changes, every array belongs to it and the record is cleared, also on failure.
int prob_takelp(localenv *env, lpproblem *p, modeldata *m);

// Puts the model of `from`, a problem built apart (a file read into a new problem, so that a
// failure halfway leaves p as it was), in the place of p's: LP data with the problem name,
// special parts, MIP data, quadratic parts, start record and type. p keeps its handle; what was
// derived from its old model is dropped. `from` receives the old model and is only fit to be freed.
void prob_adopt_model(localenv *env, lpproblem *p, lpproblem *from);
