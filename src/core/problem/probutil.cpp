// Small operations on a whole problem: the unit-equality class, removal of tiny coefficients, the
// advanced-start setting before a run and the refactorization interval.
#include <cmath>

#include "core/params/params.h"
#include "core/problem/modify.h"
#include "core/problem/modintern.h"
#include "core/problem/parts.h"
#include "core/problem/probquery.h"

using namespace probi;

void prob_unit_class_reset(lpproblem *p) { p->lp->unitclass = -1; }

void prob_unit_class(lpproblem *p) {
  lpdata *d = p->lp;
  if (d->unitclass != -1) return;
  d->unitclass = 0;
  if (d->ctype != nullptr || p->ctlink != nullptr || p->qobj != nullptr || p->qcons != nullptr ||
      d->scalestate >= 0 || d->rows == 0)
    return;
  bool some_unit = false, some_zero = false;
  for (int32_t i = 0; i < d->rows; ++i) {
    if (d->sense[i] != 'E') return;
    const double r = std::fabs(d->rhs[i]);
    if (r == 0.0)
      some_zero = true;
    else if (r == 1.0)
      some_unit = true;
    else
      return;
  }
  if (!some_zero) return;
  for (int32_t j = 0; j < d->cols; ++j)
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k)
      if (std::fabs(d->matval[k]) != 1.0) return;
  d->unitclass = some_unit ? 1 : 2;
}

int prob_cleanup(localenv *env, lpproblem *p, double eps) {
  int st = prob_refresh(env, p);
  if (st != 0 || !(eps > 0)) return st;
  lpq_invalidate_on_change(env, p, PROBCHG_COEFS);
  lpq_invalidate_on_change(env, p, PROBCHG_COEF_NONBASIC);
  lpdata *d = p->lp;
  uint64_t work = 0;
  for (int32_t j = 0; j < d->cols; ++j) {
    const int64_t b = d->matbeg[j], e = b + d->matcnt[j];
    int64_t out = b;
    for (int64_t k = b; k < e; ++k) {
      if (std::fabs(d->matval[k]) < eps) continue;
      d->matind[out] = d->matind[k];
      d->matval[out++] = d->matval[k];
    }
    d->matcnt[j] = static_cast<int32_t>(out - b);
    if (d->matend != nullptr) d->matend[j] = out;
    work += static_cast<uint64_t>(e - b);
  }
  auto zero_small = [eps](double &v) {
    if (std::fabs(v) < eps) v = 0.0;
  };
  for (int32_t j = 0; j < d->cols; ++j) {
    zero_small(d->obj[j]);
    zero_small(d->ub[j]);
    zero_small(d->lb[j]);
  }
  for (int32_t i = 0; i < d->rows; ++i) {
    zero_small(d->rhs[i]);
    if (d->range != nullptr) zero_small(d->range[i]);
  }
  // The quadratic parts, general constraints, user cuts and lazy constraints hold no entries in
  // this build, so there is nothing further to clean.
  charge(env, work + 3 * static_cast<uint64_t>(d->cols) + 2 * static_cast<uint64_t>(d->rows));
  return 0;
}

void prob_apply_advind(localenv *env, lpproblem *p) {
  const int advind = param_int_or(env, PARAM_Advance, 0);
  if (advind == 1) return;
  int mode = 0;
  if (advind == 0)
    mode = 1;
  else if (advind == 2 && (p->probtype == PROBTYPE_MILP || p->probtype == PROBTYPE_MIQP || p->probtype == PROBTYPE_MIQCP))
    mode = 3;
  if (mode == 0) return;
  // Discarding a start is not part of the deterministic work of a run.
  const bool counter = env->ticks != nullptr;
  if (counter) tick_push_dummy(env->ticks);
  lpq_invalidate_on_change(env, p, PROBCHG_START_DISCARDED);
  // Mode 1 keeps only the priority order; mode 3 keeps the MIP starts too.
  prob_part_discard(env, p, PART_MIP, mode == 1 ? PARTDO_MIP_KEEP_ORDER : PARTDO_MIP_KEEP_MODEL);
  if (counter) tick_pop(env->ticks);
}

void prob_refactor_interval(localenv *env, int32_t *interval, int32_t *automatic) {
  const int k = param_int_or(env, PARAM_Simplex_Refactor, 0);
  if (k != 0) {
    *interval = k - 1;
    if (automatic) *automatic = 0;
    return;
  }
  int32_t def = 0;
  const paramdesc *pd = param_find(PARAM_Simplex_Refactor);
  if (pd != nullptr) param_desc_ops(pd)->info(pd, env, &def, nullptr, nullptr);
  *interval = def;
  if (automatic) *automatic = 1;
}

int env_check_problem(const localenv *env, lpproblem *handle, lpproblem **out) {
  int s = env_check(env, nullptr);
  if (s != 0 && s != ZRVERR_IN_INFOCALLBACK) return s;
  lpproblem *p = handle;  // a fixed-type problem is replaced by its fixed-problem child
  if (!lpq_prob_resolve(handle, &p)) return ZRVERR_NO_PROBLEM;
  if (out) *out = p;
  return s;
}

// The problem checks come before the informational-callback refusal.
int env_check_single_problem(const localenv *env, lpproblem *lp) {
  int s = env_check(env, lp);
  if (s != 0 && s != ZRVERR_IN_INFOCALLBACK) return s;
  if (!lpq_prob_is_valid(lp)) return ZRVERR_NO_PROBLEM;
  if (!lpq_prob_is_not_fixed(lp)) return ZRVERR_NOT_SINGLE_PROBLEM;
  return s;
}
