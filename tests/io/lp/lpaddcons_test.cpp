// The add-constraints reader: LP text read against an existing problem's columns.
#include "lp_fixture.h"

#include <cstring>
#include <string>

#include "core/problem/problem.h"
#include "core/envlife/envlife.h"

namespace {

class LpAddConsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int st = 0;
    env_ = env_open_top(&st);
    ASSERT_NE(env_, nullptr);
    p_ = prob_create_empty(env_, &st, "p");
    ASSERT_EQ(st, 0);
  }
  void TearDown() override {
    lpaddmodel_free(env_, &out_);
    prob_free(env_, &p_);
    env_close(&env_);
  }
  void named(bool withnames) {
    char *cn[] = {const_cast<char *>("x"), const_cast<char *>("y")};
    double z[] = {0, 0}, ub[] = {1e20, 1e20};
    ASSERT_EQ(prob_newcols(env_, p_, 2, z, z, ub, nullptr, withnames ? cn : nullptr), 0);
    if (withnames) {
      char *rn[] = {const_cast<char *>("c1"), const_cast<char *>("c2"), const_cast<char *>("c3"),
                    const_cast<char *>("c4"), const_cast<char *>("c5")};
      double rhs[5] = {1, 1, 1, 1, 1};
      ASSERT_EQ(prob_newrows(env_, p_, 5, rhs, "LLLLL", nullptr, rn), 0);
    }
    ASSERT_EQ(prob_refresh(env_, p_), 0);
  }
  int read(const std::string &text) {
    lpaddmodel_free(env_, &out_);
    return read_text(
        env_, text, [&](encstream *s) { return lpread_addcons(env_, prompt_, p_, "add.lp", s, 1, &out_); }, &err_,
        &warn_);
  }
  localenv *env_ = nullptr;
  lpproblem *p_ = nullptr;
  lpaddmodel out_{};
  msgchannel *prompt_ = nullptr;
  std::string err_, warn_;
};

TEST_F(LpAddConsTest, ProblemWithoutNames) {
  named(false);
  EXPECT_EQ(lpread_addcons(env_, nullptr, p_, "/nonexistent/add.lp", nullptr, 1, &out_), 1219);
}

TEST_F(LpAddConsTest, NewRowsAndColumnsInTheProblemsNumbering) {
  named(true);
  ASSERT_EQ(read("x + newv >= 1\nBinary\nnewb x\nGeneral\nnewv\n"), 0);
  // No End is needed; a declared name that no row created does not exist.
  EXPECT_EQ(warn_, "Warning, line 3: Name 'newb' does not exist.\n");
  ASSERT_EQ(out_.nrows, 1);
  EXPECT_EQ(out_.rowbeg[0], 0);
  EXPECT_EQ(out_.rowbeg[1], 2);
  EXPECT_EQ(out_.rowind[1], 2);  // the first new column follows the problem's two
  EXPECT_STREQ(out_.rowname[0], "c6");
  ASSERT_EQ(out_.newcols, 1);
  EXPECT_STREQ(out_.colname[0], "newv");
}

TEST_F(LpAddConsTest, BinaryDeclarationsOfNewColumnsGetAnUpperBound) {
  named(true);
  ASSERT_EQ(read("r: x + b >= 1\nBinary\nb x\nEnd\n"), 0);
  ASSERT_EQ(out_.newcols, 1);
  EXPECT_STREQ(out_.colname[0], "b");
  ASSERT_EQ(out_.nbounds, 1);
  EXPECT_EQ(out_.boundcol[0], 2);
  EXPECT_EQ(out_.boundkind[0], 'U');
  EXPECT_EQ(out_.boundval[0], 1.0);
  ASSERT_EQ(out_.ntypes, 2);
  EXPECT_EQ(out_.typekind[1], 'B');
  EXPECT_EQ(out_.typecol[1], 0);
}

TEST_F(LpAddConsTest, InteractiveEntryPromptsAndRetries) {
  named(true);
  prompt_ = env_->channels[CHAN_RESULTS];
  chancapture out(env_, CHAN_RESULTS);
  ASSERT_EQ(read("x + + y >= 1\nx + y >= 1\nend\n"), 0);
  EXPECT_EQ(out.text(), "Enter new constraints and bounds ['end' terminates]:\nPlease reenter last line:\n");
  EXPECT_EQ(out_.nrows, 1);
}

TEST_F(LpAddConsTest, NameWarningsBeyondTwenty) {
  named(true);
  std::string text = "Bounds\n";
  for (int i = 0; i < 25; ++i) text += "z" + std::to_string(i) + " <= 1\n";
  ASSERT_EQ(read(text), 0);
  EXPECT_NE(warn_.find("5 name warnings not printed.\n"), std::string::npos) << warn_;
}

}  // namespace
