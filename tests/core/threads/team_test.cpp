// Thread teams: deterministic turns, forks and joins with their counter rules, interrupts,
// parallel closures, worker creation failures, CPU masks and the configuration box.
#include "core/threads/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

using Body = std::function<void(threadctx *)>;

void run_body(threadctx *ctx, void *arg) { (*static_cast<Body *>(arg))(ctx); }
teamjob job_of(Body *body) { return teamjob{run_body, body}; }

memallocator *alloc() { return mem_plain_allocator(); }

// Runs body on slot 0 of a root team of n slots.
int run_root(uint32_t n, bool deterministic, Body body, teamwait wait = TEAM_WAIT_DEFAULT,
             const char *mask = "auto", int processors = 64) {
  return team_run_root(alloc(), job_of(&body), n, deterministic ? TEAM_DETERMINISTIC | 1 : 1, processors, mask,
                       wait);
}

uint64_t count_of(threadctx *ctx) { return thread_tick_counter(ctx)->count.load(); }

// Four members take the shared turn 12 times each after charging fixed amounts of work, with
// random sleeps in between; returns the order in which the turns were taken.
std::vector<int> turn_sequence(bool deterministic, unsigned seed, teamwait wait = TEAM_WAIT_DEFAULT) {
  std::vector<int> order;
  std::vector<Body> bodies(4);
  for (int m = 0; m < 4; ++m) {
    bodies[m] = [&order, m, seed](threadctx *ctx) {
      std::mt19937 rng(seed * 31u + static_cast<unsigned>(m));
      for (int i = 0; i < 12; ++i) {
        thread_ctx_charge(ctx, static_cast<uint64_t>(50 + 37 * ((m + i) % 4)));
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40));
        ASSERT_EQ(team_turn_acquire(ctx, thread_current_team(ctx)), 0);
        order.push_back(m);  // protected by the turn
        team_turn_release(ctx, thread_current_team(ctx));
      }
    };
  }
  std::vector<teamjob> jobs;
  for (auto &b : bodies) jobs.push_back(job_of(&b));
  int status = run_root(4, deterministic, [&](threadctx *ctx) {
    EXPECT_EQ(team_fork_jobs(alloc(), ctx, jobs.data(), 4, 4, TEAM_CALLER_TAKES_PART, nullptr, 0, nullptr), 0);
  }, wait);
  EXPECT_EQ(status, 0);
  return order;
}

TEST(ThreadTeam, DeterministicTurnsRepeatUnderRandomSleepsAPlainMutexDoesNot) {
  std::vector<int> first = turn_sequence(true, 1);
  ASSERT_EQ(first.size(), 48u);
  for (unsigned run = 2; run <= 50; ++run) ASSERT_EQ(turn_sequence(true, run), first) << "run " << run;

  std::set<std::vector<int>> seen;
  for (unsigned run = 1; run <= 10 && seen.size() < 2; ++run) seen.insert(turn_sequence(false, run));
  EXPECT_GE(seen.size(), 2u) << "a plain mutex should let timing decide the order";
}

// Two tasks in sub-teams and their starter take the root team's turn in turn; the order and
// the starter's counter after the joins repeat exactly.
std::pair<std::vector<int>, uint64_t> nested_sequence(unsigned seed) {
  std::vector<int> order;
  uint64_t end = 0;
  auto step = [&order](threadctx *ctx, threadteam *root, int who, std::mt19937 &rng, int i) {
    thread_ctx_charge(ctx, static_cast<uint64_t>(40 + 29 * ((who + i) % 3)));
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30));
    ASSERT_EQ(team_turn_acquire(ctx, root), 0);
    order.push_back(who);
    team_turn_release(ctx, root);
  };
  Body tasks[2];
  for (int t = 0; t < 2; ++t) {
    tasks[t] = [&, t](threadctx *ctx) {
      std::mt19937 rng(seed * 7u + static_cast<unsigned>(t));
      threadteam *root = thread_parent_team(thread_current_team(ctx));
      for (int i = 0; i < 8; ++i) step(ctx, root, t + 1, rng, i);
    };
  }
  EXPECT_EQ(run_root(3, true, [&](threadctx *ctx) {
              std::mt19937 rng(seed);
              threadteam *h[2] = {nullptr, nullptr};
              for (int t = 0; t < 2; ++t) {
                ASSERT_EQ(team_fork_task(alloc(), ctx, job_of(&tasks[t]), 1, 0, nullptr, t, &h[t]), 0);
              }
              for (int i = 0; i < 8; ++i) step(ctx, thread_current_team(ctx), 0, rng, i);
              team_join(alloc(), ctx, h[1]);
              team_join(alloc(), ctx, h[0]);
              end = count_of(ctx);
            }), 0);
  return {order, end};
}

