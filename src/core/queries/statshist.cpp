// Histogram of the non-zero counts of a problem's rows or columns.
#include "core/env/env.h"
#include "core/problem/cache.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "core/queries/stats.h"

namespace {

bool fixed(const lpdata *d, int32_t j) {
  double w = d->ub[j] - d->lb[j];
  return (w < 0 ? -w : w) < 1e-10;
}

} // namespace

int lpq_gethist(const zrvenv *handle, lpproblem *lp, int key, int32_t *hist) {
  localenv *env = env_from_handle(handle);
  lpproblem *p = nullptr;
  if (env == nullptr || !lpq_prob_resolve_dup(lp, &p) || hist == nullptr) return 1;
  if (p == nullptr) p = lp;
  int st = prob_refresh(env, p);
  if (st != 0) {
    err_report(env, &st);
    return 1;
  }
  const lpdata *d = p->lp;
  int32_t m = d->rows, n = d->cols;
  if (key == 'c') {
    for (int32_t k = 0; k <= m; ++k) hist[k] = 0;
    for (int32_t j = 0; j < n; ++j) {
      if (fixed(d, j)) continue;
      // A column with more entries than the matrix has rows (repeated rows) has no slot.
      int32_t len = d->matcnt[j];
      if (len < 0 || len > m) return 1;
      ++hist[len];
    }
    return 0;
  }
  if (key != 'r') return 1;
  for (int32_t k = 0; k <= n; ++k) hist[k] = 0;
  int32_t *count = static_cast<int32_t *>(mem_calloc(env->alloc, static_cast<uint64_t>(m > 0 ? m : 1), sizeof(int32_t)));
  if (count == nullptr) return 1;
  int result = 0;
  for (int32_t j = 0; j < n && result == 0; ++j) {
    if (fixed(d, j)) continue;
    for (int64_t k = d->matbeg[j], e = k + d->matcnt[j]; k < e; ++k) {
      int32_t i = d->matind[k];
      if (i < 0 || i >= m) {
        result = 1;
        break;
      }
      ++count[i];
    }
  }
  for (int32_t i = 0; i < m && result == 0; ++i) {
    if (count[i] > n) result = 1;
    else ++hist[count[i]];
  }
  mem_free(env->alloc, &count);
  return result;
}
