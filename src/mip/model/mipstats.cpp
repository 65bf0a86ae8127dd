// The MIP model parts' figures in the problem statistics: indicator constraints, lazy
// constraints and user cuts, registered with the statistics of core/queries.
#include <cmath>

#include "core/env/status.h"
#include "core/problem/probrec.h"
#include "core/queries/stats.h"
#include "mip/model/mipmodel.h"

namespace {

// Indicator constraints: counts #27-#33 and the extremes #52-#55.
int indicator_constraints(localenv *env, lpproblem *lp, probstats *out) {
  int32_t n = indicator_count(env, lp);
  out->value[27] = n;
  statsrange coef(PROBSTATS_NONE, 0), rhs(PROBSTATS_NONE, 0);
  for (int32_t k = 0; k < n; ++k) {
    const indconstr *c = indicator_payload(lp, k);
    if (c == nullptr) return ZRVERR_INDEX_RANGE;
    if (c->rhs != 0) {
      ++out->value[28];
      rhs.see(std::fabs(c->rhs), k);
    }
    out->value[29] += c->nterms;
    if ((c->flags >> 1) & 1) ++out->value[30];
    ++out->value[c->sense == 'L' ? 31 : c->sense == 'E' ? 32 : 33];
    for (int32_t e = 0; e < c->nterms; ++e)
      if (c->val[e] != 0) coef.see(std::fabs(c->val[e]), k, e);
  }
  coef.report(&out->real[52], &out->real[53]);
  rhs.report(&out->real[54], &out->real[55]);
  return 0;
}

// Lazy constraints (first = 71, reals at 56) or user cuts (first = 77, reals at 60).
void row_set(const rowset *r, int first, int realfirst, probstats *out) {
  statsrange coef(PROBSTATS_NONE, 0), rhs(PROBSTATS_NONE, 0);
  int32_t count = r != nullptr ? r->count : 0;
  for (int32_t i = 0; i < count; ++i) {
    if (r->rhs[i] != 0) {
      ++out->value[first];
      rhs.see(std::fabs(r->rhs[i]), i);
    }
    if (r->sense[i] == 'G') ++out->value[first + 1];
    if (r->sense[i] == 'L') ++out->value[first + 2];
    if (r->sense[i] == 'E') ++out->value[first + 3];
    for (int64_t e = r->begin[i]; e < r->begin[i + 1]; ++e)
      if (r->val[e] != 0) coef.see(std::fabs(r->val[e]), i, r->ind[e]);
  }
  out->value[first + 4] = count;
  out->value[first + 5] = count > 0 ? r->begin[count] : 0;
  coef.report(&out->real[realfirst], &out->real[realfirst + 1]);
  rhs.report(&out->real[realfirst + 2], &out->real[realfirst + 3]);
}

int mipmodel_stats(localenv *env, lpproblem *lp, probstats *out) {
  if (indicator_constraints(env, lp, out) != 0) return 1;
  row_set(lp->lp->lazycons, 71, 56, out);
  row_set(lp->lp->usercuts, 77, 60, out);
  return 0;
}

const bool registered = lpq_probstats_register(mipmodel_stats);

}  // namespace
