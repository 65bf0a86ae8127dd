// Entering-column choice of the primal pricing records: devex ratios and full keys through a
// minimum selector with free columns first, and partial pricing over interleaved sections.
// The key of a column is its signed reduced cost in the solution record (negative: attractive).
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/problem/problem.h"
#include "core/util/sort.h"
#include "lp/primal/primal.h"

namespace {

constexpr double kExcluded = 1e37;

inline bool marked(const lpproblem *p, int32_t j) {
  const simplexwork *w = p->splx;
  return w != nullptr && w->marks != nullptr && j < p->lp->basecols && w->marks[j] != 0;
}

// A column whose reduced cost is within the optimality tolerance weighs 0, so that a scaled key
// of an unattractive column never hides an attractive one from the selector.
inline bool unattractive(const lpproblem *p, double r) { return !(r < -p->primal->opttol); }

double devex_ratio(const lpproblem *p, const devexrec *dv, int32_t j) {
  if (p->soln->cstat[j] == 1 || marked(p, j)) return kExcluded;
  if (unattractive(p, p->soln->dj[j])) return 0.0;
  return p->soln->dj[j] / dv->refw[j];
}

void rebuild_ratios(const lpproblem *p, devexrec *dv, tickcounter *tc) {
  const int32_t n = p->lp->basecols;
  for (int32_t j = 0; j < n; ++j) dv->ratio[j] = devex_ratio(p, dv, j);
  sort_minselect_reset(&dv->sel);
  splx_charge(tc, 3 * int64_t{n});
}

// Free columns first: a status-3 column with |key| above 1e-5 is taken at once; the largest one
// is remembered for when the selector has nothing better.
template <class R> int32_t scan_free(const lpproblem *p, R *r, int32_t *remembered, double *best) {
  const int32_t *st = p->soln->cstat;
  const double *key = p->soln->dj;
  *remembered = -1;
  *best = 0.0;
  for (int32_t t = 0; t < r->nfree;) {
    const int32_t j = r->freelist[t];
    if (st[j] != 3) {
      r->freelist[t] = r->freelist[--r->nfree];
      continue;
    }
    ++t;
    if (marked(p, j)) continue;
    const double a = std::fabs(key[j]);
    if (a > *best) {
      *best = a;
      *remembered = j;
      if (a > 1e-5) return j;
    }
  }
  return -2;
}

template <class R> int32_t finish_choice(const lpproblem *p, int32_t pick, int32_t remembered, double best, double tol) {
  if ((pick < 0 || !(p->soln->dj[pick] < -tol)) && remembered >= 0 && best > tol) return remembered;
  return pick;
}

}  // namespace

void primal_devex_mark_stale(lpproblem *p) {
  if (p->primal != nullptr && p->primal->devex != nullptr) p->primal->devex->rebuild = 1;
}

void primal_fullprice_mark_stale(lpproblem *p) {
  if (p->primal != nullptr && p->primal->full != nullptr) sort_minselect_reset(&p->primal->full->sel);
}

void primal_partial_mark_stale(lpproblem *p) {
  if (p->primal != nullptr && p->primal->partial != nullptr) p->primal->partial->stale = 1;
}

void primal_devex_keys_update(localenv *env, lpproblem *p, int32_t count, const int32_t *list, tickcounter *tc) {
  devexrec *dv = p->primal->devex;
  if (dv == nullptr || dv->rebuild) return;
  const int32_t n = p->lp->basecols;
  if (2 * int64_t{n} < 3 * int64_t{count}) {
    rebuild_ratios(p, dv, tc);
    return;
  }
  for (int32_t t = 0; t < count; ++t)
    if (list[t] < n) dv->ratio[list[t]] = devex_ratio(p, dv, list[t]);
  sort_minselect_update(env, &dv->sel, dv->ratio, count, list);
  splx_charge(tc, 4 * int64_t{count});
}

