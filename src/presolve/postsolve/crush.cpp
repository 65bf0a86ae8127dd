// Crush (original to presolved) and uncrush (presolved to original) of primal values and row
// duals, presolve status and access, and the presolve door of the API.
#include <cstdlib>
#include <cstring>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "core/queries/queries.h"
#include "presolve/postsolve/postsolve.h"
#include "presolve/postsolve/replay.h"
#include "presolve/presolve/presolve.h"
#include "zorva.h"

namespace {

bool built_for_simplex(const presolverec *pr) { return pr->method == 1 || pr->method == 2; }

// Records of the kinds asked for, oldest first.
int oldest_first(localenv *env, const presolverec *pr, bool (*want)(int32_t), mem_array<const reductionrec *> *out,
                 int64_t *count) {
  int64_t c = 0;
  for (const reductionrec *r = pr->stack; r != nullptr; r = r->next)
    if (want(r->kind)) ++c;
  *count = c;
  if (out->resize(c > 0 ? c : 1) != 0) return ZRVERR_NO_MEMORY;
  int64_t k = c;
  for (const reductionrec *r = pr->stack; r != nullptr; r = r->next)
    if (want(r->kind)) (*out)[--k] = r;
  tick_env_charge(env, 2 * static_cast<uint64_t>(c));
  return 0;
}

bool merge_kind(int32_t k) {
  return k == RED_DUP_COLS_FREE || k == RED_DUP_COLS_BOUNDED || k == RED_DEFINING_ROW || k == RED_AGGR_INEQUALITY;
}
bool duprow_kind(int32_t k) { return k == RED_DUP_ROWS; }

}  // namespace

int postsolve_crushx(localenv *env, lpproblem *lp, const double *x, double *out) {
  if (lp == nullptr || lp->presolve == nullptr || lp->presolve->reduced == nullptr) return ZRVERR_NO_PRESOLVED_PROBLEM;
  presolverec *pr = lp->presolve;
  if (x == nullptr || out == nullptr) return ZRVERR_NULL_POINTER;
  if (lpq_prob_has_qobj(lp) && !lpq_prob_is_mip(lp) && !built_for_simplex(pr)) return ZRVERR_NOT_FOR_QP;
  if (lpq_prob_is_qcp_class(lp)) return ZRVERR_NOT_FOR_QCP;
  const lpdata *d = lp->lp;
  const int32_t n = pr->cols;
  // The map must cover every column of the problem as it was presolved.
  if (pr->probcols + pr->appended < n || d->colswithranges > n) return ZRVERR_INTERNAL_MAP_SHORT;
  if (lpq_prob_is_mip(lp)) return ZRVERR_UNSUPPORTED_OPERATION;  // the MIP crush walks MIP presolve's list
  if (pr->dualform == 1) return ZRVERR_NOT_FOR_DUAL_FORM;
  mem_array<double> X(env, n > 0 ? n : 1, true);
  if (!X) return ZRVERR_NO_MEMORY;
  tickcounter *tc = tick_env_counter(env);
  for (int32_t j = 0; j < d->cols; ++j) X[j] = x[j];
  if (d->colswithranges > d->cols) {
    // A range column's value is its row's slack.
    mem_array<double> slack(env, d->rows > 0 ? d->rows : 1);
    if (!slack) return ZRVERR_NO_MEMORY;
    int st = presolve_slackfromx(env, lp, x, slack.get(), 0);
    if (st != 0) return st;
    for (int32_t j = d->cols; j < d->colswithranges; ++j)
      if (d->matcnt[j] > 0) X[j] = slack[d->matind[d->matbeg[j]]];
  }
  mem_array<const reductionrec *> recs(env);
  int64_t count = 0;
  if (oldest_first(env, pr, merge_kind, &recs, &count) != 0) return ZRVERR_NO_MEMORY;
  uint64_t work = 0;
  for (int64_t t = 0; t < count; ++t) {
    const reductionrec *r = recs[t];
    const int32_t p = r->index;
    switch (r->kind) {
      case RED_DUP_COLS_FREE: X[p] = (X[r->ind[2]] - r->val[1]) / r->val[2] - r->val[0] + X[p]; break;
      case RED_DUP_COLS_BOUNDED: X[p] = X[r->ind[2]] / r->val[2] + X[p]; break;
      case RED_AGGR_INEQUALITY: {
        // The column lives on as its row's slack over the pivot.
        const int32_t at = r->count + 2, e = r->ind[at];
        double v = r->val[at];
        for (int32_t k = at + 1; k < e; ++k)
          if (r->ind[k] != p) v -= r->val[k] * X[r->ind[k]];
        X[p] -= v / r->val[1];
        work += 3 * static_cast<uint64_t>(e);
        break;
      }
      default: {
        double v = r->d0;
        for (int32_t l = 1; l < r->count; ++l) v += r->val[l] * X[r->ind[l]];
        X[p] = v;
        work += 3 * static_cast<uint64_t>(r->count);
      }
    }
  }
  const int32_t pn = pr->reduced->lp->cols;
  for (int32_t j = 0; j < n; ++j) {
    const int32_t c = pr->colstat[j];
    if (c >= 0 && c < pn) out[c] = X[j];
  }
  tick_charge(tc, work + 3 * static_cast<uint64_t>(n));
  return 0;
}

