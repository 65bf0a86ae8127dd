// FLT solution-pool filter files: parsing against column names, messages, writer and round trip.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "io/stream/device.h"
#include "io/flt/flt.h"
#include "io/stream/stream.h"
#include "support/capture.h"

namespace {

class IoFlt : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = -1;
    env_ = env_open_top(&status);
    ASSERT_EQ(status, 0);
    for (auto &c : cols_) names_.push_back(c.data());
  }
  void TearDown() override {
    flt_set_free(env_, &set_);
    env_close(&env_);
  }

  int parse(const std::string &text) {
    static std::deque<std::string> store;
    const std::string &bytes = store.emplace_back(text);
    encstream *s = nullptr;
    EXPECT_EQ(iodev_stream_open(nullptr, env_, nullptr, bytes.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                bytes.size(), nullptr, "ISO-8859-1", IODEV_COMP_AUTO, &s),
              0);
    flt_set_free(env_, &set_);
    int status = flt_parse(env_, s, static_cast<int32_t>(names_.size()), names_.data(), &set_);
    iodev_stream_close(nullptr, &s);
    return status;
  }

  std::string write() {
    iodevice *pub = nullptr;
    iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &pub);
    encstream *s = nullptr;
    EXPECT_EQ(iodev_stream_open(nullptr, env_, nullptr, nullptr, nullptr, nullptr, pub, "w", nullptr, 0, nullptr,
                                "ISO-8859-1", IODEV_COMP_NONE, &s),
              0);
    status_ = flt_write_stream(env_, s, "pool", static_cast<int32_t>(names_.size()), names_.data(), &set_);
    int closed = iodev_stream_close(nullptr, &s);
    if (status_ == 0) status_ = closed;
    const char *d = static_cast<const char *>(iodev_memory_data(pub));
    std::string text = d ? std::string(d, iodev_memory_length(pub)) : std::string();
    iodev_close(&pub);
    return text;
  }

  localenv *env_ = nullptr;
  std::vector<std::string> cols_ = {"b1", "b2", "y", "longer_column_name_here"};
  std::vector<char *> names_;
  fltset set_{};
  int status_ = 0;
};

}  // namespace

TEST_F(IoFlt, DiversityAndRangeFilters) {
  chancapture warn(env_, CHAN_WARNING);
  ASSERT_EQ(parse("NAME p\n"
                  "DIVFILTER d1 -inf 3\n"
                  " b1 2 1\n"
                  " b2 0.5 0\n"
                  "RNGFILTER r1 -INF +inf\n"
                  "y 4 99\n"
                  "b1 1.5\n"
                  "ENDATA\n"),
            0);
  EXPECT_EQ(warn.text(), "");
  ASSERT_EQ(set_.count, 2);
  EXPECT_EQ(set_.filters[0].type, FLT_DIVERSITY);
  EXPECT_STREQ(set_.filters[0].name, "d1");
  EXPECT_EQ(set_.filters[0].lower, -1e75);
  EXPECT_EQ(set_.filters[0].upper, 3.0);
  EXPECT_EQ(set_.filters[1].type, FLT_RANGE);
  EXPECT_EQ(set_.filters[1].lower, -1e75);
  EXPECT_EQ(set_.filters[1].upper, 1e75);
  ASSERT_EQ(set_.nentries, 4);
  EXPECT_EQ(flt_filter_end(&set_, 0), 2);
  EXPECT_EQ(set_.entries[0].column, 0);
  EXPECT_EQ(set_.entries[0].first, 2.0);
  EXPECT_EQ(set_.entries[0].second, 1.0);
  // A range entry ignores a second number.
  EXPECT_EQ(set_.entries[2].column, 2);
  EXPECT_EQ(set_.entries[2].first, 4.0);
  EXPECT_EQ(set_.entries[2].second, 0.0);
}

TEST_F(IoFlt, WarningsOfTheReader) {
  struct Case {
    std::string body;
    std::string warnings;
  } cases[] = {
      {"NAME p\nENDATA\n", ""},
      {"NAME p\nDIVFILTER d 0 1\n b1 2\nENDATA\n", "Warning:  Empty numeric fields read as zeros.\n"},
      {"NAME p\nDIVFILTER d 0 1\n b1 1 1\n b1 3 4\nENDATA\n", "Warning, line 4: repeated entry for 'b1'.\n"},
      {"NAME p\nDIVFILTER d 0 1\n nope 1 1\n", "Warning, line 3: 'nope' is not a variable.\n"
                                             "Warning: 'ENDATA' missing.\n"},
  };
  for (const auto &c : cases) {
    chancapture warn(env_, CHAN_WARNING);
    EXPECT_EQ(parse(c.body), 0) << c.body;
    EXPECT_EQ(warn.text(), c.warnings) << c.body;
  }
  // The same column in two filters gives one entry in each.
  ASSERT_EQ(parse("NAME p\nDIVFILTER d 0 1\n b1 1 1\n b1 3 4\nRNGFILTER r 0 1\n b1 7\nENDATA\n"), 0);
  ASSERT_EQ(set_.nentries, 2);
  EXPECT_EQ(set_.entries[0].first, 3.0);
  EXPECT_EQ(set_.entries[0].second, 4.0);
  EXPECT_EQ(set_.entries[1].first, 7.0);
}

