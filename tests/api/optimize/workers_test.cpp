// The optimizer frame and the entry workers, run with recording engines in place of the real ones:
// which engine a method reaches, on how many threads, top level or nested, and what the frame does
// around a failing step.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/apifixture.h"
#include "api/local/frame.h"
#include "api/optimize/optimize.h"
#include "core/env/env.h"
#include "core/envlife/limits.h"
#include "core/threads/threads.h"
#include "support/failalloc.h"
#include "zorva.h"

namespace {

struct call {
  std::string engine;
  int extra;
  int team_size;
  bool nested;  // the nesting count was raised while the engine ran
  int frames;   // limit frames open around the engine
};

struct recorder {
  std::vector<call> calls;
  int answer = 0;                    // what every engine answers
  int (*inside)(localenv *) = nullptr;  // run by the primal engine, as a callback would
  int chosen = LPMETHOD_DUAL;
};
recorder *rec = nullptr;

int frame_depth(localenv *env) {
  limitframe f{};
  env_limits_copy_frame(env, &f);
  int depth = 0;
  for (const limitframe *p = f.next; p != nullptr; p = p->next) ++depth;
  return depth;
}

int note(localenv *env, const char *engine, int extra) {
  rec->calls.push_back({engine, extra, thread_team_size(env), !env_is_idle(env), frame_depth(env)});
  return rec->answer;
}

int fake_choose(localenv *, lpproblem *, int, int *method) {
  *method = rec->chosen;
  return 0;
}
int fake_primal(localenv *env, lpproblem *, void *) {
  int status = note(env, "primal", 0);
  if (rec->inside != nullptr) status = rec->inside(env);
  return status;
}
int fake_dual(localenv *env, lpproblem *, void *) { return note(env, "dual", 0); }
int fake_qp(localenv *env, lpproblem *, int mode, int) { return note(env, "qp", mode); }
int fake_network(localenv *env, lpproblem *, void *, int method) { return note(env, "network", method); }
int fake_barrier(localenv *env, lpproblem *, void *, int crossover) { return note(env, "barrier", crossover); }
int fake_concurrent(localenv *env, lpproblem *, void *, int flag) { return note(env, "concurrent", flag); }
int fake_sift(localenv *env, lpproblem *, void *) { return note(env, "sift", 0); }
int fake_mip(localenv *env, lpproblem *, void *) { return note(env, "mip", 0); }
int fake_branch(localenv *env, lpproblem *, const int *, int cnt, double *, double *, int) {
  return note(env, "strongbranch", cnt);
}
int fake_pivotin(localenv *env, lpproblem *, const int *, int len) { return note(env, "pivotin", len); }
int fake_pivotout(localenv *env, lpproblem *, const int *, int len) { return note(env, "pivotout", len); }

optengines with_fakes() {
  optengines t = *opt_engines_default();
  t.method_choose = fake_choose;
  t.primal = fake_primal;
  t.dual = fake_dual;
  t.qp_simplex = fake_qp;
  t.network = fake_network;
  t.barrier = fake_barrier;
  t.concurrent = fake_concurrent;
  t.sift = fake_sift;
  t.mip = fake_mip;
  t.strongbranch = fake_branch;
  t.pivotin = fake_pivotin;
  t.pivotout = fake_pivotout;
  return t;
}
const optengines fakes = with_fakes();

// min x0 + x1  s.t.  x0 + x1 >= 1
class Workers : public apitest::ApiEnv {
 protected:
  void SetUp() override {
    ApiEnv::SetUp();
    rec = &r;
    previous = opt_engines_install(&fakes);
    int status = 0;
    lp = ZRVcreateprob(env, &status, "w");
    ASSERT_NE(lp, nullptr);
    const double obj[] = {1, 1}, rhs[] = {1}, lb[] = {0, 0}, ub[] = {10, 10}, val[] = {1, 1};
    const int beg[] = {0, 1}, cnt[] = {1, 1}, ind[] = {0, 0};
    ASSERT_EQ(ZRVcopylp(env, lp, 2, 1, 1, obj, rhs, "G", beg, cnt, ind, val, lb, ub, nullptr), 0);
    ASSERT_EQ(ZRVaddfuncdest(env, results, &listing, apitest::collect), 0);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    opt_engines_install(previous);
    rec = nullptr;
    ApiEnv::TearDown();
  }
  std::vector<std::string> engines() const {
    std::vector<std::string> out;
    for (const call &c : r.calls) out.push_back(c.engine);
    return out;
  }
  recorder r;
  const optengines *previous = nullptr;
  ZRVLPptr lp = nullptr;
  std::string listing;
};

TEST_F(Workers, LpMethodReachesItsEngineWithItsExtraArgument) {
  struct row {
    int method;
    const char *engine;
    int extra;
  };
  const row rows[] = {{LPMETHOD_PRIMAL, "primal", 0},  {LPMETHOD_DUAL, "dual", 0},
                      {LPMETHOD_NETWORK, "network", 'd'}, {LPMETHOD_BARRIER, "barrier", 0},
                      {LPMETHOD_SIFTING, "sift", 0},   {LPMETHOD_CONCURRENT, "concurrent", 1}};
  for (const row &c : rows) {
    SCOPED_TRACE(c.method);
    r.calls.clear();
    r.chosen = c.method;
    ASSERT_EQ(ZRVlpopt(env, lp), 0);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].engine, c.engine);
    EXPECT_EQ(r.calls[0].extra, c.extra);
    EXPECT_TRUE(r.calls[0].nested) << "a top-level call runs as a job";
  }
}

