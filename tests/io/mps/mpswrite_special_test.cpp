// The MPS writer's special ordered sets, indicator constraints, user cuts and lazy constraints:
// exact text, generic names, and round trips through the reader.
#include "mps_fixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/problem/modify.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "support/failalloc.h"
#include "core/params/params.h"

namespace {

char *txt(const char *s) { return const_cast<char *>(s); }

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
    "    x  c1  1  ind1  1\n"
    "    x  lazy1  1  lazy2  -1\n"
    "    y  ind2  2  cut1  1\n"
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
    "    y  2\n"
    "    z  3\n"
    "INDICATORS\n"
    " IF ind1  b  1\n"
    " IF ind2  b  0\n"
    "ENDATA\n";

TEST_F(MpsWriteTest, SpecialSectionsInShortForm) {
  load(kSpecial);
  EXPECT_EQ(write(0, 0),
            "* ENCODING=ISO-8859-1\n"
            "NAME          p\n"
            "ROWS\n"
            " N  obj     \n"
            " L  c1      \n"
            " E  ind1    \n"
            " G  ind2    \n"
            "USERCUTS\n"
            " L  cut1    \n"
            "LAZYCONS\n"
            " G  lazy1   \n"
            " L  lazy2   \n"
            "COLUMNS\n"
            "    MARK0000  'MARKER'                 'INTORG'\n"
            "    b         obj                  1   c1                   1\n"
            "    b         cut1                 2\n"
            "    MARK0001  'MARKER'                 'INTEND'\n"
            "    x         c1                   1\n"  // each kind of row is a run of its own
            "    x         ind1                 1\n"
            "    x         lazy1                1   lazy2               -1\n"
            "    y         obj                  0\n"  // indicator rows are not matrix entries
            "    y         ind2                 2\n"
            "    y         cut1                 1\n"
            "    z         obj                  1\n"
            "RHS\n"
            "    rhs       c1                   4   ind1                 2\n"
            "    rhs       cut1                 3   lazy1                1\n"
            "BOUNDS\n"
            " UP bnd       b                    1\n"
            " UP bnd       x                   10\n"
            " UP bnd       y                   10\n"
            " UP bnd       z                   10\n"
            "SOS\n"
            " S1 pair\n"  // members by ascending weight
            "    x                    1\n"
            "    y                    2\n"
            " S2 triple\n"
            "    x                    1\n"
            "    y                    2\n"
            "    z                    3\n"
            "INDICATORS\n"
            " IF ind1      b                    1\n"
            " IF ind2      b                    0\n"  // complemented
            "ENDATA\n");
  EXPECT_EQ(warn_, "");
}

TEST_F(MpsWriteTest, LoadedSpecialParts) {
  load(kSpecial);
  EXPECT_EQ(mipsup_sos_count(env_, lp_), 2);
  EXPECT_EQ(indicator_count(env_, lp_), 2);
  EXPECT_EQ(mipdata_num_usercuts(lp_), 1);
  EXPECT_EQ(mipdata_num_lazy(lp_), 2);
  EXPECT_EQ(lp_->lp->rows, 1);
  int32_t index = -1;
  ASSERT_EQ(mipsup_getsosindex(env_, lp_, "triple", &index), 0);
  EXPECT_EQ(index, 1);
  int32_t z = -1, comp = -1, nz = 0, type = 0, ind[2], surplus = 0;
  double rhs = 0, val[2];
  char sense = 0;
  ASSERT_EQ(indicator_get(env_, lp_, &z, &comp, &nz, &rhs, &sense, ind, val, 2, &surplus, &type, 1), 0);
  EXPECT_EQ(z, 0);
  EXPECT_EQ(comp, 1);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(sense, 'G');
  EXPECT_EQ(nz, 1);
  EXPECT_EQ(ind[0], 2);
  EXPECT_EQ(val[0], 2.0);
  char buf[24];
  EXPECT_STREQ(indicator_name(lp_, 1, buf), "ind2");
}

// Written, read back and written again: the same text, in both number forms and name modes.
TEST_F(MpsWriteTest, SpecialRoundTrip) {
  for (int generic : {0, 1})
    for (int longform : {0, 1}) {
      load(kSpecial);
      std::string first = write(generic, longform);
      load(first);
      EXPECT_EQ(write(0, longform), first) << generic << longform;
      EXPECT_EQ(mipsup_sos_count(env_, lp_), 2);
      EXPECT_EQ(indicator_count(env_, lp_), 2);
      EXPECT_EQ(mipdata_num_lazy(lp_), 2);
    }
}

TEST_F(MpsWriteTest, GenericNamesOfTheSpecialClasses) {
  load(kSpecial);
  std::string text = write(1, 1);
  EXPECT_EQ(warn_,
            "Default column names x1, x2 ... being created.\n"
            "Default row    names c1, c2 ... being created.\n"
            "Default SOS    names s1, s2 ... being created.\n"
            "Default indicator constraint names i1, i2 ... being created.\n"
            "Default user cut names u1, u2 ... being created.\n"
            "Default lazy constraints names l1, l2 ... being created.\n");
  EXPECT_NE(text.find("USERCUTS\n L  u1      \nLAZYCONS\n G  l1      \n L  l2      \nCOLUMNS\n"), std::string::npos);
  EXPECT_NE(text.find("SOS\n S1 s1\n    x2                              1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("INDICATORS\n IF i1        x1                              1\n"), std::string::npos)
      << text;
}

const char *kPlain =
    "NAME\n"
    "ROWS\n"
    " N  obj\n"
    " L  c1\n"
    "COLUMNS\n"
    "    x  c1  1\n"
    "    y  c1  1\n"
    "RHS\n"
    "BOUNDS\n"
    " UP bnd x 1\n"
    " UP bnd y 1\n"
    "ENDATA\n";

// Lines of the special sections for parts added through the stores.
TEST_F(MpsWriteTest, SpecialLinesOfAddedParts) {
  load(kPlain);
  // An indicator without column and of an unknown relation; a set name longer than a field.
  ASSERT_EQ(indicator_add(env_, lp_, -1, 0, 1, 'L', 0, std::vector<int32_t>{1}.data(),
                          std::vector<double>{1}.data(), 4, "odd"),
            0);
  char *names[1] = {txt("set")};
  char types[1] = {'1'};
  int64_t beg[1] = {0};
  int32_t members[2] = {1, 0};
  double weights[2] = {1, 2};
  ASSERT_EQ(mipsup_copysos(env_, lp_, 1, 2, types, beg, members, weights, names), 0);
  std::string text = write(0, 0);
  EXPECT_NE(text.find(" L  c1      \n L  odd     \nCOLUMNS\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    y         odd                  1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("SOS\n S1 set\n    y                    1\n    x                    2\nINDICATORS\n"
                      " ?? odd                            1\nENDATA\n"),
            std::string::npos)
      << text;

  // A set name is written whole, even beyond the 255 bytes of a field.
  std::string longname(300, 'n');
  names[0] = longname.data();
  ASSERT_EQ(mipsup_copysos(env_, lp_, 1, 2, types, beg, members, weights, names), 0);
  EXPECT_NE(write(0, 0).find("\n S1 " + longname + "\n"), std::string::npos);
  EXPECT_EQ(warn_, "Warning:  Name '" + longname.substr(0, 255) +
                       "' cannot be read back from an MPS file (blank, leading '$' or over 255 bytes).\n");
}

TEST_F(MpsWriteTest, SpecialPartsThatCannotBeWritten) {
  // A weight that has no number form while data checks are on.
  load(kPlain);
  char types[1] = {'1'};
  int64_t beg[1] = {0};
  int32_t members[2] = {0, 1};
  double weights[2] = {1, INFINITY};
  ASSERT_EQ(mipsup_copysos(env_, lp_, 1, 2, types, beg, members, weights, nullptr), 0);
  param_set_int(env_, 1056, 1);
  std::string path = ::testing::TempDir() + "/zorva_mps_special_" + std::to_string(getpid()) + ".mps";
  EXPECT_EQ(mps_write_core(env_, lp_, path.c_str(), nullptr, 0), 1650);
  param_set_int(env_, 1056, 0);

  // An indicator that names a column the problem does not have (column deletion renumbers the
  // payloads, so only a damaged record gets here) is refused.
  load(kPlain);
  int32_t one[1] = {0};
  double v[1] = {1};
  ASSERT_EQ(indicator_add(env_, lp_, 1, 0, 1, 'L', 0, one, v, 1, nullptr), 0);
  const_cast<indconstr *>(indicator_payload(lp_, 0))->indvar = lp_->lp->cols;
  EXPECT_EQ(mps_write_core(env_, lp_, path.c_str(), nullptr, 0), 1200);
  std::remove(path.c_str());
}

}  // namespace

namespace {

// Every failing allocation while a read model is handed over and its special parts are stored
// answers 1001 and leaks nothing. The problem takes the arrays over, so every run reads afresh.
TEST_F(MpsReadTest, LoadingSpecialPartsUnderFailingAllocations) {
  long runs = 0;
  for (long k = 1; k < 10000; ++k, ++runs) {
    ASSERT_EQ(read(kSpecial), 0) << err_;
    int st = 0;
    lpproblem *lp = prob_create_empty(env_, &st, "p");
    ASSERT_NE(lp, nullptr);
    bool fired;
    {
      failalloc_scope scope(k);
      st = mps_load_model(env_, lp, &model_);
      fired = failalloc_fired() != 0;
    }
    prob_free(env_, &lp);
    if (!fired) {
      EXPECT_EQ(st, 0);
      break;
    }
    EXPECT_EQ(st, ZRVERR_NO_MEMORY) << k;
  }
  EXPECT_GT(runs, 20);
}

}  // namespace

namespace {

TEST_F(MpsWriteTest, WritingSpecialPartsUnderFailingAllocations) {
  load(kSpecial);
  std::string path = ::testing::TempDir() + "/zorva_mps_special_fail_" + std::to_string(getpid()) + ".mps";
  chancapture warn(env_, CHAN_WARNING);
  long runs = failalloc_walk([&] { return mps_write_core(env_, lp_, path.c_str(), nullptr, 1); }, ZRVERR_NO_MEMORY);
  EXPECT_GT(runs, 10);
  std::remove(path.c_str());
}

}  // namespace

namespace {

const char *kPwl =
    "NAME\n"
    "ROWS\n"
    " N  obj\n"
    " L  c1\n"
    "COLUMNS\n"
    "    x  c1  1\n"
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
    " g  2  2\n"
    "ENDATA\n";

TEST_F(MpsWriteTest, PiecewiseLinearSections) {
  load(kPwl);
  EXPECT_EQ(genconstr_num_pwl(env_, lp_), 2);
  std::string text = write(0, 0);
  // Long-form numbers whatever the number form; a store without indicators still has the header.
  EXPECT_NE(text.find("INDICATORS\n"
                      "PWLNAM\n"
                      " f        y        x                             -1                     0.5\n"
                      " g        x        y                          1e+20                   1e+20\n"
                      "PWLCON\n"
                      " f                              0                       0\n"
                      " f                              1                       2\n"
                      " g                              2                       2\n"
                      "ENDATA\n"),
            std::string::npos)
      << text;
  load(text);
  EXPECT_EQ(write(0, 0), text);
}

TEST_F(MpsWriteTest, PiecewiseLinearOverAMissingColumn) {
  ASSERT_EQ(read("NAME\nROWS\n N obj\nCOLUMNS\n x obj 1\nRHS\nPWLNAM\n f nosuch x 0 0\nPWLCON\n f 0 0\nENDATA\n"), 0);
  int st = 0;
  lp_ = prob_create_empty(env_, &st, "p");
  chancapture err(env_, CHAN_ERROR);
  EXPECT_EQ(mps_load_model(env_, lp_, &model_), 1210);
  EXPECT_EQ(err.text(), "Error: variable name nosuch in piecewise linear expression f is not found.\n");
}

}  // namespace

namespace {

// A second read into the same problem replaces the special parts instead of adding to them.
TEST_F(MpsWriteTest, ReloadReplacesSpecialParts) {
  load(kSpecial);
  ASSERT_EQ(read(kSpecial), 0);
  ASSERT_EQ(mps_load_model(env_, lp_, &model_), 0);
  EXPECT_EQ(mipsup_sos_count(env_, lp_), 2);
  EXPECT_EQ(indicator_count(env_, lp_), 2);
  EXPECT_EQ(mipdata_num_usercuts(lp_), 1);
  EXPECT_EQ(mipdata_num_lazy(lp_), 2);
}

}  // namespace
