#include <vector>

#include "core/queries/qfixture.h"

namespace {

struct QueriesSparse : QueriesFixture {};

TEST_F(QueriesSparse, FindCoefFindsTheFirstEntryOrTheColumnEnd) {
  // Column 0: rows 2, 0, 2; column 1 empty; column 2: row 1.
  lpproblem *p = model(1, {0, 0, 0}, {0, 0, 0}, "EEE", {0, 3, 3}, {3, 0, 1}, {2, 0, 2, 1}, {1.5, 2.0, 9.0, 4.0},
                       {0, 0, 0}, {1, 1, 1});
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(prob_refresh(env, p), 0);
  const lpdata *d = p->lp;
  int found = -1;
  int64_t pos = -1;
  lpq_find_coef(d, 2, 0, &found, &pos, nullptr);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(d->matval[pos], 1.5);
  lpq_find_coef(d, 1, 0, &found, &pos, nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(pos, d->matbeg[0] + d->matcnt[0]);
  lpq_find_coef(d, 0, 1, &found, &pos, nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(pos, d->matbeg[1]);
  prob_free(env, &p);
}

TEST_F(QueriesSparse, TransposeMergesRepeatedPairs) {
  // Column 0 holds row 2 twice; column 1 holds rows 0 and 2.
  int64_t beg[] = {0, 2, 4};
  int ind[] = {2, 2, 0, 2};
  double val[] = {1.5, 2.5, 3.0, 4.0};
  int64_t *rbeg = nullptr;
  int *rcnt = nullptr, *rind = nullptr;
  double *rval = nullptr;
  ASSERT_EQ(lpq_transpose_merge(env, beg, nullptr, ind, val, 3, 2, 3, 4, &rbeg, &rcnt, &rind, &rval), 0);
  EXPECT_EQ(rcnt[0], 1);
  EXPECT_EQ(rcnt[1], 0);
  EXPECT_EQ(rcnt[2], 2);
  EXPECT_EQ(rind[rbeg[0]], 1);
  EXPECT_EQ(rval[rbeg[0]], 3.0);
  EXPECT_EQ(rind[rbeg[2]], 0);
  EXPECT_EQ(rval[rbeg[2]], 4.0);
  EXPECT_EQ(rind[rbeg[2] + 1], 1);
  EXPECT_EQ(rval[rbeg[2] + 1], 4.0);
  mem_env_free(env, &rbeg);
  mem_env_free(env, &rcnt);
  mem_env_free(env, &rind);
  mem_env_free(env, &rval);
}

TEST(QueriesSparseNoEnv, MergeDuplicatesPacksTheSegment) {
  std::vector<int64_t> work(10, -1);
  int ind[] = {4, 7, 4};
  double val[] = {1, 2, 3};
  EXPECT_EQ(lpq_merge_duplicates(ind, val, 0, 3, 0, work.data(), nullptr), 2);
  EXPECT_EQ(ind[0], 4);
  EXPECT_EQ(ind[1], 7);
  EXPECT_EQ(val[0], 4.0);
  EXPECT_EQ(val[1], 2.0);
  for (int64_t w : work) EXPECT_EQ(w, -1);
  int ind2[] = {4, 7};
  double val2[] = {1, 2};
  EXPECT_EQ(lpq_merge_duplicates(ind2, val2, 0, 2, 0, work.data(), nullptr), 2);
  EXPECT_EQ(ind2[0], 4);
  EXPECT_EQ(val2[1], 2.0);
}

TEST(QueriesSparseNoEnv, ArrayHasNonnull) {
  const void *arr[] = {nullptr, &arr};
  EXPECT_EQ(lpq_array_has_nonnull(arr, 0), 0);
  EXPECT_EQ(lpq_array_has_nonnull(arr, 1), 0);
  EXPECT_EQ(lpq_array_has_nonnull(arr, 2), 1);
  EXPECT_EQ(lpq_array_has_nonnull(nullptr, 5), 0);
}

TEST(QueriesSparseNoEnv, CompactNamesPacksInOrderAndRefusesDisorder) {
  char store[32] = "ab\0\0\0cd\0\0e";
  char *names[] = {store, store + 5, store + 9};
  EXPECT_EQ(lpq_compact_names(store, names, 3), 3);
  EXPECT_EQ(names[1], store + 3);
  EXPECT_STREQ(names[1], "cd");
  EXPECT_EQ(names[2], store + 6);
  EXPECT_STREQ(names[2], "e");
  char *swapped[] = {store + 3, store};
  EXPECT_EQ(lpq_compact_names(store, swapped, 2), -1);
  EXPECT_STREQ(swapped[0], "cd");
}

}  // namespace
