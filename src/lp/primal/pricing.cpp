// Primal pricing records: partial pricing over interleaved sections, full pricing and devex, with
// their set-up, release and the shared routines (reduced cost of one column, devex weights).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/probrec.h"
#include "lp/primal/primal.h"

namespace {

int32_t variable_count(const lpproblem *p) { return p->lp->basecols; }

void detach(primalstate *ps, const int32_t *cand) {
  if (ps->cand == cand) {
    ps->cand = nullptr;
    ps->candlen = 0;
  }
}

// Carves one block: the record head then the listed arrays, each padded to 16 bytes.
struct carver {
  char *base;
  uint64_t off;
  template <class T> T *take(uint64_t count) {
    T *r = reinterpret_cast<T *>(base + off);
    off += splx_pad16u(count * sizeof(T));
    return r;
  }
};

template <class R> uint64_t keyed_size(int32_t n, int32_t m) {
  return splx_pad16u(sizeof(R)) + splx_pad16u(4 * (uint64_t(n) + 1)) + 3 * splx_pad16u(8 * uint64_t(n)) +
         static_cast<uint64_t>(splx_vecarea_size(m)) + static_cast<uint64_t>(splx_vecarea_size(n)) +
         sort_minselect_worksize(n);
}

// The shared reset of the devex and full records.
template <class R> void reset_keyed(localenv *env, lpproblem *p, R *r, tickcounter *tc) {
  primalstate *ps = p->primal;
  const int32_t n = variable_count(p);
  if (env->gen->Advance == 0) sort_minselect_clear(&r->sel);
  ps->cand = r->cand;
  ps->candlen = p->splx != nullptr ? p->splx->candlen : 0;
  r->word = 0;
  r->pos = -1;
  r->pv.count = 0;
  r->nfree = 0;
  for (int32_t j = 0; j < n; ++j)
    if (p->soln->cstat[j] == 3) r->freelist[r->nfree++] = j;
  r->row.count = -1;
  splx_sparsevec_clear(&r->row, tc);
  splx_charge(tc, 2 * int64_t{n} + 2 * int64_t{r->nfree});
}

}  // namespace

void primal_partial_free_of(localenv *env, primalstate *ps) {
  if (ps->partial == nullptr) return;
  detach(ps, ps->partial->cand);
  mem_env_free(env, &ps->partial->cost);
  mem_env_free(env, &ps->partial);
}

void primal_devex_free_of(localenv *env, primalstate *ps) {
  if (ps->devex == nullptr) return;
  detach(ps, ps->devex->cand);
  mem_env_free(env, &ps->devex);
}

void primal_fullprice_free_of(localenv *env, primalstate *ps) {
  if (ps->full == nullptr) return;
  detach(ps, ps->full->cand);
  mem_env_free(env, &ps->full);
}

void primal_partial_free(localenv *env, lpproblem *p) {
  if (p->primal != nullptr) primal_partial_free_of(env, p->primal);
}
void primal_devex_free(localenv *env, lpproblem *p) {
  if (p->primal != nullptr) primal_devex_free_of(env, p->primal);
}
void primal_fullprice_free(localenv *env, lpproblem *p) {
  if (p->primal != nullptr) primal_fullprice_free_of(env, p->primal);
}

namespace {

void free_se(localenv *env, primalstate *ps) { primal_sepricer_free_of(env, ps); }

}  // namespace

int primal_devex_setup(localenv *env, lpproblem *p) {
  primalstate *ps = p->primal;
  primal_partial_free_of(env, ps);
  primal_fullprice_free_of(env, ps);
  free_se(env, ps);
  const int32_t n = variable_count(p), m = p->lp->rows;
  tickcounter *tc = tick_env_counter(env);
  devexrec *r = ps->devex;
  if (r == nullptr) {
    auto *block = static_cast<char *>(mem_env_calloc(env, 1, keyed_size<devexrec>(n, m)));
    if (block == nullptr) {
      primal_rowwise_free(env, p);
      return ZRVERR_NO_MEMORY;
    }
    carver c{block, 0};
    r = c.take<devexrec>(1);
    r->freelist = c.take<int32_t>(uint64_t(n) + 1);
    r->keys = c.take<double>(n);
    r->refw = c.take<double>(n);
    r->ratio = c.take<double>(n);
    splx_packedvec_attach(&r->pv, c.take<char>(static_cast<uint64_t>(splx_vecarea_size(m))), m);
    splx_sparsevec_attach(&r->row, c.take<char>(static_cast<uint64_t>(splx_vecarea_size(n))), n);
    sort_minselect_init(&r->sel, c.take<char>(sort_minselect_worksize(n)), n, ps->weights.weight);
    for (int32_t j = 0; j < n; ++j) r->refw[j] = 1.0;
    ps->devex = r;
  }
  reset_keyed(env, p, r, tc);
  r->rebuild = 1;
  const int st = primal_rowwise_build(env, p);
  if (st != 0) {
    primal_rowwise_free(env, p);
    primal_devex_free_of(env, ps);
  }
  return st;
}

