// The LP writer: number text, line breaking, name repair, ranged rows, the empty problem and
// failures, checked on the written bytes.
#include "lp_fixture.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/env/env.h"
#include "core/envlife/envlife.h"
#include "core/params/params.h"
#include "core/problem/problem.h"
#include "io/lp/lp.h"
#include "io/stream/stream.h"
#include "support/capture.h"

namespace {

class LpWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int st = 0;
    env_ = env_open_top(&st);
    ASSERT_NE(env_, nullptr);
    // Tests run as parallel processes: one file each.
    file_ = ::testing::TempDir() + "zrv_lpwrite_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
            "_" + std::to_string(getpid()) + ".lp";
  }
  void TearDown() override {
    if (p_ != nullptr) prob_free(env_, &p_);
    env_close(&env_);
    std::remove(file_.c_str());
  }
  // A problem with the given columns and rows (rows as dense coefficient lists).
  void make(const std::vector<std::string> &cols, const std::vector<std::string> &rows,
            const std::vector<std::vector<double>> &a, const std::string &sense, const std::vector<double> &rhs,
            const std::vector<double> &obj) {
    int st = 0;
    p_ = prob_create_empty(env_, &st, "test");
    ASSERT_EQ(st, 0);
    std::vector<char *> cn, rn;
    for (auto &c : cols) cn.push_back(const_cast<char *>(c.c_str()));
    for (auto &r : rows) rn.push_back(const_cast<char *>(r.c_str()));
    std::vector<double> lb(cols.size(), 0.0), ub(cols.size(), 1e20);
    ASSERT_EQ(prob_newcols(env_, p_, static_cast<int>(cols.size()), obj.data(), lb.data(), ub.data(), nullptr,
                           cols.empty() ? nullptr : cn.data()),
              0);
    std::vector<int64_t> beg;
    std::vector<int32_t> ind;
    std::vector<double> val;
    for (auto &row : a) {
      beg.push_back(static_cast<int64_t>(ind.size()));
      for (size_t j = 0; j < row.size(); ++j)
        if (row[j] != 0.0) ind.push_back(static_cast<int32_t>(j)), val.push_back(row[j]);
    }
    if (!rows.empty()) {
      ASSERT_EQ(prob_addrows(env_, p_, 0, static_cast<int>(rows.size()), static_cast<int64_t>(ind.size()), rhs.data(),
                             sense.data(), beg.data(), ind.data(), val.data(), nullptr, rn.data()),
                0);
    }
    ASSERT_EQ(prob_refresh(env_, p_), 0);
  }
  std::string write(int mode = LPWRITE_OWN, int expect = 0) {
    chancapture warn(env_, CHAN_WARNING), err(env_, CHAN_ERROR);
    EXPECT_EQ(lpwrite_in_mode(env_, p_, file_.c_str(), mode), expect);
    warn_ = warn.text();
    err_ = err.text();
    return take_file(file_);
  }
  localenv *env_ = nullptr;
  lpproblem *p_ = nullptr;
  std::string file_, warn_, err_;
};

TEST(LpNumberText, WritersNumberForms) {
  const struct {
    double v;
    const char *text;
  } cases[] = {{1e15, "1e+15"},        {1e-6, "0.000001"}, {1e-7, "1e-7"}, {123456789012345678.0, "1.23456789012346e+17"},
               {0.0, "0"},             {2.5, "2.5"},       {100, "100"},   {1e14, "100000000000000"},
               {-3.25, "3.25"},        {1.5e-300, "1.5e-300"}};
  for (const auto &c : cases) {
    char buf[40];
    int st = 0;
    lpwrite_format_number(buf, 0, &st, c.v);
    EXPECT_STREQ(buf, c.text) << c.v;
  }
  char buf[40];
  int st = 0;
  lpwrite_format_number(buf, 1, &st, std::nan(""));
  EXPECT_STREQ(buf, "?");
  EXPECT_EQ(st, 1650);
}

TEST_F(LpWriteTest, EmptyProblemText) {
  make({}, {}, {}, "", {}, {});
  EXPECT_EQ(write(), "\\ENCODING=ISO-8859-1\n\\Problem name: test\n\nMinimize\n obj:\nEnd\n");
  EXPECT_EQ(warn_, "Default variable names x1, x2 ... being created.\nDefault row names c1, c2 ... being created.\n");
}

