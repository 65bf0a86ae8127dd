// Shared by the solve-kernel tests: the four storage variants as a type list, backward errors of
// FTRAN and BTRAN results against a basis of a test matrix, the all-zero scratch check, and a
// factor object that replays basis changes through the update.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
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

// A packed vector's values spread over a dense one of m entries; false when an index repeats.
inline bool ls_unpack(const packedvec &v, int32_t m, std::vector<double> *out) {
  out->assign(static_cast<size_t>(m), 0.0);
  std::vector<char> seen(static_cast<size_t>(m), 0);
  for (int32_t k = 0; k < v.count; ++k) {
    if (seen[v.index[k]]++ != 0) return false;
    (*out)[v.index[k]] = v.value[k];
  }
  return true;
}

// Sparse BTRAN of c (by basis position) with both forms of the L' sweep (pushes through the L
// rows, gathers through the L columns) and in place: the backward error within bound, the scratch
// zero again and, with agree > 0, the dense BTRAN's values within agree x max(1, ||y||). (The
// sparse kernels drop values at every stage: on an ill-conditioned basis that moves the forward
// error, not the backward one.)
template <class V, class P>
void ls_check_sparse_btran(factorrec<V, P> *f, const testmat &t, const std::vector<int32_t> &basis,
                           const std::vector<double> &c, double bound, const std::string &what, double agree) {
  const int32_t m = t.m;
  tickcounter *tc = tick_dummy_counter();
  std::vector<double> y(m), ys;
  lusolve_btran(f, y.data(), c.data(), tc);
  double yn = 0;
  for (double v : y) yn = std::max(yn, std::fabs(v));
  std::vector<int32_t> ci;
  std::vector<double> cv;
  for (int32_t j = 0; j < m; ++j)
    if (c[j] != 0) {
      ci.push_back(j);
      cv.push_back(c[j]);
    }
  std::vector<int32_t> yi(m), first_i;
  std::vector<double> yv(m), first_v;
  const int32_t form = f->dense_solve;
  for (int32_t gather : {form, 1}) {
    f->dense_solve = gather;
    packedvec cp{static_cast<int32_t>(ci.size()), ci.data(), cv.data()}, yp{0, yi.data(), yv.data()};
    lusolve_btran_sparse(f, &yp, &cp, tc);
    f->dense_solve = form;
    const std::string w = what + (gather ? " gather" : " push");
    ASSERT_TRUE(ls_unpack(yp, m, &ys)) << w;
    EXPECT_LE(ls_btran_error(t, basis, ys, c), bound) << w;
    EXPECT_TRUE(ls_scratch_clear(f)) << w;
    for (int32_t i = 0; agree > 0 && i < m; ++i)
      ASSERT_LE(std::fabs(ys[i] - y[i]), agree * std::max(1.0, yn)) << w << " at " << i;
    if (first_i.empty() && gather == form) {
      first_i.assign(yi.begin(), yi.begin() + yp.count);
      first_v.assign(yv.begin(), yv.begin() + yp.count);
    }
  }
  // c and y the same vector: the input is read before the result is written.
  std::vector<int32_t> si(ci);
  std::vector<double> sv(cv);
  si.resize(m);
  sv.resize(m);
  packedvec same{static_cast<int32_t>(ci.size()), si.data(), sv.data()};
  lusolve_btran_sparse(f, &same, &same, tc);
  EXPECT_EQ(first_i, std::vector<int32_t>(si.begin(), si.begin() + same.count)) << what << " in place";
  EXPECT_EQ(first_v, std::vector<double>(sv.begin(), sv.begin() + same.count)) << what << " in place";
}

