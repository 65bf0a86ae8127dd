// Predicates on the model parts a problem holds (quadratic constraints, general constraints and
// semi-continuous columns); the scans charge the elements examined to the caller's tick counter.
#include <cmath>

#include "core/env/env.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "quadratic/qcp/qcp.h"

int lpq_prob_has_qconstrs(const lpproblem *lp) { return lp->qcons != nullptr && lp->qcons->count != 0; }

int lpq_prob_has_eq_qconstr(const lpproblem *lp, tickcounter *ticks) {
  const qconstrlist *q = lp->qcons;
  if (q == nullptr) return 0;
  int k = 0;
  int hit = 0;
  for (; k < q->count; ++k)
    if (q->items[k]->sense == 'E') {
      hit = 1;
      ++k;
      break;
    }
  tick_charge(ticks, uint64_t(k));
  return hit;
}

int lpq_prob_is_epigraph_qcp(const lpproblem *lp, tickcounter *ticks) {
  const qconstrlist *q = lp->qcons;
  if (lp->qobj != nullptr || q == nullptr || q->count != 1) return 0;
  const lpdata *d = lp->lp;
  int found = 0, t = -1;
  for (int j = 0; j < d->cols; ++j)
    if (std::fabs(d->obj[j]) > 1e-13) {
      ++found;
      t = j;
    }
  tick_charge(ticks, uint64_t(d->cols > 0 ? d->cols : 0));
  if (found != 1) return 0;
  if (d->matcnt[t] != 0 || d->ub[t] < 1e20 || d->lb[t] > -1e20) return 0;
  const qconstr *c = q->items[0];
  int pos = -1;
  for (int k = 0; k < c->nlin; ++k)
    if (c->linind[k] == t) {
      pos = k;
      break;
    }
  tick_charge(ticks, uint64_t(c->nlin));
  if (pos < 0) return 0;
  double a = c->linval[pos];
  double sc = d->objsen * d->obj[t];
  if ((c->sense == 'E' || c->sense == 'L') && !(-a == sc)) return 0;
  if (c->sense == 'G' && !(sc == a)) return 0;
  for (int k = 0; k < c->nquad; ++k)
    if (c->qrow[k] == t || c->qcol[k] == t) return 0;
  tick_charge(ticks, uint64_t(c->nquad));
  return 1;
}

int lpq_prob_has_genconstr_or_semicont(const lpproblem *lp, tickcounter *ticks) {
  const lpdata *d = lp->lp;
  if (prob_part_ask(lp, PART_MIPMODEL, PARTASK_MIPMODEL_GENERAL) > 0) return 1;
  if (!lpq_prob_is_mip(lp) || d->ctype == nullptr) return 0;
  int j = 0;
  int hit = 0;
  for (; j < d->cols; ++j)
    if (d->ctype[j] == 'N' || d->ctype[j] == 'S') {
      hit = 1;
      break;
    }
  tick_charge(ticks, uint64_t(j));
  return hit;
}
