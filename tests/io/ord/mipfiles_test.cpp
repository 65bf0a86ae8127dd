// ORD and FLT workers on problems: checks, installing what was read, writing what the problem
// holds, and round trips through files.
#include <gtest/gtest.h>

#include <cstring>
#include <array>
#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/env/memory.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "io/stream/device.h"
#include "io/filetype/filetype.h"
#include "io/flt/flt.h"
#include "io/ord/ord.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "io/io_fixture.h"
#include "support/capture.h"
#include "zorva.h"

namespace {

const char kModel[] =
    "NAME          mip\n"
    "ROWS\n"
    " N  obj\n"
    " L  c1\n"
    "COLUMNS\n"
    "    MARKER    'MARKER'  'INTORG'\n"
    "    b1        obj       1.0          c1        1.0\n"
    "    MARKER    'MARKER'  'INTEND'\n"
    "    y         obj       2.0          c1        1.0\n"
    "RHS\n"
    "    rhs       c1        4.0\n"
    "BOUNDS\n"
    " UP bnd       b1        1\n"
    "ENDATA\n";

// Columns b1, y, b2, z: two binaries, a continuous and an integer column with range 10.
const char kBinModel[] =
    "Minimize\n obj: b1 + 2 y + 3 b2 + z\nSubject To\n c1: b1 + y + b2 + z <= 4\n"
    "Bounds\n 0 <= z <= 10\nBinaries\n b1 b2\nGenerals\n z\nEnd\n";

class IoMipFiles : public IoTempDir {
 protected:
  void SetUp() override {
    IoTempDir::SetUp();
    int status = -1;
    env_ = env_open_top(&status);
    ASSERT_EQ(status, 0);
    lp_ = prob_create_empty(env_, &status, "p");
    mip_ = prob_create_empty(env_, &status, "m");
    ASSERT_EQ(fileio_readcopyprob_mem(env_, mip_, "mip", kModel, sizeof kModel - 1, "MPS"), 0);
    std::string lp_text = "Minimize\n obj: x\nEnd\n";
    ASSERT_EQ(fileio_readcopyprob_mem(env_, lp_, "lp", lp_text.data(), static_cast<int64_t>(lp_text.size()), "LP"), 0);
    bin_ = prob_create_empty(env_, &status, "b");
    ASSERT_EQ(fileio_readcopyprob_mem(env_, bin_, "bin", kBinModel, sizeof kBinModel - 1, "LP"), 0);
  }
  int read_order(lpproblem *p, const std::string &text) {
    return fileio_readcopyorder_mem(env_, p, "o", text.data(), static_cast<int64_t>(text.size()));
  }
  int read_filters(lpproblem *p, const std::string &text) {
    return flt_read_mem(env_, p, "f", text.data(), static_cast<int64_t>(text.size()));
  }
  // The stored order as (column, priority, direction) triples.
  std::vector<std::array<int32_t, 3>> order(lpproblem *p) {
    int32_t count = 0, surplus = 0, cols[8], pri[8], dir[8];
    EXPECT_EQ(mipsup_getorder(env_, p, &count, cols, pri, dir, 8, &surplus), 0);
    std::vector<std::array<int32_t, 3>> out;
    for (int32_t k = 0; k < count; ++k) out.push_back({cols[k], pri[k], dir[k]});
    return out;
  }
  void TearDown() override {
    prob_free(env_, &lp_);
    prob_free(env_, &mip_);
    prob_free(env_, &bin_);
    env_close(&env_);
    IoTempDir::TearDown();
  }
  localenv *env_ = nullptr;
  lpproblem *lp_ = nullptr;
  lpproblem *mip_ = nullptr;
  lpproblem *bin_ = nullptr;
};

}  // namespace

