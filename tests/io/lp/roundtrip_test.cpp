// Every public Netlib model read from MPS, written as LP, read back (by either LP reader) and
// written as MPS again gives the same arrays as the original, matched by name, and the same
// objective constant. Ranged rows come back as equality rows with their range columns.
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
#include "io/mps/mpswrite.h"
#include "support/support.h"

namespace {

std::vector<std::string> netlib_names() {
  std::vector<std::string> out;
  for (const zrv_netlib_entry &e : zrv_netlib_table()) out.push_back(e.name);
  return out;
}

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

// The arrays of a read model, whichever reader made them, against those of the MPS original.
void compare(const modeldata &got, const mpsmodel &ref, bool exact) {
  ASSERT_EQ(got.nrows, ref.nrows);
  bool renamed_rows = true;
  for (int32_t i = 0; i < ref.nrows; ++i) {
    if (!renamed_rows || position_of(got.rowname[i]) != i) {
      renamed_rows = false;
      ASSERT_STREQ(got.rowname[i], ref.rowname[i]);
    }
    EXPECT_EQ(got.sense[i], ref.sense[i] == 'R' ? 'E' : ref.sense[i]) << i;
    EXPECT_TRUE(same(got.rhs[i], ref.rhs[i], exact)) << got.rhs[i] << " " << ref.rhs[i];
  }
  std::map<std::string, int32_t> refcol;
  for (int32_t j = 0; j < ref.ncols; ++j) refcol[ref.colname[j]] = j;
  int32_t ranged = 0;
  for (int32_t i = 0; i < ref.nrows; ++i) ranged += ref.sense[i] == 'R';
  ASSERT_EQ(got.ncols, ref.ncols + ranged);
  std::vector<int32_t> seen(ref.ncols, 0);
  for (int32_t k = 0; k < got.ncols; ++k) {
    const char *cn = got.colname[k];
    if (std::strncmp(cn, "Rg", 2) == 0) {
      int32_t i = -1;
      for (int32_t r = 0; r < ref.nrows && i < 0; ++r)
        if (std::strcmp(cn + 2, got.rowname[r]) == 0 && ref.sense[r] == 'R') i = r;
      if (i >= 0) {
        double rg = ref.range[i];
        EXPECT_TRUE(same(got.lb[k], rg >= 0 ? 0.0 : rg, exact)) << cn;
        EXPECT_TRUE(same(got.ub[k], rg >= 0 ? rg : 0.0, exact)) << cn;
        ASSERT_EQ(got.matcnt[k], 1) << cn;
        EXPECT_EQ(got.matind[got.matbeg[k]], i);
        EXPECT_EQ(got.matval[got.matbeg[k]], -1.0);
        continue;
      }
    }
    int32_t j = -1;
    auto it = refcol.find(cn);
    if (it != refcol.end()) j = it->second;
    else j = position_of(cn);
    ASSERT_GE(j, 0) << cn;
    ASSERT_LT(j, ref.ncols) << cn;
    ++seen[j];
    EXPECT_TRUE(same(got.obj[k], ref.obj[j], exact)) << cn;
    EXPECT_TRUE(same(got.lb[k], ref.lb[j], exact)) << cn;
    EXPECT_TRUE(same(got.ub[k], ref.ub[j], exact)) << cn;
    int64_t rb = ref.matbeg[j], re = ref.matbeg[j + 1];
    ASSERT_EQ(got.matcnt[k], re - rb) << cn;
    for (int64_t q = 0; q < re - rb; ++q) {
      EXPECT_EQ(got.matind[got.matbeg[k] + q], ref.matind[rb + q]) << cn;
      EXPECT_TRUE(same(got.matval[got.matbeg[k] + q], ref.matval[rb + q], exact)) << cn;
    }
  }
  for (int32_t j = 0; j < ref.ncols; ++j) EXPECT_EQ(seen[j], 1) << ref.colname[j];
  EXPECT_TRUE(same(got.objconst, ref.objconst, exact)) << got.objconst << " " << ref.objconst;
  EXPECT_EQ(got.objsen, ref.objsen);
}

class LpRoundTrip : public LpReadTest {
 protected:
  int open(const std::string &path, encstream **s) { return open_file(env_, path, "ISO-8859-1", s); }
  int read_mps(const std::string &path, mpsmodel *m, mpshints *hints = nullptr) {
    encstream *s = nullptr;
    int st = open(path, &s);
    if (st == 0) st = mps_read(env_, path.c_str(), s, m, hints);
    iodev_stream_close(env_->alloc, &s);
    return st;
  }
  int read_lp(const std::string &path) {
    lpmodel_free(env_, &model_);
    encstream *s = nullptr;
    int st = open(path, &s);
    if (st == 0) st = lpread_any(env_, path.c_str(), s, LPREAD_ALL, &model_, nullptr);
    iodev_stream_close(env_->alloc, &s);
    return st;
  }
};

TEST_F(LpRoundTrip, EveryNetlibModelReadsBackTheSame) {
  std::vector<std::string> models = netlib_names();
  ASSERT_GE(models.size(), 40u);
  std::string base = ::testing::TempDir() + "zrv_roundtrip_" + std::to_string(getpid());
  std::string lpfile = base + ".lp", mpsfile = base + ".mps";
  for (const auto &name : models) {
    SCOPED_TRACE(name);
    std::string path = zrv_test_data_path("netlib/" + name + ".mps.gz");
    mpsmodel ref{};
    ASSERT_EQ(read_mps(path, &ref), 0);
    int st = 0;
    lpproblem *p = prob_create_empty(env_, &st, name.c_str());
    {
      encstream *s = nullptr;
      ASSERT_EQ(open(path, &s), 0);
      ASSERT_EQ(mps_read_problem(env_, p, path.c_str(), s), 0);
      iodev_stream_close(env_->alloc, &s);
    }
    {
      chancapture warn(env_, CHAN_WARNING);
      ASSERT_EQ(lpfile_write(env_, p, lpfile.c_str()), 0);
    }
    prob_free(env_, &p);
    for (int grammar = 0; grammar <= 1; ++grammar) {
      SCOPED_TRACE(grammar ? "grammar reader" : "line reader");
      ASSERT_EQ(param_set_int(env_, 1152, grammar), 0);
      ASSERT_EQ(read_lp(lpfile), 0);
      compare(model_, ref, grammar == 0);
    }
    ASSERT_EQ(param_set_int(env_, 1152, 0), 0);
    // And once more through an MPS file written from the model read back.
    p = prob_create_empty(env_, &st, name.c_str());
    ASSERT_EQ(lpread_load_model(env_, p, &model_), 0);
    ASSERT_EQ(mps_write(env_, p, mpsfile.c_str()), 0);
    prob_free(env_, &p);
    mpsmodel again{};
    ASSERT_EQ(read_mps(mpsfile, &again), 0);
    compare(again, ref, true);
    mps_model_free(env_, &again);
    mps_model_free(env_, &ref);
  }
  std::remove(lpfile.c_str());
  std::remove(mpsfile.c_str());
}

}  // namespace
