// An unbounded primal run names its entering column as the divergent variable: the ray from the
// basis query grows the objective and keeps every row and bound.
#include <gtest/gtest.h>

#include <vector>

#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/lpfixture.h"
#include "lp/simplex/simplex.h"

namespace {

struct PrimalRay : lpfix {};

TEST_F(PrimalRay, UnboundedRunGivesARay) {
  // max x s.t. x - y <= 1, x, y >= 0; and the same with a second, harmless row
  struct tcase {
    std::vector<std::vector<std::pair<int, double>>> cols;
    std::string senses;
    std::vector<double> rhs;
  } cases[] = {
      {{{{0, 1}}, {{0, -1}}}, "L", {1}},
      {{{{0, 1}, {1, 1}}, {{0, -1}, {1, -2}}}, "LL", {1, 4}},
  };
  for (const tcase &c : cases) {
    lpproblem *p = model(c.cols, c.senses, {1, 0}, {}, {}, c.rhs);
    ASSERT_NE(p, nullptr);
    p->lp->objsen = -1;
    ASSERT_EQ(prob_refresh(env, p), 0);
    ASSERT_EQ(splx_optimize(env, p, 1, nullptr), 0);
    ASSERT_EQ(p->solstat, ZRV_STATUS_UNBOUNDED);
    std::vector<double> z(2, 0.0);
    ASSERT_EQ(dual_getray(env, p, z.data()), 0);
    EXPECT_GT(z[0], 0.0);  // c.z > 0 for the maximisation
    EXPECT_GE(z[1], 0.0);  // the bounds x, y >= 0 are kept along the ray
    for (size_t i = 0; i < c.senses.size(); ++i) {
      double az = 0;
      for (size_t j = 0; j < 2; ++j)
        for (auto [r, v] : c.cols[j])
          if (r == static_cast<int>(i)) az += v * z[j];
      EXPECT_LE(az, 1e-12) << i;  // 'L' rows stay satisfied
    }
  }
}

}  // namespace
