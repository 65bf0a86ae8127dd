// ORD and FLT workers on problems: checks, and what they answer while the problem cannot hold
// priority orders or filters yet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/env/env.h"
#include "core/env/memory.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "io/device/device.h"
#include "io/filetype/filetype.h"
#include "io/flt/flt.h"
#include "io/ord/ord.h"
#include "io_fixture.h"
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
  }
  void TearDown() override {
    prob_free(env_, &lp_);
    prob_free(env_, &mip_);
    env_close(&env_);
    IoTempDir::TearDown();
  }
  localenv *env_ = nullptr;
  lpproblem *lp_ = nullptr;
  lpproblem *mip_ = nullptr;
};

}  // namespace

TEST_F(IoMipFiles, OrderWorkers) {
  std::string ord = "NAME o\n UP b1 3\nENDATA\n";
  EXPECT_EQ(fileio_readcopyorder_mem(env_, lp_, "o", ord.data(), static_cast<int64_t>(ord.size())), 3003);
  EXPECT_EQ(fileio_readcopyorder_mem(env_, mip_, nullptr, ord.data(), static_cast<int64_t>(ord.size())), 1004);
  // A bad file fails with its own report; a good one cannot be installed yet.
  chancapture err(env_, CHAN_ERROR);
  std::string bad = "NAME o\n XX b1 3\n";
  EXPECT_EQ(fileio_readcopyorder_mem(env_, mip_, "o", bad.data(), static_cast<int64_t>(bad.size())), -3012);
  EXPECT_EQ(err.take(), "ZORVA Error  3012: Line 2: Unrecognized direction 'XX'.\n");
  EXPECT_EQ(fileio_readcopyorder_mem(env_, mip_, "o", ord.data(), static_cast<int64_t>(ord.size())),
            ZRVERR_UNSUPPORTED_OPERATION);
  spit(path("o.ord"), ord);
  EXPECT_EQ(fileio_readcopyorder(env_, mip_, path("o").c_str()), ZRVERR_UNSUPPORTED_OPERATION);

  EXPECT_EQ(ord_write(env_, lp_, path("w.ord").c_str()), 3003);
  EXPECT_EQ(ord_write(env_, mip_, path("w.ord").c_str()), 3016);
  // A built order is asked for: the MIP data that would build it do not exist yet.
  ASSERT_EQ(param_set_int(env_, 2032, 1), 0);
  EXPECT_EQ(ord_write(env_, mip_, path("w.ord").c_str()), ZRVERR_UNSUPPORTED_OPERATION);
  EXPECT_EQ(ord_write_dev(env_, mip_, "w.ord", nullptr), 1004);
}

TEST_F(IoMipFiles, FilterWorkers) {
  chancapture err(env_, CHAN_ERROR);
  std::string bad = "NAME f\nDIVFILTER d 0\n";
  EXPECT_EQ(flt_read_mem(env_, mip_, "f", bad.data(), static_cast<int64_t>(bad.size())), -1553);
  EXPECT_EQ(err.take(), "ZORVA Error  1553: Line 2: Wrong number of entries.\n");
  std::string good = "NAME f\nDIVFILTER d 0 1\n b1 1 0\nENDATA\n";
  EXPECT_EQ(flt_read_mem(env_, mip_, "f", good.data(), static_cast<int64_t>(good.size())),
            ZRVERR_UNSUPPORTED_OPERATION);
  EXPECT_EQ(flt_read_mem(env_, mip_, nullptr, good.data(), 3), 1004);
  EXPECT_EQ(fileio_readcopyfilters(env_, mip_, path("none").c_str()), -1423);
  err.take();

  // A problem without filters writes an empty filter file.
  EXPECT_EQ(flt_write(env_, lp_, path("w.flt").c_str()), 3003);
  EXPECT_EQ(flt_write(env_, mip_, nullptr), 1421);
  ASSERT_EQ(flt_write(env_, mip_, path("w.flt").c_str()), 0);
  EXPECT_EQ(slurp(path("w.flt")), "* ENCODING=ISO-8859-1\nNAME          mip   Filters\nENDATA\n");
  EXPECT_EQ(flt_write(env_, mip_, path("no/such/dir/w.flt").c_str()), -1422);
  EXPECT_EQ(err.take(), "ZORVA Error  1422: Could not open file '" + path("no/such/dir/w.flt") + "' for writing.\n");
  iodevice *pub = nullptr;
  ASSERT_EQ(iodev_open_memory(nullptr, 0, IODEV_MODE_WRITE, &pub), 0);
  ASSERT_EQ(flt_write_dev(env_, mip_, "w.flt.gz", pub), 0);
  EXPECT_EQ(std::string(static_cast<const char *>(iodev_memory_data(pub)), 2), "\x1f\x8b");
  iodev_close(&pub);
  EXPECT_EQ(flt_write_dev(env_, mip_, "w.flt", nullptr), 1004);
}
