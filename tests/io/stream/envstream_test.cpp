// Streams inside an environment: open failures reported once per name tried, the file-encoding
// and data-check parameters, and the terminator width of API strings.
#include <gtest/gtest.h>

#include <string>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "io/apitext/apitext.h"
#include "io/stream/device.h"
#include "io/stream/stream.h"
#include "io/io_fixture.h"
#include "support/capture.h"
#include "io/stream/lineread.h"

namespace {

class IoEnvStream : public IoTempDir {
 protected:
  void SetUp() override {
    IoTempDir::SetUp();
    int status = -1;
    env_ = env_open_top(&status);
    ASSERT_EQ(status, 0);
  }
  void TearDown() override {
    env_close(&env_);
    IoTempDir::TearDown();
  }
  localenv *env_ = nullptr;
};

}  // namespace

TEST_F(IoEnvStream, MissingFileIsReportedForEachNameTried) {
  chancapture err(env_, CHAN_ERROR);
  encstream *s = nullptr;
  std::string name = path("model");
  int status = iodev_stream_open(nullptr, env_, name.c_str(), nullptr, nullptr, nullptr, nullptr, "rb", ".lp", 0,
                                 nullptr, "ISO-8859-1", IODEV_COMP_AUTO, &s);
  EXPECT_EQ(status, -1423);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(err.take(), "ZORVA Error  1423: Could not open file '" + name + "' for reading.\n" +
                            "ZORVA Error  1423: Could not open file '" + name + ".lp' for reading.\n");
  // A name that already ends with the extension is tried once.
  status = iodev_stream_open(nullptr, env_, (name + ".lp").c_str(), nullptr, nullptr, nullptr, nullptr, "rb", ".lp",
                             0, nullptr, "ISO-8859-1", IODEV_COMP_AUTO, &s);
  EXPECT_EQ(status, -1423);
  EXPECT_EQ(err.take(), "ZORVA Error  1423: Could not open file '" + name + ".lp' for reading.\n");
}

TEST_F(IoEnvStream, NumberWriterReportsNonFiniteValuesWithDataCheck) {
  iodevice *pub = nullptr;
  ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &pub), 0);
  encstream *s = nullptr;
  ASSERT_EQ(iodev_stream_open(nullptr, env_, nullptr, nullptr, nullptr, nullptr, pub, "w", nullptr, 0, nullptr,
                              "ISO-8859-1", IODEV_COMP_NONE, &s),
            0);
  EXPECT_EQ(iodev_write_number(env_, s, "g", 1.5), 0);
  EXPECT_EQ(iodev_write_number(env_, s, "g", 1.0 / 0.0), 0);
  ASSERT_EQ(param_set_int(env_, 1056, 1), 0);
  EXPECT_EQ(iodev_write_number(env_, s, "g", -1.0 / 0.0), 1650);
  EXPECT_EQ(iodev_write_number_plain(env_, s, ".2f", 2.0), 0);
  // A descriptor that could not fit the number buffer is refused.
  EXPECT_EQ(iodev_write_number_plain(env_, s, "500.2f", 2.0), 1003);
  EXPECT_EQ(iodev_write_number_plain(env_, s, ".61f", 2.0), 1003);
  EXPECT_EQ(iodev_stream_close(nullptr, &s), 1650);
  std::string text(static_cast<const char *>(iodev_memory_data(pub)), iodev_memory_length(pub));
  EXPECT_EQ(text.substr(0, 3), "1.5");
  EXPECT_EQ(text.substr(text.size() - 4), "2.00");
  iodev_close(&pub);
}

TEST_F(IoEnvStream, NulBytesFollowTheApiEncoding) {
  int count = 0;
  ASSERT_EQ(fileio_api_nul_bytes(env_, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(fileio_api_nul_bytes(nullptr, &count), 1002);
  ASSERT_EQ(param_set_string(env_, 1130, "UTF-16LE"), 0);
  ASSERT_EQ(fileio_api_nul_bytes(env_, &count), 0);
  EXPECT_EQ(count, 2);
  char buf[16];
  int64_t surplus = 0;
  ASSERT_EQ(fileio_utf8_to_api_buffer(env_, buf, sizeof buf, &surplus, "x1", 64, 0), 0);
  EXPECT_EQ(std::string(buf, 6), std::string("x\0" "1\0\0\0", 6));
}

TEST_F(IoEnvStream, FileEncodingParameterDecidesTheTextOfFiles) {
  ASSERT_EQ(param_set_string(env_, 1129, "UTF-8"), 0);
  std::string text = "caf\xc3\xa9\n";
  encstream *s = nullptr;
  ASSERT_EQ(iodev_open_reader(env_, nullptr, nullptr, true, text.data(), static_cast<int64_t>(text.size()), nullptr,
                              &s),
            0);
  EXPECT_STREQ(iodev_encoding_name(s), "UTF-8");
  char line[32];
  uint64_t n = 0;
  ASSERT_EQ(iodev_read_line(line, sizeof line, &n, s), 0);
  EXPECT_EQ(std::string(line, n), text);
  EXPECT_EQ(iodev_close_after(&s, 0), 0);
}
