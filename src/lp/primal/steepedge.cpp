// Primal steepest-edge weights after a basis change (the Goldfarb-Reid recurrence with its floors):
// gamma_j - 2 (alpha_rj / alpha) (a_j . w) + (alpha_rj / alpha)^2 gamma_q, with w solved from
// w B = alpha_q. The row of the inverse and w come from one row-pair solve.
#include <algorithm>
#include <cmath>

#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "lp/primal/primal.h"

namespace {

// w := the solution of w B = alpha (dense, by row).
int solve_w(localenv *env, lpproblem *p, steepedgerec *se, const sparsevec *alpha, tickcounter *tc) {
  const int32_t m = p->lp->rows;
  for (int32_t i = 0; i < m; ++i) se->w[i] = 0.0;
  const int32_t len = alpha->count < 0 ? m : alpha->count;
  for (int32_t k = 0; k < len; ++k) {
    const int32_t i = alpha->count < 0 ? k : alpha->index[k];
    se->w[i] = alpha->value[i];
  }
  splx_charge(tc, m + len);
  return splx_factor_ops()->btran(env, p, se->w, tc);
}

// The column product a_j . w with the sign the tableau row gives column j.
double column_product(const lpproblem *p, const double *w, int32_t j) {
  const lpdata *d = p->lp;
  if (j >= d->colswithranges) {
    const int32_t k = j - d->colswithranges;
    return -d->slackcoef[k] * w[d->slackrow[k]];
  }
  columnview col;
  splx_matrix_column(p, j, &col);
  double s = 0.0;
  for (int32_t t = 0; t < col.length; ++t) s += col.value[t] * w[col.row[t]];
  return p->soln->cstat[j] == 2 ? s : -s;
}

}  // namespace

void primal_se_update(localenv *env, lpproblem *p, const sparsevec *alpha, int32_t r, int32_t leaving,
                      int32_t entering, const sparsevec **row, const packedvec **rho, tickcounter *tc) {
  primalstate *ps = p->primal;
  steepedgerec *se = ps->se;
  if (se == nullptr || r < 0 || r >= p->lp->rows) return;
  const int32_t n = se->n, m = p->lp->rows;
  const bool framework = se->refcol != nullptr && se->refrow != nullptr;
  // gamma_q: in the reference framework only the positions whose variable belongs to it count.
  double gq = framework && entering < n ? se->refcol[entering] : 1.0;
  const int32_t alen = alpha->count < 0 ? m : alpha->count;
  for (int32_t k = 0; k < alen; ++k) {
    const int32_t i = alpha->count < 0 ? k : alpha->index[k];
    if (!framework || se->refrow[i] != 0) gq += alpha->value[i] * alpha->value[i];
  }
  splx_charge(tc, alen);
  if (framework) se->refrow[r] = entering < n ? se->refcol[entering] : 0;

  const sparsevec *trow = row != nullptr ? *row : nullptr;
  int st = 0;
  if (trow != nullptr && trow->count != 0) {
    st = solve_w(env, p, se, alpha, tc);
  } else if (rho != nullptr && *rho != nullptr && p->rowwise != nullptr) {
    // A row of the inverse without the tableau row: w is solved here too, else it would be the
    // one the previous update left behind.
    splx_row_of_tableau(&se->vn, *rho, p->rowwise, p->soln->cstat, nullptr, tc);
    trow = &se->vn;
    st = solve_w(env, p, se, alpha, tc);
  } else if (p->rowwise != nullptr) {
    const splxfactorops *f = splx_factor_ops();
    if (primal_pricing_sample_due(p) && f->btran_pair_counted != nullptr) {
      uint64_t w1 = 0, w2 = 0;
      st = f->btran_pair_counted(env, p, &se->pv, r, se->w, alpha, &w1, &w2, tc);
      if (st == 0) {
        primal_pricing_note_btran(p, static_cast<int64_t>(w1), static_cast<int64_t>(w2));
        int64_t work = static_cast<int64_t>(w1);
        splx_row_of_tableau(&se->vn, &se->pv, p->rowwise, p->soln->cstat, &work, tc);
        primal_pricing_note_row(p, work, se->vn.count < 0 ? n : se->vn.count);
      }
    } else {
      st = f->btran_pair(env, p, &se->pv, r, se->w, alpha, tc);
      if (st == 0) splx_row_of_tableau(&se->vn, &se->pv, p->rowwise, p->soln->cstat, nullptr, tc);
    }
    if (rho != nullptr) *rho = &se->pv;
    trow = &se->vn;
  }
  if (row != nullptr && *row == nullptr) *row = trow;
  if (st != 0 || trow == nullptr) {
    // Without the row the weights cannot follow the basis: rebuild the keys from scratch later.
    se->stale = 1;
    return;
  }

  double a = alpha->value[r];
  if (std::fabs(a) < 1e-10) a = a < 0 ? -1e-10 : 1e-10;
  const double c = gq / (a * a), h = 2.0 / a;
  const int32_t tlen = trow->count < 0 ? trow->dim : trow->count;
  int64_t read = 0;
  for (int32_t t = 0; t < tlen; ++t) {
    const int32_t j = trow->count < 0 ? t : trow->index[t];
    const double pj = trow->value[j];
    if (j >= n || pj == 0.0) continue;
    const double v = column_product(p, se->w, j);
    read += j < p->lp->colswithranges ? p->lp->matcnt[j] : 1;
    double g = se->weights[j] + pj * (c * pj - h * v);
    if (framework) {
      const double mark = se->refcol[j];
      if (g < 1e-4 || g < mark) g = std::max(1e-4, pj * pj + mark);
    } else if (g < 1.0) {
      g = pj * pj + 1.0;
    }
    se->weights[j] = g;
  }
  if (leaving >= 0 && leaving < n) se->weights[leaving] = std::max(1e-4, c);
  splx_charge(tc, 4 * int64_t{tlen} + 2 * read);
}
