// Slacks of indicator constraints at a point.
#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "mip/model/mipmodel.h"

int indicator_slacks(localenv *env, lpproblem *lp, const double *x, double *slack, int32_t begin, int32_t end) {
  int32_t count = indicator_count(env, lp);
  if (begin > end) return 0;
  if (begin < 0 || end >= count) return ZRVERR_INDEX_RANGE;
  double *own = nullptr;
  if (x == nullptr) {
    int32_t n = lp->lp->cols;
    own = static_cast<double *>(mem_env_alloc(env, static_cast<uint64_t>(n > 0 ? n : 1) * sizeof(double)));
    if (own == nullptr) return ZRVERR_NO_MEMORY;
    int st = n > 0 ? sol_get_x(env, lp, own, 0, n - 1) : 0;
    if (st != 0) {
      mem_env_free(env, &own);
      return st;
    }
    x = own;
  }
  uint64_t work = 0;
  for (int32_t k = begin; k <= end; ++k) {
    const indconstr *c = indicator_payload(lp, k);
    double ax = 0.0;
    for (int32_t e = 0; c != nullptr && e < c->nterms; ++e) ax += c->val[e] * x[c->ind[e]];
    slack[k - begin] = c != nullptr ? c->rhs - ax : 0.0;
    work += c != nullptr ? static_cast<uint64_t>(c->nterms) : 0;
  }
  tick_charge(tick_env_counter(env), work);
  mem_env_free(env, &own);
  return 0;
}
