// The MPS reader: sections, their rules, messages and statuses.
#include "mps_fixture.h"

#include "core/params/params.h"
#include "io/tok/rowbuf.h"

namespace {

const char *kSmall =
    "NAME          SMALL\n"
    "ROWS\n"
    " N  cost\n"
    " L  lim1\n"
    " G  lim2\n"
    " E  myeqn\n"
    " N  spare\n"
    "COLUMNS\n"
    "    x         cost         1.0   lim1         1.0\n"
    "    x         lim2         1.0   spare        3.0\n"
    "    MARKER                 'MARKER'                 'INTORG'\n"
    "    y         cost         2.0   lim1         1.0\n"
    "    y         myeqn       -1.0\n"
    "    z         myeqn        1.0   cost        -1.0\n"
    "    MARKER                 'MARKER'                 'INTEND'\n"
    "    w         lim2         1.5\n"
    "RHS\n"
    "    rhs       cost         5.0   lim1         4.0\n"
    "    rhs       lim2         1.0   myeqn        7.0\n"
    "    other     cost        99.0\n"
    "RANGES\n"
    "    rng       lim1        -4.0   lim2        -4.0\n"
    "    rng       myeqn       -4.0\n"
    "BOUNDS\n"
    " UP bnd       x            4.0\n"
    " UP bnd       y            5.0\n"
    " MI bnd       w\n"
    "ENDATA\n";

TEST_F(MpsReadTest, ReadsEverySectionOfASmallModel) {
  ASSERT_EQ(param_set_int(env_, 1117, 1), 0);  // the selected names are listed
  ASSERT_EQ(read(kSmall), 0) << err_;
  EXPECT_STREQ(model_.probname, "SMALL");
  EXPECT_STREQ(model_.objname, "cost");
  EXPECT_STREQ(model_.rhsname, "rhs");
  EXPECT_STREQ(model_.rngname, "rng");
  EXPECT_STREQ(model_.bndname, "bnd");
  EXPECT_EQ(model_.objsen, 1);
  // Only the selected vector sets the objective constant, negated.
  EXPECT_EQ(model_.objconst, -5.0);
  ASSERT_EQ(model_.nrows, 3);  // the free row is dropped
  EXPECT_EQ(row("spare"), -1);
  ASSERT_EQ(model_.ncols, 4);
  EXPECT_EQ(std::string(model_.sense, 3), "RRR");
  // Ranges: L -> [rhs-|R|, rhs], G -> [rhs, rhs+|R|], E keeps its sign.
  EXPECT_EQ(model_.range[row("lim1")], -4.0);
  EXPECT_EQ(model_.range[row("lim2")], 4.0);
  EXPECT_EQ(model_.range[row("myeqn")], -4.0);
  EXPECT_EQ(model_.rhs[row("myeqn")], 7.0);
  EXPECT_EQ(model_.obj[col("x")], 1.0);
  EXPECT_EQ(model_.obj[col("z")], -1.0);
  EXPECT_EQ(coef("lim1", "y"), 1.0);
  EXPECT_EQ(coef("myeqn", "y"), -1.0);
  EXPECT_EQ(model_.matcnt[col("x")], 2);  // the free-row entry is gone
  // Integer block: UP 5 makes a general integer, no bound entry keeps a binary.
  EXPECT_EQ(model_.ctype[col("y")], 'I');
  EXPECT_EQ(model_.ub[col("y")], 5.0);
  EXPECT_EQ(model_.ctype[col("z")], 'B');
  EXPECT_EQ(model_.ub[col("z")], 1.0);
  EXPECT_EQ(model_.ctype[col("x")], 'C');
  EXPECT_EQ(model_.lb[col("w")], -1e20);
  EXPECT_EQ(model_.ub[col("w")], 1e20);
  EXPECT_EQ(warn_, "Warning:  Column 'w' in bound 'bnd' is Free.\n");
  EXPECT_EQ(res_,
            "Selected objective sense:  MINIMIZE\n"
            "Selected objective  name:  cost  [1 free row deleted]\n"
            "Selected RHS        name:  rhs\n"
            "Selected range      name:  rng\n"
            "Selected bound      name:  bnd\n");
}

std::string model_with(const std::string &rows, const std::string &columns, const std::string &tail) {
  return "NAME t\nROWS\n N obj\n" + rows + "COLUMNS\n" + columns + tail;
}

TEST_F(MpsReadTest, IntegerBlockBoundRules) {
  struct caseinfo {
    const char *bounds;
    char type;
    double lb, ub;
    const char *warning;
  } cases[] = {
      {" UP b x 1\n", 'B', 0, 1, ""},
      {" UP b x 5\n", 'I', 0, 5, ""},
      {" LO b x 0\n", 'I', 0, 1e20, ""},
      {"", 'B', 0, 1, ""},
      {" UP b x 2.5\n", 'I', 0, 2.5, "Warning:  Non-integral bound value 2.5 for integer column 'x'.\n"},
  };
  for (const auto &c : cases) {
    std::string text = model_with(" L c1\n",
                                  " M 'MARKER' 'INTORG'\n x c1 1\n M 'MARKER' 'INTEND'\n",
                                  std::string("RHS\n r c1 1\n") + (c.bounds[0] ? "BOUNDS\n" : "") + c.bounds + "ENDATA\n");
    ASSERT_EQ(read(text), 0) << c.bounds << err_;
    EXPECT_EQ(model_.ctype[0], c.type) << c.bounds;
    EXPECT_EQ(model_.lb[0], c.lb) << c.bounds;
    EXPECT_EQ(model_.ub[0], c.ub) << c.bounds;
    EXPECT_EQ(warn_, c.warning) << c.bounds;
  }
}

TEST_F(MpsReadTest, NegativeAndZeroUpperBoundsAndSemiContinuous) {
  ASSERT_EQ(read(model_with(" L c1\n", " x c1 1\n y c1 1\n z c1 1\n",
                            "RHS\n r c1 1\nBOUNDS\n UP b x -3\n UP b y 0\n SC b z 8\nENDATA\n")),
            0)
      << err_;
  EXPECT_EQ(model_.lb[0], -1e20);
  EXPECT_EQ(model_.ub[0], -3.0);
  EXPECT_EQ(model_.lb[1], 0.0);
  EXPECT_EQ(model_.ub[1], 0.0);
  EXPECT_EQ(model_.ctype[2], 'S');
  EXPECT_EQ(model_.lb[2], 1.0);
  EXPECT_EQ(model_.ub[2], 8.0);
  EXPECT_EQ(warn_,
            "Warning:  Lower bound on column 'x' in bound 'b'\n          changed to minus infinity.\n"
            "Warning:  Column 'y' in bound 'b' is Fixed.\n"
            "Warning:  Lower bound of 1.0 assumed for semi-continuous column \n          'z' in bound 'b'\n");
}

TEST_F(MpsReadTest, MissingRhsAndEndataWarnAndAcceptTheModel) {
  ASSERT_EQ(read("NAME\nROWS\n N obj\nCOLUMNS\n x obj 1\n"), 0) << err_;
  EXPECT_EQ(model_.nrows, 0);
  EXPECT_EQ(model_.ncols, 1);
  EXPECT_STREQ(model_.rhsname, "rhs");
  EXPECT_EQ(warn_,
            "Warning, line 5:  RHS section missing or out of order.\n"
            "Warning, line 5:  'ENDATA' missing.\n"
            "Warning:  Blank RHS name changed to 'rhs'.\n");
}

TEST_F(MpsReadTest, ObjectiveSenseAndObjname) {
  ASSERT_EQ(param_set_int(env_, 1117, 1), 0);
  ASSERT_EQ(read("NAME x\nOBJSENSE\n    MAX\nOBJNAME\n obj2\nROWS\n N obj\n N obj2\n L c\nCOLUMNS\n a obj 1 obj2 2\n"
                 " a c 1\nRHS\n r c 1\nENDATA\n"),
            0)
      << err_;
  EXPECT_EQ(model_.objsen, -1);
  EXPECT_STREQ(model_.objname, "obj2");
  EXPECT_EQ(model_.obj[0], 2.0);
  EXPECT_EQ(res_,
            "Specified objective sense: MAXIMIZE\n"
            "Selected objective  name:  obj2  [1 free row deleted]\n"
            "Selected RHS        name:  r\n");
  // OBJSENSE directly followed by ROWS gives minimize.
  ASSERT_EQ(read("NAME\nOBJSENSE\nROWS\n N obj\nCOLUMNS\n a obj 1\nRHS\nENDATA\n"), 0) << err_;
  EXPECT_EQ(model_.objsen, 1);
}

TEST_F(MpsReadTest, ErrorsNameTheirLine) {
  struct caseinfo {
    const char *text;
    int status;
    const char *message;
  } cases[] = {
      {"ROWS\n N obj\n", -1441, "ZORVA Error  1441: Line 1: No NAME section.\n"},
      {"NAME\nCOLUMNS\n", -1471, "ZORVA Error  1471: Line 2: No ROWS section.\n"},
      {"NAME\nROWS\n N obj\n L c\nRHS\n", -1472, "ZORVA Error  1472: Line 5: No COLUMNS section.\n"},
      {"NAME\nROWS\n N obj\nCOLUMNS\n x nope 1\n", -1448, "ZORVA Error  1448: Line 5: 'nope' is not a row name.\n"},
      {"NAME\nROWS\n N obj\nCOLUMNS\n x obj 1.5x\n", -1434,
       "ZORVA Error  1434: Line 5: Couldn't convert '1.5x' to a number.\n"},
      {"NAME\nROWS\n L c\nCOLUMNS\n", -1476, "ZORVA Error  1476: Line 4: No objective row found.\n"},
      {"NAME\nROWS\n X c\n", -1453, "ZORVA Error  1453: Line 3: No row sense.\n"},
      {"NAME\nROWS\n N obj\n L c\nCOLUMNS\n x c 1\nRHS\n B1 c 1\n B2 c 1\n B1 c 2\n", -1447,
       "ZORVA Error  1447: Line 10: RHS 'B1' repeats.\n"},
      {"NAME\nROWS\n N obj\n L c\nCOLUMNS\n x c 1\nRHS\n r c 1\nBOUNDS\n UP b x 1\n FX b x 2\n", -1454,
       "ZORVA Error  1454: Line 11: 'FX' bound type illegal when prior bound given.\n"},
      {"NAME\nROWS\n N obj\n L c\nCOLUMNS\n x c 1\nRHS\n r c 1\nBOUNDS\n ZZ b x 1\n", -1457,
       "ZORVA Error  1457: Line 10: Unrecognized bound type 'ZZ'.\n"},
      {"NAME\nROWS\n N obj\n L c\nCOLUMNS\n x c 1\nRHS\n r c 1\nRANGES\n q c 1\n q c 2\n", -1444,
       "ZORVA Error  1444: RANGES 'q' has repeated row 'c'.\n"},
      {"NAME\nROWS\n N obj\n L c\nCOLUMNS\n x c 1\n x c 2\n", -1443,
       "ZORVA Error  1443: Column 'x' has repeated row 'c'.\n"},
      {"NAME\nROWS\n N obj\nCOLUMNS\n x obj 1\nRHS\nFOO\n", -1473,
       "ZORVA Error  1473: Line 7: Unrecognized section marker. Expecting RANGES, BOUNDS, QMATRIX, or ENDATA.\n"},
      {"NAME\nROWS\n N obj\nCOLUMNS\n x obj 1e309\n", -1435, "ZORVA Error  1435: Line 5: Exponent '1e309' out of range.\n"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read(c.text), c.status) << c.text;
    EXPECT_EQ(err_, c.message) << c.text;
    EXPECT_EQ(model_.ncols, 0);
    EXPECT_EQ(model_.matbeg, nullptr);
  }
}

TEST_F(MpsReadTest, RepeatedRowsAreCappedAtTwenty) {
  std::string rows;
  for (int i = 0; i < 31; ++i) rows += " L dup\n";
  EXPECT_EQ(read(model_with(rows, "", "ENDATA\n")), -1445);
  std::string expected;
  for (int i = 0; i < 20; ++i) expected += "ZORVA Error  1445: Row 'dup' repeats.\n";
  expected += "ZORVA Error  1477: 10 Row repeats messages not printed.\n";
  EXPECT_EQ(err_, expected);
}

TEST_F(MpsReadTest, EntriesComeBackSortedAndHintsLeaveRoom) {
  mpshints hints{};
  hints.rows = 100;
  std::string rows;
  for (int i = 0; i < 10; ++i) rows += " L r" + std::to_string(i) + "\n";
  ASSERT_EQ(read(model_with(rows, " x r9 9 r3 3\n x r0 1\n", "RHS\nENDATA\n"), &hints), 0) << err_;
  EXPECT_EQ(model_.rowcap, 110);
  EXPECT_EQ(hints.rows, 110);
  ASSERT_EQ(model_.matcnt[0], 3);
  EXPECT_EQ(model_.matind[0], 0);
  EXPECT_EQ(model_.matind[1], 3);
  EXPECT_EQ(model_.matind[2], 9);
  EXPECT_EQ(model_.matval[2], 9.0);
}

TEST_F(MpsReadTest, SosSectionAndColumnsSets) {
  ASSERT_EQ(read(model_with(" L c\n",
                            " S2 set1 'MARKER' 'SOSORG'\n a c 1\n b c 1\n M 'MARKER' 'SOSEND'\n d c 1\n",
                            "RHS\nSOS\n S1\n    a 0\n    d 0\n s1 named\n    b 3\n    zz 1\nENDATA\n")),
            0)
      << err_;
  ASSERT_EQ(model_.nsos, 3);
  EXPECT_EQ(std::string(model_.sostype, 3), "211");
  EXPECT_EQ(model_.sosbeg[1], 2);
  EXPECT_EQ(model_.soswt[0], 1.0);  // file-order weights of a COLUMNS set without REFROW
  EXPECT_EQ(model_.soswt[1], 2.0);
  // The unnamed set gets a default name and, its weights all zero, default weights.
  EXPECT_EQ(model_.soswt[2], 1.0);
  EXPECT_EQ(model_.soswt[3], 2.0);
  EXPECT_EQ(model_.soswt[4], 3.0);
  EXPECT_EQ(warn_,
            "Warning, line 18: 'zz' is not a variable.\n"
            "Default weights 1, 2,... generated for set 's2'\n"
            "Warning:  Blank RHS name changed to 'rhs'.\n");
}

TEST_F(MpsReadTest, IndicatorsAndUserCutsLeaveTheLinearRows) {
  ASSERT_EQ(read("NAME\nROWS\n N obj\n L a\n L ind\n G b\nUSERCUTS\n L cut\nCOLUMNS\n x a 1 ind 2\n y ind 3 cut 4\n"
                 " y b 1\n z cut 1\nRHS\n r ind 5 cut 6\nINDICATORS\n IF ind z 0\nENDATA\n"),
            0)
      << err_;
  ASSERT_EQ(model_.nrows, 2);
  EXPECT_STREQ(model_.rowname[0], "a");
  EXPECT_STREQ(model_.rowname[1], "b");
  EXPECT_EQ(model_.matind[model_.matbeg[1]], 1);  // y's entry in b, renumbered
  ASSERT_NE(model_.usercuts, nullptr);
  EXPECT_EQ(model_.usercuts->nrows, 1);
  EXPECT_EQ(model_.usercuts->rhs[0], 6.0);
  ASSERT_NE(model_.indicators, nullptr);
  EXPECT_EQ(model_.indicators->nrows, 1);
  EXPECT_EQ(model_.indicators->first[0], 2);    // z
  EXPECT_EQ(model_.indicators->second[0], -1);  // IF with value 0
  EXPECT_EQ(model_.indicators->nentries, 2);
  EXPECT_EQ(model_.ctype[2], 'B');  // made binary with upper bound 1
  EXPECT_EQ(model_.ub[2], 1.0);
}

TEST_F(MpsReadTest, PiecewiseLinearSections) {
  ASSERT_EQ(read(model_with(" L c\n", " x c 1\n y c 1\n",
                            "RHS\nPWLNAM\n p1 y x 0 1\nPWLCON\n p1 0 0\n p1 2 1\n p1 1 5\nENDATA\n")),
            0)
      << err_;
  ASSERT_EQ(model_.npwl, 1);
  ASSERT_EQ(model_.pwl[0].count, 3);
  EXPECT_EQ(model_.pwl[0].x[1], 1.0);
  EXPECT_EQ(model_.pwl[0].y[1], 5.0);
  EXPECT_EQ(model_.pwl[0].x[2], 2.0);
  // An expression that PWLNAM does not define: printed once, returned as already reported.
  EXPECT_EQ(read(model_with(" L c\n", " x c 1\n", "RHS\nPWLNAM\n p1 y x 0 1\nPWLCON\n p2 0 0\nENDATA\n")), -1210);
  EXPECT_EQ(err_, "Error: piecewise linear expression name p2 is not found in the PWLNAM section.\n");
  // Points under an empty PWLNAM section: the same.
  EXPECT_EQ(read(model_with(" L c\n", " x c 1\n", "RHS\nPWLNAM\nPWLCON\n p2 0 0\nENDATA\n")), -1210);
  EXPECT_EQ(err_, "Error: piecewise linear expression name p2 is not found in the PWLNAM section.\n");
}

TEST_F(MpsReadTest, BlankVectorNamesOfFixedColumnFiles) {
  // Netlib files written in fixed columns may leave the right-hand-side and bound-set names blank.
  ASSERT_EQ(read("NAME\nROWS\n N obj\n L c1\n L c2\nCOLUMNS\n    x         c1           1.0\nRHS\n"
                 "              c1           4.0   c2           5.0\nBOUNDS\n UP           x            3.0\n"
                 " FR           x\nENDATA\n"),
            -1455);
  ASSERT_EQ(read("NAME\nROWS\n N obj\n L c1\n L c2\nCOLUMNS\n    x         c1           1.0\nRHS\n"
                 "              c1           4.0   c2           5.0\nBOUNDS\n UP           x            3.0\nENDATA\n"),
            0)
      << err_;
  EXPECT_EQ(model_.rhs[0], 4.0);
  EXPECT_EQ(model_.rhs[1], 5.0);
  EXPECT_EQ(model_.ub[0], 3.0);
  EXPECT_STREQ(model_.rhsname, "rhs");
}

TEST_F(MpsReadTest, QuadraticSectionIsAClearError) {
  EXPECT_EQ(read(model_with(" L c\n", " x c 1\n", "RHS\nQMATRIX\n x x 1\nENDATA\n")), -ZRVERR_UNSUPPORTED_OPERATION);
  EXPECT_NE(err_.find("quadratic"), std::string::npos);
}

} // namespace

namespace {

TEST_F(MpsReadTest, BytesNotValidInTheEncodingAreNamedByLine) {
  ASSERT_EQ(read("NAME t\nROWS\n N obj\n L c\xfe\nCOLUMNS\n x obj 1 c\xfe 1\nRHS\n rhs c\xfe 4\nENDATA\n"), 0) << err_;
  for (int line : {4, 6, 8})
    EXPECT_NE(warn_.find("Warning, line " + std::to_string(line) + ": Bytes not valid in encoding 'UTF-8' replaced.\n"),
              std::string::npos)
        << warn_;
}

}  // namespace
