// Condition estimate of a problem's basis in the four storage variants: exact small cases, the
// bound, missing factorizations, allocation failure, and Netlib bases against the true condition.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <algorithm>
#include <numeric>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/env/ticks.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"
#include "lp/lu/lu.h"
#include "lp/lusolve/lusolve.h"
#include "lp/lusolve/solve_fixture.h"
#include "support/failalloc.h"
#include "support/support.h"

namespace {


template <class T> class Condition : public lsvarianttest<T> {
 protected:
  using V = typename T::V;
  using P = typename T::P;
  using lsvarianttest<T>::env;
  void TearDown() override {
    for (lpproblem *&p : probs) {
      factor_free_any(env, p);
      prob_free(env, &p);
    }
    lsvarianttest<T>::TearDown();
  }
  // A problem of m 'L' rows with the given columns (row, value).
  lpproblem *model(int32_t m, const std::vector<std::vector<std::pair<int32_t, double>>> &cols) {
    int st = 0;
    lpproblem *p = prob_create_empty(env, &st, "cond");
    EXPECT_NE(p, nullptr);
    probs.push_back(p);
    const int32_t n = static_cast<int32_t>(cols.size());
    std::vector<int64_t> beg;
    std::vector<int32_t> cnt, ind;
    std::vector<double> val, obj(std::max(n, 1), 0.0), lb(std::max(n, 1), 0.0), ub(std::max(n, 1), 1e20),
        rhs(std::max(m, 1), 1.0);
    for (const auto &c : cols) {
      beg.push_back(static_cast<int64_t>(ind.size()));
      cnt.push_back(static_cast<int32_t>(c.size()));
      for (auto [r, v] : c) {
        ind.push_back(r);
        val.push_back(v);
      }
    }
    if (beg.empty()) {
      beg.push_back(0);
      cnt.push_back(0);
    }
    ind.push_back(0);
    val.push_back(0);
    std::vector<char> sense(std::max(m, 1), 'L');
    EXPECT_EQ(prob_copylp(env, p, n, m, 1, obj.data(), rhs.data(), sense.data(), beg.data(), cnt.data(), ind.data(),
                          val.data(), lb.data(), ub.data(), nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(prob_refresh(env, p), 0);
    return p;
  }
  // Factors the given basic variables as the problem's basis head.
  int factor(lpproblem *p, const std::vector<int32_t> &head) {
    EXPECT_EQ(prob_solution_init(env, p, 2), 0);
    for (size_t i = 0; i < head.size(); ++i) p->soln->head[i] = head[i];
    EXPECT_EQ((factor_create_t<V, P>(env, p)), 0);
    int32_t *block = nullptr, *rows = nullptr, *pos = nullptr;
    double cm = 3, rm = 3, cond = 0;
    const int st = lu_factor_core(env, p, head.data(), static_cast<int32_t>(head.size()), &block, &rows, 0.01, 1e-11,
                                  1e60, &pos, 0, nullptr, &cond, &cm, &rm);
    mem_env_free(env, &block);
    return st;
  }
  int32_t logical_of_row(lpproblem *p, int32_t row) {
    lumatrix a;
    lu_matrix_of(p, &a);
    for (int32_t s = 0; s < a.m; ++s)
      if (a.slackrow[s] == row) return a.nstored + s;
    return -1;
  }
  std::vector<lpproblem *> probs;
};
TYPED_TEST_SUITE(Condition, LuSolveVariants);

TYPED_TEST(Condition, ExactCasesBoundAndMissingFactorization) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  double out = 0;
  // No factorization: 1258 and -1, whatever the bound.
  lpproblem *diag = this->model(2, {{{0, 2.0}}, {{1, 0.5}}});
  for (double bound : {1e16, 0.5}) {
    EXPECT_EQ(lusolve_condition_any(this->env, diag, &out, bound), ZRVERR_NO_FACTOR);
    EXPECT_EQ(out, -1);
  }
  ASSERT_EQ(this->factor(diag, {0, 1}), 0);
  const uint64_t before = tick_count(tick_env_counter(this->env));
  EXPECT_EQ((lusolve_condition<V, P>(this->env, diag, &out, 1e16)), 0);
  EXPECT_EQ(out, 4.0);
  EXPECT_GT(tick_count(tick_env_counter(this->env)), before);
  // The first chosen value is +1: a bound below 1 stops at once.
  EXPECT_EQ((lusolve_condition<V, P>(this->env, diag, &out, 0.5)), 0);
  EXPECT_EQ(out, 1e75);
  factorrec<V, P> *f = factor_rec<V, P>(diag->factor);
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(f->work1[i], 0);
  // A NaN in the factors passes every bound: no finite estimate comes out of it.
  // Both through the bound-tested L' sweep and through the trivial pivots it skips.
  const V keep = f->rpivot[0];
  const int32_t lead = f->l_lead;
  f->rpivot[0] = std::numeric_limits<V>::quiet_NaN();
  for (int32_t l : {0, lead}) {
    f->l_lead = l;
    EXPECT_EQ((lusolve_condition<V, P>(this->env, diag, &out, 1e37)), 0) << l;
    EXPECT_EQ(out, 1e75) << l;
  }
  f->rpivot[0] = keep;
  f->l_lead = lead;
  // Slack basis: B = I.
  lpproblem *slack = this->model(3, {{{0, 1.0}, {1, 4.0}}});
  ASSERT_EQ(this->factor(slack, {this->logical_of_row(slack, 0), this->logical_of_row(slack, 1),
                                 this->logical_of_row(slack, 2)}),
            0);
  EXPECT_EQ((lusolve_condition<V, P>(this->env, slack, &out, 1e16)), 0);
  EXPECT_EQ(out, 1.0);
  // Allocation failure: 1001 and -1, the factor untouched.
  {
    failalloc_scope fail(1);
    EXPECT_EQ((lusolve_condition<V, P>(this->env, slack, &out, 1e16)), ZRVERR_NO_MEMORY);
  }
  EXPECT_EQ(out, -1);
  EXPECT_EQ(slack->factor->valid, 1);
}

// On Netlib bases of up to 300 rows the estimate never passes ||B|| ||inv(B)|| (infinity norm,
// inverse in long double).
TYPED_TEST(Condition, NetlibEstimatesStayBelowTheTrueCondition) {
  using V = typename TestFixture::V;
  using P = typename TestFixture::P;
  const std::vector<std::string> names = {"afiro", "sc50a", "sc50b", "adlittle", "blend", "share2b", "sc105",
                                          "stocfor1", "scagr7", "israel", "share1b", "vtp.base", "boeing2", "sc205"};
  int checked = 0;
  for (const std::string &name : names) {
    int st = 0;
    lpproblem *p = prob_create_empty(this->env, &st, name.c_str());
    ASSERT_NE(p, nullptr);
    this->probs.push_back(p);
    const std::string path = zrv_test_data_path("netlib/" + name + ".mps.gz");
    if (fileio_readcopyprob(this->env, p, path.c_str(), nullptr) != 0) continue;
    ASSERT_EQ(prob_refresh(this->env, p), 0);
    lumatrix a;
    lu_matrix_of(p, &a);
    const int32_t m = a.m;
    if (m > 300) continue;
    // Trial over the stored columns, logicals for the rows left.
    ASSERT_EQ((factor_create_t<V, P>(this->env, p)), 0);
    std::vector<int32_t> cand = lu_first_positions(a.nstored);
    int32_t *block = nullptr, *rows = nullptr, *pos = nullptr;
    double cm = 3, rm = 3, cond = 0;
    const int ts = lu_factor_core(this->env, p, cand.data(), a.nstored, &block, &rows, 0.01, 1e-7, 1e60, &pos, 1,
                                  nullptr, &cond, &cm, &rm);
    ASSERT_TRUE(ts == 0 || ts == ZRVERR_SINGULAR_BASIS) << name;
    std::vector<int32_t> head;
    for (int32_t l = 0; l < a.nstored; ++l)
      if (pos[l]) head.push_back(l);
    for (int32_t i = 0; i < m; ++i)
      if (!rows[i]) head.push_back(this->logical_of_row(p, i));
    mem_env_free(this->env, &block);
    // A row left without a pivot and without a logical (an equality row): no basis of this kind.
    if (std::find(head.begin(), head.end(), -1) != head.end()) continue;
    ASSERT_EQ(static_cast<int32_t>(head.size()), m) << name;
    ASSERT_EQ(this->factor(p, head), 0) << name;
    double est = 0;
    ASSERT_EQ((lusolve_condition<V, P>(this->env, p, &est, 1e37)), 0) << name;
    // The true condition: dense B, Gauss-Jordan with partial pivoting in long double.
    std::vector<long double> b(static_cast<size_t>(m) * m, 0), inv(static_cast<size_t>(m) * m, 0);
    for (int32_t j = 0; j < m; ++j) {
      columnview cv;
      splx_matrix_column(p, head[j], &cv);
      for (int32_t e = 0; e < cv.length; ++e) b[static_cast<size_t>(cv.row[e]) * m + j] = cv.value[e];
    }
    long double norm_b = 0;
    for (int32_t i = 0; i < m; ++i) {
      long double s = 0;
      for (int32_t j = 0; j < m; ++j) s += std::fabs(b[static_cast<size_t>(i) * m + j]);
      norm_b = std::max(norm_b, s);
      inv[static_cast<size_t>(i) * m + i] = 1;
    }
    for (int32_t k = 0; k < m; ++k) {
      int32_t piv = k;
      for (int32_t i = k + 1; i < m; ++i)
        if (std::fabs(b[static_cast<size_t>(i) * m + k]) > std::fabs(b[static_cast<size_t>(piv) * m + k])) piv = i;
      for (int32_t j = 0; j < m; ++j) {
        std::swap(b[static_cast<size_t>(k) * m + j], b[static_cast<size_t>(piv) * m + j]);
        std::swap(inv[static_cast<size_t>(k) * m + j], inv[static_cast<size_t>(piv) * m + j]);
      }
      const long double d = b[static_cast<size_t>(k) * m + k];
      for (int32_t j = 0; j < m; ++j) {
        b[static_cast<size_t>(k) * m + j] /= d;
        inv[static_cast<size_t>(k) * m + j] /= d;
      }
      for (int32_t i = 0; i < m; ++i) {
        const long double g = b[static_cast<size_t>(i) * m + k];
        if (i == k || g == 0) continue;
        for (int32_t j = 0; j < m; ++j) {
          b[static_cast<size_t>(i) * m + j] -= g * b[static_cast<size_t>(k) * m + j];
          inv[static_cast<size_t>(i) * m + j] -= g * inv[static_cast<size_t>(k) * m + j];
        }
      }
    }
    long double norm_inv = 0;
    for (int32_t i = 0; i < m; ++i) {
      long double s = 0;
      for (int32_t j = 0; j < m; ++j) s += std::fabs(inv[static_cast<size_t>(i) * m + j]);
      norm_inv = std::max(norm_inv, s);
    }
    const double truth = static_cast<double>(norm_b * norm_inv);
    EXPECT_LE(est, truth * (1 + 1e-9)) << name;
    EXPECT_GE(est, 1.0) << name;
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

}  // namespace
