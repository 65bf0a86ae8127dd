// Products over the row-wise copy: reduced costs from the duals and rows of the tableau from a row
// of the basis inverse. Results carry the bound sign: the dynamic copy stores it, the blocked copy
// applies it from the statuses afterwards. With an extended accumulator (the factor in 80-bit
// precision) the sums run in long double and the accumulator is left all zero.
#include <cstring>

#include "core/env/env.h"
#include "core/problem/probrec.h"
#include "lp/primal/primal.h"

namespace {

// Accumulates out_j -= y_i v over the rows with y_i != 0 (a dense dual vector), block by block for
// the blocked copy. T is double or long double.
template <class T> int64_t accumulate_dense(const rowcopy *rc, const double *y, T *out) {
  const int32_t m = rc->rows;
  int64_t visited = 0;
  if (rc->blocks == 0) {
    for (int32_t i = 0; i < m; ++i) {
      const T yi = y[i];
      if (y[i] == 0.0) continue;
      for (int64_t at = rc->start[i]; at < rc->end[i]; ++at) out[rc->var[at]] -= yi * static_cast<T>(rc->val[at]);
      visited += rc->end[i] - rc->start[i];
    }
    return visited;
  }
  for (int32_t l = 0; l < rc->blocks; ++l) {
    for (int32_t i = 0; i < m; ++i) {
      if (y[i] == 0.0) continue;
      const T yi = y[i];
      const int64_t b = rc->blocktab[int64_t{l} * m + i], e = rc->blocktab[int64_t{l + 1} * m + i];
      if (rc->unitrow != nullptr && rc->unitrow[i]) {
        for (int64_t at = b; at < e; ++at) out[rc->var[at]] -= yi;
      } else {
        for (int64_t at = b; at < e; ++at) out[rc->var[at]] -= yi * static_cast<T>(rc->val[at]);
      }
      visited += e - b;
    }
  }
  return visited;
}

// The blocked copy's status rule: status 2 k - r, basic k, else r + k.
inline double blocked_rule(int32_t st, double k, double r) { return st == 2 ? k - r : st == 1 ? k : r + k; }

}  // namespace

void primal_reduced_costs_from_duals(const lpproblem *p, const double *y, double *rc_out, const double *keys,
                                     tickcounter *tc) {
  rowcopy *rc = p->rowwise;
  const int32_t nv = p->lp->basecols;
  const int32_t *st = p->soln->cstat;
  int64_t visited;
  if (rc->acc != nullptr) {
    visited = accumulate_dense(rc, y, rc->acc);
    for (int32_t j = 0; j < nv; ++j) {
      const long double a = rc->acc[j];
      rc->acc[j] = 0;
      const double k = keys != nullptr ? keys[j] : 0.0;
      rc_out[j] = rc->blocks == 0 ? static_cast<double>(static_cast<long double>(k) + a)
                                  : blocked_rule(st[j], k, static_cast<double>(a));
    }
  } else if (rc->blocks == 0) {
    for (int32_t j = 0; j < nv; ++j) rc_out[j] = keys != nullptr ? keys[j] : 0.0;
    visited = accumulate_dense(rc, y, rc_out);
  } else {
    std::memset(rc_out, 0, static_cast<size_t>(nv) * sizeof(double));
    visited = accumulate_dense(rc, y, rc_out);
    for (int32_t j = 0; j < nv; ++j) rc_out[j] = blocked_rule(st[j], keys[j], rc_out[j]);
  }
  splx_charge(tc, 2 * visited + 2 * int64_t{nv} + rc->rows);
}

int primal_duals_reduced_costs(localenv *env, lpproblem *p, double *y, double *rc_out, const double *keys,
                               tickcounter *tc) {
  const int32_t m = p->lp->rows;
  for (int32_t i = 0; i < m; ++i) y[i] = p->soln->cost[i];
  const int st = splx_factor_ops()->btran(env, p, y, tc);
  if (st != 0) return st;
  primal_reduced_costs_from_duals(p, y, rc_out, keys, tc);
  return 0;
}

namespace {

// Subtracts x times row i of the copy from the values, listing positions that were exactly zero.
// A sum that cancels to zero is kept as 1e-75 so that no position is listed twice.
template <class T> int64_t sparse_row(const rowcopy *rc, int32_t i, double x, T *val, sparsevec *res) {
  const T lx = x;
  for (int64_t at = rc->start[i]; at < rc->end[i]; ++at) {
    const int32_t j = rc->var[at];
    if (val[j] == 0) res->index[res->count++] = j;
    T v = val[j] - lx * static_cast<T>(rc->val[at]);
    val[j] = v == 0 ? static_cast<T>(1e-75) : v;
  }
  return rc->end[i] - rc->start[i];
}

template <class T> int64_t dense_rows(const rowcopy *rc, const packedvec *rho, T *val) {
  const int32_t m = rc->rows;
  int64_t visited = 0;
  if (rc->blocks == 0) {
    for (int32_t k = 0; k < rho->count; ++k) {
      const int32_t i = rho->index[k];
      const T x = rho->value[k];
      for (int64_t at = rc->start[i]; at < rc->end[i]; ++at) val[rc->var[at]] -= x * static_cast<T>(rc->val[at]);
      visited += rc->end[i] - rc->start[i];
    }
    return visited;
  }
  for (int32_t l = 0; l < rc->blocks; ++l) {
    for (int32_t k = 0; k < rho->count; ++k) {
      const int32_t i = rho->index[k];
      const T x = rho->value[k];
      const int64_t b = rc->blocktab[int64_t{l} * m + i], e = rc->blocktab[int64_t{l + 1} * m + i];
      if (rc->unitrow != nullptr && rc->unitrow[i]) {
        for (int64_t at = b; at < e; ++at) val[rc->var[at]] -= x;
      } else {
        for (int64_t at = b; at < e; ++at) val[rc->var[at]] -= x * static_cast<T>(rc->val[at]);
      }
      visited += e - b;
    }
  }
  return visited;
}

}  // namespace

