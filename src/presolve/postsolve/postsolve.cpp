#include "presolve/postsolve/postsolve.h"

#include "zorva.h"
#include "core/problem/problem.h"
#include "lp/splx/splx.h"

// No reductions are recorded yet, so there is nothing to map through.
int postsolve_crushx(localenv *, lpproblem *, const double *, double *) { return ZRVERR_UNSUPPORTED_OPERATION; }
int postsolve_crushpi(localenv *, lpproblem *, const double *, double *) { return ZRVERR_UNSUPPORTED_OPERATION; }

int32_t aggr_append_slack_column(lpproblem *p, int32_t row) {
  lpdata *d = p->lp;
  const int32_t k = d->curcols;
  // the slack list holds one entry per row of capacity; beyond it there is no room for a logical
  if (d->slackrow == nullptr || row < 0 || row >= d->rows || k - d->colswithranges >= d->rowcap) return -1;
  d->slackrow[k - d->colswithranges] = row;
  d->slackcoef[k - d->colswithranges] = 1.0;
  d->curcols = k + 1;
  if (p->soln != nullptr && p->soln->cstat != nullptr) p->soln->cstat[k] = 0;
  return k;
}
