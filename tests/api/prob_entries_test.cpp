// Problem creation and modification entry points, and handle tokens, through the public header.
#include <cstring>
#include <limits>
#include <string>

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
  // chgobj and chgcoeflist leave their arrays to the engine.
  EXPECT_NE(ZRVchgobj(env, lp, 0, nullptr, nullptr), 1004);
  EXPECT_NE(ZRVchgcoeflist(env, lp, 0, nullptr, nullptr, nullptr), 1004);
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
  EXPECT_NE(ZRVdelcols(env, lp, 1, 1), 1200);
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
  ZRVcloneprob(env, lp, &status);
  EXPECT_NE(status, 1023);
  p->probtype = saved;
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
