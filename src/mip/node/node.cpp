#include "mip/node/node.h"

#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "mip/support/mipsup.h"

int node_prob_has_mipincumbent(const lpproblem *lp) {
  return lp != nullptr && lp->mip != nullptr && lp->mip->search != nullptr && lp->mip->search->incumbent.present;
}

int node_prob_has_mipresult(const lpproblem *lp) {
  lpproblem *r = nullptr;
  if (lp == nullptr) return 0;
  if (!lpq_prob_resolve(lp, &r)) return 0;
  const lpproblem *p = r ? r : lp;
  return p->mip != nullptr && p->mip->search != nullptr && p->mip->search->status != 0;
}

int mip_incumbent_has_x(const mipincumbent *inc) { return inc != nullptr && inc->hasx && inc->x != nullptr; }
