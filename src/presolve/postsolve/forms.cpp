// Linear forms carried between a problem and its presolved problem. A column that presolve fixed
// moves into the offset; a column that presolve expressed through others cannot be carried yet
// and is refused (1121) rather than given a wrong form.
#include <cmath>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "core/text/chan.h"
#include "presolve/postsolve/postsolve.h"
#include "presolve/presolve/presolve.h"
#include "zorva.h"

namespace {

constexpr double kZero = 1e-13;

// What a substitution record says about its column F: F = c - sum over the entries of (w/a)*x_k.
struct substitution {
  int32_t F;
  double c, a;
  int32_t from, to;  // entry positions
};

substitution read_substitution(const reductionrec *r) {
  switch (r->kind) {
    case RED_FIXED:
    case RED_AT_LOWER:
    case RED_FIXED_VALUE: return {r->index, r->d1, 1, 0, 0};
    case RED_AT_UPPER: return {r->index, r->d2, 1, 0, 0};
    case RED_SINGLETON_FIX: return {r->ind[0], r->d0 / r->val[0], 1, 0, 0};
    case RED_AT_ZERO: return {r->index, 0, 1, 0, 0};
    case RED_AGGR_EQUALITY:
    case RED_AGGR_INEQUALITY: {
      const int32_t at = r->count + 2;
      return {r->index, r->val[at] / r->val[1], r->val[1], at + 1, r->ind[at]};
    }
    default: return {r->ind[0], r->val[2] / r->val[0], r->val[0], 3, r->count};
  }
}

int form_checks(lpproblem *lp) {
  presolverec *pr = lp->presolve;
  if (pr == nullptr) return ZRVERR_NO_PRESOLVED_PROBLEM;
  if (lpq_prob_has_qobj(lp) && !lpq_prob_is_mip(lp) && pr->method != 1 && pr->method != 2) return ZRVERR_NOT_FOR_QP;
  if (pr->dualform == 1) return ZRVERR_NOT_FOR_DUAL_FORM;
  return 0;
}

}  // namespace

int postsolve_crushform(localenv *env, lpproblem *lp, int len, const int *ind, const double *val, int *plen,
                        double *poffset, int *pind, double *pval) {
  int st = form_checks(lp);
  if (st != 0) return st;
  if (len < 0 || ind == nullptr || val == nullptr || plen == nullptr || poffset == nullptr || pind == nullptr ||
      pval == nullptr)
    return ZRVERR_BAD_ARGUMENT;
  if (len == 0) {
    *plen = 0;
    *poffset = 0;
    chan_printf(env, env->channels[CHAN_WARNING], "Warning: form length is zero.\n");
    return 0;
  }
  presolverec *pr = lp->presolve;
  const lpdata *d = lp->lp;
  double *work = nullptr;
  int32_t *list = nullptr;
  if ((st = postsolve_crush_slot(env, lp, &work, &list)) != 0) return st;
  const int32_t *map = pr->crushmap;
  const int32_t ncols = d->colswithranges < pr->cols ? d->colswithranges : pr->cols;
  int32_t nl = 0;
  int64_t unresolved = 0;
  uint64_t ticks = 4 * static_cast<uint64_t>(len);
  auto pending = [&](int32_t k) { return map[k] <= CSTAT_FIXED; };
  // Every listed position goes back to zero on every way out, so the slot stays clean.
  auto finish = [&](int status) {
    for (int32_t q = 0; q < nl; ++q) work[list[q]] = 0;
    tick_env_charge(env, ticks + 4 * static_cast<uint64_t>(nl));
    return status;
  };
  for (int k = 0; k < len; ++k) {
    const int j = ind[k];
    if (j < 0 || j >= ncols) {
      chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_COL_INDEX_RANGE), static_cast<long long>(j));
      return finish(-ZRVERR_COL_INDEX_RANGE);
    }
    const double v = val[k];
    if (std::fabs(v) <= kZero) continue;
    if (map[j] == CSTAT_DUP_MEMBER) return finish(ZRVERR_CANNOT_CRUSH);
    if (std::fabs(work[j]) > kZero && pending(j)) --unresolved;  // a repeated index replaces the earlier value
    work[j] = v;
    list[nl++] = j;
    if (pending(j)) ++unresolved;
  }
  double offset = 0;
  // Adds t at position k (a cancelled value keeps a placeholder so that it stays listed once).
  auto add = [&](int32_t k, double t) {
    const double w = work[k];
    if (w == 0) {
      if (std::fabs(t) > kZero) {
        work[k] = t;
        list[nl++] = k;
        if (pending(k)) ++unresolved;
      }
    } else if (std::fabs(w) <= kZero) {
      if (std::fabs(t) > kZero) {
        work[k] = t;
        if (pending(k)) ++unresolved;
      }
    } else {
      work[k] = w + t;
      if (std::fabs(work[k]) <= kZero) {
        work[k] = kZero;
        if (pending(k)) --unresolved;
      }
    }
  };
  for (int32_t q = 0; q < pr->substcount && unresolved > 0; ++q) {
    const substitution s = read_substitution(pr->substlist[q]);
    ticks += 4;
    if (s.F < 0 || s.F >= ncols) continue;
    const double G = work[s.F];
    if (std::fabs(G) <= kZero) continue;
    const reductionrec *r = pr->substlist[q];
    offset += s.c * G;
    work[s.F] = kZero;
    if (pending(s.F)) --unresolved;
    for (int32_t k = s.from; k < s.to; ++k) {
      const double t = -(G / s.a) * r->val[k];
      if (r->ind[k] == s.F)
        work[s.F] = t;  // the slack column of an inequality row stands for itself as well
      else
        add(r->ind[k], t);
    }
    ticks += 4 * static_cast<uint64_t>(s.to > s.from ? s.to - s.from : 0);
  }
  const bool scaled = d->rowscale_inuse != nullptr && d->colscale_inuse != nullptr;
  int out = 0;
  for (int32_t q = 0; q < nl; ++q) {
    const int32_t j = list[q];
    const double E = work[j];
    if (std::fabs(E) <= kZero) continue;
    work[j] = 0;  // listed once more at most: a second visit sees zero
    if (map[j] == CSTAT_FIX_LOWER || map[j] == CSTAT_FIX_UPPER) {
      const double b = map[j] == CSTAT_FIX_LOWER ? d->lb[j] : d->ub[j];
      offset += E * (scaled ? b / d->colscale_inuse[j] : b);
      continue;
    }
    const int32_t p = pr->colstat[j];
    if (p < 0) return finish(ZRVERR_CANNOT_CRUSH);
    pind[out] = p;
    pval[out++] = E;
  }
  *plen = out;
  *poffset = offset;
  return finish(0);
}

