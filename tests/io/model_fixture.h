// Model files read from text through the real stream, with the messages of the read captured, and
// written files read back: the setup the MPS and LP reader and writer tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "io/stream/stream.h"
#include "io/tok/modelparts.h"
#include "support/capture.h"

// Runs `reader` on a stream over the text. The error, warning and results messages go to the
// strings given (null: not kept).
template <class Reader>
int read_text(localenv *env, const std::string &text, Reader reader, std::string *err, std::string *warn,
              std::string *res = nullptr) {
  chancapture errors(env, CHAN_ERROR);
  chancapture warnings(env, CHAN_WARNING);
  std::optional<chancapture> results;
  if (res != nullptr) results.emplace(env, CHAN_RESULTS);
  encstream *s = nullptr;
  int st = iodev_stream_open(env->alloc, env, nullptr, text.data(), nullptr, nullptr, nullptr, "r", nullptr,
                             text.size(), nullptr, "UTF-8", IODEV_COMP_NONE, &s);
  EXPECT_EQ(st, 0);
  if (st != 0) return st;
  st = reader(s);
  iodev_stream_close(env->alloc, &s);
  if (err != nullptr) *err = errors.text();
  if (warn != nullptr) *warn = warnings.text();
  if (res != nullptr) *res = results->text();
  return st;
}

// A reading stream on a named file, in the given encoding, compressed or not by the name's suffix.
inline int open_file(localenv *env, const std::string &path, const char *encoding, encstream **s) {
  return iodev_stream_open(env->alloc, env, path.c_str(), nullptr, nullptr, nullptr, nullptr, "r", nullptr, 0,
                           nullptr, encoding, IODEV_COMP_AUTO, s);
}

// A file name of its own for each call (tests run as parallel processes).
inline std::string temp_file(const char *stem, const char *suffix) {
  static int counter = 0;
  return ::testing::TempDir() + "/" + stem + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++) +
         suffix;
}

// The bytes of a written file, which is removed.
inline std::string take_file(const std::string &path) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  std::remove(path.c_str());
  return text;
}

// An environment, and the model of the last read with lookups by name.
template <class Model, void (*Free)(localenv *, Model *)>
class ModelReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    env_ = env_open_top(&status);
    ASSERT_NE(env_, nullptr);
  }
  void TearDown() override {
    if (env_ != nullptr) Free(env_, &model_);
    env_close(&env_);
  }

  // Reads the text into model_ with `reader(stream, &model_)`; the messages of each channel are
  // kept in err_, warn_ and res_.
  template <class Reader> int read_with(const std::string &text, Reader reader) {
    Free(env_, &model_);
    return read_text(env_, text, [&](encstream *s) { return reader(s, &model_); }, &err_, &warn_, &res_);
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
  // The coefficient of (row, column), 0 when absent, -999 for a name the model lacks.
  double coef(const char *r, const char *c) const {
    int32_t i = row(r), j = col(c);
    if (i < 0 || j < 0) return -999;
    for (int64_t k = model_.matbeg[j]; k < model_.matbeg[j + 1]; ++k)
      if (model_.matind[k] == i) return model_.matval[k];
    return 0.0;
  }

  localenv *env_ = nullptr;
  Model model_{};
  std::string err_, warn_, res_;
};
