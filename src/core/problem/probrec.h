// The records of the problem object: `lpproblem`, its LP data `lpdata`, the row and column cache
// and the advanced-start record, with the problem types and change kinds. The solver records a
// problem holds are reached through the parts table (core/problem/parts.h).
// Modules of the model layer read a problem's fields after prob_refresh has brought it up to date;
// nobody reads the fields of the solver records but their owners.
#pragma once

#include <cstdint>

struct localenv;
struct tickcounter;
struct namearray;
struct rowcolcache;

// Records of other modules that a problem may hold; each is freed by its owner's free routine.
struct annotable;
struct solnfilterset;
struct solnpool;
struct factorobj;
struct solnrec;
struct simplexwork;
struct primalstate;
struct qpworkstate;
struct dualstate;
struct rowcopy;
struct presolverec;
struct attachnode;
struct mipdatarec;
struct lockarrayrec;
struct coltypelink;
struct barrierrec;
struct qmatrix;
struct objscalerec;
struct siftstate;
struct qconstrlist;
struct kktrec;
struct bendersrec;
struct usercutset;
struct lazyconset;
struct sosset;
struct genconstore;
struct indicatorset;

// Problem types.
constexpr int PROBTYPE_LP = 0;
constexpr int PROBTYPE_MILP = 1;
constexpr int PROBTYPE_FIXEDMILP = 3;
constexpr int PROBTYPE_NODELP = 4;
constexpr int PROBTYPE_QP = 5;
constexpr int PROBTYPE_MIQP = 7;
constexpr int PROBTYPE_FIXEDMIQP = 8;
constexpr int PROBTYPE_NODEQP = 9;
constexpr int PROBTYPE_QCP = 10;
constexpr int PROBTYPE_MIQCP = 11;
constexpr int PROBTYPE_NODEQCP = 12;
constexpr int PROBTYPE_FIXEDMIQCP = 13;

// Change kinds this module hands to lpq_invalidate_on_change.
constexpr int PROBCHG_NZ_CAPACITY = 1;
constexpr int PROBCHG_COL_CAPACITY = 2;
constexpr int PROBCHG_BOUNDS = 4;
constexpr int PROBCHG_COEF_NONBASIC = 6;  // also column-wise nonzeros of a flush
constexpr int PROBCHG_RHS = 8;
constexpr int PROBCHG_CTYPES = 9;
constexpr int PROBCHG_OBJSENSE = 12;
constexpr int PROBCHG_OBJOFFSET = 13;
constexpr int PROBCHG_OBJ = 16;
constexpr int PROBCHG_WHOLE_COPY = 17;
constexpr int PROBCHG_ROWS_APPENDED = 18;
constexpr int PROBCHG_ROW_RANGE_DELETED = 20;
constexpr int PROBCHG_ROWS_DELETED_MARKED = 23;
constexpr int PROBCHG_NAMES = 24;
constexpr int PROBCHG_COLS_APPENDED = 29;
constexpr int PROBCHG_COLS_FLUSHED = 30;
constexpr int PROBCHG_COL_RANGE_DELETED = 32;
constexpr int PROBCHG_COLS_DELETED_MARKED = 33;
constexpr int PROBCHG_SENSES = 34;
constexpr int PROBCHG_COEFS = 35;
constexpr int PROBCHG_SCALING = 52;
constexpr int PROBCHG_RANGES = 59;
constexpr int PROBCHG_START_DISCARDED = 66;

// Solution-pool staleness codes handed to solnpool_invalidate.
constexpr int POOLSTALE_MODEL = 1;
constexpr int POOLSTALE_OBJECTIVE = 2;
constexpr int POOLSTALE_NEWCOLS = 3;

// Bounds in the LP data: ±1e20 stands for infinity.
constexpr double PROB_INFBOUND = 1e20;

// Object-list kind of a problem.
constexpr int OBJKIND_PROBLEM = 1;

// Result of the infeasibility analysis: four owned arrays; the problem frees them with the record.
struct infeasrec {
  void *arrays[4];
};

// Columns that presolve must keep.
struct protectedlist {
  int32_t count;
  int32_t *cols;
};

// ---------------------------------------------------------------------------------------------
// The advanced-start record.

