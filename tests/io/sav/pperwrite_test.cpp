// Perturbed SAV files: repeatable for a seed, the problem and the caller's random sequence left
// as they were, and only the perturbed arrays moved.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"
#include "io/io_fixture.h"
#include "io/sav/sav.h"
#include "io/sav/savdescribe.h"
#include "core/env/random.h"

namespace {

class PperWriteTest : public IoTempDir {
 protected:
  void SetUp() override {
    IoTempDir::SetUp();
    int st = 0;
    env_ = env_open_top(&st);
    ASSERT_NE(env_, nullptr);
    p_ = fresh();
    // Columns [0,10], free, [2,2] fixed and [1,inf); rows L and G.
    const double obj[] = {1, -2, 0.5, 3}, rhs[] = {4, 1}, lb[] = {0, -1e20, 2, 1}, ub[] = {10, 1e20, 2, 1e20};
    const int64_t beg[] = {0, 2, 3, 4};
    const int32_t cnt[] = {2, 1, 1, 1}, ind[] = {0, 1, 0, 1, 0};
    const double val[] = {1, 2, 3, -1, 4};
    ASSERT_EQ(prob_copylp(env_, p_, 4, 2, 1, obj, rhs, "LG", beg, cnt, ind, val, lb, ub, nullptr, nullptr, nullptr),
              0);
  }
  void TearDown() override {
    for (auto *&p : probs_) prob_free(env_, &p);
    env_close(&env_);
    IoTempDir::TearDown();
  }
  lpproblem *fresh() {
    int st = 0;
    probs_.push_back(prob_create_empty(env_, &st, "p"));
    return probs_.back();
  }
  lpproblem *read_back(const std::string &file) {
    lpproblem *q = fresh();
    EXPECT_EQ(fileio_readcopyprob(env_, q, file.c_str(), nullptr), 0);
    return q;
  }
  localenv *env_ = nullptr;
  lpproblem *p_ = nullptr;
  std::vector<lpproblem *> probs_;
};

TEST_F(PperWriteTest, RepeatableAndRestoring) {
  const std::string before = sav_describe(env_, p_);
  const std::string plain = path("plain.sav");
  ASSERT_EQ(sav_write_file(env_, p_, plain.c_str()), 0);
  using writer = int (*)(localenv *, lpproblem *, const char *, double);
  for (writer w : {static_cast<writer>(pper_write), static_cast<writer>(dper_write)}) {
    const std::string a = path("a.sav"), b = path("b.sav"), zero = path("zero.sav");
    // Zero moves nothing.
    ASSERT_EQ(w(env_, p_, zero.c_str(), 0.0), 0);
    EXPECT_EQ(sav_differ(sav_describe(env_, read_back(zero)), before), "");
    // The caller's sequence goes on as if nothing had been drawn; a second call writes the same.
    uint64_t state = 0;
    rand_get_state(env_, &state);
    double untouched = rand_double(env_);
    rand_set_state(env_, state);
    ASSERT_EQ(w(env_, p_, a.c_str(), 0.5), 0);
    EXPECT_EQ(rand_double(env_), untouched);
    ASSERT_EQ(w(env_, p_, b.c_str(), 0.5), 0);
    EXPECT_TRUE(slurp(a) == slurp(b));
    EXPECT_EQ(sav_differ(sav_describe(env_, p_), before), "");
    EXPECT_FALSE(slurp(a) == slurp(plain));
  }
}

TEST_F(PperWriteTest, PrimalMovesRightHandSidesAndUpperBoundsDualTheObjective) {
  const std::string pf = path("p.sav"), df = path("d.sav");
  ASSERT_EQ(pper_write(env_, p_, pf.c_str(), 0.25), 0);
  ASSERT_EQ(dper_write(env_, p_, df.c_str(), 0.25), 0);
  const lpdata *o = p_->lp;
  const lpdata *pp = read_back(pf)->lp;
  const lpdata *dd = read_back(df)->lp;
  for (int32_t j = 0; j < 4; ++j) {
    EXPECT_EQ(pp->obj[j], o->obj[j]);
    EXPECT_EQ(pp->lb[j], o->lb[j]);
    EXPECT_EQ(dd->lb[j], o->lb[j]);
    EXPECT_EQ(dd->ub[j], o->ub[j]);
  }
  // The fixed and the free column keep their upper bounds; the bounded one moves by less than
  // two draws.
  EXPECT_EQ(pp->ub[1], 1e20);
  EXPECT_EQ(pp->ub[2], 2);
  EXPECT_EQ(pp->ub[3], 1e20);
  EXPECT_GT(pp->ub[0], 10);
  EXPECT_LT(pp->ub[0], 10.5);
  EXPECT_NE(pp->rhs[0], o->rhs[0]);
  bool moved = false;
  for (int32_t j = 0; j < 4; ++j) moved = moved || dd->obj[j] != o->obj[j];
  EXPECT_TRUE(moved);
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(dd->rhs[i], o->rhs[i]);
  EXPECT_EQ(pper_write_dev(env_, p_, "x.sav", nullptr, 1.0), ZRVERR_NULL_POINTER);
}

}  // namespace