// Rows of inv(B) at a few positions, plain and keeping the U' part: y' B = e_i' within bound,
// the kept row reused bit for bit by a second call.
template <class V, class P>
void ls_check_inverse_rows(factorrec<V, P> *f, const testmat &t, const std::vector<int32_t> &basis, double bound,
                           const std::string &what) {
  const int32_t m = t.m;
  tickcounter *tc = tick_dummy_counter();
  std::vector<int32_t> yi(m), zi(m), wi(m);
  std::vector<double> yv(m), zv(m), wv(m), ys, zs, ws;
  for (int32_t i : {0, m / 2, m - 1}) {
    const std::string w = what + " row " + std::to_string(i);
    std::vector<double> e(m, 0.0);
    e[i] = 1;
    packedvec y{0, yi.data(), yv.data()}, z{0, zi.data(), zv.data()}, again{0, wi.data(), wv.data()};
    lusolve_btran_unit(f, &y, i, tc);
    ASSERT_TRUE(ls_unpack(y, m, &ys)) << w;
    EXPECT_LE(ls_btran_error(t, basis, ys, e), bound) << w;
    f->urow_saved.count = 0;
    lusolve_btran_unit_stored(f, &z, i, tc);
    EXPECT_EQ(f->urow_key, i) << w;
    EXPECT_GT(f->urow_saved.count, 0) << w;
    ASSERT_TRUE(ls_unpack(z, m, &zs)) << w;
    EXPECT_LE(ls_btran_error(t, basis, zs, e), bound) << w;
    lusolve_btran_unit_stored(f, &again, i, tc);
    ASSERT_TRUE(ls_unpack(again, m, &ws)) << w;
    EXPECT_EQ(zs, ws) << w;
    // The counted twin: the same kept row and the same result, entry for entry.
    const std::vector<int32_t> kept_idx(f->urow_saved.index, f->urow_saved.index + f->urow_saved.count);
    const std::vector<V> kept_val(f->urow_saved.value, f->urow_saved.value + f->urow_saved.count);
    f->urow_saved.count = 0;
    uint64_t work = 0;
    std::vector<int32_t> ci(m);
    std::vector<double> cv(m);
    packedvec counted{0, ci.data(), cv.data()};
    lusolve_btran_unit_stored_counted(f, &counted, i, &work, tc);
    EXPECT_EQ(kept_idx, std::vector<int32_t>(f->urow_saved.index, f->urow_saved.index + f->urow_saved.count)) << w;
    EXPECT_EQ(kept_val, std::vector<V>(f->urow_saved.value, f->urow_saved.value + f->urow_saved.count)) << w;
    EXPECT_EQ(std::vector<int32_t>(zi.begin(), zi.begin() + z.count),
              std::vector<int32_t>(ci.begin(), ci.begin() + counted.count))
        << w;
    EXPECT_EQ(std::vector<double>(zv.begin(), zv.begin() + z.count),
              std::vector<double>(cv.begin(), cv.begin() + counted.count))
        << w;
    EXPECT_GE(work, static_cast<uint64_t>(counted.count > 0 ? 1 : 0)) << w;
    EXPECT_TRUE(ls_scratch_clear(f)) << w;
  }
  f->urow_key = -1;
  f->urow_saved.count = 0;
}

