// Dual weight refresh against the factor's count estimates: sparse solves give computed weights,
// too many dense solves give unit weights unless the mode skips the density test.
#include <gtest/gtest.h>

#include <vector>

#include "lp/dual/dual.h"
#include "lp/lpfixture.h"
#include "support/densefactor.h"

namespace {

using WeightRefresh = lpfix;

TEST_F(WeightRefresh, SparseAndDenseSolves) {
  densefactor f;
  double mk = 0.01;
  {
    lpproblem *p = model({{{0, 1}}}, std::string(10, 'L'));
    slack_basis(p);
    ASSERT_EQ(splx_factor_ops()->factor(env, p, &mk, 1, nullptr, 0), 0);
    std::vector<char> area(splx_weights_size(10));
    pricingweights w{};
    splx_weights_init(&w, area.data(), 10, 10, 1, 0, nullptr);
    w.mode = 0;
    splx_weights_refresh_dual(&w, p, nullptr);
    EXPECT_EQ(w.mode, 1);
    EXPECT_EQ(w.cap, 2.0);
    EXPECT_EQ(w.weight[3], (1 + 1.0) / (1 + 100));  // slack column length 1, scale 1, one entry per solve
  }
  // 120 columns with every entry 1 and a diagonal of 2: every row of the inverse is dense
  const int m = 120;
  std::vector<std::vector<std::pair<int, double>>> cols(m);
  for (int k = 0; k < m; ++k)
    for (int i = 0; i < m; ++i) cols[k].push_back({i, i == k ? 2.0 : 1.0});
  lpproblem *p = model(cols, std::string(m, 'L'));
  slack_basis(p);
  for (int k = 0; k < m; ++k) {
    p->soln->head[k] = k;
    p->soln->cstat[k] = 1;
    p->soln->cstat[m + k] = 0;
  }
  ASSERT_EQ(splx_factor_ops()->factor(env, p, &mk, 1, nullptr, 0), 0);
  std::vector<char> area(splx_weights_size(m));
  pricingweights w{};
  splx_weights_init(&w, area.data(), m, m, m, 0, nullptr);
  w.mode = 1;
  w.weight[0] = 0.5;
  splx_weights_refresh_dual(&w, p, nullptr);
  EXPECT_EQ(w.mode, 3);
  EXPECT_EQ(w.weight[0], 1.0);
  w.mode = 5;  // without the density test
  splx_weights_refresh_dual(&w, p, nullptr);
  EXPECT_EQ(w.mode, 6);
  EXPECT_EQ(w.weight[0], (m + 1.0) / (0.2 * m + 100));  // estimate capped at 0.2 m
}

}  // namespace
