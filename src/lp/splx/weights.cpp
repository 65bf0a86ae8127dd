// Pricing weights: multipliers that favour candidates whose next solves are cheap.
//
// Modes: 0 unit, computed at the next refresh; 1 dual computed; 2 primal computed; 3 unit, left by
// refreshes; 4 unit and fixed; 5 recomputed at the next dual refresh without the density test;
// 6 dual computed, recomputed at every dual refresh without the density test; 7 primal computed,
// marked stale.
#include <algorithm>
#include <cstring>

#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "lp/splx/splx.h"

namespace {

constexpr int64_t kHead = 48;

void unit(pricingweights *w, tickcounter *tc) {
  for (int32_t i = 0; i < w->count; ++i) w->weight[i] = 1.0;
  splx_charge(tc, w->count);
}

bool computed(int32_t mode) { return mode == 1 || mode == 2 || mode == 6 || mode == 7; }
bool unitmode(int32_t mode) { return mode == 0 || mode == 3 || mode == 4; }

// s = (W + n_c - N) * 0.5 / (n_c - F), W the nonzeros of the columns left in the run and F the
// fixed columns taken out. On sparse models W + n_c - N is negative; a negative s would make
// weights zero, negative or infinite, so it stops at 0.
double scale_of(const lpproblem *p) {
  const simplexwork *sw = p->splx;
  const lpdata *d = p->lp;
  const int64_t W = sw != nullptr ? sw->keptnz : 0;
  const int32_t F = sw != nullptr ? sw->nfixed : 0;
  const int32_t nc = d->cols;
  if (sw == nullptr || W <= 0 || F >= nc) return 1.0;
  double s = (static_cast<double>(W) + nc - d->basecols) * 0.5 / static_cast<double>(nc - F);
  return std::max(0.0, s);
}

double column_length(const lpproblem *p, int32_t k) {
  columnview col;
  splx_matrix_column(p, k, &col);
  return col.length;
}

}  // namespace

int64_t splx_weights_size(int64_t n) {
  if (n < 0) n = 0;
  if (n > (INT64_MAX - kHead) / 32) return -1;
  return kHead + 3 * splx_pad16(8 * n);
}

void splx_weights_init(pricingweights *w, void *area, int32_t n, int32_t m, int32_t ncols, int exact,
                       tickcounter *tc) {
  if (area != nullptr) {
    char *a = static_cast<char *>(area) + kHead;
    const int64_t part = splx_pad16(8 * static_cast<int64_t>(n));
    w->weight = reinterpret_cast<double *>(a);
    w->estimate = reinterpret_cast<double *>(a + part);
    w->length = reinterpret_cast<double *>(a + 2 * part);
  }
  w->count = n;
  w->scale = -1.0;
  w->cap = 0.0;
  if (exact)
    w->mode = 4;
  else
    w->mode = static_cast<double>(m) * static_cast<double>(ncols) < 3e7 ? 3 : 0;
  unit(w, tc);
}

void splx_weights_refresh_dual(pricingweights *w, lpproblem *p, tickcounter *tc) {
  if (w->mode == 3 || w->mode == 4) return;
  const int32_t m = w->count;
  const double s = scale_of(p);
  w->scale = s;
  for (int32_t i = 0; i < m; ++i) w->length[i] = 1.0;
  // the counts go in through the length array (all 1.0) and come out as estimates
  if (splx_factor_ops()->count_estimate(p, w->length, w->estimate, tc) != 0) return;
  w->cap = 0.2 * m;
  int32_t dense = 0;
  for (int32_t i = 0; i < m; ++i) {
    if (w->estimate[i] > 100) ++dense;
    w->estimate[i] = std::min(w->estimate[i], w->cap);
  }
  splx_charge(tc, 2 * int64_t{m});
  if (w->mode != 5 && w->mode != 6 && dense > w->cap) {
    if (w->mode != 0) unit(w, tc);
    w->mode = 3;
    return;
  }
  for (int32_t i = 0; i < m; ++i) {
    w->length[i] = column_length(p, p->soln->head[i]);
    w->weight[i] = (w->length[i] + s) / (w->estimate[i] + 100);
  }
  splx_charge(tc, 4 * int64_t{m});
  w->mode = (w->mode == 5 || w->mode == 6) ? 6 : 1;
}