int postsolve_uncrushform(localenv *env, lpproblem *lp, int plen, const int *pind, const double *pval, int *len,
                          double *offset, int *ind, double *val) {
  int st = form_checks(lp);
  if (st != 0) return st;
  presolverec *pr = lp->presolve;
  if (pr->reduced == nullptr) return ZRVERR_NO_PRESOLVED_PROBLEM;
  const int32_t n = pr->cols, pn = pr->reduced->lp->cols;
  // Original column of each presolved column.
  mem_array<int32_t> orig(env, pn > 0 ? pn : 1);
  mem_array<double> coef(env, n > 0 ? n : 1, true);
  if (!orig || !coef) return ZRVERR_NO_MEMORY;
  for (int32_t k = 0; k < pn; ++k) orig[k] = -1;
  for (int32_t j = 0; j < n; ++j)
    if (pr->colstat[j] >= 0 && pr->colstat[j] < pn) orig[pr->colstat[j]] = j;
  for (int k = 0; k < plen; ++k) {
    if (pind[k] < 0 || pind[k] >= pn) return ZRVERR_COL_INDEX_RANGE;
    coef[orig[pind[k]]] += pval[k];
  }
  // A merged column stands for its kept and its removed column: the removed one takes the
  // coefficient divided by the ratio. Newest first, so a chain of merges reaches every member.
  for (const reductionrec *r = pr->stack; r != nullptr; r = r->next)
    if ((r->kind == RED_DUP_COLS_FREE || r->kind == RED_DUP_COLS_BOUNDED) && coef[r->index] != 0)
      coef[r->ind[2]] += coef[r->index] / r->val[2];
  // A column substituted through an inequality row stands for the row's slack over its pivot:
  // x_new = x_old - (b - sum of the row's other terms) / a. Newest first.
  double off = 0;
  for (const reductionrec *r = pr->stack; r != nullptr; r = r->next) {
    if (r->kind != RED_AGGR_INEQUALITY || coef[r->index] == 0) continue;
    const int32_t at = r->count + 2, e = r->ind[at];
    const double g = coef[r->index] / r->val[1];
    off -= g * r->val[at];
    for (int32_t k = at + 1; k < e; ++k)
      if (r->ind[k] != r->index) coef[r->ind[k]] += g * r->val[k];
  }
  int out = 0;
  for (int32_t j = 0; j < n && j < lp->lp->cols; ++j) {
    if (coef[j] == 0) continue;
    ind[out] = j;
    val[out++] = coef[j];
  }
  *len = out;
  *offset = off;
  tick_env_charge(env, 3 * static_cast<uint64_t>(n) + 4 * static_cast<uint64_t>(plen));
  return 0;
}
