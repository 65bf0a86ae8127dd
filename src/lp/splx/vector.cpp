// The vector kit: indexed and packed sparse vectors, their work areas and column access to [A I].
// Each sparsevec operation walks its pattern only below its own density bound; the bounds differ
// from operation to operation and decide the ticks, so each keeps its own.
#include <cmath>
#include <cstring>

#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "lp/splx/splx.h"

namespace {

template <class V> void *attach_packed(packedvec_of<V> *v, void *area, int32_t n) {
  v->count = 0;
  v->index = static_cast<int32_t *>(area);
  v->value = area == nullptr ? nullptr
                             : reinterpret_cast<V *>(static_cast<char *>(area) + splx_pad16(4 * static_cast<int64_t>(n)));
  return v->value;
}

}  // namespace

int64_t splx_vecarea_size(int64_t n) {
  if (n < 0) n = 0;
  return splx_pad16(4 * n) + splx_pad16(8 * n);
}

int64_t splx_vecarea_size_ld(int64_t n) {
  if (n < 0) n = 0;
  return splx_pad16(4 * n) + 16 * n;
}

int splx_sparsevec_alloc(localenv *env, sparsevec *v, int32_t dim) {
  v->index = nullptr;
  v->value = nullptr;
  v->dim = 0;
  v->count = 0;
  if (dim < 0) return ZRVERR_NO_MEMORY;
  uint64_t n = dim > 0 ? static_cast<uint64_t>(dim) : 1;
  v->index = static_cast<int32_t *>(mem_env_alloc(env, n * sizeof(int32_t)));
  v->value = static_cast<double *>(mem_env_calloc(env, n, sizeof(double)));
  if (v->index == nullptr || v->value == nullptr) {
    mem_env_free(env, &v->index);
    mem_env_free(env, &v->value);
    return ZRVERR_NO_MEMORY;
  }
  v->dim = dim;
  return 0;
}

int splx_sparsevec_free(localenv *env, sparsevec *v) {
  mem_env_free(env, &v->index);
  mem_env_free(env, &v->value);
  v->dim = 0;
  v->count = 0;
  return 0;
}

void *splx_sparsevec_attach(sparsevec *v, void *area, int32_t n) {
  v->dim = n;
  v->count = -1;
  v->index = static_cast<int32_t *>(area);
  v->value = area == nullptr ? nullptr
                             : reinterpret_cast<double *>(static_cast<char *>(area) + splx_pad16(4 * static_cast<int64_t>(n)));
  return v->value;
}

int splx_packedvec_alloc(localenv *env, packedvec *v, int32_t n) {
  v->index = nullptr;
  v->value = nullptr;
  v->count = 0;
  if (n < 0) return ZRVERR_NO_MEMORY;
  uint64_t k = n > 0 ? static_cast<uint64_t>(n) : 1;
  v->value = static_cast<double *>(mem_env_alloc(env, k * sizeof(double)));
  v->index = static_cast<int32_t *>(mem_env_alloc(env, k * sizeof(int32_t)));
  if (v->index == nullptr || v->value == nullptr) {
    splx_packedvec_free(env, v);
    return ZRVERR_NO_MEMORY;
  }
  return 0;
}

void splx_packedvec_free(localenv *env, packedvec *v) {
  if (v == nullptr) return;
  mem_env_free(env, &v->index);
  mem_env_free(env, &v->value);
  v->count = 0;
}

void *splx_packedvec_attach(packedvec *v, void *area, int32_t n) { return attach_packed(v, area, n); }
void *splx_packedvec_attach_ld(packedvec_ld *v, void *area, int32_t n) { return attach_packed(v, area, n); }
void splx_factor_saved_reset(packedvec *v) { v->count = 0; }
void splx_factor_saved_reset_ld(packedvec_ld *v) { v->count = 0; }

// ---------------------------------------------------------------------------------------------
// sparsevec

void splx_sparsevec_clear(sparsevec *v, tickcounter *tc) {
  const int32_t c = v->count, n = v->dim;
  if (c == 0) return;
  if (c >= 0 && c < n / 3) {
    for (int32_t k = 0; k < c; ++k) v->value[v->index[k]] = 0.0;
    splx_charge(tc, 2 * int64_t{c});
  } else {
    if (n > 0) std::memset(v->value, 0, static_cast<size_t>(n) * sizeof(double));
    splx_charge(tc, n);
  }
  v->count = 0;
}

