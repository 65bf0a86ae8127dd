// Every public Netlib model read from MPS, written as LP and read back (by either LP reader)
// gives the same arrays, matched by name, and the same objective constant.
#include "lp_fixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "core/params/params.h"
#include "core/problem/problem.h"
#include "io/mps/mps.h"
#include "support/support.h"

namespace {

std::vector<std::string> netlib_names() {
  std::vector<std::string> out;
  std::ifstream in(zrv_test_data_path("netlib/objectives.csv"));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) out.push_back(line.substr(0, line.find(',')));
  return out;
}

class LpRoundTrip : public LpReadTest {
 protected:
  int read_mps(const std::string &path, mpsmodel *m, mpshints *hints = nullptr) {
    encstream *s = nullptr;
    int st = iodev_stream_open(env_->alloc, env_, path.c_str(), nullptr, nullptr, nullptr, nullptr, "r", nullptr, 0,
                               nullptr, "UTF-8", IODEV_COMP_AUTO, &s);
    if (st != 0) return st;
    st = mps_read(env_, path.c_str(), s, m, hints);
    iodev_stream_close(env_->alloc, &s);
    return st;
  }
  // A problem built from the MPS reader's arrays (the problem takes them over).
  lpproblem *build(mpsmodel *m) {
    int st = 0;
    lpproblem *p = prob_construct(env_, &st, &m->probname, m->ncols, m->nrows, m->objsen, &m->obj, &m->rhs, &m->sense,
                                  &m->matbeg, &m->matcnt, &m->matind, &m->matval, &m->lb, &m->ub, &m->range,
                                  &m->colname, &m->colnamestore, &m->rowname, &m->rownamestore, m->colcap, m->rowcap,
                                  m->nzcap, m->colnamesize, m->rownamesize, nullptr);
    EXPECT_EQ(st, 0);
    if (p != nullptr) p->lp->objoffset = m->objconst;
    return p;
  }
  int read_file(const std::string &path) {
    lpmodel_free(env_, &model_);
    chancapture warn(env_, CHAN_WARNING);
    encstream *s = nullptr;
    int st = iodev_stream_open(env_->alloc, env_, path.c_str(), nullptr, nullptr, nullptr, nullptr, "r", nullptr, 0,
                               nullptr, "UTF-8", IODEV_COMP_AUTO, &s);
    if (st != 0) return st;
    st = lpread_any(env_, path.c_str(), s, LPREAD_ALL, &model_, nullptr);
    iodev_stream_close(env_->alloc, &s);
    warn_ = warn.text();
    return st;
  }
};

// The position a rewritten name carries after its '#', or -1.
int32_t position_of(const char *name) {
  const char *h = std::strrchr(name, '#');
  if (h == nullptr || h[1] == '\0') return -1;
  return static_cast<int32_t>(std::strtol(h + 1, nullptr, 10));
}

// The line reader converts numbers as the MPS reader does and must match exactly; the grammar
// reader rounds correctly, which may differ from the MPS reader's extended-precision sum in the
// last unit.
bool same(double a, double b, bool exact) {
  if (a == b) return true;
  return !exact && std::fabs(a - b) <= 2.3e-16 * std::fabs(b);
}

