// Reading LP text through the real stream, with the messages of the read captured.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/env/env.h"
#include "io/lp/lp.h"
#include "io/stream/stream.h"
#include "support/capture.h"

class LpReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    env_ = env_open_top(&status);
    ASSERT_NE(env_, nullptr);
  }
  void TearDown() override {
    if (env_ != nullptr) lpmodel_free(env_, &model_);
    env_close(&env_);
  }

  int read(const std::string &text, int want = LPREAD_ALL, lphints *hints = nullptr) {
    lpmodel_free(env_, &model_);
    chancapture err(env_, CHAN_ERROR);
    chancapture warn(env_, CHAN_WARNING);
    encstream *s = nullptr;
    int st = iodev_stream_open(env_->alloc, env_, nullptr, text.data(), nullptr, nullptr, nullptr, "r", nullptr,
                               text.size(), nullptr, "UTF-8", IODEV_COMP_NONE, &s);
    EXPECT_EQ(st, 0);
    if (st != 0) return st;
    st = lpread_any(env_, "t.lp", s, want, &model_, hints);
    iodev_stream_close(env_->alloc, &s);
    err_ = err.text();
    warn_ = warn.text();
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
  double coef(const char *r, const char *c) const {
    int32_t i = row(r), j = col(c);
    if (i < 0 || j < 0) return -999;
    for (int64_t k = model_.matbeg[j]; k < model_.matbeg[j + 1]; ++k)
      if (model_.matind[k] == i) return model_.matval[k];
    return 0.0;
  }
  double obj(const char *c) const {
    int32_t j = col(c);
    return j < 0 ? -999 : model_.obj[j];
  }

  localenv *env_ = nullptr;
  lpmodel model_{};
  std::string err_, warn_;
};