int32_t splx_sparsevec_partition(sparsevec *v, const int32_t *flags, tickcounter *tc) {
  const int32_t c = v->count;
  int32_t front = 0, back = c - 1;
  int64_t examined = 0;
  while (true) {
    while (front < c && flags[v->index[front]] != 0) ++front, ++examined;
    while (back >= 0 && flags[v->index[back]] == 0) --back, ++examined;
    if (front >= back) break;
    int32_t t = v->index[front];
    v->index[front] = v->index[back];
    v->index[back] = t;
    ++front;
    --back;
    examined += 2;
  }
  splx_charge(tc, 2 * examined);
  return front;
}

void splx_sparsevec_rebuild(sparsevec *v, tickcounter *tc) {
  int32_t c = 0;
  for (int32_t i = 0; i < v->dim; ++i)
    if (v->value[i] != 0.0 || std::isnan(v->value[i])) v->index[c++] = i;
  v->count = c;
  splx_charge(tc, int64_t{v->dim} + c);
}

double splx_sparsevec_norm2sq(const sparsevec *v, tickcounter *tc) {
  const int32_t c = v->count, n = v->dim;
  double s = 0.0;
  if (c >= 0 && c / 2 < n / 3) {
    for (int32_t k = 0; k < c; ++k) {
      double x = v->value[v->index[k]];
      s += x * x;
    }
    splx_charge(tc, 2 * int64_t{c});
  } else {
    for (int32_t i = 0; i < n; ++i) s += v->value[i] * v->value[i];
    splx_charge(tc, n);
  }
  return s;
}

double splx_sparsevec_maxabs(const sparsevec *v, tickcounter *tc) {
  const int32_t c = v->count, n = v->dim;
  double s = 0.0;
  if (c >= 0 && c <= n / 2) {
    for (int32_t k = 0; k < c; ++k) s = std::fmax(s, std::fabs(v->value[v->index[k]]));
    splx_charge(tc, 2 * int64_t{c});
  } else {
    for (int32_t i = 0; i < n; ++i) s = std::fmax(s, std::fabs(v->value[i]));
    splx_charge(tc, n);
  }
  return s;
}

void splx_sparsevec_axpy(double *y, const sparsevec *v, double x, tickcounter *tc) {
  const int32_t c = v->count, n = v->dim;
  if (c >= 0 && c / 2 < n / 3) {
    for (int32_t k = 0; k < c; ++k) {
      int32_t i = v->index[k];
      y[i] += x * v->value[i];
    }
    splx_charge(tc, 4 * int64_t{c});
  } else {
    for (int32_t i = 0; i < n; ++i) y[i] += x * v->value[i];
    splx_charge(tc, 2 * int64_t{n});
  }
}

void splx_sparsevec_add(double *y, const sparsevec *v, tickcounter *tc) {
  const int32_t c = v->count, n = v->dim;
  if (c >= 0 && c / 2 <= n / 3) {
    for (int32_t k = 0; k < c; ++k) {
      int32_t i = v->index[k];
      y[i] += v->value[i];
    }
    splx_charge(tc, 3 * int64_t{c});
  } else {
    for (int32_t i = 0; i < n; ++i) y[i] += v->value[i];
    splx_charge(tc, 2 * int64_t{n});
  }
}

void splx_sparsevec_to_dense(double *y, const sparsevec *v, tickcounter *tc) {
  const int32_t c = v->count, n = v->dim;
  if (c >= 0 && c / 2 <= n / 3) {
    if (n > 0) std::memset(y, 0, static_cast<size_t>(n) * sizeof(double));
    for (int32_t k = 0; k < c; ++k) {
      int32_t i = v->index[k];
      y[i] = v->value[i];
    }
    splx_charge(tc, 3 * int64_t{c} + n);
  } else {
    if (n > 0) std::memcpy(y, v->value, static_cast<size_t>(n) * sizeof(double));
    splx_charge(tc, 2 * int64_t{n});
  }
}