// The two-vector FTRAN of a and rho (dense by row), through its three entries (packed; rho
// gathered into the spike, in place and apart; rho dense, in place and apart): alpha's backward
// error within bound, tau zero outside alpha's pattern, the kept spike the one the update would
// build, the scratch zero again; with agree > 0 alpha and tau also match dense FTRANs.
template <class V, class P>
void ls_check_pair_ftran(factorrec<V, P> *f, const testmat &t, const std::vector<int32_t> &basis,
                         const std::vector<double> &a, const std::vector<double> &rho, double bound, double agree,
                         const std::string &what) {
  const int32_t m = t.m;
  tickcounter *tc = tick_dummy_counter();
  std::vector<double> alpha(m), tau(m);
  lusolve_ftran(f, alpha.data(), a.data(), tc);
  lusolve_ftran(f, tau.data(), rho.data(), tc);
  double an = 0, tn = 0;
  for (int32_t i = 0; i < m; ++i) {
    an = std::max(an, std::fabs(alpha[i]));
    tn = std::max(tn, std::fabs(tau[i]));
  }
  std::vector<int32_t> ai, ri;
  std::vector<double> av, rv;
  for (int32_t i = 0; i < m; ++i) {
    if (a[i] != 0) {
      ai.push_back(i);
      av.push_back(a[i]);
    }
    if (rho[i] != 0) {
      ri.push_back(i);
      rv.push_back(rho[i]);
    }
  }
  packedvec ap{static_cast<int32_t>(ai.size()), ai.data(), av.data()};
  packedvec rp{static_cast<int32_t>(ri.size()), ri.data(), rv.data()};
  // The spike the update builds itself from a.
  f->spike.count = 0;
  lusolve_update_spike(f, &ap, tc);
  const std::vector<int32_t> sidx(f->spike.index, f->spike.index + f->spike.count);
  std::vector<V> sval(f->spike.value, f->spike.value + f->spike.count);
  f->spike.count = 0;
  for (int entry = 0; entry < 5; ++entry) {
    const std::string w = what + " pair entry " + std::to_string(entry);
    std::vector<int32_t> oi(m);
    std::vector<double> ov(m, 0.0), x2(m, 0.0), rhs(rho);
    sparsevec out{m, 0, oi.data(), ov.data()};
    if (entry == 0) {
      lusolve_ftran_pair_packed(f, &out, &ap, x2.data(), &rp, tc);
      // The counted twin gives the same results and spike, entry for entry.
      const std::vector<int32_t> spi(f->spike.index, f->spike.index + f->spike.count);
      const std::vector<V> spv(f->spike.value, f->spike.value + f->spike.count);
      f->spike.count = 0;
      std::vector<int32_t> ci(m);
      std::vector<double> cv(m, 0.0), ct(m, 0.0);
      sparsevec cout{m, 0, ci.data(), cv.data()};
      uint64_t shared = 0, second = 0;
      lusolve_ftran_pair_counted(f, &cout, &ap, ct.data(), &rp, &shared, &second, tc);
      EXPECT_EQ(std::vector<int32_t>(oi.begin(), oi.begin() + out.count),
                std::vector<int32_t>(ci.begin(), ci.begin() + cout.count))
          << w;
      EXPECT_EQ(ov, cv) << w;
      EXPECT_EQ(x2, ct) << w;
      EXPECT_EQ(spi, std::vector<int32_t>(f->spike.index, f->spike.index + f->spike.count)) << w;
      EXPECT_EQ(spv, std::vector<V>(f->spike.value, f->spike.value + f->spike.count)) << w;
      EXPECT_TRUE(ls_scratch_clear(f)) << w;
    } else if (entry == 1) {
      lusolve_ftran_pair_gather(f, rhs.data(), rhs.data(), &out, &ap, tc);
      x2 = rhs;
    } else if (entry == 2) {
      lusolve_ftran_pair_gather(f, x2.data(), rhs.data(), &out, &ap, tc);
    } else if (entry == 3) {
      lusolve_ftran_pair_dense(f, rhs.data(), rhs.data(), &out, &ap, tc);
      x2 = rhs;
    } else {
      lusolve_ftran_pair_dense(f, x2.data(), rhs.data(), &out, &ap, tc);
    }
    std::vector<char> listed(m, 0);
    std::vector<double> got(m, 0.0);
    for (int32_t k = 0; k < out.count; ++k) {
      ASSERT_EQ(listed[out.index[k]]++, 0) << w;
      got[out.index[k]] = out.value[out.index[k]];
    }
    EXPECT_LE(ls_ftran_error(t, basis, got, a), bound) << w;
    for (int32_t i = 0; i < m; ++i) {
      // The in-place dense entry may leave tiny right-hand-side values it never moved.
      if (!listed[i] && entry != 3) ASSERT_EQ(x2[i], 0) << w << " tau outside at " << i;
      if (agree > 0) {
        ASSERT_LE(std::fabs(got[i] - alpha[i]), agree * std::max(1.0, an)) << w << " alpha at " << i;
        if (listed[i]) ASSERT_LE(std::fabs(x2[i] - tau[i]), agree * std::max(1.0, tn)) << w << " tau at " << i;
      }
    }
    // The pair solve keeps its row-space values in doubles also in the extended variants: there
    // the spikes agree as vectors on well-conditioned bases only (cancelled values may survive as
    // tiny entries, and on a badly conditioned L the double rounding shows).
    if (lutraits<V, P>::extended && agree <= 0) {
      f->spike.count = 0;
      EXPECT_TRUE(ls_scratch_clear(f)) << w;
      continue;
    }
    std::vector<double> s1(m, 0.0), s2(m, 0.0);
    double sn = 0;
    for (size_t k = 0; k < sidx.size(); ++k) {
      s1[sidx[k]] = static_cast<double>(sval[k]);
      sn = std::max(sn, std::fabs(s1[sidx[k]]));
    }
    for (int32_t k = 0; k < f->spike.count; ++k) s2[f->spike.index[k]] = static_cast<double>(f->spike.value[k]);
    for (int32_t i = 0; i < m; ++i) ASSERT_LE(std::fabs(s1[i] - s2[i]), 1e-12 * std::max(1.0, sn)) << w << " spike";
    f->spike.count = 0;
    EXPECT_TRUE(ls_scratch_clear(f)) << w;
  }
}

