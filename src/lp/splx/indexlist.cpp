// Valued index list: (index, value) pairs over [0, mapsize) with constant-time membership through
// a position map. The map may keep stale entries, so membership always checks both directions.
#include <cmath>

#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "lp/splx/splx.h"

namespace {

inline bool listed(const indexlist *l, int32_t index, int32_t *pos) {
  if (index < 0 || l->position == nullptr || index >= l->mapsize) return false;
  int32_t p = l->position[index];
  if (p < 0 || p >= l->length || l->indices[p] != index) return false;
  *pos = p;
  return true;
}

void take_out(indexlist *l, int32_t p) {
  const int32_t removed = l->indices[p];
  const int32_t last = --l->length;
  if (p != last) {
    l->indices[p] = l->indices[last];
    l->values[p] = l->values[last];
    l->position[l->indices[p]] = p;
  }
  l->position[removed] = -1;
  ++l->changes;
}

constexpr int32_t kFirstCapacity = 32;

}  // namespace

int splx_indexlist_init(indexlist *l, int32_t n) {
  *l = indexlist{};
  l->mapsize = n;
  return 0;
}

int splx_indexlist_free(localenv *env, indexlist *l) {
  mem_env_free(env, &l->indices);
  mem_env_free(env, &l->values);
  mem_env_free(env, &l->position);
  l->capacity = 0;
  l->length = 0;
  l->changes = 0;
  return 0;
}

int splx_indexlist_set(localenv *env, indexlist *l, int32_t index, double value) {
  int32_t p;
  if (listed(l, index, &p)) {
    l->values[p] = value;
    return 0;
  }
  if (l->length == l->capacity) {
    if (l->capacity == 0) {
      mem_env_free(env, &l->indices);
      mem_env_free(env, &l->values);
      mem_env_free(env, &l->position);
      l->values = static_cast<double *>(mem_env_alloc(env, kFirstCapacity * sizeof(double)));
      l->indices = static_cast<int32_t *>(mem_env_alloc(env, kFirstCapacity * sizeof(int32_t)));
      uint64_t mapbytes = l->mapsize > 0 ? static_cast<uint64_t>(l->mapsize) * sizeof(int32_t) : 1;
      l->position = static_cast<int32_t *>(mem_env_alloc(env, mapbytes));
      if (l->values == nullptr || l->indices == nullptr || l->position == nullptr) {
        mem_env_free(env, &l->indices);
        mem_env_free(env, &l->values);
        mem_env_free(env, &l->position);
        return ZRVERR_NO_MEMORY;
      }
      for (int32_t i = 0; i < l->mapsize; ++i) l->position[i] = -1;
      l->capacity = kFirstCapacity;
    } else {
      if (l->capacity == INT32_MAX) return ZRVERR_NO_MEMORY;
      int64_t cap = l->capacity <= 1073741823 ? 2 * int64_t{l->capacity} : INT32_MAX;
      auto *v = static_cast<double *>(mem_env_realloc(env, l->values, static_cast<uint64_t>(cap) * sizeof(double)));
      if (v != nullptr) l->values = v;
      auto *i = static_cast<int32_t *>(mem_env_realloc(env, l->indices, static_cast<uint64_t>(cap) * sizeof(int32_t)));
      if (i != nullptr) l->indices = i;
      if (v == nullptr || i == nullptr) return ZRVERR_NO_MEMORY;
      l->capacity = static_cast<int32_t>(cap);
    }
  }
  l->indices[l->length] = index;
  l->values[l->length] = value;
  l->position[index] = l->length;
  ++l->length;
  return 0;
}

int32_t splx_indexlist_find(const indexlist *l, int32_t index) {
  int32_t p;
  return listed(l, index, &p) ? p : -1;
}

void splx_indexlist_remove(indexlist *l, int32_t index) {
  int32_t p;
  if (listed(l, index, &p)) take_out(l, p);
}

void splx_indexlist_remove_at(indexlist *l, int32_t pos) {
  if (pos >= 0 && pos < l->length) take_out(l, pos);
}

int32_t splx_indexlist_clear(indexlist *l, tickcounter *tc) {
  const int32_t old = l->length;
  if (l->position != nullptr && l->indices != nullptr) {
    splx_charge(tc, 2 * int64_t{old});
    for (int32_t p = 0; p < old; ++p) l->position[l->indices[p]] = -1;
  }
  l->changes += old;
  l->length = 0;
  return old;
}

void splx_indexlist_place(indexlist *l, int32_t pos, int32_t index) {
  l->indices[pos] = index;
  l->position[index] = pos;
}

void splx_indexlist_swap(indexlist *l, int32_t a, int32_t b) {
  int32_t ia = l->indices[a], ib = l->indices[b];
  double va = l->values[a];
  l->indices[a] = ib;
  l->values[a] = l->values[b];
  l->indices[b] = ia;
  l->values[b] = va;
  l->position[ib] = a;
  l->position[ia] = b;
}

