// The MIP-start set that the start files are read into and written from.
#include "solfixture.h"

namespace {

using MipStartSet = SolFileTest;

TEST_F(MipStartSet, AddDeleteGet) {
  EXPECT_FALSE(mipdata_mipstarts_exist(lp));
  // Entries from beg[0] on: three starts of 2, 0 and 1 entries.
  const int64_t beg[3] = {1, 3, 3};
  const int32_t ind[4] = {-9, 0, 2, 1};
  const double val[4] = {0, 1.5, 2.5, 3.5};
  const int32_t effort[3] = {1, 2, 3};
  char *names[3] = {const_cast<char *>("a"), nullptr, const_cast<char *>("c")};
  ASSERT_EQ(mipdata_mipstarts_add(env, lp, 3, 4, beg, ind, val, effort, names), 0);
  EXPECT_EQ(mipdata_mipstarts_count(env, lp, nullptr), 3);
  int64_t nz = 0, b[3] = {}, surplus = 0;
  int32_t gi[3] = {}, ge[3] = {};
  double gv[3] = {};
  ASSERT_EQ(mipdata_mipstarts_get(env, lp, &nz, b, gi, gv, ge, 3, &surplus, 0, 2), 0);
  EXPECT_EQ(nz, 3);
  EXPECT_EQ(surplus, 0);
  EXPECT_EQ(std::vector<int64_t>(b, b + 3), (std::vector<int64_t>{0, 2, 2}));
  EXPECT_EQ(std::vector<int32_t>(gi, gi + 3), (std::vector<int32_t>{0, 2, 1}));
  EXPECT_EQ(std::vector<int32_t>(ge, ge + 3), (std::vector<int32_t>{1, 2, 3}));
  // Short space: as much as fits, 1207 and the shortfall.
  EXPECT_EQ(mipdata_mipstarts_get(env, lp, &nz, b, gi, gv, nullptr, 1, &surplus, 0, 2), 1207);
  EXPECT_EQ(nz, 1);
  EXPECT_EQ(surplus, -2);
  char buf[16];
  EXPECT_STREQ(mipdata_mipstart_name(lp, 1, buf), "m2");
  // Deleting the first start moves the others down with their names and entries.
  ASSERT_EQ(mipdata_mipstarts_delete(env, lp, 0, 0), 0);
  EXPECT_EQ(mipdata_mipstarts_count(env, lp, nullptr), 2);
  EXPECT_STREQ(mipdata_mipstart_name(lp, 0, buf), "m1");
  EXPECT_STREQ(mipdata_mipstart_name(lp, 1, buf), "c");
  ASSERT_EQ(mipdata_mipstarts_get(env, lp, &nz, b, gi, gv, ge, 3, &surplus, 1, 1), 0);
  EXPECT_EQ(nz, 1);
  EXPECT_EQ(gi[0], 1);
  EXPECT_EQ(gv[0], 3.5);
  EXPECT_EQ(ge[0], 3);
}

TEST_F(MipStartSet, BadArguments) {
  const int64_t beg[2] = {0, 1};
  const int32_t good[2] = {0, 1}, bad[2] = {0, 3};
  const double val[2] = {1, 2};
  struct row {
    int mcnt;
    int64_t nzcnt;
    const int32_t *ind;
    int status;
  };
  const row rows[] = {{-1, 2, good, 1003}, {2, -1, good, 1003}, {2, 2, bad, 1200}, {2, 0, good, 1003}};
  for (const row &r : rows) EXPECT_EQ(mipdata_mipstarts_add(env, lp, r.mcnt, r.nzcnt, beg, r.ind, val, nullptr, nullptr), r.status);
  EXPECT_EQ(mipdata_mipstarts_add(env, lp, 1, 1, nullptr, good, val, nullptr, nullptr), 1004);
  EXPECT_EQ(mipdata_mipstarts_count(env, lp, nullptr), 0);
  EXPECT_EQ(mipdata_mipstarts_delete(env, lp, 0, 0), 1200);
  int64_t nz = 0, surplus = 0;
  EXPECT_EQ(mipdata_mipstarts_get(env, lp, &nz, nullptr, nullptr, nullptr, nullptr, 0, &surplus, 0, 0), 1200);
}

} // namespace