TEST_F(LpRoundTrip, EveryNetlibModelReadsBackTheSame) {
  std::vector<std::string> models = netlib_names();
  ASSERT_GE(models.size(), 40u);
  std::string file = ::testing::TempDir() + "zrv_roundtrip_" + std::to_string(getpid()) + ".lp";
  for (const auto &name : models) {
    SCOPED_TRACE(name);
    std::string path = zrv_test_data_path("netlib/" + name + ".mps.gz");
    mpsmodel ref{}, give{};
    ASSERT_EQ(read_mps(path, &ref), 0);
    // Ranged rows need room for their range columns.
    mpshints room{};
    for (int32_t i = 0; i < ref.nrows; ++i) room.cols += ref.sense[i] == 'R';
    room.nonzeros = room.cols;
    ASSERT_EQ(read_mps(path, &give, &room), 0);
    lpproblem *p = build(&give);
    ASSERT_NE(p, nullptr);
    std::string written;
    {
      chancapture warn(env_, CHAN_WARNING);
      ASSERT_EQ(lpfile_write(env_, p, file.c_str()), 0);
      written = warn.text();
    }
    bool renamed_cols = false, renamed_rows = false;
    if (written.find("Output names have been modified") != std::string::npos) {
      // Which arrays were rewritten shows in the names read back.
      renamed_cols = renamed_rows = true;
    }
    prob_free(env_, &p);
    for (int grammar = 0; grammar <= 1; ++grammar) {
    SCOPED_TRACE(grammar ? "grammar reader" : "line reader");
    ASSERT_EQ(param_set_int(env_, 1152, grammar), 0);
    ASSERT_EQ(read_file(file), 0);

    // Rows keep their order.
    ASSERT_EQ(model_.nrows, ref.nrows);
    std::map<std::string, int32_t> refcol;
    for (int32_t j = 0; j < ref.ncols; ++j) refcol[ref.colname[j]] = j;
    std::map<std::string, int32_t> refrow;
    for (int32_t i = 0; i < ref.nrows; ++i) refrow[ref.rowname[i]] = i;
    for (int32_t i = 0; i < ref.nrows; ++i) {
      if (!renamed_rows || position_of(model_.rowname[i]) < 0) {
        renamed_rows = false;
        ASSERT_STREQ(model_.rowname[i], ref.rowname[i]);
      }
      EXPECT_EQ(model_.sense[i], ref.sense[i] == 'R' ? 'E' : ref.sense[i]) << i;
      EXPECT_TRUE(same(model_.rhs[i], ref.rhs[i], grammar == 0)) << model_.rhs[i] << " " << ref.rhs[i] << i;
    }
    // Columns by name: the model's own and one range column per ranged row.
    int32_t ranged = 0;
    for (int32_t i = 0; i < ref.nrows; ++i) ranged += ref.sense[i] == 'R';
    ASSERT_EQ(model_.ncols, ref.ncols + ranged);
    std::vector<int32_t> seen(ref.ncols, 0);
    for (int32_t k = 0; k < model_.ncols; ++k) {
      const char *cn = model_.colname[k];
      int32_t j = -1;
      if (std::strncmp(cn, "Rg", 2) == 0) {
        int32_t i = -1;
        for (int32_t r = 0; r < ref.nrows && i < 0; ++r)
          if (std::strcmp(cn + 2, model_.rowname[r]) == 0 && ref.sense[r] == 'R') i = r;
        if (i >= 0) {
          double rg = ref.range[i];
          EXPECT_EQ(model_.lb[k], rg >= 0 ? 0.0 : rg) << cn;
          EXPECT_EQ(model_.ub[k], rg >= 0 ? rg : 0.0) << cn;
          ASSERT_EQ(model_.matcnt[k], 1) << cn;
          EXPECT_EQ(model_.matind[model_.matbeg[k]], i);
          EXPECT_EQ(model_.matval[model_.matbeg[k]], -1.0);
          continue;
        }
      }
      auto it = refcol.find(cn);
      if (it != refcol.end()) j = it->second;
      else if (renamed_cols) j = position_of(cn);
      ASSERT_GE(j, 0) << cn;
      ASSERT_LT(j, ref.ncols) << cn;
      ++seen[j];
      EXPECT_TRUE(same(model_.obj[k], ref.obj[j], grammar == 0)) << model_.obj[k] << " " << ref.obj[j] << cn;
      EXPECT_TRUE(same(model_.lb[k], ref.lb[j], grammar == 0)) << model_.lb[k] << " " << ref.lb[j] << cn;
      EXPECT_TRUE(same(model_.ub[k], ref.ub[j], grammar == 0)) << model_.ub[k] << " " << ref.ub[j] << cn;
      int64_t rb = ref.matbeg[j], re = ref.matbeg[j + 1];
      ASSERT_EQ(model_.matcnt[k], re - rb) << cn;
      for (int64_t q = 0; q < re - rb; ++q) {
        EXPECT_EQ(model_.matind[model_.matbeg[k] + q], ref.matind[rb + q]) << cn;
        EXPECT_TRUE(same(model_.matval[model_.matbeg[k] + q], ref.matval[rb + q], grammar == 0)) << model_.matval[model_.matbeg[k] + q] << " " << ref.matval[rb + q] << cn;
      }
    }
    for (int32_t j = 0; j < ref.ncols; ++j) EXPECT_EQ(seen[j], 1) << ref.colname[j];
    EXPECT_TRUE(same(model_.objconst, ref.objconst, grammar == 0)) << model_.objconst << " " << ref.objconst;
    EXPECT_EQ(model_.objsen, ref.objsen);
    }
    ASSERT_EQ(param_set_int(env_, 1152, 0), 0);
    mps_model_free(env_, &ref);
    mps_model_free(env_, &give);
  }
  std::remove(file.c_str());
}

}  // namespace
