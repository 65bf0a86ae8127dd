// An environment with captured error and warning text, and small problems built in code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/problem/names.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "core/text/chan.h"

struct ProblemFixture : ::testing::Test {
  localenv *env = nullptr;
  std::string err, warn;

  static void capture(void *handle, const char *text) { *static_cast<std::string *>(handle) += text; }

  void SetUp() override {
    int status = -1;
    env = env_open_top(&status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(env, nullptr);
    ASSERT_EQ(chan_add_func(env, env->channels[CHAN_ERROR], &err, capture), 0);
    ASSERT_EQ(chan_add_func(env, env->channels[CHAN_WARNING], &warn, capture), 0);
  }
  void TearDown() override {
    if (env != nullptr) {
      EXPECT_EQ(env_close(&env), 0);
    }
  }

  void datacheck(int on) { ASSERT_EQ(param_set_int(env, 1056, on), 0); }

  lpproblem *empty(const char *name = "p") {
    int status = -1;
    lpproblem *p = prob_create_empty(env, &status, name);
    EXPECT_EQ(status, 0);
    return p;
  }

  // A problem loaded by the whole copy; senses as a string, ranges and names optional.
  lpproblem *model(int objsen, const std::vector<double> &obj, const std::vector<double> &rhs, const char *sense,
                   const std::vector<int64_t> &beg, const std::vector<int32_t> &cnt,
                   const std::vector<int32_t> &ind, const std::vector<double> &val, const std::vector<double> &lb,
                   const std::vector<double> &ub, const std::vector<double> *range = nullptr,
                   char **colnames = nullptr, char **rownames = nullptr) {
    lpproblem *p = empty();
    if (p == nullptr) return nullptr;
    int st = prob_copylp(env, p, int32_t(obj.size()), int32_t(rhs.size()), objsen, obj.data(), rhs.data(), sense,
                         beg.data(), cnt.data(), ind.data(), val.data(), lb.data(), ub.data(),
                         range ? range->data() : nullptr, colnames, rownames);
    EXPECT_EQ(st, 0);
    return p;
  }

  // prob_grow on a view of the problem's arrays with new capacities and name-store sizes; `obj`
  // stands in for the objective array when given.
  struct capacities {
    int32_t cols, rows;
    int64_t nonzeros, colnames, rownames;
  };
  int grow_to(lpproblem *p, capacities c, double *obj = nullptr) {
    modeldata m{};
    prob_model_view(p, &m);
    m.colcap = c.cols;
    m.rowcap = c.rows;
    m.nzcap = c.nonzeros;
    m.colnamesize = c.colnames;
    m.rownamesize = c.rownames;
    if (obj != nullptr) m.obj = obj;
    return prob_grow(env, p, &m, 0);
  }

  // Entries of column j as (row, value) pairs, in storage order.
  static std::vector<std::pair<int, double>> column(const lpproblem *p, int j) {
    std::vector<std::pair<int, double>> out;
    const lpdata *d = p->lp;
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) out.emplace_back(d->matind[k], d->matval[k]);
    return out;
  }

  static std::vector<std::string> colnames(const lpproblem *p) {
    std::vector<std::string> out;
    for (int j = 0; p->lp->colname != nullptr && j < p->lp->cols; ++j) out.emplace_back(p->lp->colname[j]);
    return out;
  }
  static std::vector<std::string> rownames(const lpproblem *p) {
    std::vector<std::string> out;
    for (int i = 0; p->lp->rowname != nullptr && i < p->lp->rows; ++i) out.emplace_back(p->lp->rowname[i]);
    return out;
  }
};
