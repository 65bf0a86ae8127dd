// Quality measures and sensitivity ranges on the Netlib models with at most 500 rows, checked
// against this test's own dense computation from the model as read from its file: its own LU of
// the final basis, ratio tests on the original data in caller units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/problem/modify.h"
#include "core/queries/queries.h"
#include "lp/lusolve/lusolve.h"
#include "lp/quality/qualfixture.h"

namespace {

constexpr double kInf = 1e20;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kMaxRows = 60;
#else
constexpr int kMaxRows = 500;
#endif


// Dense LU with partial pivoting of an m x m matrix (column-major), solving B w = a and B' y = c,
// in long double so that the reference stays accurate on the ill-conditioned bases (pilot4).
struct denselu {
  using real = long double;
  int m = 0;
  std::vector<real> a;
  std::vector<int> perm;
  bool factor(int n, const std::vector<double> &mat) {
    m = n;
    a.assign(mat.begin(), mat.end());
    perm.resize(m);
    for (int k = 0; k < m; ++k) {
      int piv = k;
      for (int i = k + 1; i < m; ++i)
        if (std::fabs(a[i + k * m]) > std::fabs(a[piv + k * m])) piv = i;
      if (a[piv + k * m] == 0) return false;
      perm[k] = piv;
      if (piv != k)
        for (int j = 0; j < m; ++j) std::swap(a[k + j * m], a[piv + j * m]);
      for (int i = k + 1; i < m; ++i) {
        a[i + k * m] /= a[k + k * m];
        const real l = a[i + k * m];
        if (l != 0)
          for (int j = k + 1; j < m; ++j) a[i + j * m] -= l * a[k + j * m];
      }
    }
    return true;
  }
  // P A = L U with whole rows swapped: the swaps go first, then the two triangles.
  void solve(std::vector<double> &rhs) const {
    std::vector<real> b(rhs.begin(), rhs.end());
    for (int k = 0; k < m; ++k) std::swap(b[k], b[perm[k]]);
    for (int k = 0; k < m; ++k)
      for (int i = k + 1; i < m; ++i) b[i] -= a[i + k * m] * b[k];
    for (int k = m - 1; k >= 0; --k) {
      b[k] /= a[k + k * m];
      for (int i = 0; i < k; ++i) b[i] -= a[i + k * m] * b[k];
    }
    for (int k = 0; k < m; ++k) rhs[k] = static_cast<double>(b[k]);
  }
  // A' y = c: U' and L' first, then the swaps undone in reverse order.
  void solve_transposed(std::vector<double> &rhs) const {
    std::vector<real> c(rhs.begin(), rhs.end());
    for (int k = 0; k < m; ++k) {
      for (int i = 0; i < k; ++i) c[k] -= a[i + k * m] * c[i];
      c[k] /= a[k + k * m];
    }
    for (int k = m - 1; k >= 0; --k)
      for (int i = k + 1; i < m; ++i) c[k] -= a[i + k * m] * c[i];
    for (int k = m - 1; k >= 0; --k) std::swap(c[k], c[perm[k]]);
    for (int k = 0; k < m; ++k) rhs[k] = static_cast<double>(c[k]);
  }
};

// The model in caller units with one logical t_i per row: a_i x + t_i = b_i, t_i within
// [0, inf) for 'L', (-inf, 0] for 'G', [0, 0] for 'E', between 0 and -range for 'R'.
struct densemodel {
  int m = 0, n = 0;
  std::vector<std::vector<std::pair<int, double>>> col;  // n structurals then m logicals
  std::vector<double> lo, up, cost, b;
  std::vector<char> sense;
  void load(const lpdata *d) {
    m = d->rows, n = d->cols;
    col.assign(n + m, {});
    lo.assign(n + m, 0), up.assign(n + m, 0), cost.assign(n + m, 0);
    for (int j = 0; j < n; ++j) {
      for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) col[j].push_back({d->matind[k], d->matval[k]});
      lo[j] = d->lb[j], up[j] = d->ub[j], cost[j] = d->obj[j];
    }
    b.assign(d->rhs, d->rhs + m);
    sense.assign(d->sense, d->sense + m);
    for (int i = 0; i < m; ++i) {
      col[n + i].push_back({i, 1.0});
      const double r = d->range != nullptr ? d->range[i] : 0;
      switch (sense[i]) {
        case 'L': lo[n + i] = 0, up[n + i] = kInf; break;
        case 'G': lo[n + i] = -kInf, up[n + i] = 0; break;
        case 'E': break;
        default: lo[n + i] = std::min(0.0, -r), up[n + i] = std::max(0.0, -r); break;
      }
    }
  }
};

