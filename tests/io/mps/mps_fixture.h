// Reading MPS text through the real stream, with the messages of the read captured.
#pragma once

#include <string>
#include <vector>

#include "../model_fixture.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "io/mps/mps.h"
#include "io/mps/mpswrite.h"
#include "support/support.h"

class MpsReadTest : public ModelReadTest<mpsmodel, mps_model_free> {
 protected:
  int read(const std::string &text, mpshints *hints = nullptr) {
    return read_with(text, [&](encstream *s, mpsmodel *m) { return mps_read(env_, "test.mps", s, m, hints); });
  }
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
    std::string path = temp_file("zorva_mps", ".mps");
    chancapture warn(env_, CHAN_WARNING);
    int st = mps_write_core(env_, lp_, path.c_str(), nullptr, generic);
    warn_ = warn.text();
    EXPECT_EQ(st, 0);
    return take_file(path);
  }
  lpproblem *lp_ = nullptr;
};

// The Netlib models with their published sizes.
struct netlibrow {
  std::string name;
  int rows = 0, cols = 0;
  long long nonzeros = 0;
};

inline std::vector<netlibrow> netlib_models() {
  std::vector<netlibrow> out;
  for (const zrv_netlib_entry &e : zrv_netlib_table()) out.push_back({e.name, e.rows, e.cols, e.nonzeros});
  return out;
}