int primal_fullprice_setup(localenv *env, lpproblem *p) {
  primalstate *ps = p->primal;
  primal_partial_free_of(env, ps);
  primal_devex_free_of(env, ps);
  free_se(env, ps);
  const int32_t n = variable_count(p), m = p->lp->rows;
  tickcounter *tc = tick_env_counter(env);
  fullpricerec *r = ps->full;
  if (r == nullptr) {
    auto *block = static_cast<char *>(mem_env_calloc(env, 1, keyed_size<fullpricerec>(n, m)));
    if (block == nullptr) {
      primal_rowwise_free(env, p);
      return ZRVERR_NO_MEMORY;
    }
    carver c{block, 0};
    r = c.take<fullpricerec>(1);
    r->freelist = c.take<int32_t>(uint64_t(n) + 1);
    r->keys = c.take<double>(n);
    splx_packedvec_attach(&r->pv, c.take<char>(static_cast<uint64_t>(splx_vecarea_size(m))), m);
    splx_sparsevec_attach(&r->row, c.take<char>(static_cast<uint64_t>(splx_vecarea_size(n))), n);
    sort_minselect_init(&r->sel, c.take<char>(sort_minselect_worksize(n)), n, ps->weights.weight);
    ps->full = r;
  }
  reset_keyed(env, p, r, tc);
  const int st = primal_rowwise_build(env, p);
  if (st != 0) {
    primal_rowwise_free(env, p);
    primal_fullprice_free_of(env, ps);
  }
  return st;
}

void primal_partial_sections(int32_t c, int32_t m, int32_t n, int32_t limit, int32_t *size, int32_t *count) {
  int32_t k;
  if (limit != 0) {
    k = std::max(1, std::min(limit, n));
  } else if (20 * int64_t{m} > c) {
    k = c < 100 ? 5 : c < 500 ? 10 : c < 1000 ? 15 : c < 2000 ? 20 : c < 5000 ? 30 : 60;
  } else {
    k = c < 1000 ? 5 : c < 10000 ? 10 : c < 20000 ? 20 : c < 30000 ? 25 : c < 40000 ? 30 : c < 60000 ? 35
        : c < 80000 ? 40 : c < 120000 ? 45 : c < 160000 ? 50 : c < 200000 ? 55 : 60;
  }
  *size = k;
  *count = std::max(1, c / k);
}

int primal_partial_setup(localenv *env, lpproblem *p) {
  primalstate *ps = p->primal;
  primal_fullprice_free_of(env, ps);
  primal_devex_free_of(env, ps);
  free_se(env, ps);
  if (p->dual == nullptr) primal_rowwise_free(env, p);
  const int32_t n = variable_count(p), c = p->lp->colswithranges, m = p->lp->rows;
  int32_t k = 0, e = 0;
  primal_partial_sections(c, m, n, env->gen->Simplex_Pricing, &k, &e);
  const uint64_t cap = static_cast<uint64_t>(k) + static_cast<uint64_t>(n / e) + 2;
  partialpricerec *r = ps->partial;
  if (r != nullptr && r->listcap < static_cast<int64_t>(cap)) primal_partial_free_of(env, ps), r = nullptr;
  if (r == nullptr) {
    const uint64_t total = splx_pad16u(sizeof(partialpricerec)) + 3 * splx_pad16u(4 * cap) + splx_pad16u(cap) + splx_pad16u(8 * cap);
    auto *block = static_cast<char *>(mem_env_calloc(env, 1, total));
    if (block == nullptr) return ZRVERR_NO_MEMORY;
    carver cv{block, 0};
    r = cv.take<partialpricerec>(1);
    r->order = cv.take<int32_t>(cap);
    r->dir = cv.take<char>(cap);
    r->cols = cv.take<int32_t>(cap);
    r->score = cv.take<double>(cap);
    r->listcap = static_cast<int32_t>(cap);
    ps->partial = r;
  }
  if (r->cost == nullptr) {
    r->cost = static_cast<double *>(mem_env_calloc(env, static_cast<uint64_t>(std::max(c, 1)), sizeof(double)));
    if (r->cost == nullptr) {
      primal_partial_free_of(env, ps);
      return ZRVERR_NO_MEMORY;
    }
  }
  r->keep = r->target = k;
  r->sections = e;
  r->next = 0;
  r->length = 0;
  r->stale = 1;
  r->bestkey = 0.0;
  r->weights = &ps->weights;
  ps->cand = r->cand;
  ps->candlen = p->splx != nullptr ? p->splx->candlen : 0;
  return 0;
}

