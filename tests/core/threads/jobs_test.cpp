// Environment-level threading: thread counts, optimizer jobs, tasks and the hand-off ring.
#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/threads/callbacks.h"
#include "core/threads/jnihooks.h"
#include "core/threads/locks.h"
#include "core/threads/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct Env {
  Env() {
    int status = -1;
    env = env_open_top(&status);
    EXPECT_EQ(status, 0);
    cpu = env->cpu;
    std::strcpy(env->gen->CPUmask, "auto");
  }
  ~Env() {
    env->cpu = cpu;
    env_close(&env);
  }
  localenv *env = nullptr;
  cpuconfig *cpu = nullptr;
};

void fake_processors(localenv *env, cpuconfig *cpu, int n) {
  cpu->processors = n;
  cpu->packages = 1;
  env->cpu = cpu;
}

void dummy_callback() {}

TEST(ThreadCounts, AutomaticCountsFollowProcessorsCallbacksAndTheTeam) {
  Env e;
  cpuconfig cpu{};
  struct Case {
    int processors;
    int threads;
    int expect_kinds_1_to_3;
    int expect_general;
  };
  const Case cases[] = {{8, 0, 8, 8}, {64, 0, 32, 64}, {8, 3, 3, 8}, {4, 40, 40, 40}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.processors << " processors, Threads " << c.threads);
    fake_processors(e.env, &cpu, c.processors);
    e.env->gen->Threads = c.threads;
    for (int kind = 1; kind <= 3; ++kind) EXPECT_EQ(thread_count_kind(e.env, kind, nullptr), c.expect_kinds_1_to_3);
    EXPECT_EQ(thread_count_kind(e.env, THREAD_KIND_GENERAL, nullptr), c.expect_general);
    EXPECT_EQ(thread_count_kind(e.env, 7, nullptr), 1);
  }

  fake_processors(e.env, &cpu, 8);
  e.env->gen->Threads = 0;
  e.env->mip->h2014 = 5;
  e.env->bar->h3016 = 6;
  EXPECT_EQ(thread_count_kind(e.env, THREAD_KIND_MIP, nullptr), 5);
  EXPECT_EQ(thread_count_kind(e.env, THREAD_KIND_BARRIER, nullptr), 6);
  EXPECT_EQ(thread_count_optimizer(e.env), 8);
  e.env->mip->h2014 = 0;
  e.env->bar->h3016 = 0;

  // A MIP callback makes an automatic MIP run single-threaded; the other kinds stay.
  const int slots[] = {CB_MIP, CB_LP, CB_NETWORK, CB_BRANCH, CB_DELETENODE};
  for (int slot : slots) {
    SCOPED_TRACE(slot);
    void *func = reinterpret_cast<void *>(&dummy_callback);
    ASSERT_EQ(env_callback_set(e.env, slot, slot == CB_DELETENODE ? nullptr : func, nullptr), 0);
    if (slot == CB_DELETENODE) {
      ASSERT_EQ(env_callback_set(e.env, slot, func, nullptr), 0);
    }
    int mode = 0;
    EXPECT_EQ(thread_count_kind(e.env, THREAD_KIND_MIP, &mode), 1);
    EXPECT_EQ(mode, -1);
    EXPECT_EQ(thread_count_kind(e.env, THREAD_KIND_OPTIMIZER, &mode), 8);
    EXPECT_EQ(mode, 1);  // automatic parallel mode reads as deterministic
    EXPECT_EQ(thread_count_kind(e.env, THREAD_KIND_BARRIER, nullptr), 8);
    ASSERT_EQ(env_callback_set(e.env, slot, nullptr, nullptr), 0);
  }
  // The information callback does not count.
  ASSERT_EQ(env_callback_set(e.env, CB_INFO, reinterpret_cast<void *>(&dummy_callback), nullptr), 0);
  EXPECT_EQ(thread_count_kind(e.env, THREAD_KIND_MIP, nullptr), 8);
  e.env->gen->Parallel = -1;
  int mode = 0;
  thread_count_kind(e.env, THREAD_KIND_OPTIMIZER, &mode);
  EXPECT_EQ(mode, -1);
  EXPECT_EQ(thread_is_deterministic(e.env), 0);
  e.env->gen->Parallel = 0;
  EXPECT_EQ(thread_is_deterministic(e.env), 1);
  EXPECT_EQ(thread_is_deterministic(nullptr), 0);
  EXPECT_EQ(thread_count_optimizer(nullptr), 0);
}

