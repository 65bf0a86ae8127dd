// Environment life, child environments, the object list, checks and the random state.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <unistd.h>
#include <cstdlib>
#include <string>

#include "core/env/env.h"
#include "core/envlife/limits.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "envfixture.h"
#include "support/failalloc.h"
#include "zorva.h"
#include "core/params/params.h"
#include "core/env/random.h"

namespace {

TEST(EnvLife, OpenAndCloseThroughTheApi) {
  int status = -1;
  ZRVENVptr h = ZRVopenZORVA(&status);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(status, 0);
  localenv *env = env_from_handle(reinterpret_cast<const zrvenv *>(h));
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(env->self, env);
  EXPECT_EQ(env->parent, nullptr);
  EXPECT_EQ(env->objlist_ready, 1);
  EXPECT_NE(env->channels[CHAN_ERROR], nullptr);
  EXPECT_NE(env->cpu, nullptr);
  EXPECT_GE(env->cpu->processors, 1);
  EXPECT_STREQ(env->version_text, ZRV_VERSION_TEXT);
  int v = 0;
  EXPECT_EQ(ZRVversionnumber(h, &v), 0);
  EXPECT_EQ(v, ZRV_VERSION_NUMBER);
  EXPECT_EQ(ZRVcloseZORVA(&h), 0);
  EXPECT_EQ(h, nullptr);
  h = ZRVopenZORVA(nullptr);  // a null status pointer is allowed
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ZRVcloseZORVA(&h), 0);
}