TEST_F(IoMipFiles, OrderWorkers) {
  std::string ord = "NAME o\n UP b1 3\nENDATA\n";
  EXPECT_EQ(read_order(lp_, ord), 3003);
  EXPECT_EQ(fileio_readcopyorder_mem(env_, mip_, nullptr, ord.data(), static_cast<int64_t>(ord.size())), 1004);
  ASSERT_EQ(read_order(mip_, ord), 0);
  EXPECT_EQ(order(mip_), (std::vector<std::array<int32_t, 3>>{{0, 3, 1}}));
  // A bad file fails with its own report and keeps the order the problem had.
  chancapture err(env_, CHAN_ERROR);
  EXPECT_EQ(read_order(mip_, "NAME o\n    y 1\n XX b1 3\n"), -3012);
  EXPECT_EQ(err.take(), "ZORVA Error  3012: Line 3: Unrecognized direction 'XX'.\n");
  EXPECT_EQ(order(mip_), (std::vector<std::array<int32_t, 3>>{{0, 3, 1}}));
  spit(path("o.ord"), "NAME o\n DN y 4\nENDATA\n");
  ASSERT_EQ(fileio_readcopyorder(env_, mip_, path("o").c_str()), 0);
  EXPECT_EQ(order(mip_), (std::vector<std::array<int32_t, 3>>{{1, 4, -1}}));

  // A file without entries removes the order, with a warning.
  chancapture warn(env_, CHAN_WARNING);
  ASSERT_EQ(read_order(mip_, "NAME o\nENDATA\n"), 0);
  EXPECT_EQ(warn.take(), "Warning:  No priority order values read or loaded.\n");
  EXPECT_EQ(ord_write(env_, lp_, path("w.ord").c_str()), 3003);
  EXPECT_EQ(ord_write(env_, mip_, path("w.ord").c_str()), 3016);
  EXPECT_EQ(ord_write_dev(env_, mip_, "w.ord", nullptr), 1004);
}