TEST_F(LpWriteTest, RowsTermsAndUnitCoefficients) {
  make({"x", "y"}, {"c1", "c2"}, {{1.0000000000001, -1}, {1.000001, 0}}, "LG", {4, -2}, {1, 0});
  EXPECT_EQ(write(), "\\ENCODING=ISO-8859-1\n\\Problem name: test\n\nMinimize\n obj: x\nSubject To\n"
                     " c1: x - y <= 4\n c2: 1.000001 x >= -2\nEnd\n");
  EXPECT_EQ(warn_, "");
}

TEST_F(LpWriteTest, LongRowsWrapBefore80Bytes) {
  std::vector<std::string> cols;
  std::vector<double> row, obj;
  for (int j = 0; j < 40; ++j) cols.push_back("var" + std::to_string(j)), row.push_back(j + 2), obj.push_back(0);
  make(cols, {"long"}, {row}, "E", {1}, obj);
  std::string text = write();
  std::istringstream in(text);
  std::string line;
  int continuation = 0;
  while (std::getline(in, line)) {
    EXPECT_LT(line.size(), 80u) << line;
    if (line.rfind("       + ", 0) == 0) ++continuation;  // indented to the label width
  }
  EXPECT_GT(continuation, 3);
}

TEST_F(LpWriteTest, NameRepairRewritesTheArrayOnceAndKeepsTheProblemNames) {
  make({"a", "b", "c", "d", "x 1"}, {"r1"}, {{1, 1, 1, 1, 1}}, "L", {1}, {0, 0, 0, 0, 0});
  std::string text = write();
  EXPECT_NE(text.find(" r1: a#0 + b#1 + c#2 + d#3 + x_1#4 <= 1\n"), std::string::npos) << text;
  EXPECT_EQ(warn_, "Warning:  Output names have been modified to conform to LP format.\n");
  EXPECT_STREQ(p_->lp->colname[4], "x 1");
  // Repeated names and names starting with e are rewritten too.
  prob_free(env_, &p_);
  make({"x", "x", "e1"}, {"r"}, {{1, 2, 3}}, "L", {1}, {0, 0, 0});
  text = write();
  EXPECT_NE(text.find(" r: x#0 + 2 x#1 + 3 _e1#2 <= 1\n"), std::string::npos) << text;
}

TEST_F(LpWriteTest, LongNamesKeepTheirSuffixWithin255Bytes) {
  std::string longname(300, 'a');
  make({longname, longname + "b"}, {"r"}, {{1, 1}}, "L", {1}, {0, 0});
  std::string text = write();
  std::string cut0 = std::string(253, 'a') + "#0";
  EXPECT_NE(text.find(cut0), std::string::npos);
  EXPECT_NE(text.find(std::string(253, 'a') + "#1"), std::string::npos);
}

TEST_F(LpWriteTest, NamesTheEncodingCannotHoldAndRepairSwitchedOff) {
  make({"caf\xc3\xa9", "\xe2\x82\xacuro"}, {"r"}, {{1, 1}}, "L", {1}, {0, 0});
  std::string text = write();
  // ISO-8859-1 holds the e with acute accent but not the euro sign.
  EXPECT_NE(text.find(" r: caf\xe9#0 + _uro#1 <= 1\n"), std::string::npos) << text;
  prob_free(env_, &p_);
  make({"x 1"}, {"r"}, {{1}}, "L", {1}, {0});
  ASSERT_EQ(param_set_int(env_, 1105, 0), 0);
  text = write();
  EXPECT_NE(text.find(" r: x 1 <= 1\n"), std::string::npos) << text;
  EXPECT_EQ(warn_, "");
}

TEST_F(LpWriteTest, GenericAndAnnotatedNames) {
  make({"x", "y"}, {"r"}, {{1, 1}}, "L", {1e7}, {1, 1});
  p_->lp->ub[0] = 1e7;  // unscaled problem: the stored bound is the caller's
  std::string text = write(LPWRITE_GENERIC);
  EXPECT_NE(text.find(" c1: x1 + x2 <= 10000000\n"), std::string::npos) << text;
  EXPECT_STREQ(p_->lp->colname[0], "x");
  text = write(LPWRITE_ANNOTATED);
  EXPECT_NE(text.find("C1(0,1e07) + C2(0,Inf)"), std::string::npos) << text;
}