TEST(EnvLife, ChildClosedThroughTheApiAnswers1021) {
  int status = -1;
  ZRVENVptr h = ZRVopenZORVA(&status);
  ASSERT_NE(h, nullptr);
  ZRVENVptr child = ZRVparenv(h, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(child, nullptr);
  localenv *c = env_from_handle(reinterpret_cast<const zrvenv *>(child));
  EXPECT_EQ(ZRVcloseZORVA(&child), ZRVERR_CLOSE_CHILD_ENV);
  EXPECT_EQ(env_check(c, nullptr), 0);  // not destroyed
  ZRVENVptr grand = ZRVparenv(child == nullptr ? env_handle(c) : child, &status);
  EXPECT_EQ(grand, nullptr);
  EXPECT_EQ(status, ZRVERR_CLONE_OF_CLONE);
  EXPECT_EQ(ZRVcloseZORVA(&h), 0);  // takes the child with it
}

TEST(EnvLife, CloseTwiceAndConstructWithoutStatus) {
  int status = 0;
  localenv *env = env_open_top(&status);
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(env_close(&env), 0);
  EXPECT_EQ(env, nullptr);
  EXPECT_EQ(env_close(&env), ZRVERR_NO_ENVIRONMENT);
  EXPECT_EQ(env_construct(nullptr, 1, 1, nullptr), nullptr);
}

TEST(EnvLife, EveryOutOfMemoryPathOfOpenAndClose) {
  localenv *env = nullptr;
  long runs = failalloc_walk(
      [&] {
        int status = -1;
        env = env_open_top(&status);
        if (env != nullptr) {
          EXPECT_EQ(status, 0);
          env_close(&env);
        } else {
          EXPECT_EQ(env, nullptr);
        }
        return status;
      },
      ZRVERR_NO_MEMORY);
  EXPECT_GE(runs, 3);  // block, pool, parameter blocks, counter ...
}

TEST(EnvLife, EveryOutOfMemoryPathOfAChild) {
  int status = -1;
  localenv *env = env_open_top(&status);
  ASSERT_EQ(status, 0);
  long runs = failalloc_walk(
      [&] {
        int s = -1;
        localenv *child = env_open_user_child(env, &s);
        if (child != nullptr) env_free_child(env, &child);
        else {
          EXPECT_EQ(env->child_count, 0);
        }
        return s;
      },
      ZRVERR_NO_MEMORY);
  EXPECT_GE(runs, 3);
  EXPECT_EQ(env->child_count, 0);
  EXPECT_EQ(env->objects, nullptr);
  env_close(&env);
}

TEST(EnvLife, MissingOverrideParameterFileStillOpens) {
  std::string path = std::string(::testing::TempDir()) + "/zorva-no-such-file.prm";
  std::remove(path.c_str());
  ::setenv("TAVO_ZORVA_PARAMETER_FILE", path.c_str(), 1);
  ::testing::internal::CaptureStderr();
  int status = -1;
  localenv *env = env_open_top(&status);
  std::string err = ::testing::internal::GetCapturedStderr();
  ::unsetenv("TAVO_ZORVA_PARAMETER_FILE");
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(status, 0);
  // The reader's status as it answers it (negative: already reported on the error channel).
  EXPECT_EQ(err, "Reading override parameter file '" + path + "' failed (-1423).\n");
  env_close(&env);
}

TEST(EnvLife, ChildrenAndAChildCannotBeClosedOrCloned) {
  int status = -1;
  localenv *env = env_open_top(&status);
  ASSERT_EQ(status, 0);
  localenv *child = env_open_user_child(env, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->parent, env);
  EXPECT_EQ(child->alloc, env->alloc);  // shares the parent's allocator
  EXPECT_EQ(child->ticks->current, env->ticks->current);
  EXPECT_EQ(child->ticks->owned, nullptr);
  EXPECT_EQ(env->child_count, 1);
  EXPECT_EQ(env_objlist_count(env, OBJ_CHILD_ENV), 1);

  localenv *kept = child;
  EXPECT_EQ(env_close(&child), ZRVERR_CLOSE_CHILD_ENV);
  EXPECT_EQ(child, kept);  // not destroyed, still usable
  EXPECT_EQ(env_check(child, nullptr), 0);

  localenv *grand = env_open_user_child(child, &status);
  EXPECT_EQ(grand, nullptr);
  EXPECT_EQ(status, ZRVERR_CLONE_OF_CLONE);
  EXPECT_EQ(child->child_count, 0);

  // Internal children may hang below a child; the chain's root is the top.
  localenv *worker = env_open_thread_child(child, 0, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(worker->channels[CHAN_ERROR], nullptr);  // built without channels: prints nothing
  int s = 1001;
  err_report(worker, &s);
  int state = -1;
  EXPECT_EQ(env_root(worker, &state), env);
  EXPECT_EQ(state, ENV_CB_CLEARED);
  worker->callback_state.store(ENV_CB_NORMAL);
  child->callback_state.store(ENV_CB_INFO_RUNNING);  // the highest state on the chain counts
  EXPECT_EQ(env_root(worker, &state), env);
  EXPECT_EQ(state, ENV_CB_INFO_RUNNING);
  EXPECT_EQ(env_check(worker, nullptr), ZRVERR_IN_INFOCALLBACK);
  child->callback_state.store(ENV_CB_NORMAL);
  EXPECT_EQ(env_root(nullptr, &state), nullptr);
  EXPECT_EQ(state, 0);

  // Closing the parent destroys both levels below it.
  EXPECT_EQ(env_close(&env), 0);
  EXPECT_EQ(env, nullptr);
}

TEST(EnvLife, ChildWithAnUnknownApiEncodingIsRefused) {
  int status = -1;
  localenv *env = env_open_top(&status);
  ASSERT_NE(env->api_conv, nullptr);
  EXPECT_EQ(env->api_ascii, 1u);  // ISO-8859-1 writes ASCII as itself
  // Written past the setter, which would refuse the name.
  std::snprintf(env->gen->Read_APIEncoding, sizeof env->gen->Read_APIEncoding, "%s", "no-such-encoding-zrv");
  localenv *child = env_open_user_child(env, &status);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(status, ZRVERR_ENCODING_CONVERSION);
  EXPECT_EQ(env->child_count, 0);
  EXPECT_EQ(env->objects, nullptr);
  env_close(&env);
}

TEST(EnvLife, FreeChild) {
  int status = -1;
  localenv *env = env_open_top(&status);
  localenv *none = nullptr;
  env_free_child(env, &none);
  EXPECT_EQ(env->child_count, 0);
  localenv *a = env_open_user_child(env, &status);
  localenv *b = env_open_copy_child(env, 0, 1, &status);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->callback_state.load(), ENV_CB_CLEARED);
  EXPECT_EQ(b->limits->start_time, env->limits->start_time);
  EXPECT_EQ(env->child_count, 2);
  env_free_child(env, &a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(env->child_count, 1);
  EXPECT_EQ(env_objlist_count(env, OBJ_CHILD_ENV), 1);
  env_close(&env);
}

TEST(EnvLife, ChildInheritsFlagsAndGivesBackLockWaits) {
  int status = -1;
  localenv *env = env_open_top(&status);
  env->flags.store(ENV_FLAG_ALLOC_FAILED);
  env->tick_offset = 99;
  env->nesting = 2;
  localenv *t = env_open_thread_child(env, 1, &status);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->flags.load(), ENV_FLAG_ALLOC_FAILED);
  EXPECT_EQ(t->tick_offset, 99u);
  EXPECT_EQ(t->nesting, 2);  // internal children keep the nesting depth
  localenv *u = env_open_user_child(env, &status);
  EXPECT_EQ(u->nesting, 0);
  env->flags.store(0);
  env_lockwait_add(t, 1.5);
  env_free_child(env, &t);
  EXPECT_EQ(env_lockwait_total(env), 1.5);
  EXPECT_EQ(env->flags.load(), ENV_FLAG_ALLOC_FAILED);
  env_lockwait_reset(env);
  EXPECT_EQ(env_lockwait_total(env), 0.0);
  env_close(&env);
}

using ObjList = EnvFixture;

TEST_F(ObjList, AddRemoveMoveAndCharge) {
  int a = 0, b = 0, c = 0;
  tickcounter *cnt = env->ticks->current;
  uint64_t t0 = tick_count(cnt);
  ASSERT_EQ(env_objlist_add(env, OBJ_NETWORK, &a), 0);
  ASSERT_EQ(env_objlist_add(env, OBJ_NETWORK, &b), 0);
  ASSERT_EQ(env_objlist_add(env, OBJ_NETWORK, &c), 0);
  EXPECT_EQ(tick_count(cnt) - t0, 0u + 1u + 2u);  // nodes passed on the way to the tail
  EXPECT_EQ(env->objects->object, &a);
  EXPECT_EQ(env->objects->next->next->object, &c);
  t0 = tick_count(cnt);
  env_objlist_remove(env, OBJ_NETWORK, &b);
  EXPECT_EQ(tick_count(cnt) - t0, 2u);
  env_objlist_remove(env, OBJ_PROBLEM, &c);  // wrong kind: nothing
  EXPECT_EQ(env_objlist_count(env, OBJ_NETWORK), 2);

  int status = -1;
  localenv *other = env_open_top(&status);
  lpproblem prob{};
  prob.rootenv = env;
  EXPECT_EQ(env_objlist_move(env, &prob, other), ZRVERR_BAD_ARGUMENT);
  ASSERT_EQ(env_objlist_add(env, OBJ_PROBLEM, &prob), 0);
  env_objlist_move_kinds(env, 1u << OBJ_NETWORK, other);
  EXPECT_EQ(env_objlist_count(env, OBJ_NETWORK), 0);
  EXPECT_EQ(env_objlist_count(other, OBJ_NETWORK), 2);
  EXPECT_EQ(other->objects->object, &a);  // list order kept
  EXPECT_EQ(env_objlist_move(env, &prob, other), 0);
  EXPECT_EQ(env->objects, nullptr);
  EXPECT_EQ(prob.rootenv, other);  // a moved problem belongs to the target's root
  // Nothing here owns the placeholder objects: take them out before closing.
  env_objlist_remove(other, OBJ_NETWORK, &a);
  env_objlist_remove(other, OBJ_NETWORK, &c);
  env_objlist_remove(other, OBJ_PROBLEM, &prob);
  env_close(&other);
}

TEST_F(ObjList, MovedChildTakesTheTargetAsParent) {
  int status = -1;
  localenv *other = env_open_top(&status);
  localenv *child = env_open_user_child(env, &status);
  ASSERT_EQ(env_objlist_move(env, child, other), 0);
  EXPECT_EQ(child->parent, other);
  EXPECT_EQ(env_objlist_count(other, OBJ_CHILD_ENV), 1);
  env->child_count--;
  other->child_count++;
  env_close(&other);  // destroys the moved child
}

TEST_F(ObjList, NothingIsListedWhileTheListIsClosed) {
  int x = 0;
  env->objlist_ready = 0;
  EXPECT_EQ(env_objlist_add(env, OBJ_NETWORK, &x), 0);
  EXPECT_EQ(env->objects, nullptr);
  env->objlist_ready = 1;
}

TEST_F(ObjList, NodeAllocationFailure) {
  int x = 0;
  failalloc_scope fail(1);
  EXPECT_EQ(env_objlist_add(env, OBJ_NETWORK, &x), ZRVERR_NO_MEMORY);
  EXPECT_EQ(env->objects, nullptr);
}

using Checks = EnvFixture;

TEST_F(Checks, DestroyedOrForeignEnvironment) {
  EXPECT_EQ(env_check(env, nullptr), 0);
  EXPECT_EQ(env_check(nullptr, nullptr), ZRVERR_NO_ENVIRONMENT);
  localenv fake{};
  EXPECT_EQ(env_check(&fake, nullptr), ZRVERR_NO_ENVIRONMENT);
  localenv *saved = env->self;
  env->self = nullptr;  // as after destruction
  EXPECT_EQ(env_check(env, nullptr), ZRVERR_NO_ENVIRONMENT);
  env->self = saved;
  env->callback_state.store(ENV_CB_INFO_RUNNING);
  EXPECT_EQ(env_check(env, nullptr), ZRVERR_IN_INFOCALLBACK);
  env->callback_state.store(ENV_CB_NORMAL);
}

TEST_F(Checks, ProblemOfAnotherRoot) {
  int status = -1;
  lpproblem *p = prob_create_empty(env, &status, "p");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(env_check(env, p), 0);
  localenv *child = env_open_user_child(env, &status);
  EXPECT_EQ(env_check(child, p), 0);  // the child's root owns it
  localenv *other = env_open_top(&status);
  EXPECT_EQ(env_check(other, p), ZRVERR_NOT_MEMBER);
  EXPECT_EQ(env_check_single_problem(other, p), ZRVERR_NOT_MEMBER);
  other->callback_state.store(ENV_CB_INFO_RUNNING);
  EXPECT_EQ(env_check(other, p), ZRVERR_NOT_MEMBER);  // membership is tested first
  EXPECT_EQ(env_close(&other), ZRVERR_IN_INFOCALLBACK);  // not while a callback runs
  other->callback_state.store(ENV_CB_NORMAL);
  EXPECT_EQ(env_close(&other), 0);
  env_free_child(env, &child);
  prob_free(env, &p);
}

TEST_F(Checks, SingleProblemChecksComeBeforeTheCallbackRefusal) {
  int status = -1;
  lpproblem *p = prob_create_empty(env, &status, "p");
  ASSERT_EQ(status, 0);
  lpproblem notaproblem{};
  EXPECT_EQ(env_check_single_problem(env, p), 0);
  EXPECT_EQ(env_check_single_problem(env, &notaproblem), ZRVERR_NO_PROBLEM);
  EXPECT_EQ(env_check_single_problem(env, nullptr), ZRVERR_NO_PROBLEM);
  env->callback_state.store(ENV_CB_INFO_RUNNING);
  EXPECT_EQ(env_check_single_problem(env, &notaproblem), ZRVERR_NO_PROBLEM);
  EXPECT_EQ(env_check_single_problem(env, p), ZRVERR_IN_INFOCALLBACK);
  lpproblem *q = nullptr;
  EXPECT_EQ(env_check_problem(env, p, &q), ZRVERR_IN_INFOCALLBACK);
  env->callback_state.store(ENV_CB_NORMAL);
  q = nullptr;
  EXPECT_EQ(env_check_problem(env, p, &q), 0);
  EXPECT_EQ(q, p);
  EXPECT_EQ(env_check_problem(env, &notaproblem, &q), ZRVERR_NO_PROBLEM);
  int saved = p->probtype;
  p->probtype = 3;  // fixed MILP: no single problem, and its fixed child stands in for queries
  EXPECT_EQ(env_check_single_problem(env, p), ZRVERR_NOT_SINGLE_PROBLEM);
  EXPECT_EQ(env_check_problem(env, p, &q), ZRVERR_NO_PROBLEM);  // it has no fixed child
  p->probtype = saved;
  EXPECT_EQ(env_check_single_problem(nullptr, p), ZRVERR_NO_ENVIRONMENT);
  prob_free(env, &p);
}

TEST(EnvAccessors, SmallCores) {
  int status = -1;
  localenv *env = env_open_top(&status);
  EXPECT_EQ(env_is_idle(env), 1);
  env_nesting_add(env, 1);
  EXPECT_EQ(env_is_idle(env), 0);
  env_nesting_add(env, -1);
  EXPECT_EQ(env_is_idle(nullptr), 0);
  int has = -1;
  EXPECT_EQ(env_has_vmconfig(env, &has), 0);
  EXPECT_EQ(has, 0);
  EXPECT_EQ(env_set_namedef(env, 5), 0);
  msgchannel *r = nullptr, *w = nullptr, *e = nullptr, *l = nullptr;
  EXPECT_EQ(env_get_channels(env, &r, &w, &e, &l), 0);
  EXPECT_EQ(r, env->channels[CHAN_RESULTS]);
  EXPECT_EQ(w, env->channels[CHAN_WARNING]);
  EXPECT_EQ(e, env->channels[CHAN_ERROR]);
  EXPECT_EQ(l, env->channels[CHAN_LOG]);
  EXPECT_EQ(env_get_channels(env, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(env_flush_channels(env), 0);
  EXPECT_NE(env_build_id(), nullptr);
  env_close(&env);
}

TEST(Random, LcgSequenceFromFixedStates) {
  int status = -1;
  localenv *env = env_open_top(&status);
  rand_set_state(env, 0);
  double d = rand_double(env);
  EXPECT_EQ(rand_get_state(env, nullptr), 0x14057b7ef767814full);
  EXPECT_EQ(d, double((0x14057b7eull) & 0x7fffffff) / 2147483648.0);
  uint64_t s = 0;
  EXPECT_EQ(rand_get_state(env, &s), s);
  EXPECT_EQ(rand_step(1), 0x5851f42d4c957f2dull + 0x14057b7ef767814full);
  // Reset returns to the seed.
  EXPECT_EQ(env->rand_reset_value, 201610271u);
  rand_reset(env);
  EXPECT_EQ(env->rand_state, 201610271u);
  double first = rand_double(env);
  rand_reset(env);
  EXPECT_EQ(rand_double(env), first);
  EXPECT_GE(first, 0.0);
  EXPECT_LT(first, 1.0);
  env_close(&env);
}

}  // namespace

namespace {

// Watches every block an environment's allocator hands out, to see that closing returns them all.
struct liveblocks {
  static std::set<void *> &live() {
    static std::set<void *> s;
    return s;
  }
  static void *allocate(memallocator *, size_t n) { return note(std::malloc(n)); }
  static void *allocate_zeroed(memallocator *, size_t c, size_t n) { return note(std::calloc(c, n)); }
  static void *allocate_aligned(memallocator *, size_t al, size_t n) {
    void *p = nullptr;
    return note(posix_memalign(&p, al, n) == 0 ? p : nullptr);
  }
  static void *reallocate(memallocator *, void *b, size_t n) {
    void *p = std::realloc(b, n);
    if (p != nullptr) {
      live().erase(b);
      live().insert(p);
    }
    return p;
  }
  static void release(memallocator *, void *b) {
    live().erase(b);  // blocks from before the watch come back here too
    std::free(b);
  }
  static void *note(void *p) {
    if (p != nullptr) live().insert(p);
    return p;
  }
  static void watch(localenv *env) {
    env->alloc->allocate = allocate;
    env->alloc->allocate_zeroed = allocate_zeroed;
    env->alloc->allocate_aligned = allocate_aligned;
    env->alloc->reallocate = reallocate;
    env->alloc->release = release;
  }
};

TEST(EnvLife, ClosingAParentFreesItsProblemsAndChildren) {
  int status = -1;
  localenv *env = env_open_top(&status);
  ASSERT_EQ(status, 0);
  // Every block taken from here on is watched.
  liveblocks::live().clear();
  liveblocks::watch(env);
  lpproblem *a = prob_create_empty(env, &status, "a");
  ASSERT_EQ(status, 0);
  lpproblem *b = prob_create_empty(env, &status, "b");
  ASSERT_EQ(status, 0);
  localenv *child = env_open_user_child(env, &status);
  ASSERT_EQ(status, 0);
  lpproblem *c = prob_create_empty(child, &status, "c");
  ASSERT_EQ(status, 0);
  localenv *worker = env_open_thread_child(child, 1, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(env_objlist_count(env, OBJ_PROBLEM), 2);
  EXPECT_EQ(env_objlist_count(child, OBJ_PROBLEM), 1);
  EXPECT_EQ(env_objlist_count(child, OBJ_CHILD_ENV), 1);
  EXPECT_FALSE(liveblocks::live().empty());
  (void)a;
  (void)b;
  (void)c;
  (void)worker;
  // A child's own block comes from the parent's allocator and goes back through the plain one.
  std::set<void *> child_blocks;
  for (localenv *e : {child, worker}) {
    auto *p = reinterpret_cast<unsigned char *>(e);
    child_blocks.insert(p - p[-1]);
  }
  EXPECT_EQ(env_close(&env), 0);
  EXPECT_EQ(liveblocks::live(), child_blocks);
  for (void *p : child_blocks) liveblocks::live().erase(p);
}

}  // namespace

namespace {

TEST(EnvLife, OverrideParameterFileIsApplied) {
  int status = -1;
  localenv *writer = env_open_top(&status);
  ASSERT_EQ(param_set_int(writer, ZRVPARAM_Threads, 3), 0);
  std::string path = std::string(::testing::TempDir()) + "/zorva-override-" + std::to_string(::getpid()) + ".prm";
  ASSERT_EQ(prm_write_file(writer, path.c_str()), 0);
  env_close(&writer);

  ::setenv("TAVO_ZORVA_PARAMETER_FILE", path.c_str(), 1);
  ::testing::internal::CaptureStderr();
  localenv *env = env_open_top(&status);
  std::string err = ::testing::internal::GetCapturedStderr();
  ::unsetenv("TAVO_ZORVA_PARAMETER_FILE");
  std::remove(path.c_str());
  ASSERT_EQ(status, 0);
  EXPECT_EQ(err, "Reading override parameter file '" + path + "' succeeded.\n");
  EXPECT_EQ(env->gen->Threads, 3);
  // Children are not opened fully: they read no override file and copy the parent instead.
  ::setenv("TAVO_ZORVA_PARAMETER_FILE", "/nonexistent/zorva.prm", 1);
  ::testing::internal::CaptureStderr();
  localenv *child = env_open_user_child(env, &status);
  err = ::testing::internal::GetCapturedStderr();
  ::unsetenv("TAVO_ZORVA_PARAMETER_FILE");
  EXPECT_EQ(err, "");
  EXPECT_EQ(child->gen->Threads, 3);
  env_close(&env);
}

}  // namespace
