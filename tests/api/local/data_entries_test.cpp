// Problem data getters through the public header: values, slices, names, size queries and the
// messages of their failures.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/env/env.h"
#include "core/problem/problem.h"
#include "api/apifixture.h"
#include "zorva.h"

namespace {

// max x0 + 2 x1 + 3 x2  s.t.  r0: x0 + x1 <= 4,  r1: x1 + x2 >= 1 (range 2)
class DataEntries : public apitest::ApiEnv {
 protected:
  void SetUp() override {
    ApiEnv::SetUp();
    int status = -1;
    lp = ZRVcreateprob(env, &status, "data");
    ASSERT_NE(lp, nullptr);
    const double obj[] = {1, 2, 3}, rhs[] = {4, 1}, lb[] = {0, 0, 0}, ub[] = {10, 20, 30}, rng[] = {0, 2};
    const char sense[] = {'L', 'R'};
    const int beg[] = {0, 1, 3}, cnt[] = {1, 2, 1}, ind[] = {0, 0, 1, 1};
    const double val[] = {1, 1, 1, 1};
    char c0[] = "x0", c1[] = "caf\xe9", c2[] = "x2", r0[] = "r0", r1[] = "r1";
    char *cols[] = {c0, c1, c2}, *rows[] = {r0, r1};
    ASSERT_EQ(ZRVcopylpwnames(env, lp, 3, 2, -1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, rng, cols, rows), 0);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    ApiEnv::TearDown();
  }
  ZRVLPptr lp = nullptr;
};

TEST_F(DataEntries, ValuesAndTheirRanges) {
  double x[3];
  ASSERT_EQ(ZRVgetobj(env, lp, x, 0, 2), 0);
  EXPECT_EQ(x[2], 3);
  ASSERT_EQ(ZRVgetub(env, lp, x, 1, 2), 0);
  EXPECT_EQ(x[0], 20);
  char sense[2];
  ASSERT_EQ(ZRVgetsense(env, lp, sense, 0, 1), 0);
  EXPECT_EQ(sense[1], 'R');
  EXPECT_EQ(ZRVgetobjsen(env, lp), -1);
  EXPECT_EQ(ZRVgetlb(env, lp, nullptr, 0, 0), 1004);
  errors.clear();
  EXPECT_EQ(ZRVgetobj(env, lp, x, 0, 3), 1200);
  EXPECT_EQ(errors,
            "ZORVA Error  1206: ZRVgetobj: 'end' value 3 is greater than 2.\n"
            "ZORVA Error  1200: Index is outside range of valid values.\n");
  errors.clear();
  EXPECT_EQ(ZRVgetrngval(env, lp, x, -1, 0), 1200);
  EXPECT_EQ(errors,
            "ZORVA Error  1205: ZRVgetrngval: 'begin' value -1 is less than 0.\n"
            "ZORVA Error  1200: Index is outside range of valid values.\n");
  EXPECT_EQ(ZRVgetrngval(env, lp, x, 1, 0), 0);  // begin past end copies nothing
}

TEST_F(DataEntries, CoefficientsWithTheirSpecialRowsAndColumns) {
  double v = 0;
  ASSERT_EQ(ZRVgetcoef(env, lp, 1, 2, &v), 0);
  EXPECT_EQ(v, 1);
  ASSERT_EQ(ZRVgetcoef(env, lp, -1, 1, &v), 0);
  EXPECT_EQ(v, 2);
  ASSERT_EQ(ZRVgetcoef(env, lp, 0, -1, &v), 0);
  EXPECT_EQ(v, 4);
  ASSERT_EQ(ZRVgetcoef(env, lp, 1, -2, &v), 0);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(ZRVgetcoef(env, lp, -2, 0, &v), 1200);
}

TEST_F(DataEntries, MatrixSlicesAndTheSizeQuery) {
  int nz = -1, surplus = 7;
  EXPECT_EQ(ZRVgetcols(env, lp, &nz, nullptr, nullptr, nullptr, 0, &surplus, 0, 2), 1207);
  EXPECT_EQ(surplus, -4);
  EXPECT_EQ(errors, "");  // a size query is silent
  int beg[3] = {-1, -1, -1}, ind[4];
  double val[4];
  ASSERT_EQ(ZRVgetcols(env, lp, &nz, beg, ind, val, 4, &surplus, 1, 2), 0);
  EXPECT_EQ(nz, 3);
  EXPECT_EQ(surplus, 1);
  EXPECT_EQ(beg[1], 2);
  EXPECT_EQ(ind[2], 1);
  EXPECT_EQ(ZRVgetcols(env, lp, &nz, beg, ind, val, 1, &surplus, 0, 2), 1207);
  EXPECT_EQ(errors, "ZORVA Error  1207: Insufficient array length.\n");
  errors.clear();
  EXPECT_EQ(ZRVgetrows(env, lp, &nz, beg, ind, val, 4, &surplus, 0, 2), 1200);
  EXPECT_EQ(errors,
            "ZORVA Error  1206: ZRVgetrows: 'end' value 2 is greater than 1.\n"
            "ZORVA Error  1200: Index is outside range of valid values.\n");
}

// Ranges at the ends of the int range are refused by the range test before any scratch is sized
// from them, so end - begin + 1 and 4 x space never wrap.
TEST_F(DataEntries, ExtremeRangesAreRefusedBeforeAnyScratch) {
  struct rangecase {
    int begin, end;
    const char *message;
  } cases[] = {
      {INT_MIN, INT_MAX,
       "ZORVA Error  1205: ZRVgetcolname: 'begin' value -2147483648 is less than 0.\n"
       "ZORVA Error  1206: ZRVgetcolname: 'end' value 2147483647 is greater than 2.\n"},
      {0, INT_MAX, "ZORVA Error  1206: ZRVgetcolname: 'end' value 2147483647 is greater than 2.\n"},
  };
  char *names[3];
  char store[8];
  int surplus = 0;
  for (const auto &c : cases) {
    errors.clear();
    EXPECT_EQ(ZRVgetcolname(env, lp, names, store, INT_MAX, &surplus, c.begin, c.end), 1200);
    EXPECT_EQ(errors, std::string(c.message) + "ZORVA Error  1200: Index is outside range of valid values.\n");
    EXPECT_EQ(surplus, 0);
  }
  int nz = 0, beg[1];
  errors.clear();
  EXPECT_EQ(ZRVgetrows(env, lp, &nz, beg, nullptr, nullptr, INT_MAX, &surplus, INT_MIN, INT_MAX), 1200);
  EXPECT_EQ(errors,
            "ZORVA Error  1205: ZRVgetrows: 'begin' value -2147483648 is less than 0.\n"
            "ZORVA Error  1206: ZRVgetrows: 'end' value 2147483647 is greater than 1.\n"
            "ZORVA Error  1200: Index is outside range of valid values.\n");
  // A negative space is refused before the scratch of 4 x space + 40 bytes is sized.
  char buf[4];
  EXPECT_EQ(ZRVgetprobname(env, lp, buf, INT_MIN, &surplus), 1003);
}

// Names come back in the API encoding, and a size query tells how much room they need.
TEST_F(DataEntries, NamesGoOutInTheApiEncoding) {
  int surplus = 0;
  EXPECT_EQ(ZRVgetcolname(env, lp, nullptr, nullptr, 0, &surplus, 0, 2), 1207);
  EXPECT_LT(surplus, -8);
  EXPECT_EQ(errors, "");
  char *names[3];
  char store[32];
  ASSERT_EQ(ZRVgetcolname(env, lp, names, store, sizeof store, &surplus, 0, 2), 0);
  EXPECT_STREQ(names[1], "caf\xe9");
  EXPECT_STREQ(names[2], "x2");
  EXPECT_EQ(ZRVgetcolname(env, lp, names, store, 3, &surplus, 0, 2), 1207);
  EXPECT_EQ(errors, "ZORVA Error  1207: Insufficient array length.\n");
  errors.clear();

  char buf[16];
  ASSERT_EQ(ZRVgetprobname(env, lp, buf, sizeof buf, &surplus), 0);
  EXPECT_STREQ(buf, "data");
  EXPECT_EQ(ZRVgetprobname(env, lp, nullptr, 0, &surplus), 1207);
  EXPECT_EQ(ZRVgetobjname(env, lp, buf, sizeof buf, &surplus), 1219);
  errors.clear();

  int index = -1;
  ASSERT_EQ(ZRVgetcolindex(env, lp, "caf\xe9", &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(ZRVgetrowindex(env, lp, "r9", &index), 1210);
  EXPECT_EQ(errors, "");  // a missing name is an answer
}

// The surplus of a range of names is exact in the API encoding; a short store gets the names that
// fit, and no pointer at or past its end.
TEST_F(DataEntries, NameStoreSurplusAndPointers) {
  char *const unset = reinterpret_cast<char *>(0x1);
  char *names[3] = {unset, unset, unset};
  char store[16];
  int surplus = 0;
  EXPECT_EQ(ZRVgetcolname(env, lp, names, nullptr, 0, &surplus, 0, 2), 1207);
  EXPECT_EQ(surplus, -11);  // "x0", "caf\xe9" and "x2" with their zero bytes
  for (char *p : names) EXPECT_EQ(p, nullptr);
  struct row {
    int space, status, surplus, pointed;
  } rows[] = {{4, 1207, -7, 2}, {10, 1207, -1, 3}, {11, 0, 0, 3}};
  for (const row &r : rows) {
    std::fill(std::begin(names), std::end(names), unset);
    std::memset(store, '#', sizeof store);
    EXPECT_EQ(ZRVgetcolname(env, lp, names, store, r.space, &surplus, 0, 2), r.status) << r.space;
    EXPECT_EQ(surplus, r.surplus) << r.space;
    const int starts[] = {0, 3, 8};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(names[k], k < r.pointed ? store + starts[k] : unset) << r.space;
    EXPECT_EQ(std::string(store, size_t(r.space)), std::string("x0\0caf\xe9\0x2\0", size_t(r.space)));
    EXPECT_EQ(store[r.space], '#') << r.space;
  }
  errors.clear();
  EXPECT_EQ(ZRVgetcolname(env, lp, nullptr, store, 8, &surplus, 0, 2), 1004);
  errors.clear();
}

// An empty range (begin = end + 1) of columns or rows is an answer with nothing in it, also on a
// problem without columns or rows.
TEST_F(DataEntries, EmptySlicesAnswerNothing) {
  int status = 0;
  ZRVLPptr empty = ZRVcreateprob(env, &status, "empty");
  ASSERT_NE(empty, nullptr);
  struct row {
    ZRVLPptr p;
    int begin, end;
  } rows[] = {{lp, 2, 1}, {lp, 0, -1}, {empty, 0, -1}};
  for (const row &r : rows) {
    for (bool by_rows : {false, true}) {
      int nz = -1, surplus = -1, beg[1] = {-1}, ind[4];
      double val[4];
      auto get = by_rows ? ZRVgetrows : ZRVgetcols;
      EXPECT_EQ(get(env, r.p, &nz, beg, ind, val, 4, &surplus, r.begin, r.end), 0) << r.begin << by_rows;
      EXPECT_EQ(nz, 0);
      EXPECT_EQ(surplus, 4);
    }
  }
  EXPECT_EQ(errors, "");
  ZRVfreeprob(env, &empty);
}

TEST_F(DataEntries, ProblemWithoutNames) {
  int status = 0;
  ZRVLPptr plain = ZRVcreateprob(env, &status, "plain");
  ASSERT_EQ(ZRVnewcols(env, plain, 2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  char *names[2];
  char store[16];
  int surplus = 0, index = 0;
  EXPECT_EQ(ZRVgetcolname(env, plain, names, store, sizeof store, &surplus, 0, 1), 1219);
  EXPECT_EQ(ZRVgetcolindex(env, plain, "x", &index), 1219);
  EXPECT_NE(errors.find("ZORVA Error  1219:"), std::string::npos);
  ZRVfreeprob(env, &plain);
}

// Before any optimization there is no solution to read; ranges are tested first under the
// entry point's own name.
TEST_F(DataEntries, SolutionGettersWithoutASolution) {
  double x[3];
  errors.clear();
  EXPECT_EQ(ZRVgetx(env, lp, x, 0, 3), 1200);
  EXPECT_EQ(errors,
            "ZORVA Error  1206: ZRVgetx: 'end' value 3 is greater than 2.\n"
            "ZORVA Error  1200: Index is outside range of valid values.\n");
  errors.clear();
  EXPECT_EQ(ZRVgetx(env, lp, x, 0, 2), 1217);
  EXPECT_EQ(ZRVgetslack(env, lp, x, 0, 2), 1200);
  EXPECT_EQ(ZRVgetx(env, lp, nullptr, 0, 2), 1004);
  double obj = 0;
  EXPECT_EQ(ZRVgetobjval(env, lp, &obj), 1217);
  EXPECT_EQ(ZRVgetstat(env, lp), 0);
}

// The model written as an MPS file names its rows and columns; a device writer needs a device.
TEST_F(DataEntries, ModelWrittenAsMps) {
  const std::string path = testing::TempDir() + "api_model.mps";
  ASSERT_EQ(ZRVmpswrite(env, lp, path.c_str()), 0);
  FILE *f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string text;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, f) != nullptr) text += chunk;
  std::fclose(f);
  std::remove(path.c_str());
  EXPECT_NE(text.find("ROWS"), std::string::npos) << text;
  EXPECT_NE(text.find("r1"), std::string::npos);
  EXPECT_NE(text.find("x2"), std::string::npos);
  EXPECT_EQ(ZRVEwriteprobdev(env, lp, "m.mps", nullptr, nullptr), 1004);
  EXPECT_EQ(ZRVEreadcopyprob(env, nullptr, "m.mps", text.data(), ZRVINT64(text.size()), nullptr), 1009);
}

TEST_F(DataEntries, ProblemTypeOfTheHandleItself) {
  EXPECT_EQ(ZRVgetprobtype(env, lp), 0);
  auto *p = reinterpret_cast<lpproblem *>(lp);
  p->probtype = 3;
  EXPECT_EQ(ZRVgetprobtype(env, lp), 3);
  p->probtype = 0;
  // A zeroed record is no problem: its first word does not point to itself.
  std::vector<char> zeroed(sizeof(lpproblem), 0);
  EXPECT_EQ(ZRVgetprobtype(env, reinterpret_cast<ZRVLPptr>(zeroed.data())), -1);
  EXPECT_EQ(ZRVgetprobtype(nullptr, lp), 0);
}

} // namespace