TEST(ThreadTeam, TurnsAcrossSubTeamsAndJoinsRepeat) {
  auto first = nested_sequence(1);
  ASSERT_EQ(first.first.size(), 24u);
  for (unsigned run = 2; run <= 20; ++run) ASSERT_EQ(nested_sequence(run), first) << "run " << run;
}

TEST(ThreadTeam, SubTeamLevelsShiftTheCounters) {
  uint64_t grew[2] = {0, 0};
  Body inner = [&](threadctx *c) {
    uint64_t before = count_of(c);
    thread_ctx_charge(c, 1);
    grew[1] = count_of(c) - before;
  };
  Body outer = [&](threadctx *c) {
    uint64_t before = count_of(c);
    thread_ctx_charge(c, 1);
    grew[0] = count_of(c) - before;
    // Levels add up and stop at 4.
    ASSERT_EQ(team_fork_task(alloc(), c, job_of(&inner), 1, TEAM_CALLER_TAKES_PART, nullptr, 3, nullptr), 0);
  };
  ASSERT_EQ(run_root(3, true, [&](threadctx *ctx) {
              threadteam *h = nullptr;
              ASSERT_EQ(team_fork_task(alloc(), ctx, job_of(&outer), 2, 0, nullptr, 2, &h), 0);
              team_join(alloc(), ctx, h);
            }), 0);
  EXPECT_EQ(grew[0], 4u);
  EXPECT_EQ(grew[1], 16u);
}

TEST(ThreadTeam, SharedJobsAndStartsOnAFreeSlot) {
  std::atomic<int> runs{0};
  Body shared = [&](threadctx *) { runs++; };
  Body loose = [&](threadctx *) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    runs += 10;
  };
  ASSERT_EQ(run_root(3, true, [&](threadctx *ctx) {
              ASSERT_EQ(team_fork_shared(alloc(), ctx, job_of(&shared), 3, TEAM_CALLER_TAKES_PART, nullptr, 0, nullptr), 0);
              EXPECT_EQ(runs.load(), 3);
              ASSERT_EQ(team_start_on_free_slot(ctx, job_of(&loose)), 0);
              EXPECT_EQ(thread_ctx_free(ctx), 1u);
              EXPECT_EQ(team_start_on_free_slot(ctx, job_of(&loose)), 0);
              EXPECT_EQ(team_start_on_free_slot(ctx, job_of(&loose)), 9031);
              // The root job ends first; the team finishes with its last member.
            }), 0);
  EXPECT_EQ(runs.load(), 23);
}

TEST(ThreadTeam, EveryWaitingPhaseKeepsTheOrder) {
  const std::vector<int> expect = turn_sequence(true, 3);
  const teamwait waits[] = {
      {TURN_WAIT_CONDITION | TURN_SCAN_FROM_OWN_SLOT, 0, 0},  // every wait on the waiting list
      {TURN_WAIT_CONDITION, 0, 0},                            // scans from slot 0
      {TURN_WAIT_SLEEP, 0, 0},                                // 1 us sleeps
      {0, 0, 0},                                              // pure spin
  };
  for (const teamwait &w : waits) {
    SCOPED_TRACE(w.mode);
    for (unsigned run = 4; run < 10; ++run) ASSERT_EQ(turn_sequence(true, run, w), expect);
  }
}

