// The Netlib problems the LU benchmarks share, and the basis head they factor: the structural
// columns a trial factorization pivots, then the logicals of the other rows.
#pragma once

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/env/status.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "io/filetype/filetype.h"
#include "lp/lu/luentry.h"
#include "lp/splx/splx.h"

#include "bench_models.h"

namespace {

// One environment for every benchmark of the program.
inline localenv *bench_env() {
  static localenv *env = [] {
    int st = 0;
    return env_open_top(&st);
  }();
  return env;
}

// Reads the problem into p (empty) with a solution record of the method and sets its basis head
// (logicals appended where a row has none); the structurals left out go to nonbasic when given.
// false when the problem cannot be read or the trial fails.
inline bool netlib_trial_head(localenv *env, lpproblem *p, const std::string &name, int32_t method,
                              std::vector<int32_t> *nonbasic) {
  const std::string path = std::string(ZRV_TEST_DATA_DIR) + "/netlib/" + name + ".mps.gz";
  if (fileio_readcopyprob(env, p, path.c_str(), nullptr) != 0 || prob_refresh(env, p) != 0 ||
      prob_solution_init(env, p, method) != 0)
    return false;
  splx_drop_added_logicals(p);
  const lpdata *d = p->lp;
  const int32_t m = d->rows, n = d->cols;
  std::vector<int32_t> logical(static_cast<size_t>(m), -1);
  for (int32_t j = d->colswithranges; j < d->basecols; ++j) logical[d->slackrow[j - d->colswithranges]] = j;
  for (int32_t i = 0; i < m; ++i) {
    if (logical[i] < 0) logical[i] = aggr_append_slack_column(p, i);
    if (logical[i] < 0) return false;
  }
  std::vector<int32_t> cols(static_cast<size_t>(n)), pm(static_cast<size_t>(n)), rm(static_cast<size_t>(m));
  std::iota(cols.begin(), cols.end(), 0);
  const int ts = lu_factor_driver(env, p, n, cols.data(), pm.data(), rm.data(), 0.01, 1e-7, nullptr);
  if (ts != 0 && ts != ZRVERR_INTERNAL_FACTOR_REPAIRED) return false;
  std::vector<int32_t> head;
  for (int32_t j = 0; j < n; ++j) {
    if (pm[j])
      head.push_back(j);
    else if (nonbasic != nullptr)
      nonbasic->push_back(j);
  }
  for (int32_t i = 0; i < m; ++i)
    if (!rm[i]) head.push_back(logical[i]);
  if (static_cast<int32_t>(head.size()) != m) return false;
  std::copy(head.begin(), head.end(), p->soln->head);
  return true;
}

}  // namespace
