// The LP writer's sections for indicator constraints, user cuts, lazy constraints, special ordered
// sets and piecewise-linear constraints: exact text, names, and round trips through both readers.
#include "../mps/mps_fixture.h"
#include "lp_fixture.h"

#include <cmath>
#include <string>

#include "core/queries/queries.h"
#include "io/filetype/filetype.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "core/params/params.h"

namespace {

const char *kSpecial =
    "NAME          special\n"
    "ROWS\n"
    " N  obj\n"
    " L  c1\n"
    " E  ind1\n"
    " G  ind2\n"
    "USERCUTS\n"
    " L  cut1\n"
    "LAZYCONS\n"
    " G  lazy1\n"
    " L  lazy2\n"
    "COLUMNS\n"
    "    M  'MARKER'  'INTORG'\n"
    "    b  obj  1  c1  1\n"
    "    b  cut1  2\n"
    "    M  'MARKER'  'INTEND'\n"
    "    x  obj  2  c1  1\n"
    "    x  ind1  1\n"
    "    x  lazy1  1  lazy2  -1\n"
    "    y  obj  -1  ind2  2\n"
    "    y  cut1  1\n"
    "    z  obj  1\n"
    "RHS\n"
    "    rhs  c1  4  ind1  2\n"
    "    rhs  cut1  3  lazy1  1\n"
    "BOUNDS\n"
    " UP bnd b 1\n"
    " UP bnd x 10\n"
    " UP bnd y 10\n"
    " UP bnd z 10\n"
    "SOS\n"
    " S1 pair\n"
    "    y  2\n"
    "    x  1\n"
    " S2 triple\n"
    "    x  1\n"
    "    y  2.5\n"
    "    z  -3\n"
    "INDICATORS\n"
    " IF ind1  b  1\n"
    " IF ind2  b  0\n"
    "ENDATA\n";

const char *kPwl =
    "NAME\n"
    "ROWS\n"
    " N  obj\n"
    " L  c1\n"
    "COLUMNS\n"
    "    x  obj  1  c1  1\n"
    "    y  obj  1\n"
    "RHS\n"
    "BOUNDS\n"
    " UP bnd x 4\n"
    "PWLNAM\n"
    " f  y  x  -1  0.5\n"
    " g  x  y  1e20  1e20\n"
    "PWLCON\n"
    " f  0  0\n"
    " f  1  2\n"
    " g  -1.5  -2\n"
    " g  2  -2\n"
    " g  3  0.25\n"
    " g  4  1e-7\n"
    " g  5  1e+15\n"
    " g  6  6\n"
    " g  7  7\n"
    "ENDATA\n";

class LpWriteSpecialTest : public MpsWriteTest {
 protected:
  // Writes lp_ as an LP file in the given name mode and returns its text.
  std::string write_lp(int mode = LPWRITE_OWN, int expect = 0) {
    param_set_string(env_, 1129, "ISO-8859-1");
    std::string file = temp_file("zrv_lpspecial", ".lp");
    chancapture warn(env_, CHAN_WARNING), err(env_, CHAN_ERROR);
    EXPECT_EQ(lpwrite_in_mode(env_, lp_, file.c_str(), mode), expect);
    warn_ = warn.text();
    err_ = err.text();
    return take_file(file);
  }
  // Replaces lp_ by the problem read from LP text (reader chosen by hidden parameter 1152).
  int load_lp(const std::string &text) {
    lpmodel m{};
    int st = read_text(
        env_, text,
        [&](encstream *s) {
          int read = lpread_any(env_, "t.lp", s, LPREAD_ALL, &m, nullptr);
          if (lp_ != nullptr) prob_free(env_, &lp_);
          int created = 0;
          lp_ = prob_create_empty(env_, &created, "p");
          return read != 0 ? read : lpread_load_model(env_, lp_, &m);
        },
        &err_, &warn_);
    lpmodel_free(env_, &m);
    return st;
  }
};

TEST_F(LpWriteSpecialTest, SectionsOfSetsIndicatorsAndCuts) {
  load(kSpecial);
  EXPECT_EQ(write_lp(),
            "\\ENCODING=ISO-8859-1\n"
            "\\Problem name: p\n"
            "\n"
            "Minimize\n"
            " obj: b + 2 x - y + z\n"
            "Subject To\n"
            " c1: b + x <= 4\n"
            " ind1: b = 1 -> x  = 2\n"
            " ind2: b = 0 -> 2 y >= 0\n"
            "User Cuts\n"
            " cut1: 2 b + y <= 3\n"
            "Lazy Constraints\n"
            " lazy1: x >= 1\n"
            " lazy2: - x <= 0\n"
            "Bounds\n"
            " 0 <= b <= 1\n"
            " 0 <= x <= 10\n"
            " 0 <= y <= 10\n"
            " 0 <= z <= 10\n"
            "Binaries\n"
            " b \n"
            "SOS\n"
            " pair:   S1 ::  x : 1  y : 2\n"
            " triple: S2 ::  z : -3  x : 1  y : 2.5\n"
            "End\n");
  EXPECT_EQ(warn_, "");
  EXPECT_EQ(err_, "");
}

TEST_F(LpWriteSpecialTest, PiecewiseLinearSection) {
  load(kPwl);
  // Each breakpoint is one token: the line breaks between tokens, never inside one.
  EXPECT_EQ(write_lp(),
            "\\ENCODING=ISO-8859-1\n"
            "\\Problem name: p\n"
            "\n"
            "Minimize\n"
            " obj: x + y\n"
            "Subject To\n"
            " c1: x <= 0\n"
            "Bounds\n"
            " 0 <= x <= 4\n"
            "Pwl\n"
            " f: y = x -1 (0, 0) (1, 2) 0.5\n"
            " g: x = y 1e+20 (-1.5, -2) (2, -2) (3, 0.25) (4, 1e-7) (5, 1e+15) (6, 6) (7, 7)\n"
            "    1e+20\n"
            "End\n");
  EXPECT_EQ(warn_, "");
}

TEST_F(LpWriteSpecialTest, GenericNamesAnnounceEveryKind) {
  load(kSpecial);
  std::string text = write_lp(LPWRITE_GENERIC);
  EXPECT_EQ(warn_,
            "Default variable names x1, x2 ... being created.\n"
            "Default row names c1, c2 ... being created.\n"
            "Default sos names s1, s2 ... being created.\n"
            "Default indicator names i1, i2 ... being created.\n"
            "Default user cut names u1, u2 ... being created.\n"
            "Default lazy constraint names l1, l2 ... being created.\n");
  EXPECT_EQ(text,
            "\\ENCODING=ISO-8859-1\n"
            "\\Problem name: p\n"
            "\n"
            "Minimize\n"
            " obj: x1 + 2 x2 - x3 + x4\n"
            "Subject To\n"
            " c1: x1 + x2 <= 4\n"
            " i1: x1 = 1 -> x2  = 2\n"
            " i2: x1 = 0 -> 2 x3 >= 0\n"
            "User Cuts\n"
            " u1: 2 x1 + x3 <= 3\n"
            "Lazy Constraints\n"
            " l1: x2 >= 1\n"
            " l2: - x2 <= 0\n"
            "Bounds\n"
            " 0 <= x1 <= 1\n"
            " 0 <= x2 <= 10\n"
            " 0 <= x3 <= 10\n"
            " 0 <= x4 <= 10\n"
            "Binaries\n"
            " x1 \n"
            "SOS\n"
            " s1: S1 ::  x2 : 1  x3 : 2\n"
            " s2: S2 ::  x4 : -3  x2 : 1  x3 : 2.5\n"
            "End\n");
  load(kPwl);
  write_lp(LPWRITE_GENERIC);
  EXPECT_EQ(warn_,
            "Default variable names x1, x2 ... being created.\n"
            "Default row names c1, c2 ... being created.\n"
            "Default piecewise linear names p1, p2 ... being created.\n");
}

TEST_F(LpWriteSpecialTest, NamesOfEveryKindAreRepairedOnCopies) {
  struct caseinfo {
    const char *from, *to;             // a name of the fixture and its replacement everywhere
    const char *written, *neighbour;   // labels then written: the name and the next one of its kind
  } cases[] = {
      {"pair", "e1", " _e1#0:    S1 ::", " triple#1: S2 ::"},
      {"ind1", "i:1", " i.1#0:  b = 1 ->", " ind2#1: b = 0 ->"},
      {"lazy1", "lazy=1", " lazye1#0: x >= 1", " lazy2#1:  - x <= 0"},
      {"cut1", "2cut", " _2cut#0: 2 b + y <= 3", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = kSpecial;
    for (size_t at; (at = text.find(c.from)) != std::string::npos;) text.replace(at, std::strlen(c.from), c.to);
    load(text);
    std::string out = write_lp();
    EXPECT_NE(out.find(c.written), std::string::npos) << out;
    if (c.neighbour != nullptr) {
      EXPECT_NE(out.find(c.neighbour), std::string::npos) << out;
    }
    EXPECT_EQ(warn_, "Warning:  Output names have been modified to conform to LP format.\n");
    // The problem keeps its own names.
    if (c.from == std::string("pair")) {
      char buf[32];
      EXPECT_STREQ(mipsup_sos_name(lp_, 0, buf), "e1");
    }
  }
}

TEST_F(LpWriteSpecialTest, RoundTripsThroughBothReaders) {
  for (const char *fixture : {kSpecial, kPwl}) {
    load(fixture);
    const std::string mps = write(0);
    const std::string lp = write_lp();
    for (int grammar = 0; grammar <= 1; ++grammar) {
      SCOPED_TRACE(grammar ? "grammar reader" : "line reader");
      ASSERT_EQ(param_set_int(env_, 1152, grammar), 0);
      ASSERT_EQ(load_lp(lp), 0) << err_;
      // LP -> problem -> LP, then on to MPS: the same text as written from the MPS original.
      EXPECT_EQ(write_lp(), lp);
      EXPECT_EQ(write(0), mps);
    }
    ASSERT_EQ(param_set_int(env_, 1152, 0), 0);
  }
}

TEST_F(LpWriteSpecialTest, LoadersKeepEveryPartAndRefuseQuadraticOnes) {
  const std::string text =
      "Minimize\n obj: x + y\nSubject To\n c1: x + y <= 4\n i1: b = 0 -> x >= 1\n"
      "User Cuts\n u1: x - y <= 1\nLazy Constraints\n l1: x + b >= 0\n"
      "Binaries\n b\nSOS\n s1: S1 :: x:1 y:2\nPWL\n p1: y = x 0 (0, 0) (1, 1) 1\nEnd\n";
  int st = 0;
  lpproblem *p = prob_create_empty(env_, &st, "p");
  ASSERT_EQ(fileio_readcopyprob_mem(env_, p, "m.lp", text.data(), static_cast<int64_t>(text.size()), "LP"), 0);
  EXPECT_EQ(mipsup_sos_count(env_, p), 1);
  EXPECT_EQ(indicator_count(env_, p), 1);
  EXPECT_EQ(mipdata_num_usercuts(p), 1);
  EXPECT_EQ(mipdata_num_lazy(p), 1);
  EXPECT_EQ(genconstr_num_pwl(env_, p), 1);
  prob_free(env_, &p);
  // Quadratic parts have no store: refused before the problem is touched.
  EXPECT_EQ(load_lp("Minimize\n obj: x + [ x ^2 ] / 2\nSubject To\n c1: x <= 1\nEnd\n"), 1811);
  EXPECT_EQ(lpq_get_numcols(env_, lp_), 0);
  EXPECT_EQ(lpq_get_numrows(env_, lp_), 0);
}

TEST_F(LpWriteSpecialTest, IndicatorsAloneOpenTheConstraintSection) {
  ASSERT_EQ(load_lp("Minimize\n obj: x\nSubject To\n on: b = 1 -> x >= 2\n off: b = 0 <-> - x <= -1\n"
                    "Binaries\n b\nEnd\n"),
            0)
      << err_;
  EXPECT_EQ(write_lp(),
            "\\ENCODING=ISO-8859-1\n"
            "\\Problem name: p\n"
            "\n"
            "Minimize\n"
            " obj: x + 0 b\n"  // a column outside the matrix keeps its place in the objective
            "Subject To\n"
            " on:  b = 1 -> x >= 2\n"
            " off: b = 0 <-> - x <= -1\n"
            "Bounds\n"
            " 0 <= b <= 1\n"
            "Binaries\n"
            " b \n"
            "End\n");
}

TEST_F(LpWriteSpecialTest, FailingSectionStillEndsTheFile) {
  load(kPwl);
  // A slope that has no number text: with data checks on the section fails, is reported once,
  // and the file still ends.
  const double x[] = {0.0, 1.0}, y[] = {0.0, 1.0};
  ASSERT_EQ(param_set_int(env_, 1056, 0), 0);
  ASSERT_EQ(genconstr_add_pwl(env_, lp_, 1, 0, std::nan(""), 1.0, 2, x, y, "bad"), 0);
  ASSERT_EQ(param_set_int(env_, 1056, 1), 0);
  std::string text = write_lp(LPWRITE_OWN, -1650);
  EXPECT_NE(text.find("Pwl\n"
                      " f:   y = x -1 (0, 0) (1, 2) 0.5\n"
                      " g:   x = y 1e+20 (-1.5, -2) (2, -2) (3, 0.25) (4, 1e-7) (5, 1e+15) (6, 6)\n"
                      "      (7, 7) 1e+20\n"
                      "End\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(err_.find("1650"), err_.rfind("1650"));
  EXPECT_NE(err_.find("1650"), std::string::npos);
}

}  // namespace
