// Matrices [A I] built in code or read from the public models, a host problem for the factor
// object, and a check that rebuilds the basis from the factors' layout.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "lp/lu/luselect.h"
#include "lp/lu/luwork.h"

// A test over one storage variant (a type with members V and P) with an environment of its own.
template <class T> class lsvarianttest : public ::testing::Test {
 protected:
  using V = typename T::V;
  using P = typename T::P;
  void SetUp() override {
    int st = 0;
    env = env_open_top(&st);
    ASSERT_NE(env, nullptr);
  }
  void TearDown() override { env_close(&env); }
  localenv *env = nullptr;
};

// Columns of A by column, then one logical column (row r, coefficient +1 or -1) per row.
struct testmat {
  int32_t m = 0;
  int32_t n = 0;
  std::vector<int64_t> beg;
  std::vector<int32_t> cnt;
  std::vector<int32_t> ind;
  std::vector<double> val;
  std::vector<int32_t> srow;
  std::vector<double> scoef;

  void start(int32_t rows) {
    m = rows;
    n = 0;
    beg.clear();
    cnt.clear();
    ind.clear();
    val.clear();
    srow.resize(rows);
    scoef.assign(rows, 1.0);
    for (int32_t i = 0; i < rows; ++i) srow[i] = i;
  }
  // Appends a structural column; returns its variable index.
  int32_t add(const std::vector<std::pair<int32_t, double>> &entries) {
    beg.push_back(static_cast<int64_t>(ind.size()));
    cnt.push_back(static_cast<int32_t>(entries.size()));
    for (const auto &e : entries) {
      ind.push_back(e.first);
      val.push_back(e.second);
    }
    return n++;
  }
  int32_t logical(int32_t row) const { return n + row; }
  lumatrix view() const {
    lumatrix a;
    a.m = m;
    a.nstored = n;
    a.beg = beg.data();
    a.cnt = cnt.data();
    a.ind = ind.data();
    a.val = val.data();
    a.slackrow = srow.data();
    a.slackcoef = scoef.data();
    return a;
  }
  // Dense column j of [A I].
  std::vector<std::pair<int32_t, double>> column(int32_t j) const {
    std::vector<std::pair<int32_t, double>> out;
    if (j >= n) {
      out.emplace_back(srow[j - n], scoef[j - n]);
      return out;
    }
    for (int32_t e = 0; e < cnt[j]; ++e) out.emplace_back(ind[beg[j] + e], val[beg[j] + e]);
    return out;
  }
};

// A random sparse basis, nonsingular by construction: a permuted diagonal of magnitudes in
// [1, 10) plus about `extra` further entries per column, kept lower triangular in the
// permutation's order for half the columns.
testmat lu_random_basis(int32_t m, double extra, uint32_t seed);
// The public Netlib model's [A I]; false when it cannot be read.
bool lu_netlib_matrix(localenv *env, const std::string &name, testmat *out);
// Names of the public Netlib models.
std::vector<std::string> lu_netlib_names();

// The random bases the factorization and solve tests share: size, extra entries per column, seed.
struct lu_random_case {
  int32_t m;
  double extra;
  uint32_t seed;
};
inline constexpr lu_random_case kLuRandomCases[] = {{50, 2, 1}, {50, 6, 2}, {200, 3, 3}, {1000, 3, 4}, {2000, 2.5, 5}};

// Positions (or columns) 0..n-1 in order.
inline std::vector<int32_t> lu_first_positions(int32_t n) {
  std::vector<int32_t> p(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) p[static_cast<size_t>(i)] = i;
  return p;
}

// A problem with m rows, hosting a factor object.
lpproblem *lu_host_problem(localenv *env, int32_t m);

// Default arguments of a kept factorization.
struct lucall {
  int32_t *block = nullptr;
  int32_t *row_marks = nullptr;
  int32_t *pos_marks = nullptr;
  double threshold = 0.01;
  double pivot_tol = 1e-11;
  double growth_limit = 1e60;
  int trial = 0;
  const int32_t *row_mask = nullptr;
  double *cond_out = nullptr;
  double col_mult = 3.0;
  double row_mult = 3.0;
  int64_t *eta_hint = nullptr;
  int64_t *u_hint = nullptr;
};