TEST_F(Workers, MethodCodeOutsideTheTableIsAnErrorNotASilentSuccess) {
  for (int code : {0, 7, -1}) {
    r.chosen = code;
    errors.clear();
    EXPECT_EQ(ZRVlpopt(env, lp), ZRVERR_BAD_ARGUMENT);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(errors.rfind("ZORVA Error  1003: ", 0), 0u);
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line";
  }
}

TEST_F(Workers, EnginesNotInTheLibraryAnswer1811Once) {
  opt_engines_install(nullptr);
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_LPMethod, LPMETHOD_NETWORK), 0);
  EXPECT_EQ(ZRVlpopt(env, lp), ZRVERR_UNSUPPORTED_OPERATION);
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_LPMethod, LPMETHOD_BARRIER), 0);
  EXPECT_EQ(ZRVlpopt(env, lp), ZRVERR_UNSUPPORTED_OPERATION);
  EXPECT_EQ(ZRVsiftopt(env, lp), ZRVERR_UNSUPPORTED_OPERATION);
  std::vector<std::string> lines;
  for (size_t at = 0, next; (next = errors.find('\n', at)) != std::string::npos; at = next + 1)
    lines.push_back(errors.substr(at, next - at));
  ASSERT_EQ(lines.size(), 3u) << errors;
  for (const std::string &l : lines) EXPECT_EQ(l.rfind("ZORVA Error  1811: ", 0), 0u) << l;
}

TEST_F(Workers, ThreadCountsOfTheWorkers) {
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Threads, 4), 0);
  ASSERT_EQ(ZRVprimopt(env, lp), 0);
  ASSERT_EQ(ZRVdualopt(env, lp), 0);
  const int one = 0;
  double down = 0, up = 0;
  ASSERT_EQ(ZRVstrongbranch(env, lp, &one, 1, &down, &up, 10), 0);
  ASSERT_EQ(engines(), (std::vector<std::string>{"primal", "dual", "strongbranch"}));
  for (const call &c : r.calls) {
    EXPECT_EQ(c.team_size, 1) << c.engine << " on an LP starts no team";
    EXPECT_TRUE(c.nested) << c.engine;
    EXPECT_EQ(c.frames, 1) << c.engine << " runs inside one limit frame";
  }
}