void splx_indexlist_keep_superbasic(indexlist *l, const int32_t *status, tickcounter *tc) {
  const int32_t n = l->length;
  for (int32_t p = n - 1; p >= 0; --p)
    if (status[l->indices[p]] != 3) splx_indexlist_remove(l, l->indices[p]);
  splx_charge(tc, 2 * int64_t{n});
}

void splx_indexlist_subtract(const indexlist *l, double *x, tickcounter *tc) {
  for (int32_t p = 0; p < l->length; ++p) x[l->indices[p]] -= l->values[p];
  splx_charge(tc, 2 * int64_t{l->length});
}

void splx_indexlist_negate_listed(const indexlist *l, double *x, tickcounter *tc) {
  for (int32_t p = 0; p < l->length; ++p) x[l->indices[p]] = -x[l->indices[p]];
  splx_charge(tc, 2 * int64_t{l->length});
}

void splx_indexlist_scatter_mapped(const indexlist *l, double *dest, const int32_t *map, tickcounter *tc) {
  for (int32_t p = 0; p < l->length; ++p) dest[map[l->indices[p]]] = l->values[p];
  splx_charge(tc, 3 * int64_t{l->length});
}

double splx_indexlist_dot(const indexlist *l, const double *x, int32_t n, tickcounter *tc) {
  double s = 0.0;
  for (int32_t p = 0; p < l->length; ++p)
    if (l->indices[p] < n) s += l->values[p] * x[l->indices[p]];
  splx_charge(tc, 2 * int64_t{l->length});
  return s;
}

double splx_indexlist_bound_dot(const indexlist *l, const int32_t *map, int32_t n, const double *a, const double *b,
                                tickcounter *tc) {
  double s = 0.0;
  for (int32_t p = 0; p < l->length; ++p) {
    int32_t k = map[l->indices[p]];
    if (k >= n) continue;
    double v = l->values[p];
    if (v > 0)
      s += v * a[k];
    else if (v < 0)
      s += v * b[k];
  }
  splx_charge(tc, 3 * int64_t{l->length});
  return s;
}

double splx_indexlist_status_bound_dot(const indexlist *l, const int32_t *map, const int32_t *status, int32_t n,
                                       const double *lower, const double *upper, tickcounter *tc) {
  double s = 0.0;
  for (int32_t p = 0; p < l->length; ++p) {
    int32_t k = map[l->indices[p]];
    if (k >= n) continue;
    if (status[k] == 0)
      s += l->values[p] * lower[k];
    else if (status[k] == 2)
      s += l->values[p] * upper[k];
  }
  splx_charge(tc, 3 * int64_t{l->length});
  return s;
}

double splx_indexlist_dual_infeas(const indexlist *l, const int32_t *map, const int32_t *status, int32_t n,
                                  tickcounter *tc) {
  double s = 0.0;
  for (int32_t p = 0; p < l->length; ++p) {
    int32_t k = map[l->indices[p]];
    if (k >= n) continue;
    double v = l->values[p];
    if (status[k] == 3)
      s += std::fabs(v);
    else if (status[k] == 0 && v < 0)
      s -= v;
    else if (status[k] == 2 && v > 0)
      s += v;
  }
  splx_charge(tc, 3 * int64_t{l->length});
  return s;
}

int32_t splx_indexlist_argmax_abs(const indexlist *l, const double *x, const int32_t *flags, tickcounter *tc,
                                  double threshold) {
  int32_t best = -1;
  double top = threshold;
  for (int32_t p = 0; p < l->length; ++p) {
    int32_t i = l->indices[p];
    if (flags[i] != 0) continue;
    double a = std::fabs(x[i]);
    if (a > top) {
      top = a;
      best = p;
    }
  }
  splx_charge(tc, 3 * int64_t{l->length});
  return best;
}

int32_t splx_indexlist_argmax_gap(const indexlist *l, const double *x, const double *upper, const double *lower,
                                  const int32_t *flags, tickcounter *tc, double threshold) {
  int32_t best = -1;
  double top = threshold;
  for (int32_t p = 0; p < l->length; ++p) {
    int32_t i = l->indices[p];
    if (flags[i] != 0) continue;
    double gap = l->values[p] < 0 ? std::fabs(x[i] - lower[i]) : std::fabs(upper[i] - x[i]);
    if (gap > top) {
      top = gap;
      best = p;
    }
  }
  splx_charge(tc, 4 * int64_t{l->length});
  return best;
}

void splx_indexlist_scatter_col_row(const indexlist *l, const lpproblem *p, double *colarr, double *rowarr,
                                    tickcounter *tc) {
  const lpdata *d = p->lp;
  for (int32_t q = 0; q < l->length; ++q) {
    int32_t k = l->indices[q];
    double v = l->values[q];
    if (k < d->cols)
      colarr[k] = v;
    else if (k < d->colswithranges)
      rowarr[d->matind[d->matbeg[k]]] = v;
    else
      rowarr[d->slackrow[k - d->colswithranges]] = v;
  }
  splx_charge(tc, 3 * int64_t{l->length});
}