void primal_fullprice_keys_update(localenv *env, lpproblem *p, int32_t count, const int32_t *list, tickcounter *) {
  fullpricerec *r = p->primal->full;
  if (r != nullptr) sort_minselect_update(env, &r->sel, p->soln->dj, count, list);
}

int primal_devex_reprice(localenv *env, lpproblem *p, tickcounter *tc) {
  devexrec *dv = p->primal->devex;
  int st = primal_duals_reduced_costs(env, p, p->soln->pi, p->soln->dj, dv->keys, tc);
  dv->rebuild = 1;
  return st;
}

int primal_fullprice_reprice(localenv *env, lpproblem *p, tickcounter *tc) {
  fullpricerec *r = p->primal->full;
  int st = primal_duals_reduced_costs(env, p, p->soln->pi, p->soln->dj, r->keys, tc);
  sort_minselect_reset(&r->sel);
  return st;
}

int primal_partial_reprice(localenv *env, lpproblem *p, tickcounter *tc) {
  for (int32_t i = 0; i < p->lp->rows; ++i) p->soln->pi[i] = p->soln->cost[i];
  int st = splx_factor_ops()->btran(env, p, p->soln->pi, tc);
  p->primal->partial->stale = 1;
  return st;
}

int primal_partial_duals_update(localenv *env, lpproblem *p, int32_t entering, int32_t r, int32_t leaving,
                                double step, const packedvec *rho, tickcounter *tc) {
  primalstate *ps = p->primal;
  partialpricerec *rec = ps->partial;
  packedvec *dc = &ps->pv;  // cost changes of basic variables, by basis position
  double *y = p->soln->pi;
  if (leaving >= 0) {
    if (rho != nullptr) {
      splx_packedvec_scatter_axpy(y, rho, step, tc);
    } else if (dc->count > 0) {
      // one solve below covers the step and the cost changes together
      splx_packedvec_push(dc, r, step);
    } else {
      // the cost-change vector is empty, so it can hold the row while it is added
      const int st = splx_factor_ops()->btran_unit(env, p, dc, r, tc);
      if (st == 0) splx_packedvec_scatter_axpy(y, dc, step, tc);
      dc->count = 0;
      if (st != 0) return st;
    }
    rec->stale = 1;
    if (dc->count == 0) return 0;
  } else if (dc->count == 0) {
    if (entering < 0) return 0;
    // a bound flip leaves the duals alone; only the flipped column's direction is stale
    if (p->splx != nullptr && p->splx->marks != nullptr && entering < p->lp->basecols) p->splx->marks[entering] = 0;
    rec->stale = 0;
    return 0;
  }
  const int32_t m = p->lp->rows;
  double *w = ps->dy;
  splx_packedvec_scatter_axpy(w, dc, 1.0, tc);  // repeated positions add up
  dc->count = 0;
  const int st = splx_factor_ops()->btran(env, p, w, tc);
  if (st == 0)
    for (int32_t i = 0; i < m; ++i) y[i] += w[i];
  for (int32_t i = 0; i < m; ++i) w[i] = 0.0;
  splx_charge(tc, 2 * int64_t{m});
  rec->stale = 1;
  return st;
}

int32_t primal_devex_select(localenv *env, lpproblem *p, double tol, tickcounter *tc) {
  devexrec *dv = p->primal->devex;
  if (dv->rebuild) {
    rebuild_ratios(p, dv, tc);
    dv->rebuild = 0;
  }
  int32_t remembered;
  double best;
  const int32_t now = scan_free(p, dv, &remembered, &best);
  if (now >= 0) return now;
  const int32_t pick = sort_minselect_pick(env, &dv->sel, dv->ratio);
  return finish_choice<devexrec>(p, pick, remembered, best, tol);
}

