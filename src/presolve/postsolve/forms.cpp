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

// Value at which a stack record removed its column, for the kinds that fix a column.
bool fixed_value_of(const reductionrec *r, double *v) {
  switch (r->kind) {
    case RED_FIXED:
    case RED_AT_LOWER:
    case RED_FIXED_VALUE: *v = r->d1; return true;
    case RED_AT_UPPER: *v = r->d2; return true;
    case RED_AT_ZERO: *v = 0; return true;
    default: return false;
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
  const int32_t n = pr->cols;
  // Fixing value of every column a stack record fixed (NaN: not fixed by a record).
  mem_array<double> fixed(env, n > 0 ? n : 1);
  if (!fixed) return ZRVERR_NO_MEMORY;
  for (int32_t j = 0; j < n; ++j) fixed[j] = NAN;
  uint64_t work = 4 * static_cast<uint64_t>(len);
  for (const reductionrec *r = pr->stack; r != nullptr; r = r->next) {
    double v;
    if (fixed_value_of(r, &v) && r->index >= 0 && r->index < n) fixed[r->index] = v;
    work += 2;
  }
  const bool scaled = d->rowscale_inuse != nullptr && d->colscale_inuse != nullptr;
  double offset = 0;
  int out = 0;
  for (int k = 0; k < len; ++k) {
    const int j = ind[k];
    if (j < 0 || j >= d->colswithranges || j >= n) {
      chan_printf(env, env->channels[CHAN_ERROR], err_format(env, ZRVERR_COL_INDEX_RANGE), static_cast<long long>(j));
      tick_env_charge(env, work);
      return -ZRVERR_COL_INDEX_RANGE;
    }
    const double v = val[k];
    if (std::fabs(v) <= kZero) continue;
    const int32_t c = pr->colstat[j];
    if (c >= 0) {
      // A repeated index adds into the entry already written.
      int at = -1;
      for (int q = 0; q < out && at < 0; ++q)
        if (pind[q] == c) at = q;
      if (at >= 0) {
        pval[at] += v;
      } else {
        pind[out] = c;
        pval[out++] = v;
      }
    } else if (c == CSTAT_FIX_LOWER || c == CSTAT_FIX_UPPER) {
      const double b = c == CSTAT_FIX_LOWER ? d->lb[j] : d->ub[j];
      offset += v * (scaled ? b / d->colscale_inuse[j] : b);
    } else if (!std::isnan(fixed[j])) {
      offset += v * fixed[j];
    } else {
      tick_env_charge(env, work);
      return ZRVERR_CANNOT_CRUSH;
    }
  }
  *plen = out;
  *poffset = offset;
  tick_env_charge(env, work + 4 * static_cast<uint64_t>(out));
  return 0;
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
  int out = 0;
  for (int32_t j = 0; j < n && j < lp->lp->cols; ++j) {
    if (coef[j] == 0) continue;
    ind[out] = j;
    val[out++] = coef[j];
  }
  *len = out;
  *offset = 0;
  tick_env_charge(env, 3 * static_cast<uint64_t>(n) + 4 * static_cast<uint64_t>(plen));
  return 0;
}
