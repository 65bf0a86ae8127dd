#include "support/densefactor.h"

#include <cmath>
#include <cstring>

#include "core/env/status.h"
#include "core/problem/problem.h"
#include "lp/dual/dual.h"
#include "lp/splx/splx.h"

namespace {

struct dense_state {
  densefactor *owner = nullptr;
  const lpproblem *p = nullptr;
  int32_t m = 0;
  std::vector<double> lu;  // row-major, P B = L U
  std::vector<int32_t> perm;
};
dense_state g;

int decompose(lpproblem *p);

int factor(localenv *, lpproblem *p, double *, int, double *, double) {
  ++g.owner->factors;
  g.owner->held = 0;
  int answer = 0;
  if (!g.owner->scripted.empty()) {
    answer = g.owner->scripted.front();
    g.owner->scripted.erase(g.owner->scripted.begin());
    if (answer != 0 && answer != 9002) return answer;
  }
  const int st = decompose(p);
  return st != 0 ? st : answer;
}

int decompose(lpproblem *p) {
  const int32_t m = p->lp->rows;
  g.p = p;
  g.m = m;
  g.lu = densefactor_basis(p);
  g.perm.resize(static_cast<size_t>(m));
  for (int32_t i = 0; i < m; ++i) g.perm[i] = i;
  double *a = g.lu.data();
  for (int32_t k = 0; k < m; ++k) {
    int32_t piv = k;
    for (int32_t i = k + 1; i < m; ++i)
      if (std::fabs(a[int64_t(i) * m + k]) > std::fabs(a[int64_t(piv) * m + k])) piv = i;
    // a pivot this small means a (numerically) singular basis
    if (std::fabs(a[int64_t(piv) * m + k]) < 1e-11) return ZRVERR_SINGULAR_BASIS;
    if (piv != k) {
      for (int32_t c = 0; c < m; ++c) std::swap(a[int64_t(k) * m + c], a[int64_t(piv) * m + c]);
      std::swap(g.perm[k], g.perm[piv]);
    }
    for (int32_t i = k + 1; i < m; ++i) {
      double f = a[int64_t(i) * m + k] / a[int64_t(k) * m + k];
      a[int64_t(i) * m + k] = f;
      if (f != 0.0)
        for (int32_t c = k + 1; c < m; ++c) a[int64_t(i) * m + c] -= f * a[int64_t(k) * m + c];
    }
  }
  return 0;
}

void solve_col(double *x);

// The basis header already holds the entering column: an exact factorization of it, counted as
// an update, or a refactorization with the dual's values reloaded.
int update(localenv *env, lpproblem *p) {
  ++g.owner->update_calls;
  if (g.owner->refactor_on_update) {
    if (p->dual != nullptr) {
      const int st = splx_refactor_reload(env, p);
      return st == ZRVERR_INTERNAL_FACTOR_REPAIRED ? 0 : st;
    }
    return factor(env, p, nullptr, 0, nullptr, 0);
  }
  ++g.owner->held;
  return decompose(p);
}

// x = inv(B) a for a packed column, with its pattern.
int ftran_packed(localenv *, lpproblem *, sparsevec *out, const packedvec *in, tickcounter *) {
  for (int32_t i = 0; i < out->dim; ++i) out->value[i] = 0.0;
  for (int32_t k = 0; k < in->count; ++k) out->value[in->index[k]] += in->value[k];
  ++g.owner->ftrans;
  solve_col(out->value);
  out->count = 0;
  for (int32_t i = 0; i < out->dim; ++i)
    if (out->value[i] != 0.0) out->index[out->count++] = i;
  return 0;
}

// alpha into out1 and tau = inv(B) rho on alpha's pattern (x2 zero elsewhere), as the kit's pair.
int ftran_pair(localenv *env, lpproblem *p, sparsevec *out1, const packedvec *a, double *x2, const packedvec *rho,
               tickcounter *tc) {
  ftran_packed(env, p, out1, a, tc);
  ++g.owner->pairs;
  std::vector<double> t(static_cast<size_t>(g.m), 0.0);
  for (int32_t k = 0; k < rho->count; ++k) {
    t[rho->index[k]] += rho->value[k];
    x2[rho->index[k]] = 0.0;
  }
  solve_col(t.data());
  for (int32_t k = 0; k < out1->count; ++k) x2[out1->index[k]] = t[out1->index[k]];
  return 0;
}

int ftran_pair_counted(localenv *env, lpproblem *p, sparsevec *out1, const packedvec *a, double *x2,
                       const packedvec *rho, uint64_t *shared, uint64_t *second, tickcounter *tc) {
  *shared += 1;
  *second += 1;
  return ftran_pair(env, p, out1, a, x2, rho, tc);
}

int ftran_pair_rows(localenv *env, lpproblem *p, sparsevec *out1, const packedvec *a, double *x2, int,
                    tickcounter *tc) {
  if (!g.owner->pair_rows) return ZRVERR_UNSUPPORTED_OPERATION;
  ftran_packed(env, p, out1, a, tc);
  ++g.owner->pairs;
  solve_col(x2);
  return 0;
}

int check_pivot(lpproblem *, int discard, int *status, tickcounter *, double pivot) {
  if (pivot <= 1e-13) *status = ZRVERR_INTERNAL_PIVOT_REJECTED;
  return *status | discard;
}

int32_t updates(const lpproblem *) { return g.owner->held; }

// B x = b: L U x = P b.
void solve_col(double *x) {
  const int32_t m = g.m;
  const double *a = g.lu.data();
  std::vector<double> b(static_cast<size_t>(m));
  for (int32_t i = 0; i < m; ++i) b[i] = x[g.perm[i]];
  for (int32_t i = 0; i < m; ++i)
    for (int32_t k = 0; k < i; ++k) b[i] -= a[int64_t(i) * m + k] * b[k];
  for (int32_t i = m - 1; i >= 0; --i) {
    for (int32_t k = i + 1; k < m; ++k) b[i] -= a[int64_t(i) * m + k] * b[k];
    b[i] /= a[int64_t(i) * m + i];
  }
  for (int32_t i = 0; i < m; ++i) x[i] = b[i];
}

// y B = c: U^T z = c, L^T w = z, y = P^T w.
void solve_row(double *y) {
  const int32_t m = g.m;
  const double *a = g.lu.data();
  std::vector<double> z(y, y + m);
  for (int32_t i = 0; i < m; ++i) {
    for (int32_t k = 0; k < i; ++k) z[i] -= a[int64_t(k) * m + i] * z[k];
    z[i] /= a[int64_t(i) * m + i];
  }
  for (int32_t i = m - 1; i >= 0; --i)
    for (int32_t k = i + 1; k < m; ++k) z[i] -= a[int64_t(k) * m + i] * z[k];
  for (int32_t i = 0; i < m; ++i) y[g.perm[i]] = z[i];
}

int btran(localenv *, lpproblem *, double *y, tickcounter *) {
  ++g.owner->btrans;
  solve_row(y);
  return 0;
}

int btran_unit(localenv *, lpproblem *, packedvec *out, int32_t pos, tickcounter *) {
  ++g.owner->unit_btrans;
  std::vector<double> y(static_cast<size_t>(g.m), 0.0);
  y[pos] = 1.0;
  solve_row(y.data());
  out->count = 0;
  for (int32_t i = 0; i < g.m; ++i)
    if (y[i] != 0.0) splx_packedvec_push(out, i, y[i]);
  return 0;
}

int ftran(localenv *, lpproblem *, double *x, tickcounter *) {
  ++g.owner->ftrans;
  solve_col(x);
  return 0;
}

int estimate(lpproblem *, const double *, double *out, tickcounter *) {
  for (int32_t k = 0; k < g.m; ++k) {
    std::vector<double> y(static_cast<size_t>(g.m), 0.0);
    y[k] = 1.0;
    solve_row(y.data());
    int32_t c = 0;
    for (double v : y) c += v != 0.0;
    out[k] = c;
  }
  return 0;
}

int switch_ext(localenv *, lpproblem *) {
  ++g.owner->switches;
  g.owner->extended = true;
  return 0;
}

int is_ext(const lpproblem *) { return g.owner->extended ? 1 : 0; }
void sizes(const lpproblem *, int64_t *a, int64_t *b) { *a = *b = 0; }

// The slots it does not stand in for keep the installed table's answers.
splxfactorops g_ops;

}  // namespace