int32_t primal_fullprice_select(localenv *env, lpproblem *p, double tol, tickcounter *) {
  fullpricerec *r = p->primal->full;
  int32_t remembered;
  double best;
  const int32_t now = scan_free(p, r, &remembered, &best);
  if (now >= 0) return now;
  const int32_t pick = sort_minselect_pick(env, &r->sel, p->soln->dj);
  return finish_choice<fullpricerec>(p, pick, remembered, best, tol);
}

namespace {

// The reduced cost of column j from the partial record's cost keys and the duals (a logical:
// minus its coefficient times the dual of its row), signed by its status.
double partial_price(const lpproblem *p, const partialpricerec *r, int32_t j) {
  const lpdata *d = p->lp;
  const double *y = p->soln->pi;
  double v;
  if (j < d->colswithranges) {
    columnview col;
    splx_matrix_column(p, j, &col);
    v = r->cost[j];
    for (int32_t t = 0; t < col.length; ++t) v -= col.value[t] * y[col.row[t]];
  } else {
    const int32_t k = j - d->colswithranges;
    v = -d->slackcoef[k] * y[d->slackrow[k]];
  }
  return v;
}

// Scores an attractive column; false when it is not attractive.
bool partial_score(const lpproblem *p, const partialpricerec *r, int32_t j, double dd, double tol, char *dir,
                   double *score) {
  const int32_t st = p->soln->cstat[j];
  const double w = r->weights != nullptr ? r->weights->weight[j] : 1.0;
  if (st == 0) {
    if (!(dd < -tol)) return false;
    *dir = 'I';
    *score = dd * w;
    return true;
  }
  if (st == 2) {
    if (!(dd > tol)) return false;
    *dir = 'D';
    *score = -dd * w;
    return true;
  }
  if (st == 3) {
    if (!(std::fabs(dd) > tol)) return false;
    *dir = dd <= 0 ? 'I' : 'D';
    const double a = std::fabs(dd * w);
    *score = std::fabs(dd) <= 1e-5 ? -a : -1e10 - a;
    return true;
  }
  return false;
}

}  // namespace

int32_t primal_partial_select(localenv *, lpproblem *p, double tol, tickcounter *tc) {
  partialpricerec *r = p->primal->partial;
  int32_t *M = p->splx->marks;
  const int32_t n = p->lp->basecols;
  int64_t priced = 0;
  // the first k of the last sorted order keep their mark
  for (int32_t t = r->keep; t < r->length; ++t) M[r->cols[r->order[t]]] = 0;
  int32_t kept = 0;
  for (int32_t t = 0; t < r->length; ++t) {
    const int32_t q = t;
    const int32_t j = r->cols[q];
    if (M[j] != 1) continue;
    if (r->stale) {
      double dd = partial_price(p, r, j);
      char dir;
      double score;
      ++priced;
      if (p->soln->cstat[j] == 1 || !partial_score(p, r, j, dd, tol, &dir, &score)) {
        M[j] = 0;
        continue;
      }
      r->dir[kept] = dir;
      r->score[kept] = score;
    } else {
      r->dir[kept] = r->dir[q];
      r->score[kept] = r->score[q];
    }
    r->cols[kept++] = j;
  }
  r->length = kept;
  r->stale = 1;
  // scan sections from the next one, at most all of them
  const int32_t e = r->sections;
  // a section index at or past the count (the phase decision sets it so) starts over at 0
  int32_t s = r->next >= 0 && r->next < e ? r->next : 0, scanned = 0;
  bool reached = false;
  while (scanned < e && !reached) {
    for (int32_t j = s; j < n; j += e) {
      if (p->soln->cstat[j] == 1 || M[j] != 0) continue;
      ++priced;
      double dd = partial_price(p, r, j);
      char dir;
      double score;
      if (!partial_score(p, r, j, dd, tol, &dir, &score) || r->length >= r->listcap) continue;
      r->cols[r->length] = j;
      r->dir[r->length] = dir;
      r->score[r->length] = score;
      ++r->length;
      M[j] = 1;
    }
    s = (s + 1) % e;
    ++scanned;
    if (r->length > r->target) reached = true;
  }
  r->next = s;
  if (!reached && r->target > 2) --r->target;
  // choose: the best score, checked exactly when it is a free column or the weights are primal
  while (r->length > 0) {
    for (int32_t t = 0; t < r->length; ++t) r->order[t] = t;
    sort_index_by_double(r->length, r->score, r->order, tc);
    const int32_t q = r->order[0];
    const int32_t j = r->cols[q];
    const int32_t mode = r->weights != nullptr ? r->weights->mode : 0;
    if (p->soln->cstat[j] != 3 && mode != 2 && mode != 7) {
      r->bestkey = r->score[q];
      splx_charge(tc, 10 * priced + 2 * int64_t{r->length});
      return j;
    }
    double dd = partial_price(p, r, j);
    if (j >= p->lp->colswithranges || std::fabs(dd) > tol) {
      r->bestkey = p->soln->cstat[j] == 2 ? -dd : dd;
      splx_charge(tc, 10 * priced + 2 * int64_t{r->length});
      return j;
    }
    M[j] = 0;
    --r->length;
    r->cols[q] = r->cols[r->length];
    r->dir[q] = r->dir[r->length];
    r->score[q] = r->score[r->length];
  }
  splx_charge(tc, 10 * priced);
  return -1;
}