double rel(double a, double b) {
  if (std::fabs(a) >= kInf || std::fabs(b) >= kInf) return a == b ? 0 : 1;
  return std::fabs(a - b) / (1 + std::max(std::fabs(a), std::fabs(b)));
}

using QualityNetlib = qualfix;

TEST_F(QualityNetlib, MeasuresAndRangesAgreeWithADenseComputation) {
  const std::vector<std::string> names = netlib_models(kMaxRows);
  ASSERT_FALSE(names.empty());
  for (int scale : {-1, 0})
  for (const std::string &name : names) {
    env->gen->Read_Scale = scale;
    SCOPED_TRACE(name + (scale < 0 ? " unscaled" : " scaled"));
    lpproblem *p = netlib(name), *orig = netlib(name);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
    if (p->solstat != 1) continue;
    const lpdata *od = orig->lp;
    const int m = od->rows, n = od->cols;
    // Kinds 1 and 5 on an optimum, kind 11 against a long-double residual of the read model.
    double v1 = -1, v5 = -1, v11 = -1, est = -1, exact = -1;
    ASSERT_EQ(sol_get_dbl_quality(env, p, &v1, 1, nullptr), 0);
    ASSERT_EQ(sol_get_dbl_quality(env, p, &v5, 5, nullptr), 0);
    ASSERT_EQ(sol_get_dbl_quality(env, p, &v11, 11, nullptr), 0);
    EXPECT_LE(v1, 1e-6);
    EXPECT_LE(v5, 1e-6);
    std::vector<double> x(n), slack(m), pi(m), dj(n);
    ASSERT_EQ(sol_get_solution(env, p, nullptr, nullptr, x.data(), pi.data(), slack.data(), dj.data()), 0);
    std::vector<long double> ax(m, 0.0L);
    double maxb = 0;
    for (int j = 0; j < n; ++j)
      for (int64_t k = od->matbeg[j]; k < od->matbeg[j] + od->matcnt[j]; ++k)
        ax[od->matind[k]] += static_cast<long double>(od->matval[k]) * x[j];
    long double worst = 0;
    for (int i = 0; i < m; ++i) {
      maxb = std::max(maxb, std::fabs(od->rhs[i]));
      const long double s = od->sense[i] == 'R' ? -static_cast<long double>(slack[i]) : slack[i];
      worst = std::max(worst, std::fabs(od->rhs[i] - s - ax[i]));
    }
    EXPECT_NEAR(v11, static_cast<double>(worst), 1e-9 * (1 + maxb));
    ASSERT_EQ(lpq_basis_condition_estimate(env, p, &est), 0);
    ASSERT_EQ(lpq_basis_condition_exact(env, p, &exact), 0);
    EXPECT_LE(est, exact * (1 + 1e-9));

    // The final basis as a caller gets it: basic columns and the logicals of basic rows.
    std::vector<int> cstat(n), rstat(m);
    ASSERT_EQ(lpq_get_base(env, p, cstat.data(), rstat.data()), 0);
    densemodel dm;
    dm.load(od);
    std::vector<double> val(n + m);  // values of all variables
    for (int j = 0; j < n; ++j) val[j] = x[j];
    for (int i = 0; i < m; ++i) val[n + i] = od->sense[i] == 'R' ? -slack[i] : slack[i];
    std::vector<int> head, pos(n + m, -1);
    for (int j = 0; j < n; ++j)
      if (cstat[j] == 1) pos[j] = static_cast<int>(head.size()), head.push_back(j);
    for (int i = 0; i < m; ++i)
      if (rstat[i] == 1) pos[n + i] = static_cast<int>(head.size()), head.push_back(n + i);
    ASSERT_EQ(static_cast<int>(head.size()), m);
    std::vector<double> B(static_cast<size_t>(m) * m, 0.0);
    for (int q = 0; q < m; ++q)
      for (auto [r, a] : dm.col[head[q]]) B[r + static_cast<size_t>(q) * m] = a;
    denselu lu;
    ASSERT_TRUE(lu.factor(m, B));
    // Status of a nonbasic variable by where it sits.
    auto at_upper = [&](int k) {
      if (k < n) return cstat[k] == 2;
      return dm.up[k] < kInf && std::fabs(val[k] - dm.up[k]) <= std::fabs(val[k] - dm.lo[k]);
    };
    // Ratio test of xB + delta w within the basic variables' bounds.
    auto ratio = [&](const std::vector<double> &w, double *dmin, double *dmax) {
      double lo = -kInf, hi = kInf;
      for (int q = 0; q < m; ++q) {
        if (std::fabs(w[q]) < 1e-11) continue;  // round-off where the sparse solve has exact zeros
        const int k = head[q];
        const double xb = val[k];
        const double tl = dm.lo[k] > -kInf ? (dm.lo[k] - xb) / w[q] : (w[q] > 0 ? -kInf : kInf);
        const double tu = dm.up[k] < kInf ? (dm.up[k] - xb) / w[q] : (w[q] > 0 ? kInf : -kInf);
        if (w[q] > 0) hi = std::min(hi, tu), lo = std::max(lo, tl);
        else hi = std::min(hi, tl), lo = std::max(lo, tu);
      }
      *dmin = lo, *dmax = hi;
    };
    // Right-hand sides.
    std::vector<double> rlo(m), rup(m);
    ASSERT_EQ(sa_rhs_ranges(env, p, 0, m - 1, rlo.data(), rup.data()), 0);
    int bad = 0;
    for (int i = 0; i < m && bad < 5; ++i) {
      std::vector<double> w(m, 0.0);
      w[i] = 1;
      lu.solve(w);
      double dmin, dmax;
      ratio(w, &dmin, &dmax);
      const double L = dmin < -1e19 ? -kInf : od->rhs[i] + std::min(dmin, 0.0);
      const double U = dmax > 1e19 ? kInf : od->rhs[i] + std::max(dmax, 0.0);
      if (rel(L, rlo[i]) > 1e-6 || rel(U, rup[i]) > 1e-6) {
        ++bad;
        ADD_FAILURE() << "row " << i << ": [" << rlo[i] << ", " << rup[i] << "] against [" << L << ", " << U << "]";
      }
    }
    // Objective coefficients.
    std::vector<double> olo(n), oup(n);
    ASSERT_EQ(sa_obj_ranges(env, p, 0, n - 1, olo.data(), oup.data()), 0);
    const int g = od->objsen;
    for (int j = 0; j < n && bad < 5; ++j) {
      double L, U;
      const double c = od->obj[j];
      if (cstat[j] != 1) {
        if (dm.lo[j] > -kInf && dm.up[j] < kInf && std::fabs(dm.up[j] - dm.lo[j]) < 1e-10) L = -kInf, U = kInf;
        else if (dm.lo[j] <= -kInf && dm.up[j] >= kInf) L = U = c;
        else if ((cstat[j] == 2 ? -1 : 1) * g == 1) L = c - dj[j], U = kInf;
        else L = -kInf, U = c - dj[j];
      } else {
        std::vector<double> y(m, 0.0);
        y[pos[j]] = 1;
        lu.solve_transposed(y);
        double dlo = -kInf, dhi = kInf;
        for (int k = 0; k < n + m; ++k) {
          if (pos[k] >= 0 || std::fabs(dm.up[k] - dm.lo[k]) < 1e-10) continue;
          double alpha = 0, size = 0;
          for (auto [r, a] : dm.col[k]) alpha += y[r] * a, size += std::fabs(y[r] * a);
          // Cancellation in the dense row leaves round-off where the sparse one has zeros.
          if (std::fabs(alpha) < std::max(1e-10, 1e-9 * size)) continue;
          const double dk = k < n ? dj[k] : -pi[k - n];
          const double t = g * dk / alpha;
          if (at_upper(k)) {
            if (alpha > 0) dlo = std::max(dlo, t);
            else dhi = std::min(dhi, t);
          } else {
            if (alpha > 0) dhi = std::min(dhi, t);
            else dlo = std::max(dlo, t);
          }
        }
        dhi = std::max(dhi, 0.0), dlo = std::min(dlo, 0.0);
        if (g == 1) L = dlo < -1e19 ? -kInf : c + dlo, U = dhi > 1e19 ? kInf : c + dhi;
        else L = dhi > 1e19 ? -kInf : c - dhi, U = dlo < -1e19 ? kInf : c - dlo;
      }
      if (rel(L, olo[j]) > 1e-6 || rel(U, oup[j]) > 1e-6) {
        ++bad;
        ADD_FAILURE() << "column " << j << ": [" << olo[j] << ", " << oup[j] << "] against [" << L << ", " << U << "]";
      }
    }
    // Bounds: a basic column keeps the basis while neither bound passes its value; a nonbasic
    // column at a bound moves the basis on the side the ratio test gives.
    std::vector<double> a0(n), a1(n), b0(n), b1(n);
    ASSERT_EQ(sa_bound_ranges(env, p, 0, n - 1, a0.data(), a1.data(), b0.data(), b1.data()), 0);
    for (int j = 0; j < n && bad < 5; ++j) {
      if (cstat[j] == 1) {
        if (a0[j] != -kInf || rel(a1[j], x[j]) > 1e-6 || rel(b0[j], x[j]) > 1e-6 || b1[j] != kInf) {
          ++bad;
          ADD_FAILURE() << "bounds of basic column " << j << " at " << x[j] << ": [" << a0[j] << ", " << a1[j]
                        << "], [" << b0[j] << ", " << b1[j] << "]";
        }
        continue;
      }
      if (cstat[j] != 0 && cstat[j] != 2) continue;
      std::vector<double> w(m, 0.0);
      for (auto [r, a] : dm.col[j]) w[r] = a;
      lu.solve(w);
      for (double &e : w) e = -e;  // moving x_j by delta moves xB by -delta w
      double dmin, dmax;
      ratio(w, &dmin, &dmax);
      dmin = std::min(dmin, 0.0), dmax = std::max(dmax, 0.0);
      const double base = cstat[j] == 0 ? dm.lo[j] : dm.up[j];
      double L = dmin < -1e19 ? -kInf : base + dmin, U = dmax > 1e19 ? kInf : base + dmax;
      if (cstat[j] == 0) U = std::min(U, dm.up[j]);
      else L = std::max(L, dm.lo[j]);
      const double gl = cstat[j] == 0 ? a0[j] : b0[j], gu = cstat[j] == 0 ? a1[j] : b1[j];
      if (rel(L, gl) > 1e-6 || rel(U, gu) > 1e-6) {
        ++bad;
        ADD_FAILURE() << "bound of column " << j << ": [" << gl << ", " << gu << "] against [" << L << ", " << U << "]";
      }
    }
    // Halfway to a finite end of a right-hand side, then of a cost: the basis stays optimal.
    int row = -1, column = -1;
    for (int i = 0; i < m && row < 0; ++i)
      if (rup[i] < kInf && rup[i] > od->rhs[i] + 1e-3 * (1 + std::fabs(od->rhs[i]))) row = i;
    for (int j = 0; j < n && column < 0; ++j)
      if (cstat[j] == 1 && oup[j] < kInf && oup[j] > od->obj[j] + 1e-3 * (1 + std::fabs(od->obj[j]))) column = j;
    int s2 = 0;
    if (row >= 0) {
      const double mid = 0.5 * (od->rhs[row] + rup[row]);
      ASSERT_EQ(prob_chgrhs(env, p, 1, &row, &mid), 0);
      ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
      EXPECT_EQ(p->solstat, 1);
      EXPECT_EQ(sol_get_itcnt(env, p, &s2), 0) << "row " << row;
    }
    if (column >= 0) {
      const double mid = 0.5 * (od->obj[column] + oup[column]);
      ASSERT_EQ(prob_chgobj(env, p, 1, &column, &mid), 0);
      ASSERT_EQ(dual_simplex_entry(env, p, nullptr), 0);
      EXPECT_EQ(p->solstat, 1);
      EXPECT_EQ(sol_get_itcnt(env, p, &s2), 0) << "column " << column;
    }
  }
}

}  // namespace