TEST_F(IoMipFiles, OrderRoundTripThroughTheProblem) {
  const std::string file =
      "* ENCODING=ISO-8859-1\n"
      "NAME          bin   Priority Order\n"
      " DN z                             7\n"
      " UP b1                            2\n"
      "    y                             0\n"
      "ENDATA\n";
  spit(path("in.ord"), file);
  ASSERT_EQ(fileio_readcopyorder(env_, bin_, path("in.ord").c_str()), 0);
  EXPECT_EQ(order(bin_), (std::vector<std::array<int32_t, 3>>{{3, 7, -1}, {0, 2, 1}, {1, 0, 0}}));
  ASSERT_EQ(ord_write(env_, bin_, path("out.ord").c_str()), 0);
  EXPECT_EQ(slurp(path("out.ord")), file);
  // Through a device, compressed by the name's suffix, and read back by trial.
  iodevice *pub = nullptr;
  ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &pub), 0);
  ASSERT_EQ(ord_write_dev(env_, bin_, "out.ord.gz", pub), 0);
  ASSERT_EQ(mipsup_copyorder(env_, bin_, 0, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(fileio_readcopyorder_mem(env_, bin_, "o", iodev_memory_data(pub), iodev_memory_length(pub)), 0);
  iodev_close(&pub);
  EXPECT_EQ(order(bin_), (std::vector<std::array<int32_t, 3>>{{3, 7, -1}, {0, 2, 1}, {1, 0, 0}}));
}

TEST_F(IoMipFiles, WriterGeneratesAnOrderForAPositiveOrderType) {
  // Bound ranges: binaries get the widest range 10 plus 2, the integer [0, 10] gets 2.
  ASSERT_EQ(param_set_int(env_, 2032, 2), 0);
  chancapture results(env_, CHAN_RESULTS);
  ASSERT_EQ(ord_write(env_, bin_, path("gen.ord").c_str()), 0);
  EXPECT_EQ(results.text(), "Generated priority order by increasing bound range.\n");
  EXPECT_EQ(slurp(path("gen.ord")),
            "* ENCODING=ISO-8859-1\n"
            "NAME          bin   Priority Order\n"
            "    b1                           12\n"
            "    b2                           12\n"
            "    z                             2\n"
            "ENDATA\n");
  // A stored order wins over the generated one and is not replaced by it.
  int32_t col = 1, pri = 5;
  ASSERT_EQ(mipsup_copyorder(env_, bin_, 1, &col, &pri, nullptr), 0);
  ASSERT_EQ(ord_write(env_, bin_, path("gen.ord").c_str()), 0);
  EXPECT_NE(slurp(path("gen.ord")).find("    y                             5\n"), std::string::npos);
}

TEST_F(IoMipFiles, FilterWorkers) {
  chancapture err(env_, CHAN_ERROR);
  std::string bad = "NAME f\nDIVFILTER d 0\n";
  EXPECT_EQ(read_filters(mip_, bad), -1553);
  EXPECT_EQ(err.take(), "ZORVA Error  1553: Line 2: Wrong number of entries.\n");
  EXPECT_EQ(flt_read_mem(env_, mip_, nullptr, bad.data(), 3), 1004);
  EXPECT_EQ(fileio_readcopyfilters(env_, mip_, path("none").c_str()), -1423);
  err.take();
  // A diversity filter takes binaries only.
  EXPECT_EQ(read_filters(mip_, "NAME f\nDIVFILTER d 0 1\n y 1 0\nENDATA\n"), 3414);
  EXPECT_EQ(solnpool_num_filters(env_, mip_, nullptr), 0);

  // A problem without filters writes an empty filter file.
  chancapture warn(env_, CHAN_WARNING);
  EXPECT_EQ(flt_write(env_, lp_, path("w.flt").c_str()), 3003);
  EXPECT_EQ(flt_write(env_, mip_, nullptr), 1421);
  ASSERT_EQ(flt_write(env_, mip_, path("w.flt").c_str()), 0);
  EXPECT_EQ(slurp(path("w.flt")), "* ENCODING=ISO-8859-1\nNAME          mip   Filters\nENDATA\n");
  // The name check comes after the warnings.
  EXPECT_EQ(warn.take(),
            "Default filter names f1, f2 ... to be created.\nDefault filter names f1, f2 ... to be created.\n");
  EXPECT_EQ(flt_write(env_, mip_, path("no/such/dir/w.flt").c_str()), -1422);
  EXPECT_EQ(err.take(), "ZORVA Error  1422: Could not open file '" + path("no/such/dir/w.flt") + "' for writing.\n");
  iodevice *pub = nullptr;
  ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &pub), 0);
  ASSERT_EQ(flt_write_dev(env_, mip_, "w.flt.gz", pub), 0);
  EXPECT_EQ(std::string(static_cast<const char *>(iodev_memory_data(pub)), 2), "\x1f\x8b");
  iodev_close(&pub);
  EXPECT_EQ(flt_write_dev(env_, mip_, "w.flt", nullptr), 1004);
}

namespace {

const char kFilterFile[] =
    "* ENCODING=ISO-8859-1\n"
    "NAME          bin   Filters\n"
    "DIVFILTER  near  -inf  1.5\n"
    " b1                 2  1\n"
    " b2                 0.10000000000000001  0\n"
    "RNGFILTER  cost  10  inf\n"
    " y                  2\n"
    " z                  -0.33333333333333331\n"
    "RNGFILTER  objective  100  200\n"
    "ENDATA\n";

}  // namespace