double primal_partial_best_key(const lpproblem *p) { return p->primal->partial->bestkey; }

// ---------------------------------------------------------------------------------------------
// Steepest edge: selection key r_j |r_j| / gamma_j (negative for attractive columns).

namespace {

double se_key(const lpproblem *p, const steepedgerec *se, int32_t j, double big) {
  if (p->soln->cstat[j] == 1 || marked(p, j)) return kExcluded;
  const double r = p->soln->dj[j];
  if (unattractive(p, r)) return 0.0;
  return std::fabs(r) < big ? r * std::fabs(r) / se->weights[j] : r;
}

void se_rebuild(const lpproblem *p, steepedgerec *se, tickcounter *tc) {
  for (int32_t j = 0; j < se->n; ++j) se->selkeys[j] = se_key(p, se, j, 1e37);
  sort_minselect_reset(&se->sel);
  splx_charge(tc, 3 * int64_t{se->n});
}

}  // namespace

void primal_se_mark_stale(lpproblem *p) {
  if (p->primal != nullptr && p->primal->se != nullptr) p->primal->se->stale = 1;
}

void primal_se_keys_update(localenv *env, lpproblem *p, int32_t count, const int32_t *list, tickcounter *tc) {
  steepedgerec *se = p->primal->se;
  if (se == nullptr || se->stale) return;
  if (3 * int64_t{count} > 2 * int64_t{se->n}) {
    se_rebuild(p, se, tc);
    return;
  }
  for (int32_t t = 0; t < count; ++t)
    if (list[t] >= 0 && list[t] < se->n) se->selkeys[list[t]] = se_key(p, se, list[t], 1e75);
  sort_minselect_update(env, &se->sel, se->selkeys, count, list);
  splx_charge(tc, 4 * int64_t{count});
}

int primal_se_reprice(localenv *env, lpproblem *p, tickcounter *tc) {
  steepedgerec *se = p->primal->se;
  const int st = primal_duals_reduced_costs(env, p, p->soln->pi, p->soln->dj, se->keys, tc);
  se->stale = 1;
  return st;
}

int32_t primal_se_select(localenv *env, lpproblem *p, double tol, tickcounter *tc) {
  steepedgerec *se = p->primal->se;
  if (se->stale) {
    se_rebuild(p, se, tc);
    se->stale = 0;
  }
  int32_t remembered;
  double best;
  const int32_t now = scan_free(p, se, &remembered, &best);
  if (now >= 0) return now;
  const int32_t pick = sort_minselect_pick(env, &se->sel, se->selkeys);
  return finish_choice<steepedgerec>(p, pick, remembered, best, tol);
}
