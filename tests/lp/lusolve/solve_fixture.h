// Shared by the solve-kernel tests: the four storage variants as a type list, backward errors of
// FTRAN and BTRAN results against a basis of a test matrix, and the all-zero scratch check.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "lp/lu/lu_fixture.h"
#include "lp/lusolve/lusolve.h"

template <class V_, class P_> struct lsvariant {
  using V = V_;
  using P = P_;
};
using LuSolveVariants = ::testing::Types<lsvariant<double, int64_t>, lsvariant<double, int32_t>,
                                         lsvariant<long double, int64_t>, lsvariant<long double, int32_t>>;

// ||B x - b|| / (||B|| ||x|| + ||b||) in the infinity norm, x by basis position, b by row.
inline double ls_ftran_error(const testmat &t, const std::vector<int32_t> &basis, const std::vector<double> &x,
                             const std::vector<double> &b) {
  std::vector<long double> r(b.begin(), b.end());
  std::vector<double> rowsum(t.m, 0.0);
  double xn = 0, bn = 0, rn = 0, an = 0;
  for (int32_t j = 0; j < t.m; ++j) {
    xn = std::max(xn, std::fabs(x[j]));
    for (const auto &e : t.column(basis[j])) {
      r[e.first] -= static_cast<long double>(e.second) * x[j];
      rowsum[e.first] += std::fabs(e.second);
    }
  }
  for (int32_t i = 0; i < t.m; ++i) {
    rn = std::max(rn, static_cast<double>(std::fabs(r[i])));
    an = std::max(an, rowsum[i]);
    bn = std::max(bn, std::fabs(b[i]));
  }
  return rn == 0 ? 0 : rn / (an * xn + bn);
}

// ||y' B - c'|| / (||B|| ||y|| + ||c||), y by row, c by basis position.
inline double ls_btran_error(const testmat &t, const std::vector<int32_t> &basis, const std::vector<double> &y,
                             const std::vector<double> &c) {
  double yn = 0, cn = 0, rn = 0, an = 0;
  for (int32_t i = 0; i < t.m; ++i) yn = std::max(yn, std::fabs(y[i]));
  for (int32_t j = 0; j < t.m; ++j) {
    long double r = -static_cast<long double>(c[j]);
    double colsum = 0;
    for (const auto &e : t.column(basis[j])) {
      r += static_cast<long double>(e.second) * y[e.first];
      colsum += std::fabs(e.second);
    }
    rn = std::max(rn, static_cast<double>(std::fabs(r)));
    an = std::max(an, colsum);
    cn = std::max(cn, std::fabs(c[j]));
  }
  return rn == 0 ? 0 : rn / (an * yn + cn);
}

// The scratch arrays that every kernel leaves all zero.
template <class V, class P> bool ls_scratch_clear(const factorrec<V, P> *f) {
  for (int32_t i = 0; i < f->dim; ++i) {
    if (f->work1[i] != 0 || f->work2[i] != 0 || f->work3[i] != 0 || f->work4[i] != 0 || f->mark_piv[i] != 0 ||
        f->mark_row[i] != 0)
      return false;
  }
  return true;
}