struct JobProbe {
  int threads_seen = -1;
  int free_seen = -1;
  int nesting = -1;
  int counts[4] = {};
};

int probe_job(localenv *env, void *arg) {
  auto *p = static_cast<JobProbe *>(arg);
  p->threads_seen = thread_team_size(env);
  p->free_seen = thread_idle_count(env);
  p->nesting = env->nesting;
  for (int kind = 0; kind < 4; ++kind) p->counts[kind] = thread_count_kind(env, kind, nullptr);
  tick_env_charge(env, 1000);
  return 17;
}

TEST(ThreadJobs, TeamJobsCapCountsByFreeSlotsAndChargeTheCaller) {
  Env e;
  cpuconfig cpu{};
  fake_processors(e.env, &cpu, 8);
  e.env->gen->Threads = 8;
  threadjobdesc desc{nullptr, THREAD_JOB_LP};
  JobProbe p;
  uint64_t before = tick_env_counter(e.env)->count.load();
  EXPECT_EQ(thread_run_job(e.env, &desc, probe_job, &p, 4, 1), 17);
  EXPECT_EQ(p.threads_seen, 4);
  EXPECT_EQ(p.free_seen, 3);
  EXPECT_EQ(p.nesting, 1);
  for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(p.counts[kind], 4) << kind;  // 3 free slots + 1
  EXPECT_EQ(e.env->nesting, 0);
  EXPECT_EQ(e.env->thread, nullptr);
  EXPECT_GE(tick_env_counter(e.env)->count.load(), before + 1000);

  // On the calling thread: no team, the work lands on the environment's counter shifted by
  // its shift.
  tickcounter *own = tick_env_counter(e.env);
  own->shift = 2;
  before = own->count.load();
  JobProbe q;
  EXPECT_EQ(thread_run_job(e.env, &desc, probe_job, &q, 1, 0), 17);
  EXPECT_EQ(q.threads_seen, 1);
  EXPECT_EQ(q.free_seen, 0);
  EXPECT_EQ(own->count.load(), before + (1000u << 2));
  EXPECT_EQ(tick_env_counter(e.env), own);
  own->shift = 0;
}

