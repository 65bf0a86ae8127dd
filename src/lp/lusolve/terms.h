// Work-share terms of the solve kernels' tick charges. Their single-precision shares and
// truncations are part of the deterministic time, so they are computed exactly this way.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "lp/factor/factorrec.h"

namespace lusolve_terms {

// The keep threshold of the pair solves' second vector: the double one step above 1e-7, or
// 1e-12 extended.
template <class V> constexpr V pair_keep() {
  if constexpr (std::is_same_v<V, double>) return 1.0000000000000001e-7;
  return static_cast<V>(1e-12);
}
template <class V> inline bool above_keep(V v) { return std::fabs(v) > pair_keep<V>(); }

// A signed count as unsigned, zero when negative.
inline uint64_t nonneg(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }

// A truncated value as a 64-bit count (2^63 and above as unsigned).
inline uint64_t truncated(double v) {
  if (v >= 9223372036854775808.0) return static_cast<uint64_t>(v);
  return static_cast<uint64_t>(static_cast<int64_t>(v));
}
inline uint64_t truncated(float v) { return truncated(static_cast<double>(v)); }

// k over n in single precision (divisor 1 when n is not positive).
inline float share(int64_t k, int32_t n) { return static_cast<float>(k) / static_cast<float>(n > 0 ? n : 1); }

// c x (entries of L) times the share of k, in single precision.
template <class V, class P> uint64_t lterm(const factorrec<V, P> *f, int c, int64_t k) {
  const float all = static_cast<float>(static_cast<uint64_t>(c * static_cast<int64_t>(f->l_nnz)));
  return truncated(all * share(k, f->dim));
}

// Entries of U: all entries less those of L and of the etas.
template <class V, class P> double u_entries(const factorrec<V, P> *f) {
  const double e = f->eta.eta_count >= 1 ? static_cast<double>(f->eta.eta_start[f->eta.eta_count]) : 0.0;
  return f->nnz_total - static_cast<double>(f->l_nnz) - e;
}

// c x (entries of U) times the share of k, in double precision; no U entries when n <= 0.
template <class V, class P> uint64_t uterm(const factorrec<V, P> *f, int c, int64_t k) {
  const double u = f->dim > 0 ? u_entries(f) : 0.0;
  return truncated(u * c * static_cast<double>(share(k, f->dim)));
}

// Entries of the eta file.
template <class V, class P> int64_t eta_entries(const etafilerec<V, P> *e) {
  return e->eta_count >= 1 ? static_cast<int64_t>(e->eta_start[e->eta_count]) : 0;
}

// Sum of val[q] * x[idx[q]] for q in [b, e), from 0 in stored order: the one summation of the
// eta passes, so the single and the two-vector solves agree bit for bit.
template <class V, class P, class X> inline V eta_dot(const V *val, const int32_t *idx, const X *x, P b, P e) {
  V s = 0;
  for (P q = b; q < e; ++q) s += val[q] * x[idx[q]];
  return s;
}

// Magnitude test of the drop rule (a NaN fails it). One comparison of the magnitude: the sweeps
// branch on it once per position, and two sign-dependent branches predict worse.
template <class V, class P> inline bool kept(V v) { return std::fabs(v) > lutraits<V, P>::drop; }

}  // namespace lusolve_terms
