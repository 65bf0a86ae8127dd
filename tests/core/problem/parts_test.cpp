// The parts table: the change table reaches each part through the table its owner registered,
// with the action the step names, and release frees every registered part.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/problem/parts.h"
#include "core/queries/queries.h"
#include "probfixture.h"

namespace {

// A stand-in owner that records what it is asked to do.
std::vector<std::pair<int, int>> calls;  // (part, action); action -1 for free
int current_part = -1;
void fake_free(localenv *, lpproblem *) { calls.emplace_back(current_part, -1); }
void fake_discard(localenv *, lpproblem *, int action) { calls.emplace_back(current_part, action); }
const probpartops fake = {"fake", fake_free, fake_discard, nullptr, nullptr, nullptr, nullptr, nullptr};

// Installs the stand-in for one part and puts the owner's table back afterwards.
struct standin {
  probpart part;
  const probpartops *saved;
  explicit standin(probpart p) : part(p), saved(prob_part_ops(p)) {
    prob_part_register(p, &fake);
    current_part = p;
    calls.clear();
  }
  ~standin() { prob_part_register(part, saved); }
};

using Parts = ProblemFixture;

TEST_F(Parts, ChangeKindsReachTheNamedPartWithTheNamedAction) {
  const struct {
    int kind;
    probpart part;
    std::vector<int> actions;
  } cases[] = {
      {45, PART_DUAL, {PARTDO_DUAL_NORMS}},
      {46, PART_DUAL, {PARTDO_DUAL_FLAG, PARTDO_DUAL_NORMS}},
      {2, PART_FACTOR, {PARTDO_FREE}},
      {42, PART_FACTOR, {PARTDO_FACTOR_FORGET}},
      {42, PART_SOLUTION, {PARTDO_SOLN_BASICDATA, PARTDO_SOLN_PRESENT}},
      {3, PART_SIMPLEX, {PARTDO_SIMPLEX_SAVED, PARTDO_SIMPLEX_FIXED}},
      {14, PART_POOL, {PARTDO_POOL_OBJECTIVE}},
      {29, PART_POOL, {PARTDO_POOL_NEWCOLS}},
      {66, PART_MIP, {PARTDO_MIP_KEEP_MODEL, PARTDO_MIP_SEARCH, PARTDO_MIP_SHARED}},
      {66, PART_FILTERS, {PARTDO_FILTERS_CTYPES}},
      {64, PART_FACTOR, {}},
  };
  lpproblem *p = model(1, {1, 2}, {1}, "L", {0, 1}, {1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1});
  for (const auto &c : cases) {
    std::vector<int> got;
    {
      standin s(c.part);
      lpq_invalidate_on_change(env, p, c.kind);
      for (auto [part, action] : calls)
        if (part == c.part) got.push_back(action);
    }
    EXPECT_EQ(got, c.actions) << "kind " << c.kind << " part " << c.part;
  }
  prob_free(env, &p);
}

TEST_F(Parts, ReleaseFreesEveryRegisteredPartOnce) {
  for (int part = 0; part < PART_COUNT; ++part) {
    lpproblem *p = model(1, {1}, {1}, "L", {0}, {1}, {0}, {1}, {0}, {1});
    std::vector<std::pair<int, int>> got;
    {
      standin s(static_cast<probpart>(part));
      prob_free(env, &p);
      got = calls;
    }
    ASSERT_EQ(got.size(), 1u) << part;
    EXPECT_EQ(got[0], std::make_pair(part, -1));
  }
}

TEST_F(Parts, AnUnregisteredPartAnswersNothing) {
  lpproblem *p = model(1, {1}, {1}, "L", {0}, {1}, {0}, {1}, {0}, {1});
  const probpartops *saved = prob_part_ops(PART_SOLUTION);
  prob_part_register(PART_SOLUTION, nullptr);
  double v = 7;
  EXPECT_EQ(prob_part_ask(p, PART_SOLUTION, PARTASK_SOLN_METHOD), 0);
  EXPECT_EQ(prob_part_fetch(env, p, PART_SOLUTION, PARTGET_SOLN_X, &v, 0, 0), ZRVERR_NO_SOLUTION);
  EXPECT_EQ(v, 7);
  prob_part_discard(env, p, PART_SOLUTION, PARTDO_FREE);
  prob_part_register(PART_SOLUTION, saved);
  EXPECT_FALSE(prob_part_register(PART_COUNT, saved));
  prob_free(env, &p);
}

}  // namespace