TEST_F(Workers, NestedCallRunsInlineInsideTheEnclosingFrameWithoutListing) {
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_LPMethod, LPMETHOD_PRIMAL), 0);
  r.chosen = LPMETHOD_PRIMAL;
  static ZRVENVptr handle;
  static ZRVLPptr problem;
  handle = env;
  problem = lp;
  r.inside = [](localenv *) { return ZRVdualopt(handle, problem); };
  ASSERT_EQ(ZRVlpopt(env, lp), 0);
  ASSERT_EQ(engines(), (std::vector<std::string>{"primal", "dual"}));
  EXPECT_EQ(r.calls[1].frames, r.calls[0].frames + 1);
  EXPECT_EQ(r.calls[1].team_size, 1);
  // The non-default parameters are listed once, by the top-level call.
  char line[80];
  std::snprintf(line, sizeof line, "%-48s %-d\n", "ZRVPARAM_LPMethod", 1);
  EXPECT_EQ(listing, line);
  EXPECT_TRUE(env_is_idle(frame_env(env)));
}

TEST_F(Workers, FailingEngineIsReportedOnceAndAlreadyReportedOnesAreNotRepeated) {
  r.answer = ZRVERR_NO_MEMORY;
  EXPECT_EQ(ZRVdualopt(env, lp), ZRVERR_NO_MEMORY);
  r.answer = -ZRVERR_NO_MEMORY;
  EXPECT_EQ(ZRVdualopt(env, lp), ZRVERR_NO_MEMORY);
  EXPECT_EQ(errors, "ZORVA Error  1001: Out of memory.\n");
}

// With data checking on, every step before the engine (listing, the data-check hook, the job)
// allocates; a failure at any of them ends the call with 1001 and nothing is left allocated.
TEST_F(Workers, EveryFailingStepEndsTheCallWithItsStatus) {
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Read_DataCheck, 2), 0);
  allocbalance blocks(frame_env(env)->alloc);
  long skipped_engine = 0, k = 1;
  for (;; ++k) {
    SCOPED_TRACE(k);
    r.calls.clear();
    const long before = blocks.live();
    int status;
    {
      failalloc_scope fail(k);
      status = ZRVdualopt(env, lp);
    }
    if (!failalloc_fired()) break;
    EXPECT_EQ(status, ZRVERR_NO_MEMORY);
    EXPECT_EQ(blocks.live(), before) << "a failing step leaves nothing allocated";
    if (r.calls.empty()) ++skipped_engine;
  }
  EXPECT_GT(k, 1);
  EXPECT_GT(skipped_engine, 0);
  r.calls.clear();
  EXPECT_EQ(ZRVdualopt(env, lp), 0);
  EXPECT_EQ(r.calls.size(), 1u);
}

TEST_F(Workers, MethodChoiceNeedsAProblem) {
  opt_engines_install(nullptr);
  EXPECT_EQ(ZRVlpopt(env, nullptr), ZRVERR_NO_PROBLEM);
  EXPECT_EQ(ZRVdualopt(env, nullptr), ZRVERR_NO_PROBLEM);
}

TEST_F(Workers, EntryChecks) {
  EXPECT_EQ(ZRVstrongbranch(env, lp, nullptr, 1, nullptr, nullptr, 0), ZRVERR_NULL_POINTER);
  EXPECT_EQ(ZRVstrongbranch(env, lp, nullptr, -1, nullptr, nullptr, 0), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(ZRVpivotin(env, lp, nullptr, -1), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(ZRVpivotout(env, lp, nullptr, 2), ZRVERR_NULL_POINTER);
  EXPECT_TRUE(r.calls.empty());
  const int list[] = {0};
  ASSERT_EQ(ZRVpivotin(env, lp, list, 1), 0);
  ASSERT_EQ(ZRVpivotout(env, lp, list, 1), 0);
  ASSERT_EQ(engines(), (std::vector<std::string>{"pivotin", "pivotout"}));
  EXPECT_TRUE(r.calls[0].nested) << "the pivot workers raise the nesting count";
  EXPECT_EQ(r.calls[0].frames, 0) << "and push no limit frame";
  EXPECT_TRUE(env_is_idle(frame_env(env)));
  const double zero[] = {0}, ten[] = {10};
  ASSERT_EQ(ZRVnewcols(env, lp, 1, zero, zero, ten, "I", nullptr), 0);
  EXPECT_EQ(ZRVpivotin(env, lp, list, 1), ZRVERR_NOT_FOR_MIP);
}

} // namespace
