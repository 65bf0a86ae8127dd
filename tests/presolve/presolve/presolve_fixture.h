// Small LPs for presolve tests: built column-wise with names, a record built over them, the
// reduction kinds on the stack and the results channel captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/problem/additions.h"
#include "core/problem/construct.h"
#include "core/problem/problem.h"
#include "lp/lpfixture.h"
#include "presolve/presolve/presolve.h"
#include "support/capture.h"

// The environment and the problems freed at the end come from the simplex tests' fixture.
struct presolvefix : lpfix {
  // cols[j] lists (row, value) pairs; names x/y/... for columns and c1/c2/... for rows unless given.
  lpproblem *model(const std::vector<std::vector<std::pair<int, double>>> &cols, const std::string &senses,
                   std::vector<double> obj, std::vector<double> lb, std::vector<double> ub, std::vector<double> rhs,
                   std::vector<std::string> colnames = {}, const std::string &ctypes = "", int objsen = 1) {
    const int n = static_cast<int>(cols.size()), m = static_cast<int>(senses.size());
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
    if (colnames.empty()) {
      const char *def[] = {"x", "y", "z", "w", "v", "u", "t", "s"};
      for (int j = 0; j < n; ++j) colnames.push_back(j < 8 ? def[j] : "x" + std::to_string(j));
    }
    std::vector<std::string> rownames;
    for (int i = 0; i < m; ++i) rownames.push_back("c" + std::to_string(i + 1));
    std::vector<char *> cn, rn;
    for (auto &s : colnames) cn.push_back(s.data());
    for (auto &s : rownames) rn.push_back(s.data());
    std::vector<char> sense(senses.begin(), senses.end());
    int st = 0;
    lpproblem *p = prob_create_empty(env, &st, "model");
    EXPECT_NE(p, nullptr);
    if (p == nullptr) return nullptr;
    probs.push_back(p);
    EXPECT_EQ(prob_copylp(env, p, n, m, objsen, obj.data(), rhs.data(), sense.data(), beg.data(), cnt.data(),
                          ind.empty() ? nullptr : ind.data(), val.empty() ? nullptr : val.data(), lb.data(), ub.data(),
                          nullptr, cn.data(), rn.empty() ? nullptr : rn.data()),
              0);
    if (!ctypes.empty()) {
      char *t = mem_env_alloc_array<char>(env, n);
      for (int j = 0; j < n; ++j) t[j] = ctypes[j];
      EXPECT_EQ(prob_set_ctype(env, p, t), 0);
    }
    return p;
  }
  // A record over the problem with its activities, as the driver's start passes leave it.
  presolverec *record(lpproblem *p, int method = 2) {
    if (presolve_build_record(env, p, method, 0, 0) != 0) return nullptr;
    presolve_row_activities(p->presolve, tick_env_counter(env));
    return p->presolve;
  }
};

// Kinds on the stack, oldest first.
inline std::vector<int> stack_kinds(const presolverec *pr) {
  std::vector<int> k;
  for (const reductionrec *r = pr->stack; r != nullptr; r = r->next) k.insert(k.begin(), r->kind);
  return k;
}

// The newest record of a kind, or null.
inline const reductionrec *newest_of(const presolverec *pr, int kind) {
  for (const reductionrec *r = pr->stack; r != nullptr; r = r->next)
    if (r->kind == kind) return r;
  return nullptr;
}