TEST(ThreadJobs, CpuMaskWithoutUsableProcessorFailsEvenSingleThreaded) {
  Env e;
  cpuconfig cpu{};
  fake_processors(e.env, &cpu, 4);
  JobProbe p;
  threadjobdesc desc{nullptr, 0};
  std::strcpy(e.env->gen->CPUmask, "100");
  EXPECT_EQ(thread_run_job(e.env, &desc, probe_job, &p, 1, 0), 3700);
  EXPECT_EQ(p.threads_seen, -1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(thread_run_job(e.env, &desc, probe_job, &p, 2, 1), -3700);  // reported once
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(p.threads_seen, -1);
  std::strcpy(e.env->gen->CPUmask, "auto");
  EXPECT_EQ(e.env->nesting, 0);
}

TEST(ThreadJobs, ChildrenMadeForParallelWorkDoNotRestrictProcessors) {
  Env e;
  int status = -1;
  localenv *child = env_open_thread_child(e.env, 0, &status);
  ASSERT_NE(child, nullptr);
  cpuconfig cpu{};
  fake_processors(child, &cpu, 2);
  JobProbe p;
  threadjobdesc desc{nullptr, 0};
  EXPECT_EQ(thread_run_job(child, &desc, probe_job, &p, 1, 0), 17);
  EXPECT_EQ(thread_run_job(child, &desc, probe_job, &p, 2, 1), 17);
  child->cpu = e.cpu;
  env_free_child(e.env, &child);
}

struct TaskRun {
  localenv *parent = nullptr;
  localenv *child = nullptr;
  std::atomic<int> task_slot{-2};
  std::atomic<int> task_nesting{-1};
  std::atomic<int> interrupted_seen{0};
  std::atomic<int> waiting{0};
  int sync_status = -1;
  int own_status = -1;
};

void task_body(localenv *env, void *arg) {
  auto *r = static_cast<TaskRun *>(arg);
  r->task_slot.store(thread_number(env));
  r->task_nesting.store(env->nesting);
  tick_env_charge(env, 50);
}

void stubborn_task(localenv *env, void *arg) {
  auto *r = static_cast<TaskRun *>(arg);
  tick_env_charge(env, 5000000);
  r->waiting.store(1);
  // Waits for its starter's turn until the starter gives up on it.
  while (lock_det_acquire(env, thread_parent_team(thread_current_team(env->thread))) == 0) {
    lock_det_release(env, thread_parent_team(thread_current_team(env->thread)));
    tick_env_charge(env, 5000000);
  }
  r->interrupted_seen.store(thread_is_interrupted(env));
}

int task_job(localenv *env, void *arg) {
  auto *r = static_cast<TaskRun *>(arg);
  threadteam *handle = nullptr;
  EXPECT_EQ(thread_task_start(env, task_body, r->child, r, 1, 0, 0, &handle), 0);
  EXPECT_NE(handle, nullptr);
  thread_task_join(env, handle);
  // Synchronous: the caller runs the task itself and gets no handle.
  r->sync_status = thread_task_start(env, task_body, env, r, 1, 0, 1, &handle);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(thread_number(env), 0);

  r->waiting.store(0);
  EXPECT_EQ(thread_task_start(env, stubborn_task, r->child, r, 1, 0, 0, &handle), 0);
  while (!r->waiting.load()) std::this_thread::yield();
  EXPECT_EQ(thread_interrupt_tasks(env, 1, &handle), 0);
  thread_task_join(env, handle);
  return 0;
}

TEST(ThreadJobs, TasksRunOnFreeSlotsAndInterruptedOnesGiveUp) {
  Env e;
  int status = -1;
  TaskRun r;
  r.child = env_open_thread_child(e.env, 0, &status);
  ASSERT_NE(r.child, nullptr);
  threadjobdesc desc{nullptr, 0};
  EXPECT_EQ(thread_run_job(e.env, &desc, task_job, &r, 3, 1), 0);
  EXPECT_EQ(r.sync_status, 0);
  EXPECT_EQ(r.task_slot.load(), 0);  // the last run was the synchronous one on slot 0
  EXPECT_EQ(r.task_nesting.load(), 2);
  EXPECT_EQ(r.interrupted_seen.load(), 1);
  EXPECT_EQ(r.child->thread, nullptr);
  EXPECT_EQ(r.child->ticks->current, tick_dummy_counter());  // an interrupted task stops counting
  env_free_child(e.env, &r.child);
}

struct CountingHooks {
  zrvjni hooks{};
  std::atomic<int> attached{0};
  std::atomic<int> detached{0};
};

void count_attach(zrvjni *self) { reinterpret_cast<CountingHooks *>(self)->attached++; }
void count_detach(zrvjni *self) { reinterpret_cast<CountingHooks *>(self)->detached++; }
void nothing_task(localenv *, void *) {}

int java_job(localenv *env, void *arg) {
  auto *child = static_cast<localenv *>(arg);
  threadteam *handle = nullptr;
  EXPECT_EQ(thread_task_start(env, nothing_task, child, nullptr, 1, 0, 0, &handle), 0);
  thread_task_join(env, handle);
  EXPECT_EQ(thread_task_start(env, nothing_task, child, nullptr, 1, 0, 1, &handle), 0);  // on this thread
  return 0;
}

TEST(ThreadJobs, JavaHooksBracketBodiesOnOtherThreadsOnly) {
  Env e;
  int status = -1;
  localenv *child = env_open_thread_child(e.env, 0, &status);
  ASSERT_NE(child, nullptr);
  CountingHooks hooks;
  hooks.hooks = zrvjni{count_attach, count_detach, nullptr};
  child->jni = &hooks.hooks;
  threadjobdesc desc{nullptr, 0};
  EXPECT_EQ(thread_run_job(e.env, &desc, java_job, child, 2, 1), 0);
  EXPECT_EQ(hooks.attached.load(), 1);
  EXPECT_EQ(hooks.detached.load(), 1);
  child->jni = nullptr;
  env_free_child(e.env, &child);
}

TEST(TokenRing, PassesInSlotOrderAndCountersContinueAboveThePasser) {
  Env e;
  tokenring ring{};
  ASSERT_EQ(tokenring_init(e.env, &ring, 1), 0);
  // One slot: the take after a pass continues at max(own, own pass) + 1.
  tickcounter *c = tick_env_counter(e.env);
  c->count.store(10);
  tokenring_take(&ring, 0, e.env);
  EXPECT_EQ(c->count.load(), 11u);
  c->count.store(20);
  tokenring_pass(&ring, 0, e.env);
  c->count.store(5);
  tokenring_take(&ring, 0, e.env);
  EXPECT_EQ(c->count.load(), 21u);
  EXPECT_EQ(tokenring_free(e.env, &ring), 0);
  EXPECT_EQ(ring.n, 0u);
  EXPECT_EQ(tokenring_init(e.env, &ring, 0), 1003);
}

// Slot 1 takes the token once after slot 0 passed it and once before: it continues with the
// same counter either way.
uint64_t counter_after_take(bool pass_first) {
  Env owner, taker;
  tokenring ring{};
  EXPECT_EQ(tokenring_init(owner.env, &ring, 2), 0);
  tickcounter *a = tick_env_counter(owner.env);
  tickcounter *b = tick_env_counter(taker.env);
  tokenring_take(&ring, 0, owner.env);
  a->count.store(100);
  b->count.store(50);
  if (pass_first) {
    tokenring_pass(&ring, 0, owner.env);
    tokenring_take(&ring, 1, taker.env);
  } else {
    std::thread t([&] { tokenring_take(&ring, 1, taker.env); });
    for (bool waiting = false; !waiting; std::this_thread::yield()) {
      pthread_mutex_lock(&ring.mutex);
      waiting = ring.waiting[1] != nullptr;
      pthread_mutex_unlock(&ring.mutex);
    }
    tokenring_pass(&ring, 0, owner.env);
    t.join();
  }
  uint64_t result = b->count.load();
  EXPECT_EQ(tokenring_free(owner.env, &ring), 0);
  return result;
}

TEST(TokenRing, TakingBeforeOrAfterThePassGivesTheSameCounter) {
  EXPECT_EQ(counter_after_take(true), 101u);
  EXPECT_EQ(counter_after_take(false), 101u);
}

TEST(TokenRing, ThreeThreadsTakeTurnsInOrder) {
  Env e;
  tokenring ring{};
  const int n = 3;
  ASSERT_EQ(tokenring_init(e.env, &ring, n), 0);
  std::vector<localenv *> envs(n);
  for (int i = 0; i < n; ++i) {
    int status = 0;
    envs[i] = env_open_thread_child(e.env, 0, &status);
    ASSERT_NE(envs[i], nullptr);
  }
  std::vector<int> order;
  std::vector<std::thread> threads;
  for (int i = n - 1; i >= 0; --i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 4; ++round) {
        tokenring_take(&ring, static_cast<uint64_t>(i), envs[i]);
        order.push_back(i);  // the token guards it
        tokenring_pass(&ring, static_cast<uint64_t>(i), envs[i]);
      }
    });
  }
  for (auto &t : threads) t.join();
  std::vector<int> expect;
  for (int round = 0; round < 4; ++round) for (int i = 0; i < n; ++i) expect.push_back(i);
  EXPECT_EQ(order, expect);
  EXPECT_EQ(tokenring_free(e.env, &ring), 0);
  for (localenv *child : envs) env_free_child(e.env, &child);
}

