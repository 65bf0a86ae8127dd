// Handing a read model to a problem: the problem keeps the arrays the MPS and LP readers made.
#include <gtest/gtest.h>

#include <string>

#include "../model_fixture.h"
#include "core/problem/problem.h"
#include "io/lp/lp.h"
#include "io/mps/mps.h"
#include "core/envlife/envlife.h"

namespace {

class ModelHandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    env_ = env_open_top(&status);
    ASSERT_NE(env_, nullptr);
    lp_ = prob_create_empty(env_, &status, "p");
    ASSERT_NE(lp_, nullptr);
  }
  void TearDown() override {
    prob_free(env_, &lp_);
    env_close(&env_);
  }
  localenv *env_ = nullptr;
  lpproblem *lp_ = nullptr;
};

// The arrays of a read model or of the LP data; `columns` false leaves out those that the growth
// for range columns (and their entries) may move. The range values of a model without ranged rows
// and the types of a continuous model are dropped, not kept.
template <class M> std::vector<const void *> arrays(const M &m, bool columns) {
  std::vector<const void *> a{m.rhs, m.sense, m.rowname, m.rownamestore};
  if (columns)
    a.insert(a.end(), {m.obj, m.lb, m.ub, m.ctype, m.matbeg, m.matcnt, m.matind, m.matval, m.colname, m.colnamestore});
  else
    a.push_back(m.range);
  return a;
}

TEST_F(ModelHandOver, TheProblemKeepsTheReadersArrays) {
  const struct {
    const char *what;
    bool mps;
    const char *text;
    bool columns_stay;  // no range column needs room beyond the read
  } cases[] = {
      {"MPS", true,
       "NAME t\nROWS\n N obj\n L c1\n G c2\nCOLUMNS\n    M  'MARKER'  'INTORG'\n    x obj 1 c1 1\n"
       "    M  'MARKER'  'INTEND'\n    y c1 2 c2 3\nRHS\n    rhs c1 4 c2 1\nBOUNDS\n UP bnd x 3\nENDATA\n",
       true},
      {"MPS with a ranged row", true,
       "NAME t\nROWS\n N obj\n E c1\n L c2\nCOLUMNS\n    x obj 1 c1 1\n    y c1 2 c2 3\nRHS\n    rhs c1 4 c2 1\n"
       "RANGES\n    rng c1 2\nENDATA\n",
       false},
      {"LP", false, "Minimize\n obj: x + 2 y\nSubject To\n c1: x + y <= 4\n c2: y - z >= 1\nGenerals\n z\nEnd\n", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    mpsmodel mm{};
    lpmodel lm{};
    readmodel *m = c.mps ? static_cast<readmodel *>(&mm) : static_cast<readmodel *>(&lm);
    std::string err, warn;
    ASSERT_EQ(read_text(
                  env_, c.text,
                  [&](encstream *s) {
                    return c.mps ? mps_read(env_, "t.mps", s, &mm, nullptr)
                                 : lpread_any(env_, "t.lp", s, LPREAD_ALL, &lm, nullptr);
                  },
                  &err, &warn),
              0)
        << err;
    const std::vector<const void *> before = arrays(*m, c.columns_stay);
    ASSERT_EQ(c.mps ? mps_load_model(env_, lp_, &mm) : lpread_load_model(env_, lp_, &lm), 0);
    EXPECT_EQ(arrays(*lp_->lp, c.columns_stay), before);
    EXPECT_EQ(arrays(*m, true), std::vector<const void *>(14, nullptr));
    EXPECT_EQ(m->range, nullptr);
    EXPECT_EQ(prob_refresh(env_, lp_), 0);
    mps_model_free(env_, &mm);
    lpmodel_free(env_, &lm);
  }
}

}  // namespace
