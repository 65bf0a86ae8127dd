// Shared helpers of the simplex tests: an environment, problems built from arrays or read from the
// public models, and bases set by hand.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"
#include "lp/splx/splx.h"
#include "support/support.h"

struct lpfix : ::testing::Test {
  localenv *env = nullptr;
  std::vector<lpproblem *> probs;
  void SetUp() override {
    int status = 0;
    env = env_open_top(&status);
    ASSERT_NE(env, nullptr);
  }
  void TearDown() override {
    for (lpproblem *&p : probs) prob_free(env, &p);
    env_close(&env);
  }
  // Column-wise model: cols[j] lists (row, value) pairs.
  lpproblem *model(const std::vector<std::vector<std::pair<int, double>>> &cols, const std::string &senses,
                   std::vector<double> obj = {}, std::vector<double> lb = {}, std::vector<double> ub = {},
                   std::vector<double> rhs = {}, std::vector<double> range = {}) {
    const int n = static_cast<int>(cols.size()), m = static_cast<int>(senses.size());
    if (obj.empty()) obj.assign(n, 1.0);
    if (lb.empty()) lb.assign(n, 0.0);
    if (ub.empty()) ub.assign(n, 1e20);
    if (rhs.empty()) rhs.assign(m, 1.0);
    std::vector<int64_t> beg;
    std::vector<int32_t> cnt, ind;
    std::vector<double> val;
    for (const auto &c : cols) {
      beg.push_back(static_cast<int64_t>(ind.size()));
      cnt.push_back(static_cast<int32_t>(c.size()));
      for (auto [r, v] : c) {
        ind.push_back(r);
        val.push_back(v);
      }
    }
    std::vector<char> sense(senses.begin(), senses.end());
    int st = 0;
    lpproblem *p = prob_create_empty(env, &st, "model");
    EXPECT_NE(p, nullptr);
    if (p == nullptr) return nullptr;
    probs.push_back(p);
    EXPECT_EQ(prob_copylp(env, p, n, m, 1, obj.data(), rhs.data(), sense.data(), beg.data(), cnt.data(),
                          ind.empty() ? nullptr : ind.data(), val.empty() ? nullptr : val.data(), lb.data(),
                          ub.data(), range.empty() ? nullptr : range.data(), nullptr, nullptr),
              0);
    EXPECT_EQ(prob_refresh(env, p), 0);
    return p;
  }
  lpproblem *netlib(const std::string &name) {
    int st = 0;
    lpproblem *p = prob_create_empty(env, &st, name.c_str());
    if (p == nullptr) return nullptr;
    probs.push_back(p);
    std::string path = zrv_test_data_path("netlib/" + name + ".mps.gz");
    if (fileio_readcopyprob(env, p, path.c_str(), nullptr) != 0 || prob_refresh(env, p) != 0) return nullptr;
    return p;
  }
  // Slack basis: each row's logical is basic; a row without one ('E', 'R') gets an appended
  // logical. Nonbasic columns sit at their lower bound (free ones at status 3).
  void slack_basis(lpproblem *p, int method = 2) {
    ASSERT_EQ(prob_solution_init(env, p, method), 0);
    lpdata *d = p->lp;
    solnrec *s = p->soln;
    splx_drop_added_logicals(p);
    for (int32_t j = 0; j < d->colswithranges; ++j)
      s->cstat[j] = d->lb[j] <= -1e20 && d->ub[j] >= 1e20 ? 3 : 0;
    std::vector<int32_t> head(static_cast<size_t>(d->rows), -1);
    for (int32_t j = d->colswithranges; j < d->basecols; ++j) {
      head[d->slackrow[j - d->colswithranges]] = j;
      s->cstat[j] = 1;
    }
    for (int32_t i = 0; i < d->rows; ++i) {
      if (head[i] >= 0) continue;
      head[i] = aggr_append_slack_column(p, i);
      ASSERT_GE(head[i], 0);
      s->cstat[head[i]] = 1;
    }
    for (int32_t i = 0; i < d->rows; ++i) s->head[i] = head[i];
  }
};

// The Netlib models of the public data (those with at most max_rows rows when given).
inline std::vector<std::string> netlib_models(int max_rows = -1) {
  std::vector<std::string> out;
  for (const zrv_netlib_entry &e : zrv_netlib_table())
    if (max_rows < 0 || e.rows <= max_rows) out.push_back(e.name);
  return out;
}

// Published optimal objective of each public Netlib model (the csv's last field).
inline std::map<std::string, double> netlib_objectives() { return zrv_netlib_objectives(); }

// Published optimal objective of one public Netlib model; NaN when the model is not listed.
inline double netlib_objective(const std::string &name) {
  const std::map<std::string, double> all = netlib_objectives();
  const auto it = all.find(name);
  return it == all.end() ? NAN : it->second;
}
