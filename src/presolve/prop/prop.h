// The bound-propagation engine: column bounds tightened from the problem's linear rows and special
// ordered sets until nothing changes, a round limit is reached or an infeasibility shows. Sums and
// quotients are rounded towards the safe side (forced rounding direction, or relative margins).
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct tickcounter;

// Constraint kinds of the engine (negated while a constraint is retired).
constexpr int32_t PROPKIND_ROW = 3;
constexpr int32_t PROPKIND_QCONS = 4;
constexpr int32_t PROPKIND_SOS = 5;

// Intrusive last-in first-out queue: successor -2 not queued, -1 last.
struct propqueue {
  int64_t count;
  int64_t head;
  int64_t *next;
};

struct propengine {
  localenv *env;
  lpproblem *lp;
  int32_t resetpending;
  int32_t retire;      // retire rows whose columns are fixed or that hold an implied-free singleton
  int32_t roundlimit;
  int64_t finitecount;  // bounds moved from infinite to finite
  double minimp;        // 1e-6
  double feastol, inttol;
  int32_t directed;     // 1 forced rounding direction, 0 relative margins
  int32_t ncols;
  int64_t ncons, nretired;
  int64_t current;
  propqueue colq, consq;
  char *types;
  double *lo, *up, *nlo, *nup, *rlo, *rup;
  int64_t *retired;
  // Constraints: kind, then for rows the sides, activities and entries; for sets their members.
  int32_t *kind;
  double *lhs, *rhs, *minact, *maxact, *range;
  int32_t *mininf, *maxinf;
  int64_t *consbeg;  // ncons + 1: entries of each constraint
  int32_t *entcol;
  double *entval;
  int64_t *entcons;  // constraint of each entry
  char *sostype;
  int32_t *sosnonzero;
  // Watch lists: per column the constraint entries holding it, visited in stored order.
  int64_t *watchbeg;  // ncols + 1
  int64_t *watchent;  // entry positions
  int32_t *qidx;      // quadratic constraint of a constraint record
  // Scratch of the quadratic inequality, zero between calls: linear coefficient, diagonal
  // coefficient, linear contribution, term sum, coefficient range low and high.
  double *sb, *sq, *sa, *sd, *scm, *scp;
};

// Engine over the problem's rows and special ordered sets (the problem is unscaled in place).
// 0, 1001 or 1811 for constraints the engine cannot carry (quadratic, general).
int prop_engine_make(localenv *env, lpproblem *lp, propengine **out);
void prop_engine_free(localenv *env, propengine **e);
int prop_propagate(propengine *e, tickcounter *tc);
// Offers a bound; the caller has checked that it is tighter than the current one.
void prop_tighten_lower(propengine *e, int32_t j, double x);
void prop_tighten_upper(propengine *e, int32_t j, double x);
int prop_retire_cons(propengine *e, int64_t c);
// Repeated use (conflict refiner): reset bounds of listed columns, constraints taken out and put
// back; the next propagation starts from the reset bounds.
void prop_set_reset_lower(propengine *e, int32_t n, const int32_t *cols, const double *values, tickcounter *tc);
void prop_set_reset_upper(propengine *e, int32_t n, const int32_t *cols, const double *values, tickcounter *tc);
void prop_remove_cons(propengine *e, int64_t n, const int64_t *idx, tickcounter *tc);
void prop_enable_cons(propengine *e, int64_t n, const int64_t *idx, tickcounter *tc);
// The six scratch arrays of the quadratic inequality, made zeroed on first use; 0 or 1001.
int prop_scratch_arrays(localenv *env, propengine *e);
// Bounds one inequality with linear and quadratic terms implies on the k listed columns (which
// name every column of the terms); sense 'L' for at most, any other letter for at least.
void prop_quad_ineq(propengine *e, int32_t k, const int32_t *cols, char sense, int32_t nlin, const int32_t *linind,
                    double rhs, const double *linval, int32_t nquad, const int32_t *qrow, const int32_t *qcol,
                    const double *qval, const double *lower, const double *upper, tickcounter *tc);

// One propagation over the whole problem: implied column bounds and the rows found redundant
// (mark 1). 0, 1117 (outputs written), 1001, 1811.
int prop_basic_presolve(localenv *env, lpproblem *lp, double *lower, double *upper, int32_t *rowmarks);
