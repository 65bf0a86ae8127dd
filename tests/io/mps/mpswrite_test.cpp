// The MPS writer: number fields, the exact text of small problems, and round trips.
#include "mps_fixture.h"

#include <cmath>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/params/params.h"
#include "core/problem/problem.h"
#include "io/mps/mpswrite.h"
#include "support/capture.h"
#include "support/failalloc.h"
#include "support/support.h"

namespace {

TEST(MpsNumberField, ShortAndLongForms) {
  struct caseinfo {
    double value;
    const char *shortform;
    const char *longform;
  } cases[] = {
      {1, "1", "1"},
      {0.5, "0.5", "0.5"},
      {-2.25, "-2.25", "-2.25"},
      {1e20, "1E+20", "1e+20"},
      {1e-4, "1E-4", "0.0001"},
      {1e-7, "1E-7", "1e-7"},
      {123456789012.0, "1.234568E+11", "123456789012"},
      {0.1 + 0.2, "0.3", "0.3"},
      {2.0 / 3.0, "0.6666666667", "0.666666666666667"},
      {1e15, "1E+15", "1e+15"},
      {1e14, "1E+14", "100000000000000"},
      {0.001, "0.001", "0.001"},
      {99999999999.0, "99999999999", "99999999999"},
      {100000000000.0, "1E+11", "100000000000"},
      {-1234567890.6, "-1234567891", "-1234567890.6"},
      {-12345678901.0, "-1.23457E+10", "-12345678901"},
      {1e100, "1E+100", "1e+100"},
      {1e-100, "1E-100", "1e-100"},
      {-0.0, "-0", "0"},
      {0.000001, "1E-6", "0.000001"},
  };
  for (const auto &c : cases) {
    char buf[MPS_NUMBER_BUFFER];
    int st = -1;
    mps_format_number(buf, 0, 0, &st, c.value);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(std::string(buf), std::string(12 - std::min<size_t>(12, std::strlen(c.shortform)), ' ') + c.shortform)
        << c.value;
    mps_format_number(buf, 0, 1, &st, c.value);
    EXPECT_EQ(std::string(buf), std::string(23 - std::strlen(c.longform), ' ') + c.longform) << c.value;
  }
  char buf[MPS_NUMBER_BUFFER];
  int st = 0;
  EXPECT_STREQ(mps_format_number(buf, 0, 0, &st, -INFINITY), "   -Infinity");
  EXPECT_STREQ(mps_format_number(buf, 0, 1, &st, INFINITY), "                      ?");
  mps_format_number(buf, 1, 1, &st, NAN);
  EXPECT_EQ(st, 1650);
  EXPECT_TRUE(mps_pair_mode(8, 0));
  EXPECT_FALSE(mps_pair_mode(9, 0));
  EXPECT_FALSE(mps_pair_mode(8, 1));
}

const char *kModel =
    "NAME          demo\n"
    "ROWS\n"
    " N  cost\n"
    " L  c1\n"
    " G  c2\n"
    " E  c3\n"
    "COLUMNS\n"
    "    M 'MARKER' 'INTORG'\n"
    "    i1  cost  2  c1  1\n"
    "    b1  cost  -1\n"
    "    M 'MARKER' 'INTEND'\n"
    "    x   c1  0.0001  c2  123456789012\n"
    "    x   c3  1\n"
    "    f   cost 0\n"
    "RHS\n"
    "    rhs  c1  4  c2 1\n"
    "    rhs  cost 2.5\n"
    "RANGES\n"
    "    r  c2  3  c3  -2\n"
    "BOUNDS\n"
    " LI bnd i1 0\n"
    " FR bnd f\n"
    " MI bnd x\n"
    " UP bnd x 4\n"
    "ENDATA\n";

TEST_F(MpsWriteTest, ShortFormWithPairedEntries) {
  load(kModel);
  EXPECT_EQ(write(0, 0),
            "* ENCODING=ISO-8859-1\n"
            "NAME          p\n"
            "ROWS\n"
            " N  cost    \n"
            " L  c1      \n"
            " G  c2      \n"
            " L  c3      \n"  // ranged with a negative range value
            "COLUMNS\n"
            "    MARK0000  'MARKER'                 'INTORG'\n"
            "    i1        cost                 2   c1                   1\n"
            "    b1        cost                -1\n"
            "    MARK0001  'MARKER'                 'INTEND'\n"
            "    x         c1                1E-4   c2        1.234568E+11\n"
            "    x         c3                   1\n"
            "    f         cost                 0\n"
            "RHS\n"
            "    rhs       cost               2.5   c1                   4\n"
            "    rhs       c2                   1\n"
            "RANGES\n"
            "    rng       c2                   3   c3                   2\n"
            "BOUNDS\n"
            " LI bnd       i1        0\n"
            " UP bnd       b1                   1\n"
            " MI bnd       x       \n"
            " UP bnd       x                    4\n"
            " FR bnd       f       \n"
            "ENDATA\n");
}

TEST_F(MpsWriteTest, LongFormGenericNamesAndMaximization) {
  load("NAME\nOBJSENSE\n MAX\nROWS\n N obj\n L row\nCOLUMNS\n a obj 3 row 1\nRHS\n rhs row 2\n rhs obj -7\nENDATA\n");
  EXPECT_EQ(write(1, 1),
            "* ENCODING=ISO-8859-1\n"
            "NAME          p\n"
            "ROWS\n"
            " N  obj     \n"
            " L  c1      \n"
            "COLUMNS\n"
            "    x1        obj                            -3\n"
            "    x1        c1                              1\n"
            "RHS\n"
            "    rhs       obj                             7\n"  // the constant 7 of a maximization
            "    rhs       c1                              2\n"
            "ENDATA\n");
  EXPECT_EQ(warn_,
            "Default column names x1, x2 ... being created.\n"
            "Default row    names c1, c2 ... being created.\n");
}

TEST_F(MpsWriteTest, UnwritablePathAndMissingName) {
  load(kModel);
  chancapture err(env_, CHAN_ERROR);
  EXPECT_EQ(mps_write(env_, lp_, "/nonexistent-dir/x.mps"), -1422);
  EXPECT_EQ(err.text(), "ZORVA Error  1422: Could not open file '/nonexistent-dir/x.mps' for writing.\n");
  EXPECT_EQ(mps_write(env_, lp_, ""), 1421);
  EXPECT_EQ(mps_write_dev(env_, lp_, "x.mps", nullptr), ZRVERR_NULL_POINTER);
}

// Reads a Netlib model, writes it, reads the file back: the model the problem holds, name by name.
TEST_F(MpsWriteTest, NetlibRoundTrip) {
  for (const netlibrow &row : netlib_models()) {
    const char *name = row.name.c_str();
    std::string path = zrv_test_data_path(std::string("netlib/") + name + ".mps.gz");
    encstream *s = nullptr;
    ASSERT_EQ(open_file(env_, path, "UTF-8", &s), 0);
    mpsmodel a{};
    ASSERT_EQ(mps_read(env_, path.c_str(), s, &a, nullptr), 0) << name;
    iodev_stream_close(env_->alloc, &s);
    int st = 0;
    if (lp_ != nullptr) prob_free(env_, &lp_);
    lp_ = prob_create_empty(env_, &st, name);
    const std::string objname = a.objname;
    ASSERT_EQ(mps_load_model(env_, lp_, &a), 0) << name;
    mps_model_free(env_, &a);
    modeldata held{};
    prob_model_view(lp_, &held);
    std::string text = write(0, 1);
    ASSERT_EQ(read(text), 0) << name << err_;
    mpsmodel &b = model_;
    ASSERT_EQ(held.nrows, b.nrows) << name;
    ASSERT_EQ(held.ncols, b.ncols) << name;
    EXPECT_EQ(held.objconst, b.objconst) << name;
    EXPECT_STREQ(objname.c_str(), b.objname) << name;
    for (int32_t i = 0; i < held.nrows; ++i) {
      EXPECT_STREQ(held.rowname[i], b.rowname[i]) << name;
      EXPECT_EQ(held.sense[i], b.sense[i]) << name << " row " << held.rowname[i];
      EXPECT_EQ(held.rhs[i], b.rhs[i]) << name << " row " << held.rowname[i];
      if (held.sense[i] == 'R') {
        EXPECT_EQ(held.range[i], b.range[i]) << name << " row " << held.rowname[i];
      }
    }
    for (int32_t j = 0; j < held.ncols; ++j) {
      EXPECT_STREQ(held.colname[j], b.colname[j]) << name;
      EXPECT_EQ(held.obj[j], b.obj[j]) << name << " column " << held.colname[j];
      EXPECT_EQ(held.lb[j], b.lb[j]) << name << " column " << held.colname[j];
      EXPECT_EQ(held.ub[j], b.ub[j]) << name << " column " << held.colname[j];
      ASSERT_EQ(held.matcnt[j], b.matcnt[j]) << name;
      for (int64_t k = 0; k < held.matcnt[j]; ++k) {
        EXPECT_EQ(held.matind[held.matbeg[j] + k], b.matind[b.matbeg[j] + k]) << name;
        EXPECT_EQ(held.matval[held.matbeg[j] + k], b.matval[b.matbeg[j] + k]) << name;
      }
    }
  }
}

} // namespace