TEST_F(IoMipFiles, FilterRoundTripThroughTheProblem) {
  spit(path("in.flt"), kFilterFile);
  ASSERT_EQ(fileio_readcopyfilters(env_, bin_, path("in.flt").c_str()), 0);
  ASSERT_EQ(solnpool_num_filters(env_, bin_, nullptr), 3);
  double lower = 0, upper = 0, w[2], ref[2];
  int32_t n = 0, ind[2], surplus = 0;
  ASSERT_EQ(solnpool_get_divfilter(env_, bin_, &lower, &upper, &n, ind, w, ref, 2, &surplus, 0), 0);
  EXPECT_EQ(lower, -1e75);
  EXPECT_EQ(upper, 1.5);
  EXPECT_EQ(std::vector<int32_t>(ind, ind + n), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(std::vector<double>(w, w + n), (std::vector<double>{2, 0.1}));
  EXPECT_EQ(std::vector<double>(ref, ref + n), (std::vector<double>{1, 0}));
  ASSERT_EQ(solnpool_get_rngfilter(env_, bin_, &lower, &upper, &n, ind, w, 2, &surplus, 1), 0);
  EXPECT_EQ(std::vector<double>(w, w + n), (std::vector<double>{2, -1.0 / 3}));
  int32_t which = -1;
  ASSERT_EQ(solnpool_filter_index(env_, bin_, "objective", &which), 0);
  EXPECT_EQ(which, 2);

  chancapture warn(env_, CHAN_WARNING);
  ASSERT_EQ(flt_write(env_, bin_, path("out.flt").c_str()), 0);
  EXPECT_EQ(warn.text(), "");
  EXPECT_EQ(slurp(path("out.flt")), kFilterFile);
}

TEST_F(IoMipFiles, FailedFilterReadsKeepTheOldFilters) {
  ASSERT_EQ(read_filters(bin_, kFilterFile), 0);
  chancapture err(env_, CHAN_ERROR);
  struct Case {
    const char *text;
    int status;
  } cases[] = {
      // A parse error halfway through.
      {"NAME f\nRNGFILTER a 0 1\n y 1\nDIVFILTER b 0\n", -1553},
      // The second filter cannot be stored: y is not binary.
      {"NAME f\nRNGFILTER a 0 1\n y 1\nDIVFILTER b 0 1\n y 1 0\nENDATA\n", 3414},
      // The first filter already fails.
      {"NAME f\nDIVFILTER b 0 1\n b1 1 0\n z 1 0\nENDATA\n", 3414},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read_filters(bin_, c.text), c.status) << c.text;
    EXPECT_EQ(solnpool_num_filters(env_, bin_, nullptr), 3) << c.text;
    ASSERT_EQ(flt_write(env_, bin_, path("keep.flt").c_str()), 0);
    EXPECT_EQ(slurp(path("keep.flt")), kFilterFile) << c.text;
  }
  err.take();
  // A file with no filters removes them all.
  ASSERT_EQ(read_filters(bin_, "NAME f\nENDATA\n"), 0);
  EXPECT_EQ(solnpool_num_filters(env_, bin_, nullptr), 0);
  // Without a pool capacity no filter can be stored, and the old ones stay.
  ASSERT_EQ(read_filters(bin_, kFilterFile), 0);
  ASSERT_EQ(param_set_int(env_, 2103, 0), 0);
  EXPECT_EQ(read_filters(bin_, kFilterFile), 3024);
  EXPECT_EQ(solnpool_num_filters(env_, bin_, nullptr), 3);
}

TEST_F(IoMipFiles, FiltersWithoutNamesAreWrittenUnderDefaultNames) {
  int32_t col = 1;
  double one = 1;
  ASSERT_EQ(solnpool_add_rngfilter(env_, bin_, 1, &col, &one, 0, 5, nullptr), 0);
  chancapture warn(env_, CHAN_WARNING);
  ASSERT_EQ(flt_write(env_, bin_, path("d.flt").c_str()), 0);
  EXPECT_EQ(warn.text(), "Default filter names f1, f2 ... to be created.\n");
  EXPECT_EQ(slurp(path("d.flt")),
            "* ENCODING=ISO-8859-1\nNAME          bin   Filters\nRNGFILTER  f1  0  5\n y                  1\nENDATA\n");
}