void splx_sparsevec_absadd(double *y, const sparsevec *v, tickcounter *tc) {
  const int32_t c = v->count, n = v->dim;
  if (c >= 0 && c / 2 <= n / 3) {
    for (int32_t k = 0; k < c; ++k) {
      int32_t i = v->index[k];
      y[i] += std::fabs(v->value[i]);
    }
    splx_charge(tc, 3 * int64_t{c});
  } else {
    for (int32_t i = 0; i < n; ++i) y[i] += std::fabs(v->value[i]);
    splx_charge(tc, 2 * int64_t{n});
  }
}

void splx_sparsevec_scale(sparsevec *v, double x, tickcounter *tc) {
  const int32_t c = v->count, n = v->dim;
  if (c >= 0 && c / 2 <= n / 3) {
    for (int32_t k = 0; k < c; ++k) v->value[v->index[k]] *= x;
    splx_charge(tc, 2 * int64_t{c});
  } else {
    for (int32_t i = 0; i < n; ++i) v->value[i] *= x;
    splx_charge(tc, n);
  }
}

double splx_sparsevec_dot(const sparsevec *v, const double *y, tickcounter *tc) {
  const int32_t c = v->count, n = v->dim;
  double s = 0.0;
  if (c >= 0 && c / 2 <= n / 3) {
    for (int32_t k = 0; k < c; ++k) {
      int32_t i = v->index[k];
      s += v->value[i] * y[i];
    }
    splx_charge(tc, 3 * int64_t{c});
  } else {
    for (int32_t i = 0; i < n; ++i) s += v->value[i] * y[i];
    splx_charge(tc, 2 * int64_t{n});
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// packedvec

void splx_packedvec_copy(packedvec *target, const packedvec *source, tickcounter *tc) {
  const int32_t c = source->count;
  if (c > 0) {
    std::memcpy(target->index, source->index, static_cast<size_t>(c) * sizeof(int32_t));
    std::memcpy(target->value, source->value, static_cast<size_t>(c) * sizeof(double));
  }
  target->count = c;
  splx_charge(tc, 4 * int64_t{c});
}

int32_t splx_packedvec_maxindex(const packedvec *v, tickcounter *tc) {
  int32_t best = -1;
  for (int32_t k = 0; k < v->count; ++k)
    if (v->index[k] > best) best = v->index[k];
  splx_charge(tc, v->count);
  return best;
}

void splx_packedvec_drop_range(packedvec *v, int32_t a, int32_t b, tickcounter *tc) {
  const int32_t gap = b - a + 1;
  int32_t kept = 0;
  for (int32_t k = 0; k < v->count; ++k) {
    int32_t i = v->index[k];
    if (i >= a && i <= b) continue;
    v->index[kept] = i > b ? i - gap : i;
    v->value[kept] = v->value[k];
    ++kept;
  }
  splx_charge(tc, int64_t{v->count} + 4 * int64_t{kept});
  v->count = kept;
}

void splx_packedvec_remap(packedvec *v, const int32_t *presence, const int32_t *newindex, tickcounter *tc) {
  int32_t kept = 0;
  for (int32_t k = 0; k < v->count; ++k) {
    int32_t i = v->index[k];
    if (presence[i] == -1) continue;
    int32_t j = newindex[i];
    if (j == -1) continue;
    v->index[kept] = j;
    v->value[kept] = v->value[k];
    ++kept;
  }
  splx_charge(tc, 4 * int64_t{v->count} + 4 * int64_t{kept});
  v->count = kept;
}

double splx_packedvec_drop_small(packedvec *v, double tol, double *smallest, tickcounter *tc) {
  double big = 0.0, small = 1e75;
  int32_t kept = 0;
  const int32_t c = v->count;
  for (int32_t k = 0; k < c; ++k) {
    double a = std::fabs(v->value[k]);
    if (a <= tol) continue;
    if (kept != k) {
      v->index[kept] = v->index[k];
      v->value[kept] = v->value[k];
    }
    ++kept;
    if (a > big) big = a;
    if (a < small) small = a;
  }
  v->count = kept;
  if (smallest != nullptr) *smallest = small;
  splx_charge(tc, 4 * int64_t{kept} + c);
  return big;
}

void splx_packedvec_scatter_add(double *y, const packedvec *v, tickcounter *tc) {
  for (int32_t k = 0; k < v->count; ++k) y[v->index[k]] += v->value[k];
  splx_charge(tc, 3 * int64_t{v->count});
}

void splx_packedvec_scatter_axpy(double *y, const packedvec *v, double x, tickcounter *tc) {
  for (int32_t k = 0; k < v->count; ++k) y[v->index[k]] += x * v->value[k];
  splx_charge(tc, 3 * int64_t{v->count});
}

void splx_packedvec_scatter_axpy_ld(long double *y, const packedvec *v, double x, tickcounter *tc) {
  const long double lx = x;
  for (int32_t k = 0; k < v->count; ++k) y[v->index[k]] += lx * static_cast<long double>(v->value[k]);
  splx_charge(tc, 3 * int64_t{v->count});
}

void splx_packedvec_scatter(double *y, const packedvec *v, tickcounter *tc) {
  for (int32_t k = 0; k < v->count; ++k) y[v->index[k]] = v->value[k];
  splx_charge(tc, 3 * int64_t{v->count});
}

void splx_packedvec_gather(packedvec *v, const double *y, int32_t n, tickcounter *tc) {
  int32_t c = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (y[i] != 0.0) {
      v->index[c] = i;
      v->value[c] = y[i];
      ++c;
    }
  }
  v->count = c;
  splx_charge(tc, int64_t{n} + 2 * int64_t{c});
}

void splx_packedvec_scale(packedvec *v, double x, tickcounter *tc) {
  for (int32_t k = 0; k < v->count; ++k) v->value[k] *= x;
  splx_charge(tc, v->count);
}

double splx_packedvec_norm2sq(const packedvec *v, tickcounter *tc) {
  double s = 0.0;
  for (int32_t k = 0; k < v->count; ++k) s += v->value[k] * v->value[k];
  splx_charge(tc, v->count);
  return s;
}

double splx_packedvec_dot(const packedvec *v, const double *y, tickcounter *tc) {
  double s = 0.0;
  for (int32_t k = 0; k < v->count; ++k) s += v->value[k] * y[v->index[k]];
  splx_charge(tc, 3 * int64_t{v->count});
  return s;
}

namespace {
template <class V> V maxabs_of(const packedvec_of<V> *v, tickcounter *tc) {
  V s = 0;
  for (int32_t k = 0; k < v->count; ++k) {
    V a = v->value[k] < 0 ? -v->value[k] : v->value[k];
    if (a > s) s = a;
  }
  splx_charge(tc, v->count);
  return s;
}
}  // namespace

double splx_packedvec_maxabs(const packedvec *v, tickcounter *tc) { return maxabs_of(v, tc); }
long double splx_packedvec_maxabs_ld(const packedvec_ld *v, tickcounter *tc) { return maxabs_of(v, tc); }

// ---------------------------------------------------------------------------------------------
// Columns of [A I]

void splx_matrix_column(const lpproblem *p, int32_t k, columnview *out) {
  const lpdata *d = p->lp;
  const int32_t nst = d->colswithranges;
  if (k < nst) {
    int64_t b = d->matbeg[k];
    int64_t e = d->matend != nullptr ? d->matend[k] : b + d->matcnt[k];
    out->length = static_cast<int32_t>(e - b);
    out->row = d->matind + b;
    out->value = d->matval + b;
  } else {
    out->length = 1;
    out->row = d->slackrow + (k - nst);
    out->value = d->slackcoef + (k - nst);
  }
}

int64_t splx_columns_product(const lpproblem *p, packedvec *result, const packedvec *source, int32_t *rowmap,
                             tickcounter *tc) {
  int32_t c = 0;
  int64_t entries = 0;
  columnview col;
  for (int32_t s = 0; s < source->count; ++s) {
    const double x = source->value[s];
    splx_matrix_column(p, source->index[s], &col);
    for (int32_t t = 0; t < col.length; ++t) {
      const int32_t i = col.row[t];
      int32_t at = rowmap[i];
      if (at == 0) {
        result->index[c] = i;
        result->value[c] = 0.0;
        at = rowmap[i] = ++c;
      }
      result->value[at - 1] -= x * col.value[t];
    }
    entries += col.length;
  }
  result->count = c;
  for (int32_t k = 0; k < c; ++k) rowmap[result->index[k]] = 0;
  const int64_t work = 4 * entries + 4 * int64_t{source->count};
  splx_charge(tc, work + 2 * int64_t{c});
  return work;
}