void primal_weights_reset(lpproblem *p, tickcounter *tc) {
  if (p->primal == nullptr || p->primal->devex == nullptr) return;
  const int32_t n = variable_count(p);
  for (int32_t j = 0; j < n; ++j) p->primal->devex->refw[j] = 1.0;
  splx_charge(tc, n);
}

double primal_price_column(const lpproblem *p, int32_t j, double *out, const double *y, tickcounter *tc) {
  const lpdata *d = p->lp;
  const int32_t phase = p->primal != nullptr ? p->primal->phase : p->dual != nullptr ? p->dual->phase : 0;
  double v;
  if (j < d->basecols) {
    columnview col;
    splx_matrix_column(p, j, &col);
    v = phase == 1 || j >= d->colswithranges ? 0.0 : d->objsen * d->obj[j];
    for (int32_t t = 0; t < col.length; ++t)
      if (y[col.row[t]] != 0.0) v -= col.value[t] * y[col.row[t]];
    if (p->soln->cstat[j] == 2) v = -v;
    splx_charge(tc, 4 * int64_t{col.length});
  } else {
    const int32_t k = j - d->colswithranges;
    v = -d->slackcoef[k] * y[d->slackrow[k]];
  }
  v = std::clamp(v, -1e75, 1e75);
  if (out != nullptr) *out = v;
  return v;
}

void primal_devex_update(localenv *env, lpproblem *p, const sparsevec *alpha, int32_t r, int32_t leaving,
                         int32_t entering, const sparsevec **row, const packedvec **rho, tickcounter *tc) {
  devexrec *dv = p->primal != nullptr ? p->primal->devex : nullptr;
  if (dv == nullptr) return;
  if (*row == nullptr) {
    // the pivot row from row r of the basis inverse, solved here when the caller has none
    if (*rho == nullptr) {
      if (splx_factor_ops()->btran_unit(env, p, &dv->pv, r, tc) != 0) return;
      *rho = &dv->pv;
    }
    if (p->rowwise == nullptr || !p->rowwise->valid) return;
    splx_row_of_tableau(&dv->row, *rho, p->rowwise, p->soln->cstat, nullptr, tc);
    *row = &dv->row;
  }
  const sparsevec *pivotrow = *row;
  const int32_t n = variable_count(p);
  double g = std::sqrt(splx_sparsevec_norm2sq(alpha, tc));
  if (entering < n) {
    const double wq = dv->refw[entering];
    if ((g < 1 && wq > 3) || (g >= 1 && wq > 3 * g)) {
      primal_weights_reset(p, tc);
      dv->rebuild = 1;
      return;
    }
  }
  g /= std::max(std::fabs(alpha->value[r]), 1e-10);
  const int32_t cnt = pivotrow->count >= 0 ? pivotrow->count : pivotrow->dim;
  for (int32_t t = 0; t < cnt; ++t) {
    const int32_t j = pivotrow->count >= 0 ? pivotrow->index[t] : t;
    if (j >= n) continue;
    const double tt = std::fabs(pivotrow->value[j]) * g;
    if (tt > dv->refw[j]) {
      dv->refw[j] = tt;
      dv->ratio[j] = dv->keys[j] / tt;
    }
  }
  if (leaving >= 0 && leaving < n) dv->refw[leaving] = std::max(1.0, g);
  splx_charge(tc, 3 * int64_t{cnt});
}
