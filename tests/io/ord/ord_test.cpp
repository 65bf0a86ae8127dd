// ORD priority-order files: reading against column names, messages, and the writer's layout.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "io/stream/device.h"
#include "io/ord/ord.h"
#include "io/stream/stream.h"
#include "support/capture.h"

namespace {

class IoOrd : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = -1;
    env_ = env_open_top(&status);
    ASSERT_EQ(status, 0);
  }
  void TearDown() override { env_close(&env_); }

  // Reads text against the columns; returns the status and leaves the entries in the members.
  int read(const std::string &text, std::vector<std::string> cols = {"x1", "x2", "bb", "a"}) {
    static std::deque<std::string> store;
    const std::string &bytes = store.emplace_back(text);
    names_.clear();
    cols_ = cols;
    for (auto &c : cols_) names_.push_back(c.data());
    indices_.assign(cols_.size() + 1, -7);
    priorities_.assign(cols_.size() + 1, -7);
    directions_.assign(cols_.size() + 1, -7);
    count_ = -1;
    return ord_read_mem(env_, "mem", bytes.data(), static_cast<int64_t>(bytes.size()),
                        static_cast<int32_t>(cols_.size()), names_.data(), &count_, indices_.data(),
                        priorities_.data(), directions_.data());
  }

  localenv *env_ = nullptr;
  std::vector<std::string> cols_;
  std::vector<char *> names_;
  std::vector<int32_t> indices_, priorities_, directions_;
  int32_t count_ = -1;
};

}  // namespace

TEST_F(IoOrd, EntryLinesGiveDirectionAndPriority) {
  struct Case {
    const char *line;
    int32_t direction;
    int32_t priority;
  } cases[] = {{" UP x1 5", 1, 5},   {" dn x1 5", -1, 5},    {"     x1 5", 0, 5}, {" U  x1 5", 0, 5},
               {"\tUp\tx1\t7", 1, 7}, {" DN x1 2.7", -1, 2}, {" UP x1", 1, 0},    {" UP x1 1e3", 1, 1000},
               {" UP x1 0", 1, 0}};
  for (const auto &c : cases) {
    chancapture warn(env_, CHAN_WARNING);
    ASSERT_EQ(read(std::string("NAME test\n") + c.line + "\nENDATA\n"), 0) << c.line;
    ASSERT_EQ(count_, 1) << c.line;
    EXPECT_EQ(indices_[0], 0);
    EXPECT_EQ(directions_[0], c.direction) << c.line;
    EXPECT_EQ(priorities_[0], c.priority) << c.line;
    EXPECT_EQ(warn.text(), "") << c.line;
  }
}

TEST_F(IoOrd, BadEntriesEndTheReadWithTheirReport) {
  struct Case {
    const char *line;
    int status;
    const char *message;
  } cases[] = {
      {" XY x1 5", -3012, "ZORVA Error  3012: Line 3: Unrecognized direction 'XY'.\n"},
      {" up x2 3\n xy x1 5", -3012, "ZORVA Error  3012: Line 4: Unrecognized direction 'XY'.\n"},
      {" UP x1 -1", -3006, "ZORVA Error  3006: Negative priority entry 0.\n"},
      {" UP x2 1\n UP x1 -1", -3006, "ZORVA Error  3006: Negative priority entry 1.\n"},
      {" UP x1 3e9", -1463, "ZORVA Error  1463: Line 3: Magnitude exceeds integer limit 2100000000.\n"},
      {" UP x1 abc", -1434, "ZORVA Error  1434: Line 3: Couldn't convert 'abc' to a number.\n"},
  };
  for (const auto &c : cases) {
    chancapture err(env_, CHAN_ERROR);
    EXPECT_EQ(read(std::string("NAME test\n* comment\n") + c.line + "\nENDATA\n"), c.status) << c.line;
    EXPECT_EQ(err.text(), c.message) << c.line;
  }
  // Entries accepted before the error are counted.
  read("NAME t\n UP x2 1\n UP x1 -1\nENDATA\n");
  EXPECT_EQ(count_, 1);
}

TEST_F(IoOrd, HeaderIsRequired) {
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {{"", "ZORVA Error  1441: Line 0: No NAME section.\n"},
               {"\n* only a comment\n", "ZORVA Error  1441: Line 2: No NAME section.\n"},
               {"ROWS\n UP x1 1\n", "ZORVA Error  1441: Line 1: No NAME section.\n"},
               {"\n\nROWS\n", "ZORVA Error  1441: Line 3: No NAME section.\n"}};
  for (const auto &c : cases) {
    chancapture err(env_, CHAN_ERROR);
    EXPECT_EQ(read(c.text), -1441) << c.text;
    EXPECT_EQ(count_, 0);
    EXPECT_EQ(err.text(), c.message);
  }
}

TEST_F(IoOrd, RepeatedColumnsKeepTheirFirstPlace) {
  chancapture warn(env_, CHAN_WARNING);
  ASSERT_EQ(read("NAME t\n UP x2 4\n DN a 1\n    x2 9\nENDATA\n"), 0);
  ASSERT_EQ(count_, 2);
  EXPECT_EQ(indices_[0], 1);
  EXPECT_EQ(priorities_[0], 9);
  EXPECT_EQ(directions_[0], 0);
  EXPECT_EQ(indices_[1], 3);
  EXPECT_EQ(warn.text(), "Warning, line 4: repeated entry for 'x2'.\n");
}