int postsolve_crushpi(localenv *env, lpproblem *lp, const double *pi, double *out) {
  if (lp == nullptr || lp->presolve == nullptr || lp->presolve->reduced == nullptr) return ZRVERR_NO_PRESOLVED_PROBLEM;
  presolverec *pr = lp->presolve;
  if (pi == nullptr || out == nullptr) return ZRVERR_NULL_POINTER;
  if (lpq_prob_is_mip(lp)) return ZRVERR_NOT_FOR_MIP;
  if (lpq_prob_has_qobj(lp) && !built_for_simplex(pr)) return ZRVERR_NOT_FOR_QP;
  if (lpq_prob_is_qcp_class(lp)) return ZRVERR_NOT_FOR_QCP;
  if (pr->dualform == 1) return ZRVERR_NOT_FOR_DUAL_FORM;
  const int32_t m = pr->rows;
  mem_array<double> W(env, m > 0 ? m : 1);
  mem_array<const reductionrec *> recs(env);
  int64_t count = 0;
  if (!W || oldest_first(env, pr, duprow_kind, &recs, &count) != 0) return ZRVERR_NO_MEMORY;
  for (int32_t i = 0; i < m; ++i) W[i] = pi[i];
  for (int64_t t = 0; t < count; ++t) W[recs[t]->index] += W[recs[t]->ind[2]] / recs[t]->val[2];
  const int32_t pm = pr->reduced->lp->rows;
  for (int32_t i = 0; i < m; ++i) {
    const int32_t r = pr->rowstat[i];
    if (r >= 0 && r < pm) out[r] = W[i];
  }
  tick_env_charge(env, 3 * static_cast<uint64_t>(m) + 2 * static_cast<uint64_t>(count));
  return 0;
}

