// Reading MPS text through the real stream, with the messages of the read captured.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "io/mps/mps.h"
#include "io/mps/mpswrite.h"
#include "io/stream/stream.h"
#include "support/capture.h"
#include "support/support.h"

class MpsReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    env_ = env_open_top(&status);
    ASSERT_NE(env_, nullptr);
  }
  void TearDown() override {
    if (env_ != nullptr) mps_model_free(env_, &model_);
    env_close(&env_);
  }

  // Reads the text; the messages of each channel are kept in err_, warn_ and res_.
  int read(const std::string &text, mpshints *hints = nullptr) {
    mps_model_free(env_, &model_);
    chancapture err(env_, CHAN_ERROR);
    chancapture warn(env_, CHAN_WARNING);
    chancapture res(env_, CHAN_RESULTS);
    encstream *s = nullptr;
    int st = iodev_stream_open(env_->alloc, env_, nullptr, text.data(), nullptr, nullptr, nullptr, "r", nullptr,
                               text.size(), nullptr, "UTF-8", IODEV_COMP_NONE, &s);
    EXPECT_EQ(st, 0);
    if (st != 0) return st;
    st = mps_read(env_, "test.mps", s, &model_, hints);
    iodev_stream_close(env_->alloc, &s);
    err_ = err.text();
    warn_ = warn.text();
    res_ = res.text();
    return st;
  }

  int32_t col(const char *name) const {
    for (int32_t j = 0; j < model_.ncols; ++j)
      if (std::strcmp(model_.colname[j], name) == 0) return j;
    return -1;
  }
  int32_t row(const char *name) const {
    for (int32_t i = 0; i < model_.nrows; ++i)
      if (std::strcmp(model_.rowname[i], name) == 0) return i;
    return -1;
  }
  // The coefficient of (row, column), 0 when absent.
  double coef(const char *r, const char *c) const {
    int32_t i = row(r), j = col(c);
    for (int64_t k = model_.matbeg[j]; k < model_.matbeg[j + 1]; ++k)
      if (model_.matind[k] == i) return model_.matval[k];
    return 0.0;
  }

  localenv *env_ = nullptr;
  mpsmodel model_{};
  std::string err_, warn_, res_;
};

// Problems loaded from MPS text and written back.
class MpsWriteTest : public MpsReadTest {
 protected:
  void TearDown() override {
    if (lp_ != nullptr) prob_free(env_, &lp_);
    MpsReadTest::TearDown();
  }
  // Reads MPS text into a fresh problem.
  void load(const std::string &text) {
    ASSERT_EQ(read(text), 0) << err_;
    int st = 0;
    if (lp_ != nullptr) prob_free(env_, &lp_);
    lp_ = prob_create_empty(env_, &st, "p");
    ASSERT_NE(lp_, nullptr);
    ASSERT_EQ(mps_load_model(env_, lp_, &model_), 0);
  }
  std::string write(int generic, int longform = 1) {
    param_set_int(env_, 1081, longform);
    param_set_string(env_, 1129, "ISO-8859-1");
    std::string path = ::testing::TempDir() + "/zorva_mps_" + std::to_string(getpid()) + "_" + std::to_string(counter_++) + ".mps";
    chancapture warn(env_, CHAN_WARNING);
    int st = mps_write_core(env_, lp_, path.c_str(), nullptr, generic);
    warn_ = warn.text();
    EXPECT_EQ(st, 0);
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::remove(path.c_str());
    return ss.str();
  }
  lpproblem *lp_ = nullptr;
  int counter_ = 0;
};

// The Netlib models with their published sizes.
struct netlibrow {
  std::string name;
  int rows = 0, cols = 0;
  long long nonzeros = 0;
};

inline std::vector<netlibrow> netlib_models() {
  std::vector<netlibrow> out;
  std::ifstream in(zrv_test_data_path("netlib/objectives.csv"));
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    netlibrow r;
    std::string field;
    std::getline(ss, r.name, ',');
    std::getline(ss, field, ',');
    r.rows = std::stoi(field);
    std::getline(ss, field, ',');
    r.cols = std::stoi(field);
    std::getline(ss, field, ',');
    r.nonzeros = std::stoll(field);
    out.push_back(r);
  }
  return out;
}