TEST_F(IoFlt, WarningCapCountsTruncationsToo) {
  std::string text = "NAME p\nDIVFILTER d 0 1\n";
  for (int i = 0; i < 22; ++i) text += " n" + std::to_string(i) + " 1 1\n";
  text += " " + std::string(300, 'z') + " 1 1\nENDATA\n";
  chancapture warn(env_, CHAN_WARNING);
  ASSERT_EQ(parse(text), 0);
  ASSERT_EQ(warn.pieces().size(), 21u);
  EXPECT_EQ(warn.pieces().back(), "4 warnings not printed.\n");
}

TEST_F(IoFlt, BadLinesEndTheRead) {
  struct Case {
    const char *body;
    int status;
    const char *message;
  } cases[] = {
      {"ROWS\n", -1441, "ZORVA Error  1441: Line 1: No NAME section.\n"},
      {"NAME p\nDIVFILTER\n", -1617, "ZORVA Error  1617: Line 2: '' not valid identifier.\n"},
      {"NAME p\nDIVFILTER d 0\n", -1553, "ZORVA Error  1553: Line 2: Wrong number of entries.\n"},
      {"NAME p\nRNGFILTER d\n", -1553, "ZORVA Error  1553: Line 2: Wrong number of entries.\n"},
      {"NAME p\nRNGFILTER d x 1\n", -1434, "ZORVA Error  1434: Line 2: Couldn't convert 'x' to a number.\n"},
      {"NAME p\n b1 1 1\n", -1553, "ZORVA Error  1553: Line 2: Wrong number of entries.\n"},
      {"NAME p\nDIVFILTER d 0 1\n b1 1 1e999\n", -1435, "ZORVA Error  1435: Line 3: Exponent '1e999' out of range.\n"},
  };
  for (const auto &c : cases) {
    chancapture err(env_, CHAN_ERROR);
    EXPECT_EQ(parse(c.body), c.status) << c.body;
    EXPECT_EQ(err.text(), c.message) << c.body;
  }
  flt_set_free(env_, &set_);
  EXPECT_EQ(flt_parse(env_, nullptr, 2, nullptr, &set_), 1219);
  EXPECT_EQ(flt_parse(env_, nullptr, -1, names_.data(), &set_), 1003);
}

TEST_F(IoFlt, WriterLayoutAndExactRoundTrip) {
  ASSERT_EQ(parse("NAME p\n"
                  "DIVFILTER d1 -inf 3\n"
                  " b1 2 0.1\n"
                  " b2 0.5\n"
                  "RNGFILTER r1 -1e30 5\n"
                  " longer_column_name_here 0.30000000000000004\n"
                  "ENDATA\n"),
            0);
  set_.entries[1].second = 1e20;  // no reference value: none is written
  std::string text = write();
  ASSERT_EQ(status_, 0);
  EXPECT_EQ(text,
            std::string("* ENCODING=ISO-8859-1\n"
                        "NAME          pool   Filters\n"
                        "DIVFILTER  d1  -inf  3\n") +
            " b1" + std::string(21, ' ') + " 2  0.10000000000000001\n" +
            " b2" + std::string(21, ' ') + " 0.5\n" +
            "RNGFILTER  r1  -inf  5\n"
            " longer_column_name_here 0.30000000000000004\n"
            "ENDATA\n");
  // Names are padded to the longest column name, at least 18 characters.
  fltset first = set_;
  set_ = fltset{};
  ASSERT_EQ(parse(text), 0);
  ASSERT_EQ(set_.nentries, first.nentries);
  for (int64_t e = 0; e < set_.nentries; ++e) {
    EXPECT_EQ(set_.entries[e].column, first.entries[e].column);
    EXPECT_EQ(set_.entries[e].first, first.entries[e].first);
  }
  EXPECT_EQ(set_.entries[0].second, 0.1);
  flt_set_free(env_, &first);
}

TEST_F(IoFlt, NonFiniteLimitFailsTheWriteWithDataCheck) {
  ASSERT_EQ(parse("NAME p\nRNGFILTER r 0 1\n y 1\nENDATA\n"), 0);
  set_.filters[0].upper = 1.0 / 0.0;
  EXPECT_NE(write().find("RNGFILTER  r  0  inf\n"), std::string::npos);
  EXPECT_EQ(status_, 0);
  ASSERT_EQ(param_set_int(env_, 1056, 1), 0);
  write();
  EXPECT_EQ(status_, 1650);
}
