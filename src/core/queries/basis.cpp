// Getters of the stored basis and pricing norms, and of the counters of the last solve.
#include "core/problem/parts.h"
#include "core/queries/qinternal.h"

using namespace lpqi;

namespace {

// Resolve, refresh, test the kind of solution; the counter or 0 with the status.
template <class Test> int64_t counter(localenv *env, lpproblem *lp, int *status, int which, Test has) {
  int st = 0;
  lpproblem *p = lp;
  int64_t value = 0;
  if (!lpq_prob_resolve(lp, &p)) st = ZRVERR_NO_PROBLEM;
  if (st == 0) st = prob_refresh(env, p);
  if (st == 0 && !has(p)) st = ZRVERR_NO_SOLUTION;
  if (st == 0) value = prob_part_ask(p, PART_SOLUTION, PARTASK_SOLN_COUNTER, which);
  if (status != nullptr) *status = st;
  return value;
}

bool simplex_or_barrier(const lpproblem *p) {
  return sol_has_simplex_solution(p) || sol_has_qp_simplex_solution(p) || sol_has_barrier_solution(p);
}
bool simplex_only(const lpproblem *p) { return sol_has_simplex_solution(p) || sol_has_qp_simplex_solution(p); }

}  // namespace

int lpq_get_base(localenv *env, lpproblem *lp, int *cstat, int *rstat) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const lpdata *d = lp->lp;
  const startrec *s = lp->start;
  if ((cstat != nullptr && (s == nullptr || s->cstat == nullptr)) || (rstat != nullptr && (s == nullptr || s->rstat == nullptr)))
    return ZRVERR_NO_BASIS;
  if (cstat != nullptr)
    for (int j = 0; j < d->cols; ++j) cstat[j] = s->cstat[j];
  if (rstat != nullptr)
    for (int i = 0; i < d->rows; ++i) rstat[i] = s->rstat[i];
  tick_charge(ticks(env), uint64_t(d->rows + d->cols));
  return 0;
}

int lpq_get_basednorms(localenv *env, lpproblem *lp, int *cstat, int *rstat, double *dnorm) {
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (!lpq_prob_has_basis(lp)) return ZRVERR_NO_BASIS;
  const lpdata *d = lp->lp;
  const startrec *s = lp->start;
  int m = d->rows, n = d->cols;
  if (dnorm != nullptr && (s->word_a != m || s->rowdbl == nullptr || s->rowint == nullptr)) return ZRVERR_NO_NORMS;
  st = lpq_get_base(env, lp, cstat, rstat);
  if (st != 0 || dnorm == nullptr) return st;
  // Position in the stored head of every variable: column j, row i as n + i.
  int32_t *map = static_cast<int32_t *>(mem_env_alloc(env, uint64_t(n + m > 0 ? n + m : 1) * sizeof(int32_t)));
  if (map == nullptr) return ZRVERR_NO_MEMORY;
  for (int v = 0; v < n + m; ++v) map[v] = -1;
  for (int k = 0; k < m; ++k) {
    int h = s->rowint[k];
    int v = h >= 0 ? h : n + (-h - 1);
    if (v >= 0 && v < n + m) map[v] = k;
  }
  int out = 0;
  st = 0;
  for (int v = 0; v < n + m && st == 0; ++v) {
    int status = v < n ? s->cstat[v] : s->rstat[v - n];
    if (status != 1) continue;
    if (out == m || map[v] < 0) st = ZRVERR_NO_BASIS;
    else dnorm[out++] = s->rowdbl[map[v]];
  }
  if (st == 0 && out != m) st = ZRVERR_NO_BASIS;
  mem_env_free(env, &map);
  tick_charge(ticks(env), uint64_t(n + m) * 2);
  return st;
}

int lpq_get_dnorms(localenv *, lpproblem *lp, double *dnorm, int *head, int *len_p) {
  const startrec *s = lp != nullptr ? lp->start : nullptr;
  bool have = s != nullptr && s->rowdbl != nullptr && s->rowint != nullptr;
  int len = have ? s->word_a : 0;
  if (len_p != nullptr) *len_p = len;
  for (int k = 0; k < len; ++k) {
    if (dnorm != nullptr) dnorm[k] = s->rowdbl[k];
    if (head != nullptr) head[k] = s->rowint[k];
  }
  return 0;
}

