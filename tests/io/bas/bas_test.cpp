// BAS files: reading statuses and values by name, the messages, and writing stored bases.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "io/bas/bas.h"
#include "io/stream/stream.h"
#include "support/capture.h"

namespace {

class BasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int st = 0;
    env_ = env_open_top(&st);
    ASSERT_NE(env_, nullptr);
    file_ = ::testing::TempDir() + "zrv_bas_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
            std::to_string(getpid()) + ".bas";
  }
  void TearDown() override {
    if (p_ != nullptr) prob_free(env_, &p_);
    env_close(&env_);
    std::remove(file_.c_str());
  }
  // Reads text against columns x y z and rows c1 c2 (senses L and G unless given).
  int read(const std::string &text, bool values = true, const char *senses = "LG") {
    chancapture err(env_, CHAN_ERROR), warn(env_, CHAN_WARNING);
    encstream *s = nullptr;
    int st = iodev_stream_open(env_->alloc, env_, nullptr, text.data(), nullptr, nullptr, nullptr, "r", nullptr,
                               text.size(), nullptr, "UTF-8", IODEV_COMP_NONE, &s);
    EXPECT_EQ(st, 0);
    char *cols[] = {const_cast<char *>("x"), const_cast<char *>("y"), const_cast<char *>("z")};
    char *rows[] = {const_cast<char *>("c1"), const_cast<char *>("c2")};
    mem_free(env_->alloc, &cv_);
    mem_free(env_->alloc, &rv_);
    st = values ? bas_read(env_, s, 3, 2, cols, rows, cstat_, rstat_, &cv_, &rv_, senses, BAS_PLAIN)
                : bas_read_statuses(env_, s, 3, 2, cols, rows, cstat_, rstat_);
    iodev_stream_close(env_->alloc, &s);
    err_ = err.text();
    warn_ = warn.text();
    return st;
  }
  void make() {
    int st = 0;
    p_ = prob_create_empty(env_, &st, "test");
    char *cn[] = {const_cast<char *>("x"), const_cast<char *>("y"), const_cast<char *>("z")};
    char *rn[] = {const_cast<char *>("c1"), const_cast<char *>("c2")};
    double obj[] = {1, 1, 1}, lb[] = {0, 0, 0}, ub[] = {10, 10, 10}, rhs[] = {4, 1};
    ASSERT_EQ(prob_newcols(env_, p_, 3, obj, lb, ub, nullptr, cn), 0);
    int64_t beg[] = {0, 3};
    int32_t ind[] = {0, 1, 2, 0, 1, 2};
    double val[] = {1, 1, 1, 1, -1, 1};
    ASSERT_EQ(prob_addrows(env_, p_, 0, 2, 6, rhs, "LG", beg, ind, val, nullptr, rn), 0);
    ASSERT_EQ(prob_refresh(env_, p_), 0);
  }
  std::string written() {
    std::ifstream in(file_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  localenv *env_ = nullptr;
  lpproblem *p_ = nullptr;
  std::string file_, err_, warn_;
  int32_t cstat_[3] = {}, rstat_[2] = {};
  double *cv_ = nullptr, *rv_ = nullptr;
};

TEST_F(BasTest, HeaderOnlyGivesLowerBoundsAndBasicRows) {
  ASSERT_EQ(read("* comment\nNAME whatever\nENDATA\n"), 0);
  EXPECT_EQ(cstat_[0], 0);
  EXPECT_EQ(cstat_[2], 0);
  EXPECT_EQ(rstat_[0], 1);
  EXPECT_EQ(rstat_[1], 1);
  EXPECT_EQ(cv_, nullptr);
  EXPECT_EQ(warn_, "");
}

TEST_F(BasTest, RecordsAndMessages) {
  ASSERT_EQ(read("name\n xu x c1\n ul y\n bs z\nENDATA\n", false), 0);  // lower-case markers
  EXPECT_EQ(cstat_[0], 1);
  EXPECT_EQ(rstat_[0], 2);
  EXPECT_EQ(cstat_[1], 2);
  EXPECT_EQ(cstat_[2], 1);
  EXPECT_EQ(read(" XU x c1\nNAME\nENDATA\n"), -1441);
  EXPECT_EQ(err_, "ZORVA Error  1441: Line 1: No NAME section.\n");
  EXPECT_EQ(read("NAME\n QQ x\nENDATA\n"), -1551);
  EXPECT_EQ(err_, "ZORVA Error  1551: Line 2: Unrecognized basis marker 'QQ'.\n");
  EXPECT_EQ(read("NAME\n UL y 1 abc\nENDATA\n"), -1434);
  EXPECT_EQ(read("NAME\n ENDATA\n"), -1553);  // an indented end line is a record without a name
  EXPECT_EQ(err_, "ZORVA Error  1553: Line 2: Wrong number of entries.\n");
  EXPECT_EQ(warn_, "Warning, line 2:  'EN' truncated.\n");
  EXPECT_EQ(read("NAME\n SC x 1.5d+03\nENDATA\n", false), 1554);
  EXPECT_EQ(read("NAME\n SC x 1.5d+03\nENDATA\n"), 1550);  // basic variables carry no values
  EXPECT_EQ(read("NAME\n XL x c1 2\n BR c2 -3\n SC y 1.5d+03\nENDATA\n"), 0);
  ASSERT_NE(cv_, nullptr);
  EXPECT_EQ(cv_[1], 1500.0);
  EXPECT_EQ(rv_[1], -3.0);
  EXPECT_EQ(cstat_[1], 3);
  EXPECT_EQ(read("NAME\n XL x c1\n"), 0);
  EXPECT_EQ(warn_, "Warning: 'ENDATA' missing.\n");
}

// XU and XL set a row's status by its sense: only a ranged row has two nonbasic statuses; every
// other row is nonbasic with 0, whichever letter the file uses ('G' rows are written with XU).
TEST_F(BasTest, XRecordRowStatusFollowsTheSense) {
  struct rowcase {
    const char *senses, *letter;
    int status;  // of row c2
  } cases[] = {
      {"LG", "XU", 0}, {"LG", "XL", 0}, {"LL", "XU", 0}, {"LL", "XL", 0}, {"LE", "XU", 0},
      {"LE", "XL", 0}, {"LR", "XU", 2}, {"LR", "XL", 0},
  };
  for (const rowcase &c : cases) {
    SCOPED_TRACE(std::string(c.senses) + " " + c.letter);
    ASSERT_EQ(read(std::string("NAME\n ") + c.letter + " x c2\nENDATA\n", true, c.senses), 0);
    EXPECT_EQ(cstat_[0], 1);
    EXPECT_EQ(rstat_[0], 1);
    EXPECT_EQ(rstat_[1], c.status);
  }
  // Without senses (statuses only) the letter alone decides.
  ASSERT_EQ(read("NAME\n XU x c2\nENDATA\n", false), 0);
  EXPECT_EQ(rstat_[1], 2);
}

TEST_F(BasTest, UnknownNamesAreWarnedTwentyTimes) {
  std::string text = "NAME\n";
  for (int i = 0; i < 25; ++i) text += " LL q" + std::to_string(i) + "\n";
  text += "ENDATA\n";
  ASSERT_EQ(read(text), 0);
  std::string expect;
  for (int i = 0; i < 20; ++i)
    expect += "Warning, line " + std::to_string(i + 2) + ": 'q" + std::to_string(i) + "' is not a variable.\n";
  expect += "5 warnings not printed.\n";
  EXPECT_EQ(warn_, expect);
}

TEST_F(BasTest, NoBasisAndWrongCounts) {
  make();
  EXPECT_EQ(bas_write(env_, p_, file_.c_str()), 1262);
  int cs[] = {1, 0, 0}, rs[] = {0, 0};
  ASSERT_EQ(lpq_copy_basis(env_, p_, cs, rs), 0);
  chancapture err(env_, CHAN_ERROR);
  EXPECT_EQ(bas_write(env_, p_, file_.c_str()), -1555);
  EXPECT_EQ(err.text(), "ZORVA Error  1555: 1 too few basic variable(s).\n");
  EXPECT_EQ(written(), "* ENCODING=ISO-8859-1\n");
}

TEST_F(BasTest, WrittenBasisReadsBack) {
  make();
  int cs[] = {1, 2, 0}, rs[] = {0, 1};
  ASSERT_EQ(lpq_copy_basis(env_, p_, cs, rs), 0);
  ASSERT_EQ(bas_write(env_, p_, file_.c_str()), 0);
  EXPECT_EQ(written(), "* ENCODING=ISO-8859-1\nNAME          test\n XL x         c1      \n UL y\nENDATA\n");
  int cs2[] = {0, 0, 1}, rs2[] = {0, 0};
  ASSERT_EQ(lpq_copy_basis(env_, p_, cs2, rs2), 0);
  ASSERT_EQ(bas_readcopybase(env_, p_, file_.c_str()), 0);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(p_->lp != nullptr ? p_->start->cstat[j] : -1, cs[j]) << j;
  for (int i = 0; i < 2; ++i) EXPECT_EQ(p_->start->rstat[i], rs[i]) << i;
}

TEST_F(BasTest, PrimalValuesAreWrittenWithTheirFieldAndGRowsChangeSign) {
  make();
  int cs[] = {1, 0, 0}, rs[] = {0, 1};
  double x[] = {4, 0, 0}, slack[] = {0, -3};
  ASSERT_EQ(lpq_copystart(env_, p_, cs, rs, x, slack, nullptr, nullptr), 0);
  ASSERT_EQ(bas_write(env_, p_, file_.c_str()), 0);
  std::string text = written();
  char field[128];
  std::snprintf(field, sizeof(field), " XL %-8s  %-8s  %23.15e\n", "x", "c1", 4.0);
  EXPECT_NE(text.find(field), std::string::npos) << text;
  // The solver's slack of a 'G' row has the opposite sign of the file's.
  std::snprintf(field, sizeof(field), " BR %-18s  %23.15e\n", "c2", -p_->start->slack[1]);
  EXPECT_NE(text.find(field), std::string::npos) << text;
  std::snprintf(field, sizeof(field), " SC %-18s  %23.15e\n", "y", 0.0);
  EXPECT_NE(text.find(field), std::string::npos) << text;
  // Reading the file back gives the stored values.
  int cs2[] = {0, 0, 1}, rs2[] = {1, 1};
  ASSERT_EQ(lpq_copy_basis(env_, p_, cs2, rs2), 0);
  ASSERT_EQ(bas_readcopybase(env_, p_, file_.c_str()), 0);
  EXPECT_EQ(p_->start->cstat[1], 3);  // every nonbasic column is written as superbasic
  EXPECT_EQ(p_->start->x[0], 4.0);
}

}  // namespace