void splx_row_of_tableau(sparsevec *res, const packedvec *rho, rowcopy *rc, const int32_t *st, int64_t *counter,
                         tickcounter *tc) {
  splx_sparsevec_clear(res, tc);
  const int32_t nr = rho->count;
  if (nr == 0) return;
  const bool blocked = rc->blocks != 0;
  double *val = res->value;
  int64_t visited = 0;
  if (nr == 1) {
    const int32_t i = rho->index[0];
    const double x = rho->value[0];
    for (int64_t at = rc->start[i]; at < rc->end[i]; ++at) {
      const int32_t j = rc->var[at];
      if (blocked && st[j] == 1) continue;
      val[j] = blocked && st[j] == 2 ? x * rc->val[at] : -x * rc->val[at];
      res->index[res->count++] = j;
    }
    visited = rc->end[i] - rc->start[i];
    if (counter != nullptr) *counter += visited;
    splx_charge(tc, 3 * visited);
    return;
  }
  const int64_t D = res->dim, bound = D / 8;
  int64_t sum = 0;
  bool sparse = true;
  for (int32_t k = 0; k < nr && sparse; ++k) {
    const int32_t i = rho->index[k];
    sum += rc->end[i] - rc->start[i];
    if (sum > bound) sparse = false;
  }
  if (sparse) {
    if (rc->acc != nullptr) {
      for (int32_t k = 0; k < nr; ++k) visited += sparse_row(rc, rho->index[k], rho->value[k], rc->acc, res);
    } else {
      for (int32_t k = 0; k < nr; ++k) visited += sparse_row(rc, rho->index[k], rho->value[k], val, res);
    }
    int32_t kept = 0;
    for (int32_t t = 0; t < res->count; ++t) {
      const int32_t j = res->index[t];
      double v;
      if (rc->acc != nullptr) {
        v = static_cast<double>(rc->acc[j]);
        rc->acc[j] = 0;
      } else {
        v = val[j];
      }
      if (blocked) {
        if (v == 1e-75 || st[j] == 1) {
          val[j] = 0.0;
          continue;
        }
        if (st[j] == 2) v = -v;
      }
      val[j] = v;
      res->index[kept++] = j;
    }
    res->count = kept;
    splx_charge(tc, 3 * visited + 2 * int64_t{kept});
  } else {
    if (rc->acc != nullptr)
      visited = dense_rows(rc, rho, rc->acc);
    else
      visited = dense_rows(rc, rho, val);
    int32_t c = 0;
    for (int32_t j = 0; j < D; ++j) {
      if (rc->acc != nullptr && j < rc->nvars) {
        val[j] = static_cast<double>(rc->acc[j]);
        rc->acc[j] = 0;
      }
      if (val[j] == 0.0) continue;
      if (blocked) {
        if (st[j] == 1) {
          val[j] = 0.0;
          continue;
        }
        if (st[j] == 2) val[j] = -val[j];
      }
      res->index[c++] = j;
    }
    res->count = c;
    splx_charge(tc, 2 * visited + D);
  }
  if (counter != nullptr) *counter += visited;
}

int32_t rowcopy_product_packed(int32_t n, double *out, const double *start, const packedvec *w, const int64_t *rs,
                               const int64_t *re, const int32_t *var, const double *val, tickcounter *tc) {
  if (start != nullptr)
    std::memcpy(out, start, static_cast<size_t>(n) * sizeof(double));
  else
    std::memset(out, 0, static_cast<size_t>(n) * sizeof(double));
  int64_t visited = 0;
  for (int32_t k = 0; k < w->count; ++k) {
    const int32_t i = w->index[k];
    const double x = w->value[k];
    for (int64_t at = rs[i]; at < re[i]; ++at) out[var[at]] -= x * val[at];
    visited += re[i] - rs[i];
  }
  splx_charge(tc, n + 2 * visited);
  return w->count;
}

void rowcopy_product_dense(int32_t m, int32_t n, double *out, const double *start, const double *w,
                           const int64_t *rs, const int64_t *re, const int32_t *var, const double *val,
                           tickcounter *tc) {
  if (start != nullptr)
    std::memcpy(out, start, static_cast<size_t>(n) * sizeof(double));
  else
    std::memset(out, 0, static_cast<size_t>(n) * sizeof(double));
  int64_t visited = 0;
  for (int32_t i = 0; i < m; ++i) {
    if (w[i] == 0.0) continue;
    for (int64_t at = rs[i]; at < re[i]; ++at) out[var[at]] -= w[i] * val[at];
    visited += re[i] - rs[i];
  }
  splx_charge(tc, n + m + 2 * visited);
}