int lpq_get_pnorms(localenv *env, lpproblem *lp, double *cnorm, double *rnorm, int *len_p) {
  if (len_p != nullptr) *len_p = 0;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  const startrec *s = lp->start;
  if (s == nullptr || s->cnorms == nullptr || s->rnorms == nullptr) return 0;
  int len = int(s->word_b);
  if (len_p != nullptr) *len_p = len;
  if (cnorm != nullptr)
    for (int j = 0; j < len; ++j) cnorm[j] = s->cnorms[j];
  if (rnorm != nullptr)
    for (int i = 0; i < lp->lp->rows; ++i) rnorm[i] = s->rnorms[i];
  return 0;
}

int lpq_can_get_base(localenv *env, lpproblem *lp, int *status) {
  int st = env_check(env, lp);
  if (status != nullptr) *status = st;
  return st == 0 ? lpq_prob_has_basis(lp) : 0;
}

int64_t sol_get_itcnt(localenv *env, lpproblem *lp, int *status) {
  return counter(env, lp, status, SOLN_CTR_SIMPLEX, simplex_or_barrier);
}
int64_t sol_get_baritcnt(localenv *env, lpproblem *lp, int *status) {
  return counter(env, lp, status, SOLN_CTR_BARRIER, simplex_or_barrier);
}
int64_t sol_get_phase1cnt(localenv *env, lpproblem *lp, int *status) {
  return counter(env, lp, status, SOLN_CTR_PHASE1, simplex_only);
}

int64_t sol_get_aux_itcnt(localenv *env, lpproblem *lp, int *status) {
  int st = env_check(env, lp);
  int64_t v = 0;
  if (st == 0) v = counter(env, lp, &st, SOLN_CTR_AUX, simplex_or_barrier);
  if (status != nullptr) *status = st;
  if (st != 0) {
    int report = st;
    err_report(env, &report);
    return 0;
  }
  return v;
}

int sol_get_psbcnt(localenv *env, lpproblem *lp, int *status) {
  int st = prob_refresh(env, lp);
  int v = 0;
  if (st == 0 && !sol_has_superbasics(lp)) st = ZRVERR_SUPERBASIS;
  if (st == 0) v = static_cast<int>(prob_part_ask(lp, PART_SOLUTION, PARTASK_SOLN_SUPERBASICS));
  if (status != nullptr) *status = st;
  return v;
}

int sol_get_dsbcnt(localenv *env, lpproblem *lp, int *status) {
  int st = prob_refresh(env, lp);
  int v = 0;
  if (st == 0 && !sol_has_dsbcnt(lp)) st = ZRVERR_SUPERBASIS;
  if (st == 0) v = static_cast<int>(prob_part_ask(lp, PART_SOLUTION, PARTASK_SOLN_DSBCNT));
  if (status != nullptr) *status = st;
  return v;
}

int sol_get_ijdiv(localenv *env, lpproblem *lp, int *idiv_p, int *jdiv_p) {
  if (idiv_p != nullptr) *idiv_p = -1;
  if (jdiv_p != nullptr) *jdiv_p = -1;
  int st = prob_refresh(env, lp);
  if (st != 0) return st;
  if (!sol_has_simplex_solution_status(lp)) return ZRVERR_NO_SOLUTION;
  const int64_t method = prob_part_ask(lp, PART_SOLUTION, PARTASK_SOLN_METHOD);
  if (method == 1 && lp->solstat != 2) return ZRVERR_NOT_UNBOUNDED;
  if (method == 2 && lp->solstat != 3) return ZRVERR_NOT_DUAL_UNBOUNDED;
  if (idiv_p == nullptr || jdiv_p == nullptr) return ZRVERR_NULL_POINTER;
  int h = static_cast<int>(prob_part_ask(lp, PART_SOLUTION, PARTASK_SOLN_DIVERGENT));
  if (h < 0) return ZRVERR_NO_SOLUTION;
  const lpdata *d = lp->lp;
  if (h < d->cols) {
    *jdiv_p = h;
  } else if (h < d->colswithranges) {
    *idiv_p = d->matind[d->matbeg[h]];
  } else if (d->slackrow != nullptr && h - d->colswithranges < d->rows) {
    *idiv_p = d->slackrow[h - d->colswithranges];
  } else {
    return ZRVERR_NO_SOLUTION;
  }
  return 0;
}