TEST_F(LpWriteTest, RangedRowsWithTheirRangeColumns) {
  int st = 0;
  p_ = prob_create_empty(env_, &st, "test");
  char *rn[] = {const_cast<char *>("r1"), const_cast<char *>("r2"), const_cast<char *>("r3")};
  double rhs[] = {2, 2, 2}, range[] = {5, -5, 0};
  ASSERT_EQ(prob_newrows(env_, p_, 3, rhs, "RRR", range, rn), 0);
  char *cn[] = {const_cast<char *>("x")};
  double obj[] = {1}, lb[] = {0}, ub[] = {1e20}, val[] = {1, 1, 1};
  int64_t beg[] = {0};
  int32_t ind[] = {0, 1, 2};
  ASSERT_EQ(prob_addcols(env_, p_, 1, 3, obj, beg, ind, val, lb, ub, cn), 0);
  std::string text = write();
  EXPECT_NE(text.find("Subject To\n r1: x - Rgr1  = 2\n r2: x - Rgr2  = 2\n r3: x - Rgr3  = 2\n"
                      "Bounds\n 0 <= Rgr1 <= 5\n-5 <= Rgr2 <= 0\n      Rgr3 = 0\nEnd\n"),
            std::string::npos)
      << text;
}

TEST_F(LpWriteTest, ConflictRowIsWrittenAsComment) {
  std::vector<std::string> cols;
  std::vector<double> row, obj;
  for (int j = 0; j < 20; ++j) cols.push_back("var" + std::to_string(j)), row.push_back(j + 2), obj.push_back(0);
  make(cols, {"a", "sum"}, {row, row}, "EE", {1, 2}, obj);
  chancapture warn(env_, CHAN_WARNING);
  ASSERT_EQ(lpfile_write_conflict(env_, p_, file_.c_str(), 1), 0);
  std::ifstream in(file_);
  std::string line, text;
  bool inside = false;
  int commented = 0;
  while (std::getline(in, line)) {
    if (line == "\\Sum of equality rows in the conflict:") inside = true;
    else if (inside && line.rfind("\\", 0) == 0) ++commented;
    else if (inside) inside = false;
  }
  EXPECT_GE(commented, 2);  // the wrapped sum row, every line commented
}

TEST_F(LpWriteTest, CompressedFilesReadBack) {
  make({"x", "y"}, {"c1"}, {{2, 3}}, "G", {1}, {1, 1});
  for (const char *suffix : {".gz", ".bz2"}) {
    std::string path = file_ + suffix;
    ASSERT_EQ(lpfile_write(env_, p_, path.c_str()), 0);
    encstream *s = nullptr;
    ASSERT_EQ(open_file(env_, path, "ISO-8859-1", &s), 0);
    lpmodel m{};
    EXPECT_EQ(lpread_problem(env_, path.c_str(), s, LPREAD_ALL, &m, nullptr), 0) << suffix;
    iodev_stream_close(env_->alloc, &s);
    EXPECT_EQ(m.ncols, 2);
    EXPECT_EQ(m.nrows, 1);
    if (m.nrows == 1) {
      EXPECT_EQ(m.matval[m.matbeg[1]], 3.0);
    }
    lpmodel_free(env_, &m);
    std::remove(path.c_str());
  }
}

TEST_F(LpWriteTest, UnwritablePathAndEndAfterFailure) {
  make({"x"}, {}, {}, "", {}, {std::nan("")});
  std::string bad = "/nonexistent-dir/x.lp";
  chancapture err(env_, CHAN_ERROR);
  EXPECT_EQ(lpfile_write(env_, p_, bad.c_str()), -1422);
  EXPECT_EQ(err.text(), "ZORVA Error  1422: Could not open file '/nonexistent-dir/x.lp' for writing.\n");
  ASSERT_EQ(param_set_int(env_, 1056, 1), 0);
  std::string text = write(LPWRITE_OWN, -1650);
  EXPECT_EQ(text.substr(text.size() - 4), "End\n");
  EXPECT_EQ(err_, "ZORVA Error  1650: Number not representable in exponential notation.\n");
}

}  // namespace