void splx_weights_check_primal(pricingweights *w, lpproblem *p, tickcounter *tc) {
  if (w->mode == 4) return;
  int64_t first = 0, second = 0;
  splx_factor_ops()->sizes(p, &first, &second);
  if (static_cast<double>(second) > 1.1 * static_cast<double>(first)) {
    if (w->mode == 1 || w->mode == 2) unit(w, tc);
    w->mode = 3;
    return;
  }
  if (w->mode == 2 || w->mode == 3) return;
  const double s = scale_of(p);
  w->scale = s;
  const int32_t nc = p->lp->cols;
  for (int32_t j = 0; j < w->count; ++j) {
    double len = j < nc ? column_length(p, j) : 0.0;
    w->weight[j] = j < nc ? (len > 0 ? 1.0 / (len + s) : 1.0) : 1.0 / (s + 1);
  }
  splx_charge(tc, 3 * int64_t{w->count});
  w->mode = 2;
}

void splx_weights_after_update(pricingweights *w, lpproblem *p, int32_t leavingrow, int32_t entering,
                               int32_t rhocount, tickcounter *tc) {
  if (w->mode != 1 && w->mode != 6) return;
  const double k = rhocount;
  w->length[leavingrow] = column_length(p, entering);
  const sparsevec &a = p->splx->svec;
  const bool pattern = a.count >= 0;
  const int32_t count = pattern ? a.count : a.dim;
  for (int32_t t = 0; t < count; ++t) {
    int32_t i = pattern ? a.index[t] : t;
    if (!pattern && a.value[i] == 0.0) continue;
    w->estimate[i] = std::min(w->cap, w->estimate[i] + k);
  }
  w->estimate[leavingrow] = k;
  for (int32_t t = 0; t < count; ++t) {
    int32_t i = pattern ? a.index[t] : t;
    if (!pattern && a.value[i] == 0.0) continue;
    w->weight[i] = (w->scale + w->length[i]) / (w->estimate[i] + 100);
  }
  splx_charge(tc, 4 * int64_t{count});
}

int32_t splx_weights_mode_after_factor(pricingweights *w) {
  const int32_t old = w->mode;
  if (old == 1)
    w->mode = 6;
  else if (old == 2)
    w->mode = 7;
  else if (old != 4)
    w->mode = 5;
  return old;
}

int32_t splx_weights_set_mode(pricingweights *w, int32_t mode, tickcounter *tc) {
  const int32_t cur = w->mode;
  if (unitmode(mode)) {
    if (!unitmode(cur)) unit(w, tc);
    w->mode = mode;
    return mode;
  }
  if (mode == 1 || mode == 2) {
    if (cur != mode) {
      if (!unitmode(cur)) unit(w, tc);
      w->mode = 0;
    }
    return w->mode;
  }
  if (mode >= 5 && mode <= 7) {
    if (cur == 1)
      w->mode = 6;
    else if (cur == 2)
      w->mode = 7;
    else if (cur != mode)
      w->mode = 5;
    return cur;
  }
  return mode - 5;
}

int splx_weights_save(localenv *env, pricingweights *w, weightsave *save) {
  save->weight = nullptr;
  if (computed(w->mode)) {
    const uint64_t n = w->count > 0 ? static_cast<uint64_t>(w->count) : 1;
    auto *copy = static_cast<double *>(mem_env_alloc(env, n * sizeof(double)));
    if (copy == nullptr) return ZRVERR_NO_MEMORY;
    if (w->count > 0) std::memcpy(copy, w->weight, static_cast<size_t>(w->count) * sizeof(double));
    save->weight = copy;
    unit(w, tick_env_counter(env));
  }
  save->mode = w->mode;
  w->mode = 4;
  return 0;
}

void splx_weights_restore(localenv *env, pricingweights *w, weightsave *save) {
  w->mode = save->mode;
  if (computed(save->mode) && save->weight != nullptr) {
    if (w->count > 0) std::memcpy(w->weight, save->weight, static_cast<size_t>(w->count) * sizeof(double));
    mem_env_free(env, &save->weight);
  }
  save->mode = 3;
}
