// Read front ends of files held in memory: their own handle test, required names and reports.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "api/apifixture.h"
#include "zorva.h"

namespace {

using ReadMemExports = apitest::ApiEnv;

TEST_F(ReadMemExports, OrderFromMemoryAgainstGivenNames) {
  const char *ord = "NAME o\n UP b 3\n DN a 1\nENDATA\n";
  char *names[2] = {const_cast<char *>("a"), const_cast<char *>("b")};
  int cnt = -1, ind[2], pri[2], dir[2];
  ASSERT_EQ(ZRVEordread(env, "o.ord", ord, static_cast<ZRVINT64>(std::strlen(ord)), 2, names, &cnt, ind, pri, dir), 0);
  ASSERT_EQ(cnt, 2);
  EXPECT_EQ(ind[0], 1);
  EXPECT_EQ(pri[0], 3);
  EXPECT_EQ(dir[0], 1);
  EXPECT_EQ(ind[1], 0);
  EXPECT_EQ(dir[1], -1);
  EXPECT_EQ(ZRVEordread(env, nullptr, ord, 3, 2, names, &cnt, ind, pri, dir), ZRVERR_NULL_POINTER);
  EXPECT_EQ(errors, "ZORVA Error  1004: Null pointer for required data.\n");
  EXPECT_EQ(ZRVEordread(nullptr, "o.ord", ord, 3, 2, names, &cnt, ind, pri, dir), ZRVERR_NO_ENVIRONMENT);
}

TEST_F(ReadMemExports, HandlesAndNamesAreChecked) {
  int status = 0;
  ZRVLPptr lp = ZRVcreateprob(env, &status, "p");
  ASSERT_NE(lp, nullptr);
  const char *text = "NAME f\nENDATA\n";
  EXPECT_EQ(ZRVEreadcopysolnpoolfilters(nullptr, lp, "f", text, 3), ZRVERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZRVEreadcopysolnpoolfilters(env, lp, nullptr, text, 3), ZRVERR_NULL_POINTER);
  EXPECT_EQ(ZRVEreadcopybase(nullptr, lp, "b", text, 3), ZRVERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZRVEreadcopysol(nullptr, lp, "s", text, 3), ZRVERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZRVEreadcopymipstarts(nullptr, lp, "m", text, 3), ZRVERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZRVEreadcopyorder(nullptr, lp, "o", text, 3), ZRVERR_NO_ENVIRONMENT);
  // An order needs a MIP.
  EXPECT_EQ(ZRVEreadcopyorder(env, lp, "o", text, static_cast<ZRVINT64>(std::strlen(text))), 3003);
  ZRVfreeprob(env, &lp);
}

} // namespace

#include "core/env/env.h"
#include "core/problem/names.h"

namespace {

TEST_F(ReadMemExports, NamesAddedThroughTheApiAreConverted) {
  localenv *e = env_from_handle(reinterpret_cast<const zrvenv *>(env));
  int st = 0;
  namearray *a = names_create(e, 4, 64, 'x', 1, &st);
  ASSERT_NE(a, nullptr);
  char *texts[2] = {const_cast<char *>("caf\xE9"), const_cast<char *>("b")};
  EXPECT_EQ(ZRVEnsAddNames(env, a, 2, texts), 0);
  EXPECT_STREQ(names_get(a, 0), "caf\xC3\xA9");  // ISO-8859-1 in, UTF-8 inside
  EXPECT_EQ(ZRVEnsAddNames(env, nullptr, 1, texts), ZRVERR_NULL_POINTER);
  EXPECT_EQ(ZRVEnsAddNames(env, a, -1, texts), 1200);
  EXPECT_EQ(ZRVEnsAddNames(nullptr, a, 1, texts), ZRVERR_NO_ENVIRONMENT);
  names_free(e, &a);
}

} // namespace