TEST_F(IoOrd, EndOfEntriesWithoutEndata) {
  for (const char *tail : {"", "RANGES\n UP x1 3\n"}) {
    chancapture warn(env_, CHAN_WARNING);
    ASSERT_EQ(read(std::string("NAME t\n UP bb 2\n") + tail), 0);
    EXPECT_EQ(count_, 1);
    EXPECT_EQ(indices_[0], 2);
    EXPECT_EQ(warn.text(), "Warning: 'ENDATA' missing.\n");
  }
}

TEST_F(IoOrd, WarningsAreCappedAtTwenty) {
  std::string text = "NAME t\n";
  for (int i = 0; i < 25; ++i) text += " UP nope" + std::to_string(i) + " 1\n";
  text += "ENDATA\n";
  chancapture warn(env_, CHAN_WARNING);
  ASSERT_EQ(read(text), 0);
  EXPECT_EQ(count_, 0);
  ASSERT_EQ(warn.pieces().size(), 21u);
  EXPECT_EQ(warn.pieces()[0], "Warning, line 2: 'nope0' is not a variable.\n");
  EXPECT_EQ(warn.pieces()[19], "Warning, line 21: 'nope19' is not a variable.\n");
  EXPECT_EQ(warn.pieces()[20], "5 warnings not printed.\n");
}

TEST_F(IoOrd, ArgumentChecks) {
  int32_t count = 9, idx[2], pri[2], dir[2];
  char *names[] = {const_cast<char *>("x")};
  EXPECT_EQ(ord_read_mem(env_, "m", "NAME\n", 5, 1, names, nullptr, idx, pri, dir), 1004);
  EXPECT_EQ(ord_read_mem(env_, "m", "NAME\n", 5, 1, names, &count, nullptr, pri, dir), 1004);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ord_read_mem(env_, "m", "NAME\n", 5, 1, nullptr, &count, idx, pri, dir), 1219);
  EXPECT_EQ(ord_read_mem(env_, "m", "NAME\n", 5, -1, names, &count, idx, pri, dir), 1003);
  EXPECT_EQ(ord_read_mem(env_, nullptr, "NAME\n", 5, 1, names, &count, idx, pri, dir), 1004);
  EXPECT_EQ(ord_read_mem(nullptr, "m", "NAME\n", 5, 1, names, &count, idx, pri, dir), 1002);
  // A negative length reads nothing: no header.
  chancapture err(env_, CHAN_ERROR);
  EXPECT_EQ(ord_read_mem(env_, "m", "NAME\n", -5, 1, names, &count, idx, pri, dir), -1441);
}

TEST_F(IoOrd, WriterPadsNamesAndAlignsPriorities) {
  iodevice *pub = nullptr;
  ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &pub), 0);
  encstream *s = nullptr;
  ASSERT_EQ(iodev_stream_open(nullptr, env_, nullptr, nullptr, nullptr, nullptr, pub, "w", nullptr, 0, nullptr,
                              "ISO-8859-1", IODEV_COMP_NONE, &s),
            0);
  char *names[] = {const_cast<char *>("a"), const_cast<char *>("bb"), const_cast<char *>("c")};
  int32_t idx[] = {1, 0, 2};
  int32_t pri[] = {3, 10, 7};
  int32_t dir[] = {1, -1, 0};
  ASSERT_EQ(ord_write_stream(env_, s, "prob", 3, names, 3, idx, pri, dir), 0);
  ASSERT_EQ(iodev_stream_close(nullptr, &s), 0);
  std::string text(static_cast<const char *>(iodev_memory_data(pub)), iodev_memory_length(pub));
  EXPECT_EQ(text,
            "* ENCODING=ISO-8859-1\n"
            "NAME          prob   Priority Order\n"
            " UP bb                            3\n"
            " DN a                            10\n"
            "    c                             7\n"
            "ENDATA\n");
  iodev_close(&pub);

  // Written and read back: the same order.
  ASSERT_EQ(read(text, {"a", "bb", "c"}), 0);
  ASSERT_EQ(count_, 3);
  EXPECT_EQ(std::vector<int32_t>(indices_.begin(), indices_.begin() + 3), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(std::vector<int32_t>(priorities_.begin(), priorities_.begin() + 3), (std::vector<int32_t>{3, 10, 7}));
  EXPECT_EQ(std::vector<int32_t>(directions_.begin(), directions_.begin() + 3), (std::vector<int32_t>{1, -1, 0}));
}

TEST_F(IoOrd, WriterWithoutNamesOrPrioritiesUsesDefaults) {
  iodevice *pub = nullptr;
  ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &pub), 0);
  encstream *s = nullptr;
  ASSERT_EQ(iodev_stream_open(nullptr, env_, nullptr, nullptr, nullptr, nullptr, pub, "w", nullptr, 0, nullptr,
                              "no_encoding", IODEV_COMP_NONE, &s),
            0);
  int32_t idx[] = {4};
  ASSERT_EQ(ord_write_stream(env_, s, "p", 5, nullptr, 1, idx, nullptr, nullptr), 0);
  iodev_stream_close(nullptr, &s);
  std::string text(static_cast<const char *>(iodev_memory_data(pub)), iodev_memory_length(pub));
  EXPECT_EQ(text,
            "* ENCODING=no_encoding\n"
            "NAME          p   Priority Order\n"
            "    x5                            0\n"
            "ENDATA\n");
  iodev_close(&pub);
}