TEST(ThreadTeam, EqualCountersGoToTheLowerSlotFirst) {
  std::vector<int> order;
  std::vector<Body> bodies(3);
  for (int m = 0; m < 3; ++m) {
    bodies[m] = [&order, m](threadctx *ctx) {
      // The higher slots arrive first; the counters alone decide.
      std::this_thread::sleep_for(std::chrono::microseconds(300 * (2 - m)));
      ASSERT_EQ(team_turn_acquire(ctx, thread_current_team(ctx)), 0);
      order.push_back(static_cast<int>(thread_ctx_slot(ctx)));
      team_turn_release(ctx, thread_current_team(ctx));
    };
  }
  std::vector<teamjob> jobs;
  for (auto &b : bodies) jobs.push_back(job_of(&b));
  ASSERT_EQ(run_root(4, true, [&](threadctx *ctx) {
              threadteam *handle = nullptr;
              ASSERT_EQ(team_fork_jobs(alloc(), ctx, jobs.data(), 3, 3, 0, nullptr, 0, &handle), 0);
              team_join(alloc(), ctx, handle);
            }), 0);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// The joiner charges `before_join`, the task `task_work`; the counter after the join follows the
// fixed rules whether the task finished before the join or after it.
uint64_t counter_after_join(uint64_t task_work, uint64_t before_join) {
  uint64_t result = 0;
  Body task = [&](threadctx *ctx) { thread_ctx_charge(ctx, task_work); };
  EXPECT_EQ(run_root(2, true, [&](threadctx *ctx) {
              thread_ctx_charge(ctx, 5);
              threadteam *handle = nullptr;
              ASSERT_EQ(team_fork_task(alloc(), ctx, job_of(&task), 1, 0, nullptr, 0, &handle), 0);
              ASSERT_NE(handle, nullptr);
              thread_ctx_charge(ctx, before_join);
              team_join(alloc(), ctx, handle);
              result = count_of(ctx);
            }), 0);
  return result;
}

TEST(ThreadTeam, JoinEndsAtTheFixedCounterValues) {
  // Fork at t0 = 6 (5 charged, +1 for the turn); the task starts at 7.  A joiner far ahead
  // finds the task finished: t = 5 + 2 + 1000 + 1, end = t + 2 plus one turn (+2).
  EXPECT_EQ(counter_after_join(10, 1000), 5u + 7 + 1000);
  // A joiner behind waits: the task ends its parent turn at 5 + 5 + 1000 = L, the joiner
  // resumes at L + 2 and takes one more turn (+2).
  EXPECT_EQ(counter_after_join(1000, 10), 5u + 9 + 1000);
  // Repeatable, whatever the timing.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(counter_after_join(1000, 10), 5u + 9 + 1000);
}

struct InterruptCase {
  const char *name;
  teamwait wait;
};

TEST(ThreadTeam, InterruptedTeamAnswers9034ToItsWaiters) {
  const InterruptCase cases[] = {
      {"condition wait", {5, 100000, 100000}},
      {"sleep phase", {2, 10, 10}},
      {"pure spin", {0, 100000, 100000}},
  };
  for (const InterruptCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> waiter_status{-1};
    std::atomic<int> waiting{0};
    std::atomic<int> interrupted_seen{0};
    Body task = [&](threadctx *ctx) {
      threadteam *parent = thread_parent_team(thread_current_team(ctx));
      // Far ahead of the starter: the parent's turn has to wait for it.
      thread_ctx_charge(ctx, 1000000);
      waiting.store(1);
      waiter_status.store(team_turn_acquire(ctx, parent));
      interrupted_seen.store(team_is_interrupted(ctx));
      // Its own team's turn is still granted.
      EXPECT_EQ(team_turn_acquire(ctx, thread_current_team(ctx)), 0);
      team_turn_release(ctx, thread_current_team(ctx));
    };
    ASSERT_EQ(run_root(2, true, [&](threadctx *ctx) {
                threadteam *handle = nullptr;
                ASSERT_EQ(team_fork_task(alloc(), ctx, job_of(&task), 1, 0, nullptr, 0, &handle), 0);
                while (!waiting.load()) std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ASSERT_EQ(team_interrupt(ctx, &handle, 1, nullptr, nullptr), 0);
                team_join(alloc(), ctx, handle);
                EXPECT_EQ(team_is_interrupted(ctx), 0);
              }, c.wait), 0);
    EXPECT_EQ(waiter_status.load(), 9034);
    EXPECT_EQ(interrupted_seen.load(), 1);
  }
}

TEST(ThreadTeam, ForkRefusalsLeaveTheTeamUnchanged) {
  ASSERT_EQ(run_root(3, true, [&](threadctx *ctx) {
              EXPECT_EQ(thread_ctx_free(ctx), 2u);
              Body nothing = [](threadctx *) {};
              threadteam *handle = nullptr;
              EXPECT_EQ(team_fork_task(alloc(), ctx, job_of(&nothing), 3, 0, nullptr, 0, &handle), 9031);
              EXPECT_EQ(handle, nullptr);
              EXPECT_EQ(thread_ctx_free(ctx), 2u);
              teamjob jobs[1] = {job_of(&nothing)};
              EXPECT_EQ(team_fork_jobs(alloc(), ctx, jobs, 2, 1, 0, nullptr, 0, &handle), 9031);
              EXPECT_EQ(team_fork_jobs(alloc(), ctx, jobs, 0, 1, 0, nullptr, 0, &handle), 9031);
              EXPECT_EQ(team_interrupt_parent(ctx, &handle, 1, nullptr, nullptr), 9036);
              // Busy helping: no fork from inside a parallel closure.
              Body inner = [&](threadctx *c) {
                EXPECT_EQ(team_fork_task(alloc(), c, job_of(&nothing), 1, 0, nullptr, 0, &handle), 9032);
              };
              teamjob closures[2] = {job_of(&inner), job_of(&nothing)};
              EXPECT_EQ(team_run_parallel(ctx, closures, 2, 1), 0);
              EXPECT_EQ(thread_ctx_free(ctx), 2u);
            }), 0);
}

TEST(ThreadTeam, ParallelClosuresCountOnlyWhenInherited) {
  ASSERT_EQ(run_root(3, true, [&](threadctx *ctx) {
              thread_ctx_charge(ctx, 100);
              uint64_t base = count_of(ctx);
              std::atomic<uint64_t> start_counted{0}, real_uncounted{0};
              Body counted = [&](threadctx *c) { start_counted.store(count_of(c)); };
              Body uncounted = [&](threadctx *c) {
                thread_ctx_charge(c, 77);
                real_uncounted.store(c->real->count.load());
              };
              Body own = [](threadctx *) {};
              teamjob with[2] = {job_of(&own), job_of(&counted)};
              ASSERT_EQ(team_run_parallel(ctx, with, 2, 1), 0);
              EXPECT_EQ(start_counted.load(), base + 3);  // one turn (+2), then one above the caller
              teamjob without[3] = {job_of(&own), job_of(&uncounted), job_of(&uncounted)};
              ASSERT_EQ(team_run_parallel(ctx, without, 3, 0), 0);
              EXPECT_EQ(real_uncounted.load(), TEAM_PARKED);
              EXPECT_EQ(thread_ctx_free(ctx), 2u);
            }), 0);
}

std::atomic<int> g_create_calls{0};
std::atomic<int> g_fail_at{0};
int counting_creator(pthread_t *thread, void *(*start)(void *), void *arg) {
  int call = ++g_create_calls;
  if (call == g_fail_at.load()) return 1234;
  return pthread_create(thread, nullptr, start, arg) == 0 ? 0 : 1234;
}

TEST(ThreadTeam, WorkerThreadsLiveForTheJobAndAFailedCreationLeavesNone) {
  team_set_thread_creator(counting_creator);
  g_create_calls = 0;
  g_fail_at = 0;
  int live_in_job = -1;
  ASSERT_EQ(run_root(2, true, [&](threadctx *) { live_in_job = team_live_worker_threads(); }), 0);
  EXPECT_EQ(g_create_calls.load(), 1);
  EXPECT_EQ(live_in_job, 1);
  EXPECT_EQ(team_live_worker_threads(), 0);

  g_create_calls = 0;
  g_fail_at = 3;
  bool ran = false;
  EXPECT_EQ(run_root(4, true, [&](threadctx *) { ran = true; }), 1234);
  EXPECT_FALSE(ran);
  EXPECT_EQ(g_create_calls.load(), 3);
  EXPECT_EQ(team_live_worker_threads(), 0);
  team_set_thread_creator(nullptr);
}

struct MaskCase {
  const char *mask;
  int processors;
  int want;
  int status;
  std::vector<int32_t> cpus;
};

TEST(ThreadTeam, CpuMaskParsing) {
  const MaskCase cases[] = {
      {"auto", 4, 4, 0, {}},
      {"off", 4, 4, 0, {}},
      {"badmask", 2, 2, 0, {}},  // children made for parallel work do not restrict
      {"0", 4, 4, 3700, {}},
      {"", 4, 4, 3700, {}},
      {"5", 4, 4, 0, {0, 2}},
      {"f0", 8, 8, 0, {4, 5, 6, 7}},
      {"F0", 8, 2, 0, {4, 5}},
      {"1x0", 12, 4, 0, {8}},  // other characters keep their position
      {"10", 4, 4, 3700, {}},  // processor 4 does not exist
      {"ff", 3, 8, 0, {0, 1, 2}},
  };
  for (const MaskCase &c : cases) {
    SCOPED_TRACE(c.mask);
    std::vector<int32_t> list(16, -1);
    int32_t count = -1;
    EXPECT_EQ(team_cpumask_parse(c.mask, c.processors, c.want, list.data(), &count), c.status);
    list.resize(static_cast<size_t>(count));
    EXPECT_EQ(list, c.cpus);
  }
  int32_t scratch = 0;
  EXPECT_EQ(team_cpumask_check(alloc(), 4, "0", &scratch), 3700);
  EXPECT_EQ(team_cpumask_check(alloc(), 4, "auto", &scratch), 0);
  bool ran = false;
  EXPECT_EQ(run_root(2, true, [&](threadctx *) { ran = true; }, TEAM_WAIT_DEFAULT, "100", 4), 3700);
  EXPECT_FALSE(ran);
  EXPECT_EQ(run_root(0, true, [](threadctx *) {}), 9031);
}

TEST(ThreadTeam, ConfigurationBox) {
  char *text = nullptr;
  size_t size = 0;
  FILE *stream = open_memstream(&text, &size);
  team_print_config(stream);
  std::fclose(stream);
  EXPECT_STREQ(text,
               "+-------------------------------------------+\n"
               "| Configuration of multi-threading package: |\n"
               "|    cachesize:         128                 |\n"
               "|    assert caller:     disabled            |\n"
               "|    debug messages:    disabled            |\n"
               "|    spinning mode:     pause               |\n"
               "+-------------------------------------------+\n");
  std::free(text);
}

TEST(ThreadTeam, DetachedCounterHoldsNobodyBackAndAttachRestartsScans) {
  ASSERT_EQ(run_root(2, true, [&](threadctx *ctx) {
              thread_ctx_charge(ctx, 40);
              team_counter_detach(ctx);
              EXPECT_EQ(count_of(ctx), TEAM_PARKED);
              EXPECT_EQ(ctx->saved, 40u);
              uint32_t slot = 99;
              EXPECT_EQ(team_min_counter(ctx, thread_current_team(ctx), &slot), TEAM_PARKED);
              team_counter_attach(ctx, 500);
              EXPECT_EQ(count_of(ctx), 500u);
              EXPECT_EQ(team_min_counter(ctx, thread_current_team(ctx), &slot), 500u);
              EXPECT_EQ(slot, 0u);
            }), 0);
}

}  // namespace
