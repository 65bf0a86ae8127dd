// MPS model files: the reader (plain arrays handed to the read front end) and the writers.
#pragma once

#include <cstdint>

struct localenv;
struct encstream;
struct namearray;
struct rowbuf;

// One piecewise-linear expression of the PWLNAM/PWLCON sections.
struct mpspwl {
  char name[256];
  char xname[256];  // argument variable
  char yname[256];  // defined variable
  int32_t position;
  double preslope;
  double postslope;
  double *x;
  double *y;
  int32_t count;
};

// Everything a read hands over; every array is owned by the caller afterwards.
struct mpsmodel {
  char *probname;
  char *objname;
  char *rhsname;
  char *rngname;
  char *bndname;
  int32_t objsen;  // 1 minimize, -1 maximize
  double objconst;

  int32_t nrows;
  int32_t rowcap;
  char *sense;
  double *rhs;
  double *range;
  char **rowname;
  char *rownamestore;
  int64_t rownamesize;

  int32_t ncols;
  int32_t colcap;
  double *obj;
  double *lb;
  double *ub;
  char *ctype;  // C B I S N
  int64_t *matbeg;  // ncols + 1 entries
  int32_t *matcnt;
  int32_t *matind;
  double *matval;
  int64_t nzcap;
  char **colname;
  char *colnamestore;
  int64_t colnamesize;

  int32_t nsos;
  int64_t nsosmembers;
  char *sostype;     // '1' or '2'
  int64_t *sosbeg;   // nsos + 1 entries
  int32_t *sosind;
  double *soswt;
  namearray *sosnames;

  rowbuf *usercuts;
  rowbuf *lazycons;
  rowbuf *indicators;  // first: indicator column, second: type code

  int32_t npwl;
  mpspwl *pwl;
};

// Spare room the caller wants in the returned arrays (in), and the final capacities (out).
struct mpshints {
  int32_t rows;
  int32_t cols;
  int64_t nonzeros;
  int64_t qnonzeros;
  int64_t rownamebytes;  // extra bytes left free in the row-name storage
  int64_t colnamebytes;
};

// Reads one MPS file from the stream. The status is 0, or a failure with every array freed
// (negative when the reader already printed it).
int mps_read(localenv *env, const char *filename, encstream *stream, mpsmodel *out, mpshints *hints);
// Frees whatever the model still holds and clears it.
void mps_model_free(localenv *env, mpsmodel *m);

struct lpproblem;
// Copies a read model into the problem: its data, objective constant, objective name, the column
// types of a model with integer columns or special sections, special ordered sets, user cuts, lazy,
// indicator and piecewise-linear constraints. A piecewise-linear constraint over a column the
// model lacks prints its message and answers 1210.
int mps_load_model(localenv *env, lpproblem *lp, mpsmodel *m);
// Reads an MPS stream into the problem.
int mps_read_problem(localenv *env, lpproblem *lp, const char *filename, encstream *stream);