// The pair BTRAN of row c of inv(B) and a (dense by basis position): the row's backward error
// within bound, the second result written only at rows it reaches; with agree > 0 both also
// match dense BTRANs (the second up to the values below the keep threshold it leaves behind).
template <class V, class P>
void ls_check_pair_btran(factorrec<V, P> *f, const testmat &t, const std::vector<int32_t> &basis, int32_t c,
                         const std::vector<double> &a, double bound, double agree, const std::string &what) {
  const int32_t m = t.m;
  tickcounter *tc = tick_dummy_counter();
  std::vector<double> e(m, 0.0), row(m), ref(m);
  e[c] = 1;
  lusolve_btran(f, row.data(), e.data(), tc);
  lusolve_btran(f, ref.data(), a.data(), tc);
  double rn = 0, fn = 0;
  for (int32_t i = 0; i < m; ++i) {
    rn = std::max(rn, std::fabs(row[i]));
    fn = std::max(fn, std::fabs(ref[i]));
  }
  std::vector<int32_t> ai, yi(m);
  std::vector<double> av(a), yv(m), dst(m, 7.0), ys;
  for (int32_t i = 0; i < m; ++i)
    if (a[i] != 0) ai.push_back(i);
  sparsevec as{m, static_cast<int32_t>(ai.size()), ai.data(), av.data()};
  packedvec y{0, yi.data(), yv.data()};
  lusolve_btran_pair(f, &y, c, dst.data(), &as, tc);
  const std::string w = what + " pair btran " + std::to_string(c);
  {
    // The counted twin: the same row entry for entry and the same second result.
    std::vector<int32_t> ci(m);
    std::vector<double> cv(m), cdst(m, 5.0);
    packedvec cy{0, ci.data(), cv.data()};
    uint64_t w1 = 9, w2 = 9;
    lusolve_btran_pair_counted(f, &cy, c, cdst.data(), &as, &w1, &w2, tc);
    EXPECT_EQ(std::vector<int32_t>(yi.begin(), yi.begin() + y.count), std::vector<int32_t>(ci.begin(), ci.begin() + cy.count))
        << w;
    EXPECT_EQ(std::vector<double>(yv.begin(), yv.begin() + y.count), std::vector<double>(cv.begin(), cv.begin() + cy.count))
        << w;
    EXPECT_EQ(dst, cdst) << w;
  }
  ASSERT_TRUE(ls_unpack(y, m, &ys)) << w;
  EXPECT_LE(ls_btran_error(t, basis, ys, e), bound) << w;
  EXPECT_TRUE(ls_scratch_clear(f)) << w;
  for (int32_t i = 0; agree > 0 && i < m; ++i) {
    ASSERT_LE(std::fabs(ys[i] - row[i]), agree * std::max(1.0, rn)) << w << " row at " << i;
    ASSERT_LE(std::fabs(dst[i] - ref[i]), 1e-5 * std::max(1.0, fn)) << w << " second at " << i;
  }
}

// The structural count FTRAN of ones bounds the non-zeros of every row of inv(B) (no updates).
template <class V, class P>
void ls_check_counts(factorrec<V, P> *f, const testmat &t, const std::vector<int32_t> &basis, const std::string &what) {
  const int32_t m = t.m;
  tickcounter *tc = tick_dummy_counter();
  std::vector<double> ones(m, 1.0), count(m);
  lusolve_ftran_count(f, count.data(), ones.data(), tc);
  std::vector<int32_t> yi(m);
  std::vector<double> yv(m);
  for (int32_t c : {0, m / 3, m / 2, m - 1}) {
    packedvec y{0, yi.data(), yv.data()};
    lusolve_btran_unit(f, &y, c, tc);
    EXPECT_GE(count[c], y.count) << what << " position " << c;
    EXPECT_LE(count[c], m) << what << " position " << c;
  }
  (void)basis;
}

