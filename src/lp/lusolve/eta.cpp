// Upkeep of the update file: room for the next eta, the row eta of one basis update, and the
// mark after a rejected pivot.
#include <algorithm>

#include "core/env/env.h"
#include "core/env/ticks.h"
#include "lp/lusolve/lusolve.h"

namespace {
constexpr int32_t kNoEta = 2100000000;
}

template <class V, class P> int lusolve_eta_reserve(localenv *env, etafilerec<V, P> *e, int32_t extra) {
  const int32_t k = e->eta_count;
  const int64_t cap = static_cast<int64_t>(e->eta_entcap);
  // In 64 bits: with 32-bit positions the sum can pass the position range, and a wrapped need
  // would let the append write past the arrays.
  const int64_t need = static_cast<int64_t>(e->eta_start[k]) + extra;
  if (need < cap) return 0;
  if (need > static_cast<int64_t>(e->eta_entmax)) return 1;
  int64_t target = cap;
  if (k >= 5) {
    double f = static_cast<double>(need) * 1.2;
    if (e->eta_auto == 0) {
      f = f / (k + 1) * e->eta_cap;
    } else if (k < 100) {
      f = f / (k + 1) * 100;
    }
    const double range = static_cast<double>(lutraits<V, P>::pos_max);
    target = f >= range || !(f >= 0) ? need : static_cast<int64_t>(static_cast<P>(f));
    if (target < need) target = need;
  }
  int64_t grown = target > need ? target : need + extra + 1;
  grown = std::min(grown, static_cast<int64_t>(e->eta_entmax));
  const uint64_t n = static_cast<uint64_t>(grown);
  const uint64_t ibytes = n == 0 ? 1 : n * sizeof(int32_t), vbytes = n == 0 ? 1 : n * sizeof(V);
  if (cap > 0) {
    void *pi = mem_env_realloc(env, e->eta_idx, ibytes);
    if (pi != nullptr) e->eta_idx = static_cast<int32_t *>(pi);
    void *pv = pi == nullptr ? nullptr : mem_env_realloc(env, e->eta_val, vbytes);
    if (pv != nullptr) e->eta_val = static_cast<V *>(pv);
    if (pi == nullptr || pv == nullptr) {
      // The file cannot grow again before the next factorization resizes it.
      e->eta_entmax = static_cast<P>(cap);
      return 1;
    }
    e->eta_entcap = static_cast<P>(grown);
    return 0;
  }
  mem_env_free(env, &e->eta_idx);
  mem_env_free(env, &e->eta_val);
  e->eta_idx = static_cast<int32_t *>(mem_env_alloc(env, ibytes));
  e->eta_val = e->eta_idx == nullptr ? nullptr : static_cast<V *>(mem_env_alloc(env, vbytes));
  e->eta_count = 0;
  if (e->eta_idx == nullptr || e->eta_val == nullptr) {
    mem_env_free(env, &e->eta_idx);
    mem_env_free(env, &e->eta_val);
    e->eta_entcap = 0;
    e->eta_entmax = 0;
    return 1;
  }
  e->eta_entcap = static_cast<P>(grown);
  return 0;
}

template <class V, class P>
void lusolve_eta_append(etafilerec<V, P> *e, int32_t p, const lupackedvec<V> *row, tickcounter *tc, double pivot) {
  const int32_t k = e->eta_count;
  const P b = e->eta_start[k];
  const int32_t c = row->count;
  const V pv = static_cast<V>(pivot);
  e->eta_lastlen = c;
  if (c == 1 && row->index[0] == p && row->value[0] == pv) {
    // The identity: nothing is stored, but the slot lets the last update's eta be read back.
    e->eta_idx[b] = p;
    e->eta_val[b] = 1;
    e->eta_laststored = 0;
    return;
  }
  e->eta_laststored = 1;
  const V t = 1 / pv;
  uint64_t work = 5 * static_cast<uint64_t>(c > 0 ? c : 0);
  if (k > 0) {
    for (int32_t j = 0; j < c; ++j) {
      const int32_t i = row->index[j];
      e->eta_mark[i] = std::min(e->eta_mark[i], k);
      e->eta_idx[b + j] = i;
      e->eta_val[b + j] = row->value[j] * t;
    }
  } else {
    std::fill(e->eta_mark, e->eta_mark + e->eta_nmark, kNoEta);
    for (int32_t j = 0; j < c; ++j) {
      e->eta_mark[row->index[j]] = 0;
      e->eta_idx[b + j] = row->index[j];
      e->eta_val[b + j] = row->value[j] * t;
    }
    work += static_cast<uint64_t>(e->eta_nmark > 0 ? e->eta_nmark : 0);
  }
  e->eta_pos[k] = p;
  e->eta_count = k + 1;
  e->eta_start[k + 1] = b + c;
  tick_charge(tc, work);
}

template <class V, class P> void lusolve_eta_mark_unstable(etafilerec<V, P> *e) { e->eta_flag = 1; }

#define LUSOLVE_DEFINE(pre, n, V, P)                                                                          \
  template int lusolve_eta_reserve<V, P>(localenv *, etafilerec<V, P> *, int32_t);                            \
  template void lusolve_eta_append<V, P>(etafilerec<V, P> *, int32_t, const lupackedvec<V> *, tickcounter *,  \
                                         double);                                                             \
  template void lusolve_eta_mark_unstable<V, P>(etafilerec<V, P> *);                                          \
  int pre##_eta_reserve_v##n(localenv *env, etafilerec<V, P> *e, int32_t extra) {                             \
    return lusolve_eta_reserve(env, e, extra);                                                                \
  }                                                                                                           \
  void pre##_eta_append_v##n(etafilerec<V, P> *e, int32_t p, const lupackedvec<V> *row, tickcounter *tc,      \
                             double pivot) {                                                                  \
    lusolve_eta_append(e, p, row, tc, pivot);                                                                 \
  }                                                                                                           \
  void pre##_eta_mark_unstable_v##n(etafilerec<V, P> *e) { lusolve_eta_mark_unstable(e); }
LUSOLVE_VARIANTS(LUSOLVE_DEFINE)
#undef LUSOLVE_DEFINE