template <class V, class P>
int lu_run(localenv *env, lpproblem *host, const testmat &t, const std::vector<int32_t> &positions, lucall *c) {
  lumatrix a = t.view();
  luargs args{&c->block, &c->row_marks, &c->pos_marks, c->threshold, c->pivot_tol, c->growth_limit,
              c->trial,  c->row_mask,   c->cond_out,   &c->col_mult, &c->row_mult,
              c->eta_hint ? c->eta_hint : &host->lp->eta_entries_hint, c->u_hint ? c->u_hint : &host->lp->u_room_hint};
  return lusteps<V, P>::factor_core(env, factor_rec<V, P>(host->factor), &a, positions.data(),
                                    static_cast<int32_t>(positions.size()), &args);
}

// Rebuilds P L D U Q from the kept factorization's layout and compares it with the basis:
// max |B - rebuilt| <= tol * max (|L| |DU|). Also checks the position maps and the sizes.
template <class V, class P>
void lu_check_factors(const factorrec<V, P> *f, const testmat &t, const std::vector<int32_t> &positions, double tol,
                      const std::string &what) {
  const int32_t m = t.m;
  ASSERT_EQ(f->valid, 1) << what;
  std::vector<int32_t> seenr(m, 0), seenc(m, 0);
  for (int32_t k = 0; k < m; ++k) {
    ASSERT_GE(f->piv_row[k], 0) << what;
    ASSERT_LT(f->piv_row[k], m) << what;
    ASSERT_GE(f->piv_col[k], 0) << what;
    ASSERT_LT(f->piv_col[k], m) << what;
    ++seenr[f->piv_row[k]];
    ++seenc[f->piv_col[k]];
    ASSERT_EQ(f->col_upos[f->piv_col[k]], k) << what;
    ASSERT_EQ(f->row_piv[f->piv_row[k]], k) << what;
    ASSERT_EQ(f->upos_piv[k], k) << what;
    ASSERT_EQ(f->piv_upos[k], k) << what;
  }
  for (int32_t i = 0; i < m; ++i) {
    ASSERT_EQ(seenr[i], 1) << what;
    ASSERT_EQ(seenc[i], 1) << what;
  }
  EXPECT_EQ(f->nnz_total, static_cast<double>(f->lu_size) - m) << what;
  // The product and the magnitudes |L| |DU|, dense.
  std::vector<double> rebuilt(static_cast<size_t>(m) * m, 0.0), mag(static_cast<size_t>(m) * m, 0.0);
  std::vector<std::pair<int32_t, long double>> lcol, urow;
  for (int32_t k = 0; k < m; ++k) {
    const long double d = 1.0L / static_cast<long double>(f->rpivot[k]);
    lcol.clear();
    urow.clear();
    lcol.emplace_back(f->piv_row[k], 1.0L);
    for (P s = f->l_start[k]; s < f->l_end[k]; ++s) lcol.emplace_back(f->l_idx[s], -static_cast<long double>(f->l_val[s]));
    urow.emplace_back(f->piv_col[k], d);
    for (P s = f->row_start[k]; s < f->row_end[k]; ++s)
      urow.emplace_back(f->row_idx[s], d * static_cast<long double>(f->row_val[s]));
    for (const auto &l : lcol) {
      for (const auto &u : urow) {
        const size_t at = static_cast<size_t>(l.first) * m + u.first;
        rebuilt[at] += static_cast<double>(l.second * u.second);
        mag[at] += static_cast<double>(std::fabs(l.second * u.second));
      }
    }
  }
  double err = 0, scale = 0;
  for (int32_t j = 0; j < m; ++j) {
    for (const auto &e : t.column(positions[j])) rebuilt[static_cast<size_t>(e.first) * m + j] -= e.second;
  }
  for (size_t q = 0; q < rebuilt.size(); ++q) {
    err = std::max(err, std::fabs(rebuilt[q]));
    scale = std::max(scale, mag[q]);
  }
  EXPECT_LE(err, tol * scale) << what << " error " << err << " scale " << scale;
}

