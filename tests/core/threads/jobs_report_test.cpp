// Failures of team jobs are reported once on the error channel.
#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/threads/threads.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

int no_job(localenv *, void *arg) {
  *static_cast<int *>(arg) = 1;
  return 0;
}

int failing_creator(pthread_t *, void *(*)(void *), void *) { return 1234; }

TEST(ThreadJobs, FailedWorkerCreationIsReportedOnceAndLeavesNoThread) {
  int status = -1;
  localenv *env = env_open_top(&status);
  ASSERT_NE(env, nullptr);
  std::strcpy(env->gen->CPUmask, "auto");
  int ran = 0;
  threadjobdesc desc{nullptr, THREAD_JOB_MIP};
  team_set_thread_creator(failing_creator);
  {
    chancapture err(env, CHAN_ERROR);
    EXPECT_EQ(thread_run_job(env, &desc, no_job, &ran, 3, 1), -1234);
    EXPECT_EQ(err.text(), "ZORVA Error  1234: Creation of parallel thread failed..\n");
  }
  team_set_thread_creator(nullptr);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(team_live_worker_threads(), 0);
  EXPECT_EQ(env->nesting, 0);
  EXPECT_EQ(env->mipcb_problem, nullptr);
  env_close(&env);
}

}  // namespace
