// The grammar-based LP reader, chosen by hidden parameter 1152.
#include "lp_fixture.h"

#include "core/params/params.h"
#include "io/tok/rowbuf.h"
#include "quadratic/qcp/qcp.h"

namespace {

class LpGramTest : public LpReadTest {
 protected:
  void SetUp() override {
    LpReadTest::SetUp();
    ASSERT_EQ(param_set_int(env_, 1152, 1), 0);
  }
};

TEST_F(LpGramTest, ObjectiveRowsAndConstant) {
  ASSERT_EQ(read("maximize\n obj: 2 x + 3 y - 5\nst\n c1: x + y <= 4\nend\n"), 0);
  EXPECT_EQ(model_.objsen, -1);
  EXPECT_EQ(obj("x"), 2.0);
  EXPECT_EQ(obj("y"), 3.0);
  EXPECT_EQ(model_.objconst, -5.0);
  ASSERT_EQ(model_.nrows, 1);
  EXPECT_EQ(model_.sense[0], 'L');
  EXPECT_EQ(model_.rhs[0], 4.0);
  EXPECT_EQ(model_.ctype, nullptr);
}

TEST_F(LpGramTest, RepeatedTermsAddAndProductsMultiply) {
  ASSERT_EQ(read("min\n obj: x + x + [ x * 3 y ] / 2\nend\n"), 0);
  EXPECT_EQ(obj("x"), 2.0);
  ASSERT_EQ(model_.qnz, 2);
  EXPECT_EQ(model_.qval[0], 1.5);
}

TEST_F(LpGramTest, SyntaxErrorsAndSectionOrder) {
  const struct {
    const char *text;
    int status;
    const char *error;
  } cases[] = {
      {"min\n x\n", -1427, "ZORVA Error  1427: LP syntax error on line 3 near ''.\n"},  // END is required
      {"min\n x\ngenerals\n x\nbinaries\n x\nend\n", -1427, "ZORVA Error  1427: LP syntax error on line 5 near 'binaries'.\n"},
      {"min\n x\nlazy constraints\n l1: b = 1 -> x >= 2\nend\n", -1439,
       "ZORVA Error  1439: Line 4: Illegal indicator constraint.\n"},
      {"min\n x\nuser cuts\n c: [ x ^ 2 ] <= 1\nend\n", -1605,
       "ZORVA Error  1605: Line 4: Illegal quadratic term in a constraint.\n"},
      {"min\n x\nst\n c: x >= 1e999\nend\n", -1427, "ZORVA Error  1427: LP syntax error on line 4 near '1e999'.\n"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read(c.text), c.status) << c.text;
    EXPECT_EQ(err_, c.error) << c.text;
  }
}

TEST_F(LpGramTest, SectionsOfTheGrammar) {
  ASSERT_EQ(read("min\n obj: x + y + b + p + q\nst\n c2: 3 x + [ x ^2 ] >= 1\n ind: b = 0 -> x + y <= 3\n"
                 "bounds\n -inf <= x <= 10\n x >= 2\nbinaries\n b\ngenerals\n y\n"
                 "sos\n s1: S1:: p:1 q:2\n S2:: x:1 y:2\npwl\n pw: y = x 0.5 (0, 0) (1, 2) (3, 3) 1\nend\n"),
            0)
      << err_;
  int32_t x = col("x"), b = col("b");
  EXPECT_EQ(model_.lb[x], 2.0);
  EXPECT_EQ(model_.ub[x], 10.0);
  EXPECT_EQ(model_.ctype[b], 'B');
  EXPECT_EQ(model_.ub[b], 1.0);  // a binary without bounds lies in [0, 1]
  EXPECT_EQ(model_.ctype[col("y")], 'I');
  ASSERT_NE(model_.qcons, nullptr);
  EXPECT_EQ(model_.qcons->count, 1);
  ASSERT_NE(model_.indicators, nullptr);
  EXPECT_EQ(model_.indicators->second[0], -1);
  ASSERT_EQ(model_.nsos, 2);
  EXPECT_EQ(model_.sostype[1], '2');
  ASSERT_EQ(model_.npwl, 1);
  EXPECT_EQ(model_.pwl[0].count, 3);
  EXPECT_EQ(model_.pwl[0].preslope, 0.5);
}

TEST_F(LpGramTest, BreakpointsMayBeNegative) {
  // The writer writes negative coordinates as they are; both readers take them back.
  for (int grammar = 0; grammar <= 1; ++grammar) {
    ASSERT_EQ(param_set_int(env_, 1152, grammar), 0);
    ASSERT_EQ(read("min\n obj: x + y\nst\n c: x >= -5\npwl\n p: y = x -1 (-2.5, 3) (1,-2) (-1e-7 , -4) 1\nend\n"), 0)
        << err_;
    ASSERT_EQ(model_.npwl, 1);
    const pwlout &p = model_.pwl[0];
    ASSERT_EQ(p.count, 3);
    EXPECT_EQ(p.preslope, -1.0);
    EXPECT_EQ(p.x[0], -2.5);
    EXPECT_EQ(p.y[0], 3.0);
    EXPECT_EQ(p.x[1], 1.0);
    EXPECT_EQ(p.y[1], -2.0);
    EXPECT_EQ(p.x[2], -1e-7);
    EXPECT_EQ(p.y[2], -4.0);
  }
}

}  // namespace