struct startrec {
  int32_t *cstat;        // column capacity
  int32_t *rstat;        // row capacity
  double *x;             // column primal values
  double *slack;         // row primal values
  double *dj;            // column dual values
  double *pi;            // row dual values
  int32_t normsflag;
  double *pnorms[3];     // pricing norms saved from the solution record
  double *cnorms;        // column capacity
  double *rnorms;        // row capacity
  int32_t word_a;
  double *rowdbl;        // row capacity
  int32_t *rowint;       // row capacity
  int64_t word_b;
};

// ---------------------------------------------------------------------------------------------
// The row and column cache: additions held until the next refresh.

struct rowcolcache {
  int32_t basecols;
  int32_t baserows;
  int64_t basenzcap;
  int32_t empty;
  int32_t ncols, colcap;
  double *obj, *lb, *ub;
  char *ctype;
  namearray *colnames;
  int32_t nrows, rowcap;
  double *rhs;
  char *sense;
  double *range;
  namearray *rownames;
  int32_t nzmode;        // 0 none, 1 row-wise, 2 column-wise, 3 triplets
  int32_t firstvec;
  int32_t vecsappended;
  int64_t nnz, nzcap;
  int32_t *trow, *tcol;
  int32_t nvec, veccap;
  int64_t *vecbeg;
  int32_t *vecind;
  double *val;
  int64_t nq, qcap;
  int32_t *qi, *qj;
  double *qv;
};

constexpr int CACHE_NZ_NONE = 0;
constexpr int CACHE_NZ_ROWWISE = 1;
constexpr int CACHE_NZ_COLWISE = 2;
constexpr int CACHE_NZ_TRIPLETS = 3;

// ---------------------------------------------------------------------------------------------
// The LP data and the problem record.

struct lpdata {
  char *name;
  int32_t rows;
  int32_t cols;
  int32_t rowcap;
  int32_t colcap;
  int64_t nzcap;
  int64_t rownamesize;
  int64_t colnamesize;
  int32_t objsen;
  double *obj;
  double *rhs;
  char *sense;
  char *objname;
  char **rowname;
  char **colname;
  char *rownamestore;
  char *colnamestore;
  int64_t *matbeg;
  int32_t *matcnt;
  int32_t *matind;
  double *matval;
  double *lb;
  double *ub;
  double *range;
  char *ctype;
  usercutset *usercuts;
  lazyconset *lazycons;
  sosset *sos;
  genconstore *gencons;
  indicatorset *indicators;
  int32_t *rowmap;
  int32_t *colmap;
  int32_t colswithranges;
  int32_t basecols;
  int32_t curcols;
  int32_t pendingranges;
  int32_t slackvalid;
  int32_t nnoncont;
  int32_t unitclass;
  int32_t nextcolname;
  int32_t nextrowname;
  int64_t *matend;
  double *altlb;
  double *altub;
  int32_t *slackrow;
  double *slackcoef;
  int32_t scalestate;    // -1 none, -2 well scaled, 0/1 method of the stored factors
  double *rowscale_inuse;
  double *colscale_inuse;
  double *rowscale;
  double *colscale;
  double rfilemul;
  double cfilemul;
  double objoffset;
  int64_t eta_entries_hint;
  int64_t u_room_hint;
  int32_t toladapt;
  double seen1050;
  double seen1049;
  double primaltol;
  double dualtol;
  rowcolcache *cache;
};

struct lpproblem {
  lpproblem *self;
  localenv *rootenv;
  lpproblem *owner;
  lpproblem *second;
  int32_t solstat;
  int32_t probtype;
  annotable *dblannos;
  annotable *longannos;
  lpdata *lp;
  startrec *start;
  protectedlist *protect;
  solnrec *soln;
  solnfilterset *filters;
  solnpool *pool;
  factorobj *factor;
  simplexwork *splx;
  primalstate *primal;
  qpworkstate *qpwork;
  infeasrec *infeas;
  double *dualwork;
  dualstate *dual;
  rowcopy *rowwise;
  presolverec *presolve;
  int32_t attachstate;
  attachnode *attachhead;
  attachnode *attachtail;
  mipdatarec *mip;
  lockarrayrec *locks;
  lpproblem *fixedchild;
  lpproblem *nodelp;
  coltypelink *ctlink;
  barrierrec *barrier;
  qmatrix *qobj;
  objscalerec *objscale;
  siftstate *sift;
  qconstrlist *qcons;
  lpproblem *nodeqcp;
  kktrec *kkt;
  lpproblem *indefqp;
  bendersrec *benders;
};