// A factor object of one variant in a host problem, and the basis it factors.
template <class V, class P> struct replay {
  localenv *env;
  const testmat &t;
  lpproblem *host = nullptr;
  std::vector<int32_t> basis;
  double row_mult = 3.0;
  double threshold = 0.1;
  double max_growth = 0;  // > 0: exchanges whose kept row passes this x pivot are skipped
  int refactors = 0;
  int refactor_status = 0;  // of the last refactorization after a refused update
  // Who keeps the entering column's spike for the update: 0 the pivot check, 1 the spike FTRAN,
  // 2 the two-vector FTRAN (with the second vector below, by row).
  int spike_from = 0;
  std::vector<double> second;
  replay(localenv *e, const testmat &mat, std::vector<int32_t> b) : env(e), t(mat), basis(std::move(b)) {
    host = lu_host_problem(env, t.m);
    EXPECT_NE(host, nullptr);
    EXPECT_EQ((factor_create_t<V, P>(env, host)), 0);
  }
  ~replay() {
    factor_free_t<V, P>(env, host);
    prob_free(env, &host);
  }
  factorrec<V, P> *f() { return factor_rec<V, P>(host->factor); }
  // A fresh factorization as the factor entry makes it: the old one discarded (etas cleared),
  // the update count back to 0.
  int factor() {
    factor_discard_t<V, P>(env, host);
    f()->nupdates = 0;
    lucall c;
    double cond = 0;
    c.cond_out = &cond;
    c.threshold = threshold;
    c.row_mult = row_mult;
    const int st = lu_run<V, P>(env, host, t, basis, &c);
    row_mult = c.row_mult;
    return st;
  }
  // Column j of [A I] as a packed column.
  struct packed {
    std::vector<int32_t> idx;
    std::vector<double> val;
    packedvec v;
  };
  packed column(int32_t j) const {
    packed p;
    for (const auto &e : t.column(j)) {
      p.idx.push_back(e.first);
      p.val.push_back(e.second);
    }
    p.v = packedvec{static_cast<int32_t>(p.idx.size()), p.idx.data(), p.val.data()};
    return p;
  }
  // Basis position j leaves for column q: the FTRAN gives alpha, the largest |alpha_r| leaves.
  // Returns the core's answer (refactoring after 1), or -1 when the check rejected the pivot.
  int exchange(int32_t q, tickcounter *tc) {
    factorrec<V, P> *r = f();
    packed col = column(q);
    std::vector<double> a(t.m, 0.0), alpha(t.m);
    for (int32_t k = 0; k < col.v.count; ++k) a[col.idx[k]] = col.val[k];
    lusolve_ftran(r, alpha.data(), a.data(), tc);
    int32_t lv = 0;
    for (int32_t i = 1; i < t.m; ++i)
      if (std::fabs(alpha[i]) > std::fabs(alpha[lv])) lv = i;
    if (spike_from != 0) {
      std::vector<int32_t> oi(t.m), ri;
      std::vector<double> ov(t.m, 0.0), x2(t.m, 0.0), rv;
      sparsevec out{t.m, 0, oi.data(), ov.data()};
      for (int32_t i = 0; i < t.m && spike_from == 2; ++i) {
        if (second.empty() || second[i] == 0) continue;
        ri.push_back(i);
        rv.push_back(second[i]);
      }
      packedvec rho{static_cast<int32_t>(ri.size()), ri.data(), rv.data()};
      if (spike_from == 1)
        lusolve_ftran_spike(r, &out, &col.v, tc);
      else
        lusolve_ftran_pair_packed(r, &out, &col.v, x2.data(), &rho, tc);
    }
    if (lusolve_check_pivot(r, lv, &col.v, 0, std::fabs(alpha[lv]), tc, nullptr) != 0) return -1;
    if (max_growth > 0) {
      long double big = 0;
      for (int32_t k = 0; k < r->urow_saved.count; ++k)
        big = std::max(big, std::fabs(static_cast<long double>(r->urow_saved.value[k])));
      if (big > max_growth * std::fabs(alpha[lv])) {
        r->urow_key = -1;
        r->urow_saved.count = 0;
        r->spike.count = 0;
        return -1;
      }
    }
    const int st = luupd_update_core(env, r, lv, &host->lp->u_room_hint, &row_mult, alpha[lv], tc);
    r->urow_key = -1;
    r->urow_saved.count = 0;
    r->spike.count = 0;
    basis[lv] = q;
    if (st != 0) {
      ++refactors;
      refactor_status = factor();
    }
    return st;
  }
};

// Random basis of m columns plus m more candidate columns of three entries each.
inline testmat with_candidates(int32_t m, double extra, uint32_t seed) {
  testmat t = lu_random_basis(m, extra, seed);
  std::mt19937 gen(seed + 100);
  std::uniform_int_distribution<int32_t> row(0, m - 1);
  std::uniform_real_distribution<double> val(-1, 1);
  for (int32_t j = 0; j < m; ++j) {
    std::vector<std::pair<int32_t, double>> col;
    for (int32_t e = 0; e < 3; ++e) {
      const int32_t r = row(gen);
      if (std::none_of(col.begin(), col.end(), [&](const auto &p) { return p.first == r; }))
        col.emplace_back(r, (gen() & 1 ? 1 : -1) * (0.5 + std::fabs(val(gen))));
    }
    t.add(col);
  }
  return t;
}
