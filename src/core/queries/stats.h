// Problem statistics and the non-zero count histogram: read-only descriptions of a problem's size,
// shape and numeric range, for callers that judge a model before solving it.
#pragma once

#include <cstdint>

struct localenv;
struct lpproblem;
struct zrvenv;
struct tickcounter;
struct sosset;

// The 82 statistics by their number (1..82; entry 0 unused): counts in value[], the magnitudes
// #34-#63 in real[]. Counts #5, #20, #25, #26, #29, #66, #69, #76 and #82 are 64-bit.
constexpr int PROBSTATS_COUNT = 82;
constexpr int PROBSTATS_FIRST_REAL = 34;
constexpr int PROBSTATS_LAST_REAL = 63;
struct probstats {
  int64_t value[PROBSTATS_COUNT + 1];
  double real[PROBSTATS_COUNT + 1];
};

// Magnitude bounds of the statistics: a range with no entry starts at PROBSTATS_NONE, and a
// pair with no qualifying entry reads -PROBSTATS_INF / PROBSTATS_INF.
constexpr double PROBSTATS_NONE = 1e75;
constexpr double PROBSTATS_INF = 1e20;

// Running smallest and largest with their positions; strict comparisons keep the first of equals.
struct statsrange {
  double min, max;
  int32_t minpos = -1, maxpos = -1, minaux = -1, maxaux = -1;
  statsrange(double lo_start, double hi_start) : min(lo_start), max(hi_start) {}
  void see(double v, int32_t pos, int32_t aux = -1) {
    if (v < min) min = v, minpos = pos, minaux = aux;
    if (v > max) max = v, maxpos = pos, maxaux = aux;
  }
  // The pair reported for the range: -PROBSTATS_INF / PROBSTATS_INF when no entry qualified.
  void report(double *lo, double *hi) const {
    bool none = minpos < 0 || maxpos < 0;
    *lo = none ? -PROBSTATS_INF : min;
    *hi = none ? PROBSTATS_INF : max;
  }
};

// The figures of the MIP model parts above this module (indicator constraints #27-#33 and
// #52-#55, lazy constraints #56-#59 and #71-#76, user cuts #60-#63 and #77-#82) come from their
// owner, which registers its routine when the library is loaded: 0, or 1 after a failure.
// Without an owner they read as absent.
using probstatsfill = int (*)(localenv *env, lpproblem *lp, probstats *out);
bool lpq_probstats_register(probstatsfill fill);

// Engine: 0, or 1 after a failure (a failing refresh is reported; a quadratic objective, whose
// entries cannot be read yet, is reported as 1811).
int lpq_probstats(localenv *env, lpproblem *lp, probstats *out);

// Core of ZRVEgetprobstats: ints[k] / reals[k] receive statistic k (a null pointer is skipped).
// 1002 unless the handle is a local environment; 1 after an engine failure; 1810 when one of the
// 64-bit counts does not fit (the int limit is stored, everything else is valid).
int lpq_getprobstats(const zrvenv *handle, lpproblem *lp, int32_t *const ints[PROBSTATS_COUNT + 1],
                     double *const reals[PROBSTATS_COUNT + 1]);

// Extremes over the LP data in caller units; smallest and largest with their positions (-1 when
// nothing qualified). Each writes only the outputs it is given; zero entries are skipped except
// by the range helper, which looks at every ranged row.
void lpq_matrix_extremes(const lpproblem *lp, double *min, int32_t *minrow, int32_t *mincol, double *max,
                         int32_t *maxrow, int32_t *maxcol, tickcounter *ticks);
void lpq_rhs_extremes(const lpproblem *lp, double *min, int32_t *minrow, double *max, int32_t *maxrow,
                      tickcounter *ticks);
void lpq_range_extremes(const lpproblem *lp, double *min, int32_t *minrow, double *max, int32_t *maxrow,
                        tickcounter *ticks);
void lpq_obj_extremes(const lpproblem *lp, double *min, int32_t *mincol, double *max, int32_t *maxcol,
                      tickcounter *ticks);
void lpq_bound_extremes(const lpproblem *lp, double *minlb, int32_t *minlbcol, double *maxub, int32_t *maxubcol,
                        tickcounter *ticks);

// Members of the sets of the given type character counted by their column's type ('C', 'S'
// continuous; 'B' binary; 'I', 'N' integer) and the class of the mix: 0 none, 1 continuous, 2
// binary, 3 integer, 4 all three, 5 continuous and binary, 6 continuous and integer, 7 binary and
// integer.
void lpq_sos_member_class(const sosset *sos, const char *ctype, char type, int64_t *members, int32_t *cls);

// Core of ZRVEgethist: key 'c' counts columns by their number of non-zeros into hist[0..m], key
// 'r' rows into hist[0..n]; fixed columns (|ub - lb| < 1e-10) are left out. 0, or 1 on any
// failure (also for a column or row holding more entries than the matrix has rows or columns).
int lpq_gethist(const zrvenv *handle, lpproblem *lp, int key, int32_t *hist);