int postsolve_uncrushx(localenv *env, lpproblem *lp, double *x, const double *prex) {
  if (lp == nullptr || lp->presolve == nullptr) return ZRVERR_NO_PRESOLVED_PROBLEM;
  presolverec *pr = lp->presolve;
  if (x == nullptr || (pr->reduced != nullptr && prex == nullptr)) return ZRVERR_NULL_POINTER;
  if (lpq_prob_has_qobj(lp) && !lpq_prob_is_mip(lp) && !built_for_simplex(pr)) return ZRVERR_NOT_FOR_QP;
  if (lpq_prob_is_mip(lp)) return ZRVERR_UNSUPPORTED_OPERATION;  // the MIP uncrush walks MIP presolve's list
  if (pr->dualform == 1) return ZRVERR_NOT_FOR_DUAL_FORM;
  // The older primal-only replay left columns of several kinds wrong; every call runs the full one.
  const int32_t n = pr->cols, want = lp->lp->cols;
  mem_array<double> X(env, n > 0 ? n : 1, true);
  if (!X) return ZRVERR_NO_MEMORY;
  tickcounter *tc = tick_env_counter(env);
  if (pr->reduced != nullptr) {
    const int32_t pn = pr->reduced->lp->cols;
    for (int32_t j = 0; j < n; ++j) {
      const int32_t c = pr->colstat[j];
      X[j] = c >= 0 && c < pn ? prex[c] : 0.0;
    }
    tick_charge(tc, 2 * static_cast<uint64_t>(n));
  }
  int st = postsolve_replay_walk(env, lp, nullptr, nullptr, X.get(), nullptr, nullptr, nullptr, 1, 1, 1, 0, 0);
  if (st != 0) return st;
  for (int32_t j = 0; j < want && j < n; ++j) x[j] = X[j];
  return 0;
}

int postsolve_uncrushpi(localenv *env, lpproblem *lp, double *pi, const double *prepi, const double *xorig) {
  if (lp == nullptr || lp->presolve == nullptr || lp->presolve->reduced == nullptr) return ZRVERR_NO_PRESOLVED_PROBLEM;
  presolverec *pr = lp->presolve;
  if (pi == nullptr || prepi == nullptr) return ZRVERR_NULL_POINTER;
  if (lpq_prob_is_mip(lp)) return ZRVERR_NOT_FOR_MIP;
  const bool quad = lpq_prob_has_qobj(lp) != 0;
  if (quad && !built_for_simplex(pr)) return ZRVERR_NOT_FOR_QP;
  if (quad && xorig == nullptr) return ZRVERR_NULL_POINTER;
  if (lpq_prob_is_qcp_class(lp)) return ZRVERR_NOT_FOR_QCP;
  if (pr->dualform == 1) return ZRVERR_NOT_FOR_DUAL_FORM;
  if (quad) return ZRVERR_UNSUPPORTED_OPERATION;  // needs the reduced costs c + Qx - A'pi of the QP presolve
  lpproblem *red = pr->reduced;
  const int32_t n = pr->cols, m = pr->rows, pn = red->lp->cols, pm = red->lp->rows;
  mem_array<double> pdj(env, pn > 0 ? pn : 1), D(env, n > 0 ? n : 1), X(env, n > 0 ? n : 1, true),
      W(env, m > 0 ? m : 1);
  if (!pdj || !D || !X || !W) return ZRVERR_NO_MEMORY;
  int st = presolve_djfrompi(env, red, prepi, pdj.get());
  if (st != 0) return st;
  const double g = pr->objsense < 0 ? -1.0 : 1.0;
  for (int32_t i = 0; i < m; ++i) {
    const int32_t r = pr->rowstat[i];
    W[i] = r >= 0 && r < pm ? g * prepi[r] : 0.0;
  }
  for (int32_t j = 0; j < n; ++j) {
    const int32_t c = pr->colstat[j];
    D[j] = c >= 0 && c < pn ? g * pdj[c] : 0.0;
  }
  st = postsolve_replay_walk(env, lp, nullptr, nullptr, X.get(), nullptr, W.get(), D.get(), 1, 0, 1, 0, 1);
  if (st != 0) return st;
  for (int32_t i = 0; i < lp->lp->rows && i < m; ++i) pi[i] = g * W[i];
  tick_env_charge(env, 3 * static_cast<uint64_t>(n) + 3 * static_cast<uint64_t>(m));
  return 0;
}

