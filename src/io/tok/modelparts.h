// What the model readers (MPS and LP) hand over and the loaders store: the rows, columns and
// matrix of a read model, and beside the linear data its special ordered sets, user cuts, lazy
// constraints, indicator and piecewise-linear constraints, all in plain arrays.
#pragma once

#include <cstdint>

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

// A read model: the rows, columns and matrix, with the special parts. The model records of the
// MPS and LP readers extend it with what only their files carry.
struct modeldata : modelparts {
  int32_t objsen;  // 1 minimize, -1 maximize
  double objconst;

  int32_t nrows;
  int32_t rowcap;
  char *sense;
  double *rhs;
  char **rowname;
  char *rownamestore;
  int64_t rownamesize;

  int32_t ncols;
  int32_t colcap;
  double *obj;
  double *lb;
  double *ub;
  char *ctype;      // C B I S N; null when the reader kept no types
  int64_t *matbeg;  // colcap + 1 entries
  int32_t *matcnt;
  int32_t *matind;
  double *matval;
  int64_t nzcap;
  char **colname;
  char *colnamestore;
  int64_t colnamesize;
};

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
void modelparts_free_data(localenv *env, modeldata *m);

// Copies the sets (when nsos > 0), then the user cuts and lazy constraints, then the indicator rows
// into the problem, then the piecewise-linear constraints. Each part is optional. The first failure
// ends the copy and is returned as the store answered it; a piecewise-linear constraint over a
// column the problem lacks prints its message on the error channel and answers 1210.
int modelparts_store(localenv *env, lpproblem *lp, const modelparts *m);
// Copies a read model into the problem: its data (with the range values given, or none), objective
// constant and name (null: none), the column types of a model with integer columns or special
// parts, and the special parts.
int modelparts_load(localenv *env, lpproblem *lp, const modeldata *m, const double *range, const char *objname);