TEST(Locks, SpinLockAndReadWriteLockObject) {
  int cell = 0;
  int total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(lock_spin_acquire(&cell), 0);
        ++total;
        lock_spin_release(&cell);
      }
    });
  }
  for (auto &t : threads) t.join();
  EXPECT_EQ(total, 4000);
  EXPECT_EQ(cell, 0);
  EXPECT_EQ(lock_spin_acquire(nullptr), 1004);
  lock_spin_release(nullptr);

  Env e;
  rwlockobj obj{};
  ASSERT_EQ(lock_rw_init(e.env, &obj), 0);
  EXPECT_EQ(obj.state.load(), RWLOCK_READY);
  EXPECT_EQ(obj.root, e.env);
  lock_rw_read(e.env, &obj);
  lock_rw_read(e.env, &obj);
  lock_rw_unlock(&obj);
  lock_rw_unlock(&obj);
  lock_rw_write(e.env, &obj);
  lock_rw_unlock(&obj);
  lock_rw_destroy(&obj);
  EXPECT_EQ(obj.state.load(), RWLOCK_DESTROYED);
  lock_rw_destroy(&obj);  // twice is harmless
  rwlockobj never{};
  never.state.store(RWLOCK_INITIALISING);
  lock_rw_destroy(&never);
  EXPECT_EQ(never.state.load(), RWLOCK_DESTROYED);
}

}  // namespace