// A basis of [A I]: the structural columns that a trial factorization over all of them pivots,
// then the logical columns of the rows left without a pivot.
template <class V, class P> std::vector<int32_t> lu_trial_basis(localenv *env, lpproblem *host, const testmat &t) {
  std::vector<int32_t> cand(t.n);
  for (int32_t j = 0; j < t.n; ++j) cand[j] = j;
  lucall trial;
  trial.trial = 1;
  trial.pivot_tol = 1e-7;  // leaves nearly dependent columns out
  const int st = lu_run<V, P>(env, host, t, cand, &trial);
  std::vector<int32_t> basis;
  if (st != 0 && st != 1256) return basis;
  for (int32_t l = 0; l < t.n; ++l)
    if (trial.pos_marks[l]) basis.push_back(cand[l]);
  for (int32_t i = 0; i < t.m; ++i)
    if (!trial.row_marks[i]) basis.push_back(t.logical(i));
  mem_env_free(env, &trial.block);
  return basis;
}

// Follows the files step by step: every unpivoted row holds its largest entry first behind its
// header, every slot of the row file outside a segment is -1, no L column starts below the
// row-file end, and an L column never changes once written (also when the file grows).
struct filewatch {
  std::vector<std::vector<std::pair<int32_t, double>>> lcols;
  int32_t last_cap = -1;
  int32_t grows = 0;
  int64_t steps_seen = 0;
  int64_t faults = 0;
  std::string first;
  void fault(const std::string &what) {
    if (faults++ == 0) first = what;
  }
  static void check(void *ctx, const void *work, int32_t steps) {
    filewatch *x = static_cast<filewatch *>(ctx);
    const auto *w = static_cast<const luwork<double, int32_t> *>(work);
    const factorrec<double, int32_t> *f = w->f;
    ++x->steps_seen;
    if (x->last_cap >= 0 && f->row_cap != x->last_cap) ++x->grows;
    x->last_cap = f->row_cap;
    std::vector<char> used(static_cast<size_t>(std::max<int32_t>(w->rend, 0)) + 1, 0);
    for (int32_t i = 0; i < w->m; ++i) {
      if (f->row_count[i] == 0) continue;
      const int32_t s0 = f->row_start[i];
      if (s0 < 1 || s0 + f->row_count[i] > w->rend) {
        x->fault("segment of row " + std::to_string(i) + " outside the row file");
        continue;
      }
      for (int32_t q = s0 - 1; q < s0 + f->row_count[i]; ++q) used[static_cast<size_t>(q)] = 1;
      if (w->rpiv[i]) continue;
      if (f->row_idx[s0 - 1] != i) x->fault("header of row " + std::to_string(i));
      for (int32_t q = s0; q < s0 + f->row_count[i]; ++q)
        if (std::fabs(f->row_val[q]) > std::fabs(f->row_val[s0]) + 1e-10) x->fault("head of row " + std::to_string(i));
    }
    for (int32_t q = 0; q < w->rend; ++q)
      if (!used[static_cast<size_t>(q)] && f->row_idx[q] != -1) x->fault("free slot " + std::to_string(q));
    if (w->rend > w->ltop + 1) x->fault("row file reaches into L");
    for (int32_t k = 0; k < steps; ++k) {
      if (f->l_end[k] > 0 && f->l_start[k] < w->rend) x->fault("L start below the row-file end");
      std::vector<std::pair<int32_t, double>> l;
      for (int32_t q = f->l_start[k]; q < f->l_start[k] + f->l_end[k]; ++q) l.emplace_back(f->row_idx[q], f->row_val[q]);
      if (k < static_cast<int32_t>(x->lcols.size())) {
        if (x->lcols[static_cast<size_t>(k)] != l) x->fault("L column " + std::to_string(k) + " changed");
      } else {
        x->lcols.push_back(l);
      }
    }
  }
};

// Arguments of a direct selecting factorization over `active` (its size is the room) and
// `reserve`, with the problem's file multipliers and an absolute pivot tolerance of 1e-6.
inline luselectargs lu_select_call(lpproblem *p, int32_t *count, std::vector<int32_t> &active, int32_t *nres,
                                   std::vector<int32_t> &reserve, std::vector<double> &rw, std::vector<double> &vw) {
  luselectargs a;
  a.active_count = count;
  a.active = active.data();
  a.capacity = static_cast<int32_t>(active.size());
  a.reserve_count = nres;
  a.reserve = reserve.data();
  a.pivot_tol = 1e-6;
  a.row_weights = rw.data();
  a.var_weights = vw.data();
  a.col_mult = &p->lp->cfilemul;
  a.row_mult = &p->lp->rfilemul;
  return a;
}
