// Whole-line reading and temporary directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/text/text.h"
#include "io/stream/stream.h"
#include "support/capture.h"

namespace {

class TextIo : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = -1;
    env_ = env_open_top(&status);
    ASSERT_NE(env_, nullptr);
  }
  void TearDown() override { env_close(&env_); }
  encstream *open_memory(const std::string &data) {
    encstream *s = nullptr;
    EXPECT_EQ(iodev_stream_open(env_->alloc, env_, nullptr, data.data(), nullptr, nullptr, nullptr, "r", nullptr,
                                data.size(), nullptr, IODEV_NO_ENCODING, IODEV_COMP_NONE, &s),
              0);
    return s;
  }
  localenv *env_ = nullptr;
};

TEST_F(TextIo, ReadsLinesOfAnyLength) {
  const std::string longline(20000, 'q');
  const std::string data = "short\n" + longline + "\n" + longline;  // the last line has no newline
  encstream *s = open_memory(data);
  ASSERT_NE(s, nullptr);
  char *buf = nullptr;
  uint64_t cap = 0, len = 0;
  ASSERT_EQ(text_read_line(env_, s, &buf, &cap, &len), 0);
  EXPECT_EQ(std::string(buf), "short\n");
  EXPECT_EQ(len, 6u);
  ASSERT_EQ(text_read_line(env_, s, &buf, &cap, &len), 0);
  EXPECT_EQ(len, 20001u);
  EXPECT_EQ(std::string(buf), longline + "\n");
  EXPECT_GT(cap, len);
  ASSERT_EQ(text_read_line(env_, s, &buf, &cap, &len), 0);
  EXPECT_EQ(len, 20000u);
  EXPECT_EQ(std::string(buf), longline);
  ASSERT_EQ(text_read_line(env_, s, &buf, &cap, &len), 0);  // end of input
  EXPECT_EQ(len, 0u);
  EXPECT_STREQ(buf, "");
  mem_env_free(env_, &buf);
  iodev_stream_close(env_->alloc, &s);
}

TEST_F(TextIo, TempDirectoryNeedsRoomForTheWholeName) {
  char base[] = "/tmp/zrvtmpXXXXXX";
  ASSERT_NE(mkdtemp(base), nullptr);
  const uint64_t name = std::strlen(base) + 1 + std::strlen("run") + 6;
  chancapture err(env_, CHAN_ERROR);
  char path[256];
  EXPECT_EQ(env_make_temp_dir(env_, base, "run", name, path), ZRVERR_FILE_WRITE_OPEN);
  EXPECT_EQ(err.text(), "");  // refused before trying: nothing printed
  ASSERT_EQ(env_make_temp_dir(env_, base, "run", name + 1, path), 0);
  EXPECT_EQ(std::strncmp(path, base, std::strlen(base)), 0);
  EXPECT_EQ(std::strlen(path), name);
  struct stat st;
  ASSERT_EQ(stat(path, &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(env_remove_dir(path), 0);
  EXPECT_EQ(env_remove_dir(nullptr), 0);

  const std::string file = std::string(base) + "/f";
  FILE *f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ASSERT_EQ(env_protect_file(file.c_str()), 0);
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(env_remove_file(file.c_str()), 0);
  EXPECT_EQ(rmdir(base), 0);
}

TEST_F(TextIo, TempDirectoryFailureIsReportedOnce) {
  chancapture err(env_, CHAN_ERROR);
  char path[256];
  const uint64_t ticks = tick_count(tick_env_counter(env_));
  EXPECT_EQ(env_make_temp_dir(env_, "/nonexistent-zrv", "p", sizeof path, path), -ZRVERR_FILE_WRITE_OPEN);
  EXPECT_EQ(err.text(), "ZORVA Error  1422: Could not open file '/nonexistent-zrv/pXXXXXX' for writing.\n");
  EXPECT_STREQ(path, "");
  EXPECT_EQ(tick_count(tick_env_counter(env_)), ticks);
}

}  // namespace
