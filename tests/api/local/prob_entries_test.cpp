// Problem creation and modification entry points, and handle tokens, through the public header.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/env/env.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "api/apifixture.h"
#include "zorva.h"

namespace {

class ProbEntries : public apitest::ApiEnv {
 protected:
  void SetUp() override {
    ApiEnv::SetUp();
    int status = -1;
    lp = ZRVcreateprob(env, &status, "p");
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(status, 0);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    ApiEnv::TearDown();
  }
  ZRVLPptr lp = nullptr;
};

TEST_F(ProbEntries, CreateAndFree) {
  int status = 0;
  EXPECT_EQ(ZRVcreateprob(env, &status, nullptr), nullptr);
  EXPECT_EQ(status, 1004);
  EXPECT_EQ(errors, "ZORVA Error  1004: Null pointer for required data.\n");
  EXPECT_EQ(ZRVfreeprob(env, nullptr), 1004);
  ZRVLPptr none = nullptr;
  EXPECT_EQ(ZRVfreeprob(env, &none), 0);
  EXPECT_EQ(ZRVfreeprob(env, &lp), 0);
  EXPECT_EQ(lp, nullptr);
}

// A handle that is no problem of this environment is refused before it is looked at.
TEST_F(ProbEntries, FreeRefusesForeignAndGarbageHandles) {
  int status = 0;
  ZRVENVptr other = ZRVopenZORVA(&status);
  ZRVLPptr foreign = ZRVcreateprob(other, &status, "q");
  errors.clear();
  EXPECT_EQ(ZRVfreeprob(env, &foreign), 1806);
  EXPECT_NE(foreign, nullptr);
  long garbage[4] = {1, 2, 3, 4};
  ZRVLPptr fake = reinterpret_cast<ZRVLPptr>(garbage);
  EXPECT_EQ(ZRVfreeprob(env, &fake), 1806);
  EXPECT_EQ(ZRVcloseZORVA(&other), 0);
}

// A freed problem's handle is refused without being read. The freed block is taken again and
// filled with the old address, so that a check that read it would find a problem where none is.
TEST_F(ProbEntries, FreedHandleIsRefusedWithoutReadingIt) {
  int status = 0;
  ZRVLPptr gone = ZRVcreateprob(env, &status, "gone");
  ASSERT_NE(gone, nullptr);
  ZRVLPptr stale = gone;
  ASSERT_EQ(ZRVfreeprob(env, &gone), 0);
  std::vector<void *> reused;
  for (size_t extra = 0; extra <= 64; extra += 8) {
    void *block = std::malloc(sizeof(lpproblem) + extra);
    auto *words = static_cast<void **>(block);
    for (size_t k = 0; k < (sizeof(lpproblem) + extra) / sizeof(void *); ++k) words[k] = stale;
    reused.push_back(block);
  }
  errors.clear();
  double x = 0;
  const double one = 1;
  EXPECT_EQ(ZRVgetnumcols(env, stale), 0);
  EXPECT_EQ(ZRVgetobj(env, stale, &x, 0, 0), 1009);
  EXPECT_EQ(ZRVnewcols(env, stale, 1, &one, nullptr, nullptr, nullptr, nullptr), 1009);
  EXPECT_EQ(ZRVchgprobname(env, stale, "again"), 1009);
  EXPECT_EQ(ZRVfreeprob(env, &stale), 1806);
  EXPECT_NE(errors.find("ZORVA Error  1009: No problem exists.\n"), std::string::npos);
  for (void *block : reused) std::free(block);
}

TEST_F(ProbEntries, CountsAreCheckedBeforePointers) {
  EXPECT_EQ(ZRVaddcols(env, lp, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1003);
  EXPECT_EQ(ZRVaddrows(env, lp, 0, 0, -1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1003);
  EXPECT_EQ(ZRVnewrows(env, lp, -2, nullptr, nullptr, nullptr, nullptr), 1003);
  EXPECT_EQ(ZRVaddcols(env, lp, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(ProbEntries, ProblemOfAnotherEnvironment) {
  int status = 0;
  ZRVENVptr other = ZRVopenZORVA(&status);
  EXPECT_EQ(ZRVnewcols(other, lp, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 1806);
  EXPECT_EQ(ZRVcloseZORVA(&other), 0);
}

// Each changing entry checks the environment and problem first, then counts, then arrays.
TEST_F(ProbEntries, ChangeEntriesCheckInTheirOrder) {
  const int idx[] = {0};
  const double val[] = {1.0};
  EXPECT_EQ(ZRVchgbds(env, lp, -1, nullptr, nullptr, nullptr), 1003);
  EXPECT_EQ(ZRVchgbds(env, lp, 0, nullptr, nullptr, nullptr), 1004);
  EXPECT_EQ(ZRVchgrhs(env, lp, 1, idx, nullptr), 1004);
  EXPECT_EQ(ZRVchgsense(env, lp, -2, idx, nullptr), 1003);
  // chgobj and chgcoeflist leave their arrays to the engine: nothing to change is success.
  EXPECT_EQ(ZRVchgobj(env, lp, 0, nullptr, nullptr), 0);
  EXPECT_EQ(ZRVchgcoeflist(env, lp, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ZRVchgcoeflist(env, lp, -1, nullptr, nullptr, nullptr), 1003);
  EXPECT_EQ(ZRVchgname(env, lp, 'c', -1, nullptr), 1003);
  EXPECT_EQ(ZRVchgname(env, lp, 'c', 0, nullptr), 1004);
  EXPECT_EQ(ZRVdelsetcols(env, lp, nullptr), 1004);
  errors.clear();
  // A problem of another environment is refused before its arguments are looked at.
  int status = 0;
  ZRVENVptr other = ZRVopenZORVA(&status);
  EXPECT_EQ(ZRVchgrhs(other, lp, -1, nullptr, val), 1806);
  EXPECT_EQ(ZRVcloseZORVA(&other), 0);
}

TEST_F(ProbEntries, DeleteRangesMustLieInsideTheProblem) {
  EXPECT_EQ(ZRVdelcols(env, lp, 0, 0), 1200);  // no columns at all
  ASSERT_EQ(ZRVnewcols(env, lp, 3, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  errors.clear();
  EXPECT_EQ(ZRVdelcols(env, lp, 2, 1), 1200);
  EXPECT_EQ(errors, "ZORVA Error  1200: Index is outside range of valid values.\n");
  EXPECT_EQ(ZRVdelcols(env, lp, 0, 3), 1200);
  EXPECT_EQ(ZRVdelcols(env, lp, -1, 1), 1200);
  EXPECT_EQ(ZRVdelrows(env, lp, 0, 0), 1200);
  EXPECT_EQ(ZRVdelcols(env, lp, 1, 1), 0);  // begin equal to end deletes one
  EXPECT_EQ(ZRVgetnumcols(env, lp), 2);
}

TEST_F(ProbEntries, NanCoefficientIsRefusedUnderDataCheck) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ASSERT_EQ(ZRVsetintparam(env, 1056, 1), 0);
  errors.clear();
  EXPECT_EQ(ZRVchgcoef(env, lp, 0, 0, nan), 1225);
  // Printed by the check itself, once.
  EXPECT_EQ(errors.find("1225"), errors.rfind("1225"));
  EXPECT_NE(errors.find("ZORVA Error  1225:"), std::string::npos);
  ASSERT_EQ(ZRVsetintparam(env, 1056, 0), 0);
  EXPECT_NE(ZRVchgcoef(env, lp, 0, 0, nan), 1225);
}

// Fixed-type problems hold no data of their own: changing entries refuse them, renaming and
// cloning accept them.
TEST_F(ProbEntries, FixedTypeProblemsAreRefusedWhereDataWouldChange) {
  auto *p = reinterpret_cast<lpproblem *>(lp);
  const int saved = p->probtype;
  p->probtype = 3;
  const int idx[] = {0};
  const char lu[] = {'L'};
  const double bd[] = {0.0};
  EXPECT_EQ(ZRVchgbds(env, lp, 1, idx, lu, bd), 1023);
  EXPECT_EQ(ZRVaddrows(env, lp, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1023);
  EXPECT_EQ(ZRVdelnames(env, lp), 1023);
  EXPECT_EQ(ZRVnewcols(env, lp, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 1023);
  errors.clear();
  EXPECT_EQ(ZRVaddpwl(env, lp, 0, 0, 0.0, 0.0, 0, nullptr, nullptr, nullptr), 1023);
  EXPECT_EQ(errors, "");  // this entry never prints
  EXPECT_NE(ZRVchgprobtype(env, lp, 1), 1023);
  EXPECT_EQ(ZRVchgprobname(env, lp, "fixed"), 0);
  EXPECT_EQ(ZRVcopyobjname(env, lp, nullptr), 0);
  int status = 0;
  ZRVLPptr clone = ZRVcloneprob(env, lp, &status);
  EXPECT_NE(status, 1023);
  ZRVfreeprob(env, &clone);
  p->probtype = saved;
}

// max 2 x1 + 3 x2 + x3  s.t.  r1: x1 + x2 <= 4,  r2: x2 + 2 x3 >= 1: every change entry reaches
// the problem, and the getters read it back.
TEST_F(ProbEntries, ChangesReachTheProblem) {
  char c1[] = "x1", c2[] = "x2", c3[] = "x3", r1[] = "r1", r2[] = "r2";
  char *cols[] = {c1, c2, c3}, *rows[] = {r1, r2};
  const double obj[] = {2, 3, 1}, rhs[] = {4, 1}, val[] = {1, 1, 1, 2};
  const char sense[] = {'L', 'G'};
  const int beg[] = {0, 2}, ind[] = {0, 1, 1, 2};
  ASSERT_EQ(ZRVnewcols(env, lp, 3, obj, nullptr, nullptr, nullptr, cols), 0);
  ASSERT_EQ(ZRVaddrows(env, lp, 0, 2, 4, rhs, sense, beg, ind, val, nullptr, rows), 0);

  const int j1[] = {1}, j02[] = {0, 2};
  const char lu[] = {'U', 'B'};
  const double bd[] = {7, 5};
  ASSERT_EQ(ZRVchgbds(env, lp, 2, j02, lu, bd), 0);
  double x[3];
  ASSERT_EQ(ZRVgetub(env, lp, x, 0, 2), 0);
  EXPECT_EQ(x[0], 7);
  EXPECT_EQ(x[2], 5);
  ASSERT_EQ(ZRVgetlb(env, lp, x, 2, 2), 0);
  EXPECT_EQ(x[0], 5);

  const double nine[] = {9};
  ASSERT_EQ(ZRVchgobj(env, lp, 1, j1, nine), 0);
  ASSERT_EQ(ZRVchgrhs(env, lp, 1, j1, nine), 0);
  const char eq[] = {'E'};
  ASSERT_EQ(ZRVchgsense(env, lp, 1, j1, eq), 0);
  ASSERT_EQ(ZRVchgcoef(env, lp, 0, 2, -4), 0);
  const int rl[] = {1}, cl[] = {0};
  const double vl[] = {6};
  ASSERT_EQ(ZRVchgcoeflist(env, lp, 1, rl, cl, vl), 0);
  ASSERT_EQ(ZRVchgobjsen(env, lp, -1), 0);
  double v = 0;
  ASSERT_EQ(ZRVgetcoef(env, lp, -1, 1, &v), 0);
  EXPECT_EQ(v, 9);
  ASSERT_EQ(ZRVgetcoef(env, lp, 1, -1, &v), 0);
  EXPECT_EQ(v, 9);
  ASSERT_EQ(ZRVgetcoef(env, lp, 0, 2, &v), 0);
  EXPECT_EQ(v, -4);
  ASSERT_EQ(ZRVgetcoef(env, lp, 1, 0, &v), 0);
  EXPECT_EQ(v, 6);
  char s[2];
  ASSERT_EQ(ZRVgetsense(env, lp, s, 0, 1), 0);
  EXPECT_EQ(s[1], 'E');
  EXPECT_EQ(ZRVgetobjsen(env, lp), -1);

  // Names in the API encoding, back in it.
  char latin1[] = "été";
  char *newname[] = {latin1};
  ASSERT_EQ(ZRVchgcolname(env, lp, 1, j1, newname), 0);
  ASSERT_EQ(ZRVchgname(env, lp, 'r', 0, "first"), 0);
  int index = -1;
  ASSERT_EQ(ZRVgetcolindex(env, lp, "été", &index), 0);
  EXPECT_EQ(index, 1);
  ASSERT_EQ(ZRVgetrowindex(env, lp, "first", &index), 0);
  EXPECT_EQ(index, 0);

  int status = -1;
  ZRVLPptr clone = ZRVcloneprob(env, lp, &status);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ZRVgetnumnz(env, clone), ZRVgetnumnz(env, lp));

  // Deletions renumber what stays.
  ASSERT_EQ(ZRVdelrows(env, lp, 0, 0), 0);
  EXPECT_EQ(ZRVgetnumrows(env, lp), 1);
  int marks[] = {1, 0, 1};
  ASSERT_EQ(ZRVdelsetcols(env, lp, marks), 0);
  EXPECT_EQ(marks[0], -1);
  EXPECT_EQ(marks[1], 0);
  EXPECT_EQ(marks[2], -1);
  EXPECT_EQ(ZRVgetnumcols(env, lp), 1);
  EXPECT_EQ(ZRVgetnumcols(env, clone), 3);  // the clone keeps its own data
  ASSERT_EQ(ZRVdelnames(env, lp), 0);
  errors.clear();
  EXPECT_EQ(ZRVgetcolindex(env, lp, "x2", &index), 1219);
  ZRVfreeprob(env, &clone);
}

// Names arrive in the API encoding (ISO-8859-1 by default) and are kept in UTF-8.
TEST_F(ProbEntries, NamesAreConvertedFromTheApiEncoding) {
  char latin1[] = "caf\xe9";
  char ascii[] = "x2";
  char *names[] = {latin1, ascii};
  ASSERT_EQ(ZRVnewcols(env, lp, 2, nullptr, nullptr, nullptr, nullptr, names), 0);
  ASSERT_EQ(ZRVchgprobname(env, lp, "\xc5sa"), 0);
  auto *rec = reinterpret_cast<localenv *>(env);
  auto *p = reinterpret_cast<lpproblem *>(lp);
  char *got[2] = {nullptr, nullptr};
  char store[64];
  int64_t surplus = 0;
  ASSERT_EQ(lpq_get_colname(rec, p, got, store, sizeof store, &surplus, 0, 1), 0);
  EXPECT_STREQ(got[0], "caf\xc3\xa9");
  EXPECT_STREQ(got[1], "x2");
  char probname[16];
  ASSERT_EQ(lpq_get_probname(rec, p, probname, sizeof probname, &surplus), 0);
  EXPECT_STREQ(probname, "\xc3\x85sa");
}

// The transfer object: its seventh word is the transfer function.
struct transferobj {
  void *unused[6];
  int (*transfer)(void *self, ZRVINT64 length, void *buffer);
  unsigned char token[16];
  int answer;
};
int keep_token(void *self, ZRVINT64 length, void *buffer) {
  auto *t = static_cast<transferobj *>(self);
  if (length != 16) return 1003;
  std::memcpy(t->token, buffer, 16);
  return t->answer;
}
int give_token(void *self, ZRVINT64 length, void *buffer) {
  auto *t = static_cast<transferobj *>(self);
  if (length != 16) return 1003;
  std::memcpy(buffer, t->token, 16);
  return t->answer;
}

TEST_F(ProbEntries, TokensNameProblemsOfThisEnvironmentOnly) {
  transferobj t{};
  t.transfer = keep_token;
  ASSERT_EQ(ZRVstoreLPhandle(env, &t, lp), 0);
  t.transfer = give_token;
  ZRVLPptr back = nullptr;
  EXPECT_EQ(ZRVloadLPhandle(env, &t, &back), 0);
  EXPECT_EQ(back, lp);

  int status = 0;
  ZRVENVptr other = ZRVopenZORVA(&status);
  back = reinterpret_cast<ZRVLPptr>(&t);
  EXPECT_EQ(ZRVloadLPhandle(other, &t, &back), 1806);
  EXPECT_EQ(back, nullptr);
  // A token that never came from a store is not dereferenced.
  long garbage = 12345;
  void *addr = &garbage;
  std::memcpy(t.token, &addr, sizeof addr);
  EXPECT_EQ(ZRVloadLPhandle(env, &t, &back), 1806);
  std::memset(t.token, 0, sizeof t.token);
  EXPECT_EQ(ZRVloadLPhandle(env, &t, &back), 0);
  EXPECT_EQ(back, nullptr);
  t.answer = 5;
  errors.clear();
  EXPECT_EQ(ZRVloadLPhandle(env, &t, &back), 5);
  EXPECT_EQ(ZRVcloseZORVA(&other), 0);
}

} // namespace

namespace {

// y = f(x) through three breakpoints with rays on both sides, then read back; a size query is
// silent and the add never prints.
TEST_F(ProbEntries, PiecewiseLinearConstraints) {
  ASSERT_EQ(ZRVnewcols(env, lp, 2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(ZRVgetnumpwl(env, lp), 0);  // also brings the new columns into the problem
  const double bx[] = {0, 1, 2}, by[] = {0, 2, 3};
  ASSERT_EQ(ZRVaddpwl(env, lp, 1, 0, -1.0, 0.5, 3, bx, by, "f"), 0);
  EXPECT_EQ(ZRVgetnumpwl(env, lp), 1);
  int vary = -1, varx = -1, nbreaks = 0, surplus = 7;
  double pre = 0, post = 0, gx[3], gy[3];
  EXPECT_EQ(ZRVgetpwl(env, lp, 0, &vary, &varx, &pre, &post, &nbreaks, nullptr, nullptr, 0, &surplus), 1207);
  EXPECT_EQ(surplus, -3);
  EXPECT_EQ(errors, "");
  ASSERT_EQ(ZRVgetpwl(env, lp, 0, &vary, &varx, &pre, &post, &nbreaks, gx, gy, 3, &surplus), 0);
  EXPECT_EQ(vary, 1);
  EXPECT_EQ(varx, 0);
  EXPECT_EQ(pre, -1.0);
  EXPECT_EQ(post, 0.5);
  EXPECT_EQ(nbreaks, 3);
  EXPECT_EQ(gy[1], 2);
  EXPECT_EQ(surplus, 0);
  EXPECT_EQ(ZRVgetpwl(env, lp, 0, &vary, &varx, &pre, &post, &nbreaks, gx, gy, 3, nullptr), 1004);
  EXPECT_EQ(ZRVgetpwl(env, lp, 1, &vary, &varx, &pre, &post, &nbreaks, gx, gy, 3, &surplus), 1200);
  errors.clear();
  const double down[] = {2, 1};
  EXPECT_NE(ZRVaddpwl(env, lp, 1, 0, 0, 0, 2, down, by, nullptr), 0);  // decreasing breakpoints
  EXPECT_EQ(errors, "");
  EXPECT_EQ(ZRVgetnumpwl(env, lp), 1);
  EXPECT_EQ(ZRVgetnumpwl(env, nullptr), 0);
}

} // namespace