namespace {

TEST_F(MpsWriteTest, DualOfASmallLpWithAFixedColumn) {
  // min x1 + 2 x2 + 3 x3 s.t. x1 + x2 + x3 >= 1, x3 fixed at 2.
  load("NAME small\nROWS\n N obj\n G r\nCOLUMNS\n x1 obj 1 r 1\n x2 obj 2 r 1\n x3 obj 3 r 1\nRHS\n rhs r 1\n"
       "BOUNDS\n FX b x3 2\nENDATA\n");
  param_set_int(env_, 1081, 1);
  std::string path = ::testing::TempDir() + "/zorva_dual_" + std::to_string(getpid()) + ".mps";
  double shift = 0.0;
  ASSERT_EQ(dua_write(env_, lp_, path.c_str(), &shift), 0);
  EXPECT_EQ(shift, -6.0);
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  std::remove(path.c_str());
  EXPECT_EQ(ss.str(),
            "NAME          p.dual (objshift =  -6.0000000000e+00)\n"
            "ROWS\n"
            " N  rhs     \n"
            " G  x1      \n"
            " G  x2      \n"
            "COLUMNS\n"
            "    r         rhs                             1\n"
            "    r         x1                             -1\n"
            "    r         x2                             -1\n"
            "RHS\n"
            "    obj       x1                             -1\n"
            "    obj       x2                             -2\n"
            "ENDATA\n");
  // A null shift pointer is accepted.
  EXPECT_EQ(dua_write(env_, lp_, path.c_str(), nullptr), 0);
  std::remove(path.c_str());
}

// A problem without names gets default ones; every failed allocation of the write answers 1001.
TEST_F(MpsWriteTest, DualWithDefaultNamesAndFailedAllocations) {
  int st = 0;
  lp_ = prob_create_empty(env_, &st, "p");
  ASSERT_NE(lp_, nullptr);
  // min x + 2y  s.t.  x + y >= 2,  x - y = 0,  1 <= x <= 5,  0 <= y <= 3.
  double obj[2] = {1, 2}, lb[2] = {1, 0}, ub[2] = {5, 3}, rhs[2] = {2, 0}, val[4] = {1, 1, 1, -1};
  char sense[2] = {'G', 'E'};
  int64_t beg[2] = {0, 2};
  int32_t cnt[2] = {2, 2}, ind[4] = {0, 1, 0, 1};
  ASSERT_EQ(prob_copylp(env_, lp_, 2, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr, nullptr, nullptr), 0);
  param_set_int(env_, 1081, 1);
  std::string path = temp_file("zorva_dual3", ".mps");
  chancapture warn(env_, CHAN_WARNING);
  ASSERT_EQ(dua_write(env_, lp_, path.c_str(), nullptr), 0);
  EXPECT_EQ(warn.text(),
            "Default row names x1, x2 ... being created.\nDefault variable names c1, c2 ... being created.\n");
  EXPECT_EQ(take_file(path),
            "NAME          p.dual\n"
            "ROWS\n"
            " N  rhs     \n"
            " E  x1      \n"
            " G  x2      \n"
            "COLUMNS\n"
            "    c1        rhs                            -2\n"
            "    c1        x1                             -1\n"
            "    c1        x2                             -1\n"
            "    c2        x1                              1\n"
            "    c2        x2                             -1\n"
            "    l1        rhs                            -1\n"
            "    l1        x1                             -1\n"
            "    u1        rhs                             5\n"
            "    u1        x1                              1\n"
            "    u2        rhs                             3\n"
            "    u2        x2                              1\n"
            "RHS\n"
            "    obj       x1                             -1\n"
            "    obj       x2                             -2\n"
            "BOUNDS\n"
            " FR BOUND     c2      \n"
            "ENDATA\n");
  long runs = failalloc_walk([&] { return dua_write(env_, lp_, path.c_str(), nullptr); }, ZRVERR_NO_MEMORY);
  EXPECT_GT(runs, 0);
  std::remove(path.c_str());
}

TEST_F(MpsWriteTest, DualBoundsAndRefusals) {
  load("NAME\nROWS\n N obj\n E e\nCOLUMNS\n y obj 1 e 2\n z obj 0\nRHS\n rhs e 4\nBOUNDS\n LO b y 3\n UP b y 7\n"
       " FR b z\nENDATA\n");
  std::string path = ::testing::TempDir() + "/zorva_dual2_" + std::to_string(getpid()) + ".mps";
  param_set_int(env_, 1081, 1);
  ASSERT_EQ(dua_write(env_, lp_, path.c_str(), nullptr), 0);
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  std::remove(path.c_str());
  EXPECT_EQ(ss.str(),
            "NAME          p.dual\n"
            "ROWS\n"
            " N  rhs     \n"
            " E  y       \n"
            " E  z       \n"
            "COLUMNS\n"
            "    e         rhs                             4\n"
            "    e         y                               2\n"
            "    l1        rhs                            -3\n"
            "    l1        y                              -1\n"
            "    u1        rhs                             7\n"
            "    u1        y                               1\n"
            "RHS\n"
            "    obj       y                              -1\n"
            "BOUNDS\n"
            " FR BOUND     e       \n"
            "ENDATA\n");
  load("NAME\nROWS\n N obj\n L c\nCOLUMNS\n M 'MARKER' 'INTORG'\n i obj 1 c 1\n M 'MARKER' 'INTEND'\nRHS\nENDATA\n");
  EXPECT_EQ(dua_write(env_, lp_, path.c_str(), nullptr), 1017);
  std::remove(path.c_str());
}

} // namespace

namespace {

TEST_F(MpsWriteTest, NamesThatCannotBeReadBackAreReported) {
  int st = 0;
  lp_ = prob_create_empty(env_, &st, "p");
  ASSERT_NE(lp_, nullptr);
  double obj[2] = {1, 2}, lb[2] = {0, 0}, ub[2] = {1e20, 1e20}, rhs[1] = {1}, val[2] = {1, 1};
  char sense[1] = {'L'};
  int64_t beg[2] = {0, 1};
  int32_t cnt[2] = {1, 1}, ind[2] = {0, 0};
  char *colnames[2] = {const_cast<char *>("a b"), const_cast<char *>("$c")};
  char *rownames[1] = {const_cast<char *>("r")};
  ASSERT_EQ(prob_copylp(env_, lp_, 2, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr, colnames, rownames), 0);
  write(0);
  EXPECT_EQ(warn_, "Warning:  Name 'a b' cannot be read back from an MPS file (blank, leading '$' or over 255 bytes).\n");
}

} // namespace
