// Sections of a SAV file inside the container: the writers take their data from the problem
// through its owners' functions; the readers decode into a plain record (savmodel) that is
// checked whole before anything of it reaches the problem.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct namearray;
struct savctx;

constexpr int32_t SAVTAG_FILE = 1;
constexpr int32_t SAVTAG_OBJNAME = 3;
constexpr int32_t SAVTAG_LPDATA = 4;
constexpr int32_t SAVTAG_MIPDATA = 5;
constexpr int32_t SAVTAG_QPDATA = 6;
constexpr int32_t SAVTAG_INDICATORS = 7;
constexpr int32_t SAVTAG_SOS = 12;
constexpr int32_t SAVTAG_USERCUTS = 13;
constexpr int32_t SAVTAG_LAZY = 14;
constexpr int32_t SAVTAG_CTYPES = 15;
constexpr int32_t SAVTAG_RANGES = 16;
constexpr int32_t SAVTAG_NAMEARRAY = 20;
constexpr int32_t SAVTAG_ROWNAMES = 22;
constexpr int32_t SAVTAG_COLNAMES = 23;
constexpr int32_t SAVTAG_BASIS = 25;
constexpr int32_t SAVTAG_MIPSTART = 26;
constexpr int32_t SAVTAG_MIPSTARTS = 27;
constexpr int32_t SAVTAG_PWL = 29;
constexpr int32_t SAVTAG_GENCONS = 30;

// Rows outside the matrix (user cuts, lazy constraints).
struct savrows {
  int32_t count;  // -1: section absent
  int64_t nz;
  int64_t *begin;  // count entries
  int32_t *ind;
  double *val;
  char *sense;
  double *rhs;
  namearray *names;
};

struct savpwl {
  int32_t y, x;
  double preslope, postslope;
  int32_t count;
  double *bx, *by;
};

struct savmodel {
  char *objname;
  // LP data
  int32_t ncols, nrows, objsen, ncolstore, nrows2;
  int64_t nnz;
  double *obj, *rhs, *lb, *ub, *matval, *range;
  int32_t *matind, *matcnt;
  int64_t *matbeg;
  char *sense, *ctype;
  int32_t ncolnames, nrownames;  // -1 absent
  char **colname, **rowname;
  char *colstore, *rowstore;
  int64_t colbytes, rowbytes;
  double objoffset;
  // MIP data
  int32_t nsos;  // -1 absent
  int64_t nsosmembers;
  char *sostype;
  int64_t *sosbeg;
  int32_t *sosind;
  double *soswt;
  namearray *sosnames;
  savrows cuts, lazy;
  int32_t nstarts;  // -1 absent
  int64_t startnz;
  int64_t *startbeg;  // nstarts + 1 entries
  int32_t *startind;
  double *startval;
  int32_t *effort;
  namearray *startnames;
  // indicator constraints
  int32_t nind;  // -1 absent
  int64_t indnz;
  int32_t *indcol, *indtype, *indbeg, *indend, *indind;
  double *indrhs, *indval;
  char *indsense;
  namearray *indnames;
  // basis
  int32_t *cstat, *rstat;
  // piecewise-linear constraints
  int32_t npwl;  // -1 absent
  savpwl *pwl;
  namearray *pwlnames;
};

void savmodel_init(savmodel *m);
void savmodel_free(localenv *env, savmodel *m);

// Writers, in file order.
int sav_write_objname(savctx *ctx, lpproblem *lp);
int sav_write_lpdata(savctx *ctx, lpproblem *lp);
int sav_write_mipdata(localenv *env, savctx *ctx, lpproblem *lp);
int sav_write_qpdata(savctx *ctx, lpproblem *lp);
int sav_write_indconstrs(savctx *ctx, lpproblem *lp);
int sav_write_basis(savctx *ctx, lpproblem *lp);
int sav_write_genconstrs(savctx *ctx, lpproblem *lp);

// Readers into the record, in file order; savmodel_check then holds what they read against the
// counts read before it.
int sav_read_objname(savctx *ctx, savmodel *m);
int sav_read_lpdata(savctx *ctx, savmodel *m);
int sav_read_mipdata(savctx *ctx, savmodel *m);
int sav_read_qpdata(savctx *ctx, savmodel *m);
int sav_read_indicators(savctx *ctx, savmodel *m);
int sav_read_basis(savctx *ctx, savmodel *m);
int sav_read_genconstrs(savctx *ctx, savmodel *m);

// Every index and offset that a loader would follow lies inside the arrays read: 0 or 1564.
int savmodel_check(const savmodel *m);
// Loads a checked record into the problem; prints the basis lines on the warning channel.
int savmodel_load(localenv *env, lpproblem *lp, savmodel *m);