int postsolve_getprestat(localenv *env, lpproblem *lp, int *prestat, int *pcstat, int *prstat, int *ocstat,
                         int *orstat) {
  if (prestat == nullptr && pcstat == nullptr && prstat == nullptr && ocstat == nullptr && orstat == nullptr)
    return ZRVERR_NULL_POINTER;
  presolverec *pr = lp->presolve;
  if (pr == nullptr) {
    if (prestat != nullptr) *prestat = 0;
    return 0;
  }
  if (lpq_prob_has_qobj(lp) && !built_for_simplex(pr)) return ZRVERR_NOT_FOR_QP;
  if (pr->dualform == 1) return ZRVERR_NOT_FOR_DUAL_FORM;
  lpproblem *red = pr->reduced;
  if (prestat != nullptr) *prestat = red != nullptr ? 1 : 2;
  const lpdata *d = lp->lp;
  const int32_t ncols = d->cols < pr->cols ? d->cols : pr->cols, nrows = d->rows < pr->rows ? d->rows : pr->rows;
  if (ocstat != nullptr)
    for (int32_t j = 0; j < ncols; ++j) ocstat[j] = pr->colstat[j];
  if (orstat != nullptr)
    for (int32_t i = 0; i < nrows; ++i) orstat[i] = pr->rowstat[i];
  if (red != nullptr) {
    const int32_t pn = red->lp->cols, pm = red->lp->rows;
    if (pcstat != nullptr) {
      for (int32_t k = 0; k < pn; ++k) pcstat[k] = -1;
      for (int32_t j = 0; j < pr->cols; ++j) {
        const int32_t c = pr->colstat[j];
        if (c >= 0 && c < pn) pcstat[c] = j < d->cols ? j : -(j - d->cols) - 1;
      }
    }
    if (prstat != nullptr) {
      for (int32_t k = 0; k < pm; ++k) prstat[k] = -1;
      for (int32_t i = pr->rows - 1; i >= 0; --i) {
        const int32_t r = pr->rowstat[i];
        if (r >= 0 && r < pm) prstat[r] = i;
      }
    }
  }
  tick_env_charge(env, 2 * static_cast<uint64_t>(pr->cols) + 2 * static_cast<uint64_t>(pr->rows));
  return 0;
}

int postsolve_getredlp(localenv *, lpproblem *lp, lpproblem **redlp) {
  if (redlp == nullptr) return ZRVERR_NULL_POINTER;
  *redlp = presolve_reduced_problem(lp);
  return 0;
}

int postsolve_freepresolve(localenv *env, lpproblem *lp) {
  if (lp->presolve == nullptr) return 0;
  lp->presolve->state = 0;
  presolve_free(env, lp);
  return 0;
}

int postsolve_orig_colind(localenv *env, lpproblem *lp, int j, int *status) {
  *status = 0;
  const presolverec *pr = lp->presolve;
  if (pr == nullptr || pr->reduced == nullptr) return j;
  if (j < 0 || j >= pr->reduced->lp->cols) return -1;
  // The first original column the map sends to j.
  const int32_t n = lp->lp->cols;
  int found = -1;
  for (int32_t c = 0; c < pr->cols && found < 0; ++c)
    if (pr->colstat[c] == j) found = c;
  tick_env_charge(env, 2 * static_cast<uint64_t>(pr->cols));
  if (found < 0) return -1;
  return found < n ? found : -(found - n) - 1;
}

int postsolve_orig_rowind(localenv *env, lpproblem *lp, int i, int *status) {
  *status = 0;
  const presolverec *pr = lp->presolve;
  if (pr == nullptr || pr->reduced == nullptr) return i;
  int found = -1;
  for (int32_t r = 0; r < pr->rows && found < 0; ++r)
    if (pr->rowstat[r] == i && i >= 0) found = r;
  tick_env_charge(env, 2 * static_cast<uint64_t>(pr->rows));
  return found;
}

int postsolve_run_presolve(localenv *env, lpproblem *lp, int method) {
  if (lp->presolve != nullptr) presolve_free(env, lp);
  if (lp->presolve != nullptr) return 0;  // a protected record stays as it is
  return presolve_lp_entry(env, lp, method);
}
