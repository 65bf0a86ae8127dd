// Processor configuration, the thread-local allocator and lock set-up.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "core/env/env.h"
#include "core/envlife/envlife.h"

namespace {

void write_file(const std::string &path, const char *text) {
  FILE *f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(text, f);
  std::fclose(f);
}

TEST(Platform, PackagesAreDistinctPhysicalIds) {
  std::string root = std::string(::testing::TempDir()) + "/zrv-sysfs-" + std::to_string(::getpid());
  ::mkdir(root.c_str(), 0700);
  const char *ids[] = {"0\n", "1\n", "0\n", "1\n", nullptr};
  for (int i = 0; i < 5; ++i) {
    std::string cpu = root + "/cpu" + std::to_string(i);
    ::mkdir(cpu.c_str(), 0700);
    ::mkdir((cpu + "/topology").c_str(), 0700);
    if (ids[i] != nullptr) write_file(cpu + "/topology/physical_package_id", ids[i]);
  }
  ::mkdir((root + "/cpufreq").c_str(), 0700);  // not a cpu
  EXPECT_EQ(sys_count_packages(root.c_str()), 2);
  EXPECT_EQ(sys_count_packages((root + "/cpu4").c_str()), -1);  // nothing readable
  EXPECT_EQ(sys_count_packages("/nonexistent/zrv"), -1);
  std::filesystem::remove_all(root);
}

TEST(Platform, CpuConfigIsRead) {
  EXPECT_EQ(sys_read_cpuconfig(), 0);
  EXPECT_GE(sys_cpuconfig()->processors, 1);
  EXPECT_TRUE(sys_cpuconfig()->packages == -1 || sys_cpuconfig()->packages >= 1);
}

TEST(Platform, ThreadAllocatorSwapAndMarker) {
  int status = -1;
  localenv *env = env_open_top(&status);  // creates the key
  ASSERT_EQ(status, 0);
  memallocator *prev = tls_allocator_swap(env->alloc);
  EXPECT_EQ(tls_allocator_current(), env->alloc);
  void *raw = mem_thread_alloc(24);
  ASSERT_NE(raw, nullptr);
  raw = mem_thread_realloc(raw, 48);
  mem_thread_free(raw);
  tls_allocator_restore(tls_no_allocator());  // the marker restores nothing
  EXPECT_EQ(tls_allocator_current(), env->alloc);
  tls_allocator_restore(prev);
  EXPECT_EQ(tls_allocator_current(), prev);
  env_close(&env);
}

TEST(Platform, LocksAndEvents) {
  mutexcond m;
  ASSERT_EQ(lock_mutexcond_init(&m), 0);
  lock_mutexcond_destroy(&m);
  waitevent e;
  ASSERT_EQ(waitevent_init(&e), 0);
  EXPECT_EQ(e.flags, WAITEVENT_MUTEX | WAITEVENT_COND);
  EXPECT_EQ(waitevent_take(&e), 0);
  e.flags |= WAITEVENT_SIGNALLED;
  EXPECT_EQ(waitevent_take(&e), 1);
  EXPECT_EQ(waitevent_take(&e), 0);
  waitevent_destroy(&e);
  EXPECT_EQ(e.flags, 0u);
  waitevent_destroy(&e);  // nothing made, nothing destroyed
  pthread_rwlock_t rw;
  ASSERT_EQ(rwlock_init(&rw), 0);
  pthread_rwlock_destroy(&rw);
  EXPECT_EQ(op_unsupported(nullptr), ZRVERR_UNSUPPORTED_OPERATION);
}

TEST(Platform, ThreadCreateAndJoin) {
  int value = 0;
  pthread_t t;
  ASSERT_EQ(sys_thread_create(
                &t, [](void *p) -> void * {
                  *static_cast<int *>(p) = 7;
                  return nullptr;
                },
                &value),
            0);
  sys_thread_join(t);
  EXPECT_EQ(value, 7);
}

}  // namespace
