// Matrix work of the presolve record: the row-wise copy, row activity bounds, numbering the
// survivors.
#include <cmath>

#include "core/env/env.h"
#include "presolve/presolve/presolve.h"

namespace {

constexpr double WIDEN_DOWN = 1.0 - 3.0 / 9007199254740992.0;  // 1 - 3 * 2^-53
constexpr double WIDEN_UP = 1.0 + 2.0 / 9007199254740992.0;    // 1 + 2^-52

}  // namespace

void presolve_build_rowwise(int32_t m, int32_t n, const int32_t *rowcnt, const int64_t *colbeg,
                            const int64_t *colend, const int32_t *rowind, double t, const double *coef,
                            int64_t *rowbeg, int64_t *rowend, int32_t *colind, double *rowval, tickcounter *tc) {
  int64_t total = 0;
  for (int32_t i = 0; i < m; ++i) {
    rowbeg[i] = rowend[i] = total;
    if (rowcnt[i] > 0) total += rowcnt[i];
  }
  rowbeg[m] = total;
  uint64_t placed = 0;
  for (int32_t j = 0; j < n; ++j) {
    for (int64_t p = colbeg[j]; p < colend[j]; ++p) {
      const int32_t r = rowind[p];
      if (!(std::fabs(coef[p]) > t) || rowcnt[r] <= 0) continue;
      const int64_t q = rowend[r]++;
      colind[q] = j;
      if (rowval != nullptr) rowval[q] = coef[p];
      ++placed;
    }
  }
  tick_charge(tc, static_cast<uint64_t>(total) + 3 * static_cast<uint64_t>(m) + 2 * static_cast<uint64_t>(n) +
                      4 * placed);
}

void presolve_row_activities(presolverec *pr, tickcounter *tc) {
  for (int32_t i = 0; i < pr->rows; ++i) {
    pr->maxact[i] = pr->minact[i] = 0;
    pr->maxinf[i] = pr->mininf[i] = 0;
  }
  for (int32_t j = 0; j < pr->cols; ++j) {
    if (pr->colcnt[j] <= 0) continue;
    double u = pr->ub[j], l = pr->lb[j];
    const bool ufin = u < 1e20, lfin = l > -1e20;
    if (ufin) u = u > 0 ? u * WIDEN_UP : u * WIDEN_DOWN;
    if (lfin) l = l > 0 ? l * WIDEN_DOWN : l * WIDEN_UP;
    for (int64_t p = pr->colbeg[j]; p < pr->colend[j]; ++p) {
      const int32_t r = pr->rowind[p];
      if (pr->rowcnt[r] <= 0) continue;
      const double a = pr->coef[p];
      if (a > 0) {
        if (ufin) pr->maxact[r] += a * u; else pr->maxinf[r]++;
        if (lfin) pr->minact[r] += a * l; else pr->mininf[r]++;
      } else {
        if (lfin) pr->maxact[r] += a * l; else pr->maxinf[r]++;
        if (ufin) pr->minact[r] += a * u; else pr->mininf[r]++;
      }
    }
  }
  tick_charge(tc, 5 * static_cast<uint64_t>(pr->entrycount) + 4 * static_cast<uint64_t>(pr->rows) +
                      4 * static_cast<uint64_t>(pr->cols));
}

void presolve_number_survivors(localenv *env, presolverec *pr) {
  int32_t k = 0;
  for (int32_t j = 0; j < pr->cols; ++j)
    if (pr->colcnt[j] >= 0) pr->colstat[j] = k++;
  k = 0;
  for (int32_t i = 0; i < pr->rows; ++i)
    if (pr->rowcnt[i] >= 0) pr->rowstat[i] = k++;
  tick_env_charge(env, 3 * static_cast<uint64_t>(pr->cols) + 2 * static_cast<uint64_t>(pr->rows));
}
