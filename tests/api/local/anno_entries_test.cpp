// Annotation entry points through the public header.
#include <string>

#include <gtest/gtest.h>

#include "core/env/env.h"
#include "core/problem/problem.h"
#include "api/apifixture.h"
#include "zorva.h"

namespace {

class AnnoEntries : public apitest::ApiEnv {
 protected:
  void SetUp() override {
    ApiEnv::SetUp();
    int status = -1;
    lp = ZRVcreateprob(env, &status, "anno");
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(ZRVnewcols(env, lp, 4, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    ApiEnv::TearDown();
  }
  ZRVLPptr lp = nullptr;
};

TEST_F(AnnoEntries, CreateSetReadAndDelete) {
  ASSERT_EQ(ZRVnewlongannotation(env, lp, "benders", -1), 0);
  ASSERT_EQ(ZRVnewdblannotation(env, lp, "w\xe9ight", 0.5), 0);  // Latin-1 name
  EXPECT_EQ(ZRVgetnumlongannotations(env, lp), 1);
  EXPECT_EQ(ZRVgetnumdblannotations(env, lp), 1);

  const int cols[] = {1, 3};
  const ZRVINT64 parts[] = {2, 7};
  ASSERT_EQ(ZRVsetlongannotations(env, lp, 0, 1, 2, cols, parts), 0);
  ZRVINT64 got[4];
  ASSERT_EQ(ZRVgetlongannotations(env, lp, 0, 1, got, 0, 3), 0);
  EXPECT_EQ(got[0], -1);  // the default where nothing was stored
  EXPECT_EQ(got[1], 2);
  EXPECT_EQ(got[3], 7);

  int index = -1;
  ASSERT_EQ(ZRVgetdblannotationindex(env, lp, "w\xe9ight", &index), 0);
  EXPECT_EQ(index, 0);
  char name[16];
  int surplus = 0;
  ASSERT_EQ(ZRVgetdblannotationname(env, lp, 0, name, sizeof name, &surplus), 0);
  EXPECT_STREQ(name, "w\xe9ight");
  EXPECT_EQ(ZRVgetdblannotationname(env, lp, 0, nullptr, 0, &surplus), 1207);
  EXPECT_LT(surplus, 0);
  double def = 0;
  ASSERT_EQ(ZRVgetdblannotationdefval(env, lp, 0, &def), 0);
  EXPECT_EQ(def, 0.5);
  EXPECT_EQ(errors, "");

  ASSERT_EQ(ZRVdellongannotation(env, lp, 0), 0);
  EXPECT_EQ(ZRVgetnumlongannotations(env, lp), 0);
}

TEST_F(AnnoEntries, ChecksAndTheirOrder) {
  ASSERT_EQ(ZRVnewdblannotation(env, lp, "a", 0), 0);
  const int cols[] = {0};
  const double vals[] = {1};
  EXPECT_EQ(ZRVsetdblannotations(env, lp, 0, 6, 1, cols, vals), 1003);  // object kind
  EXPECT_EQ(ZRVsetdblannotations(env, lp, 0, 1, -1, cols, vals), 1003);
  EXPECT_EQ(ZRVsetdblannotations(env, lp, 0, 1, 1, nullptr, vals), 1004);
  EXPECT_EQ(ZRVsetdblannotations(env, lp, 1, 1, 1, cols, vals), 1200);  // no annotation 1
  EXPECT_EQ(ZRVdeldblannotations(env, lp, 0, 1), 1200);
  EXPECT_EQ(ZRVnewdblannotation(env, lp, nullptr, 0), 1004);
  double out[4];
  errors.clear();
  EXPECT_EQ(ZRVgetdblannotations(env, lp, 0, 1, out, 0, 4), 1200);  // the name carries a blank
  EXPECT_EQ(errors,
            "ZORVA Error  1206: ZRVgetdblannotations : 'end' value 4 is greater than 3.\n"
            "ZORVA Error  1200: Index is outside range of valid values.\n");
  int index = 5;
  errors.clear();
  EXPECT_EQ(ZRVgetdblannotationindex(env, lp, "b", &index), 1210);
  EXPECT_NE(errors, "");  // unlike the column index, reported
}

} // namespace