std::vector<double> densefactor_basis(const lpproblem *p) {
  const int32_t m = p->lp->rows;
  std::vector<double> b(static_cast<size_t>(int64_t(m) * m), 0.0);
  columnview col;
  for (int32_t k = 0; k < m; ++k) {
    splx_matrix_column(p, p->soln->head[k], &col);
    for (int32_t t = 0; t < col.length; ++t) b[int64_t(col.row[t]) * m + k] += col.value[t];
  }
  return b;
}

densefactor::densefactor() {
  g = dense_state{};
  g.owner = this;
  g_ops = *splx_factor_ops();
  g_ops.factor = factor;
  g_ops.btran = btran;
  g_ops.btran_unit = btran_unit;
  g_ops.ftran = ftran;
  g_ops.count_estimate = estimate;
  g_ops.switch_extended = switch_ext;
  g_ops.is_extended = is_ext;
  g_ops.sizes = sizes;
  g_ops.ftran_sparse = ftran_packed;
  g_ops.ftran_spike = ftran_packed;
  g_ops.ftran_pair = ftran_pair;
  g_ops.ftran_pair_counted = ftran_pair_counted;
  g_ops.ftran_pair_rows = ftran_pair_rows;
  g_ops.check_pivot = check_pivot;
  g_ops.update = update;
  g_ops.updates = updates;
  previous_ = splx_factor_ops_install(&g_ops);
}

densefactor::~densefactor() {
  splx_factor_ops_install(previous_);
  g = dense_state{};
}
