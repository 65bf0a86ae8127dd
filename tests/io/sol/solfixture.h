// Shared set-up of the solution-file tests: an environment with captured channels, the small
// problem, hand-made solutions and MIP starts, and a private folder for files.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "../io_fixture.h"
#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "io/stream/stream.h"
#include "lp/splx/splx.h"
#include "mip/model/mipstarts.h"
#include "mip/support/mipsup.h"
#include "support/capture.h"
#include "support/smallprob.h"

class SolFileTest : public IoTempDir {
 protected:
  void SetUp() override {
    IoTempDir::SetUp();
    int status = 0;
    env = env_open_top(&status);
    ASSERT_NE(env, nullptr);
    err = new chancapture(env, CHAN_ERROR);
    warn = new chancapture(env, CHAN_WARNING);
    lp = zrv_small_problem(env);
    ASSERT_NE(lp, nullptr);
  }
  void TearDown() override {
    prob_free(env, &lp);
    delete err;
    delete warn;
    env_close(&env);
    IoTempDir::TearDown();
  }

  // A barrier solution (x, slacks, duals, reduced costs): a non-basic solution with duals.
  void barrier_solution(const std::vector<double> &x, const std::vector<double> &slack,
                        const std::vector<double> &pi, const std::vector<double> &dj, double obj) {
    ASSERT_EQ(prob_solution_init(env, lp, 4), 0);
    solnrec *s = lp->soln;
    std::memcpy(s->x, x.data(), x.size() * sizeof(double));
    std::memcpy(s->slack, slack.data(), slack.size() * sizeof(double));
    std::memcpy(s->pi, pi.data(), pi.size() * sizeof(double));
    std::memcpy(s->dj, dj.data(), dj.size() * sizeof(double));
    s->objval = obj;
    s->present = 1;
    s->pfeas = s->dfeas = 1;
    s->counters[0] = 7;
    lp->solstat = 1;
  }

  // Rebuilds the small problem's data under other column names.
  void rename_columns(const std::vector<const char *> &cols) {
    double obj[3] = {1, 2, 3}, lb[3] = {0, 0, 0}, ub[3] = {1e20, 1e20, 1e20}, rhs[2] = {4, 1};
    double val[4] = {1, 1, 1, -1};
    char sense[2] = {'L', 'G'};
    int64_t beg[3] = {0, 1, 3};
    int32_t cnt[3] = {1, 2, 1}, ind[4] = {0, 0, 1, 1};
    char *c[3] = {const_cast<char *>(cols[0]), const_cast<char *>(cols[1]), const_cast<char *>(cols[2])};
    char *rows[2] = {const_cast<char *>("r1"), const_cast<char *>("r2")};
    ASSERT_EQ(prob_copylp(env, lp, 3, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr, c, rows), 0);
  }

  // Gives the small problem's columns the types (a MIP when any is not 'C').
  void make_mip(const char *types = "III") {
    ASSERT_EQ(mipsup_create_ctype(env, lp), 0);
    char *t = static_cast<char *>(mem_env_alloc(env, 3));
    std::memcpy(t, types, 3);
    ASSERT_EQ(prob_set_ctype(env, lp, t), 0);
    ASSERT_TRUE(lpq_prob_is_mip(lp));
  }

  // A MIP incumbent with the given values (the problem must be a MIP), search status 101.
  void incumbent(const std::vector<double> &x, double obj) {
    if (lp->mip == nullptr) lp->mip = static_cast<mipdatarec *>(mem_env_calloc(env, 1, sizeof(mipdatarec)));
    ASSERT_NE(lp->mip, nullptr);
    lp->mip->search = static_cast<mipsearch *>(mem_env_calloc(env, 1, sizeof(mipsearch)));
    ASSERT_NE(lp->mip->search, nullptr);
    mipincumbent &inc = lp->mip->search->incumbent;
    inc.x = static_cast<double *>(mem_env_alloc(env, x.size() * sizeof(double)));
    std::memcpy(inc.x, x.data(), x.size() * sizeof(double));
    inc.present = inc.hasx = 1;
    inc.objval = obj;
    lp->mip->search->status = 101;
    lp->solstat = 101;
  }

  struct start {
    std::vector<int32_t> ind;
    std::vector<double> val;
    int effort;
    const char *name;
  };
  void add_starts(const std::vector<start> &starts) {
    for (const start &s : starts) {
      int64_t beg = 0;
      char *names[1] = {const_cast<char *>(s.name)};
      ASSERT_EQ(mipdata_mipstarts_add(env, lp, 1, int64_t(s.ind.size()), &beg, s.ind.data(), s.val.data(),
                                      &s.effort, s.name ? names : nullptr),
                0);
    }
  }

  // A raw stream over a copy of the bytes (kept until the test ends).
  encstream *memstream(const std::string &bytes) {
    held_.push_back(bytes);
    encstream *s = nullptr;
    EXPECT_EQ(iodev_stream_open(env->alloc, env, nullptr, held_.back().data(), nullptr, nullptr, nullptr, "rb", nullptr,
                                held_.back().size(), nullptr, "no_encoding", IODEV_COMP_AUTO, &s),
              0);
    return s;
  }
  void close(encstream *&s) { EXPECT_EQ(iodev_stream_close(env->alloc, &s), 0); }

  std::deque<std::string> held_;  // stable addresses
  localenv *env = nullptr;
  lpproblem *lp = nullptr;
  chancapture *err = nullptr;
  chancapture *warn = nullptr;
};
