// Pricing keys: 1e37 excludes a variable (basic or marked); otherwise the key carries the cost with
// the sign of the bound status, so that a negative signed reduced cost marks an attractive column.
// Rejected candidates (mark 33) are released after the next factorization.
#include <algorithm>

#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "lp/primal/primal.h"

namespace {

constexpr double kExcluded = 1e37;

inline int32_t mark_of(const lpproblem *p, int32_t j) {
  const simplexwork *w = p->splx;
  return w != nullptr && w->marks != nullptr && j < p->lp->basecols ? w->marks[j] : 0;
}

// The key array of the primal pricing record in force (devex, else full, else steepest edge).
double *primal_key_array(const lpproblem *p) {
  const primalstate *ps = p->primal;
  if (ps == nullptr) return nullptr;
  if (ps->devex != nullptr && ps->devex->keys != nullptr) return ps->devex->keys;
  if (ps->full != nullptr && ps->full->keys != nullptr) return ps->full->keys;
  if (ps->se != nullptr && ps->se->keys != nullptr) return ps->se->keys;
  return nullptr;
}

double primal_key(const lpproblem *p, int32_t j) {
  const int32_t st = p->soln->cstat[j];
  if (st == 1 || mark_of(p, j) != 0) return kExcluded;
  if (p->primal->phase == 1) return 0.0;
  if (j >= p->lp->colswithranges) return 0.0;
  const double k = p->lp->objsen * p->lp->obj[j];
  return st == 2 ? -k : k;
}

// Signed cost key of the dual state: the working cost times the sense, negated at the upper bound.
double dual_key(const lpproblem *p, int32_t j) {
  const int32_t st = p->soln->cstat[j];
  if (st == 1 || mark_of(p, j) != 0) return kExcluded;
  const double k = p->lp->objsen * p->dual->cost[j];
  return st == 2 ? -k : k;
}

}  // namespace

void primal_keys_refresh(lpproblem *p, tickcounter *tc) {
  double *keys = primal_key_array(p);
  if (keys == nullptr) return;
  const int32_t nv = p->lp->basecols;
  for (int32_t j = 0; j < nv; ++j) keys[j] = primal_key(p, j);
  tick_charge(tc, 3 * static_cast<uint64_t>(nv));
}

void primal_keys_refresh_one(lpproblem *p, int32_t j) {
  if (j >= p->lp->basecols) return;
  if (double *keys = primal_key_array(p)) keys[j] = primal_key(p, j);
  if (p->dual != nullptr) p->dual->keys[j] = dual_key(p, j);
}

void primal_dual_keys_refresh(lpproblem *p, tickcounter *tc) {
  dualstate *ds = p->dual;
  if (ds == nullptr) return;
  const int32_t nv = std::min(ds->n, p->lp->basecols);
  for (int32_t j = 0; j < nv; ++j) ds->keys[j] = dual_key(p, j);
  ds->keysvalid = 1;
  tick_charge(tc, 3 * static_cast<uint64_t>(nv));
}

void primal_clear_rejected_marks(lpproblem *p, tickcounter *tc) {
  const int32_t nv = p->lp->basecols;
  primalstate *ps = p->primal;
  if (ps != nullptr && ps->rejected != 0 && p->splx != nullptr && p->splx->marks != nullptr) {
    for (int32_t j = 0; j < nv; ++j) {
      if (p->splx->marks[j] != 33) continue;
      p->splx->marks[j] = 0;
      primal_keys_refresh_one(p, j);
    }
    ps->rejected = 0;
    tick_charge(tc, static_cast<uint64_t>(nv));
  }
  dualstate *ds = p->dual;
  if (ds != nullptr && ds->tabucount != 0) {
    for (int32_t i = 0; i < ds->m; ++i)
      if (ds->tabu[i] == 33) ds->tabu[i] = 0;
    ds->tabucount = 0;
    tick_charge(tc, static_cast<uint64_t>(ds->m));
  }
}
