// What the model readers (MPS and LP) hand over and the loaders store: the rows, columns and
// matrix of a read model, and beside the linear data its special ordered sets, user cuts, lazy
// constraints, indicator and piecewise-linear constraints, all in plain arrays.
#pragma once

#include <cstdint>

#include "core/problem/modeldata.h"

struct localenv;
struct lpproblem;
struct namearray;
struct rowbuf;

// One piecewise-linear definition y = f(x), by column names.
struct pwlout {
  char name[256];
  char yname[256];
  char xname[256];
  int32_t index;  // place of the definition in the file
  double preslope;
  double postslope;
  double *x;
  double *y;
  int32_t count;
};

// Frees the breakpoints of `count` definitions and the array; clears the pointer.
void pwlout_free(localenv *env, pwlout **out, int32_t count);

// The special parts of a read model. Every array is owned by the record.
struct modelparts {
  int32_t nsos;
  int64_t nsosmembers;
  char *sostype;    // '1' or '2'
  int64_t *sosbeg;  // nsos + 1 entries
  int32_t *sosind;
  double *soswt;
  namearray *sosnames;

  rowbuf *usercuts;
  rowbuf *lazycons;
  rowbuf *indicators;  // first: indicator column, second: relation code (negative: active at 0)

  int32_t npwl;
  pwlout *pwl;
};

// A read model: the rows, columns and matrix (the model record of the problem layer), with the
// special parts. The model records of the MPS and LP readers extend it with what only their files
// carry.
struct readmodel : modeldata, modelparts {};

// Room the caller wants in the arrays of a read beyond what the file needs (in), and the
// capacities and name-store sizes handed out (out).
struct modelhints {
  int32_t rows;
  int32_t cols;
  int64_t nonzeros;
  int64_t qnonzeros;
  int64_t rownamebytes;
  int64_t colnamebytes;
};

// Hands the capacities and name-store sizes of a read model out through the hints; the quadratic
// count is left to the reader that has one.
void modelparts_hints_out(const modeldata *m, modelhints *h);

// Frees what the record holds and clears it (the other fields of an extending record stay).
void modelparts_free(localenv *env, modelparts *m);
void modelparts_free_data(localenv *env, readmodel *m);

// Copies the sets (when nsos > 0), then the user cuts and lazy constraints, then the indicator rows
// into the problem, then the piecewise-linear constraints. Each part is optional. The first failure
// ends the copy and is returned as the store answered it; a piecewise-linear constraint over a
// column the problem lacks prints its message on the error channel and answers 1210.
int modelparts_store(localenv *env, lpproblem *lp, const modelparts *m);
// Loads a read model into the problem: the problem takes its arrays over (no copy; the record's
// array pointers are cleared), with its objective constant, the objective name (null: none) and
// the column types of a model with integer columns or special parts (dropped otherwise); then the
// special parts are copied. The range values count only when some row is ranged.
int modelparts_load(localenv *env, lpproblem *lp, readmodel *m, const char *objname);
