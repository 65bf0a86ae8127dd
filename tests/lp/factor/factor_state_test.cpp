// The refactor check's answers and draws, and the kept mark of the quadratic simplex.
#include <gtest/gtest.h>

#include <cstdint>

#include "../lu/lu_fixture.h"
#include "core/envlife/envlife.h"
#include "core/env/random.h"
#include "lp/factor/factorrec.h"

namespace {

struct FactorState : ::testing::Test {
  localenv *env = nullptr;
  lpproblem *lp = nullptr;
  void SetUp() override {
    int st = 0;
    env = env_open_top(&st);
    ASSERT_NE(env, nullptr);
    lp = lu_host_problem(env, 3);
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(factor_create_v2(env, lp), 0);
  }
  void TearDown() override {
    prob_free(env, &lp);
    env_close(&env);
  }
  factorrec_v2 *rec() { return factor_rec<double, int32_t>(lp->factor); }
};

TEST_F(FactorState, RefactorCheckDrawsOnlyWhereTheAnswerNeedsIt) {
  struct caseinfo {
    int32_t nconfirm, nupdates;
    bool draws;
    double above;  // with a draw: yes exactly when the draw exceeds this
  } cases[] = {{0, 0, false, 2}, {0, 1, true, 0.5}, {0, 2, false, -1}, {0, 25, false, -1},
               {20, 0, false, 2}, {20, 1, true, 0.95}, {20, 7, true, 0.95}};
  for (const caseinfo &c : cases) {
    for (uint64_t seed : {1u, 7u, 12345u, 99u}) {
      rand_seed(env, seed);
      const double draw = rand_double(env);
      rand_seed(env, seed);
      rec()->nconfirm = c.nconfirm;
      rec()->nupdates = c.nupdates;
      const int answer = factor_should_refactor(env, lp);
      EXPECT_EQ(answer, draw > c.above ? 1 : 0) << c.nconfirm << " " << c.nupdates << " " << seed;
      uint64_t now = 0, fresh = 0;
      rand_get_state(env, &now);
      rand_seed(env, seed);
      if (c.draws) rand_double(env);
      rand_get_state(env, &fresh);
      EXPECT_EQ(now, fresh) << c.nconfirm << " " << c.nupdates;
      // A yes counts toward the twenty only while fewer than twenty updates stand.
      EXPECT_EQ(rec()->nconfirm, c.nconfirm + (answer && c.nupdates < 20 ? 1 : 0));
    }
  }
}

TEST_F(FactorState, TwentyYesAnswersMakeTheCheckRare) {
  rand_seed(env, 5);
  rec()->nupdates = 3;
  for (int k = 0; k < 20; ++k) EXPECT_EQ(factor_should_refactor(env, lp), 1);
  EXPECT_EQ(rec()->nconfirm, 20);
  rec()->nupdates = 0;
  EXPECT_EQ(factor_should_refactor(env, lp), 0);
}

TEST_F(FactorState, DiscardUnlessKeptClearsOnlyValidity) {
  for (int valid : {1, 0}) {
    rec()->valid = valid;
    rec()->lu_size = 9;
    rec()->tri_count = 2;
    factor_mark_kept(lp);
    EXPECT_EQ(rec()->valid_kept, valid);
    factor_discard_unless_kept(env, lp);
    EXPECT_EQ(rec()->valid, 0);
    // A kept valid factorization keeps its data; an invalid one is discarded in full.
    EXPECT_EQ(rec()->lu_size, valid ? 9 : 0) << valid;
    EXPECT_EQ(rec()->tri_count, valid ? 2 : 0) << valid;
    EXPECT_EQ(rec()->valid_kept, valid) << valid;
  }
}

}  // namespace
