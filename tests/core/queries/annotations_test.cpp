#include <vector>

#include "core/params/params.h"
#include "qfixture.h"

namespace {

struct QueriesAnno : QueriesFixture {
  lpproblem *p = nullptr;
  void SetUp() override {
    QueriesFixture::SetUp();
    std::vector<double> z(10, 0.0), one(10, 1.0), rhs(10, 0.0);
    std::vector<int64_t> beg(10, 0);
    std::vector<int32_t> cnt(10, 0);
    p = model(1, z, rhs, "LLLLLLLLLL", beg, cnt, {}, {}, z, one);
    ASSERT_NE(p, nullptr);
  }
  void TearDown() override {
    prob_free(env, &p);
    QueriesFixture::TearDown();
  }
};

TEST_F(QueriesAnno, DefaultsEverywhereUntilSet) {
  ASSERT_EQ(anno_new_dbl(env, p, "w", 2.5), 0);
  double v[10];
  ASSERT_EQ(anno_get_dbl_values(env, p, 0, 2, v, 0, 9), 0);
  for (double x : v) EXPECT_EQ(x, 2.5);
  int idx[] = {9};
  double val[] = {7.0};
  ASSERT_EQ(anno_set_dbl_values(env, p, 0, 1, 1, idx, val), 0);
  const annoslot &s = p->dblannos->items[0]->slot[1];
  EXPECT_EQ(s.length, 10);
  ASSERT_EQ(anno_get_dbl_values(env, p, 0, 1, v, 0, 9), 0);
  EXPECT_EQ(v[8], 2.5);
  EXPECT_EQ(v[9], 7.0);
  ASSERT_EQ(anno_get_dbl_values(env, p, 0, 2, v, 0, 9), 0);
  EXPECT_EQ(v[9], 2.5);
}

TEST_F(QueriesAnno, OutOfRangeObjectsStoreNothing) {
  ASSERT_EQ(anno_new_long(env, p, "part", -1), 0);
  int idx[] = {0, 10};
  int64_t val[] = {5, 6};
  EXPECT_EQ(anno_set_long_values(env, p, 0, 1, 2, idx, val), 1200);
  EXPECT_EQ(p->longannos->items[0]->slot[1].length, 0);
  int obj_ok[] = {0}, obj_bad[] = {1};
  EXPECT_EQ(anno_set_long_values(env, p, 0, 0, 1, obj_ok, val), 0);
  EXPECT_EQ(anno_set_long_values(env, p, 0, 0, 1, obj_bad, val), 1200);
  int64_t out[10];
  EXPECT_EQ(anno_get_long_values(env, p, 0, 1, out, 1, 0), 0);
  EXPECT_EQ(anno_get_long_values(env, p, 0, 1, out, 0, 10), 1200);
  EXPECT_EQ(err, "ZORVA Error  1206: ZRVgetlongannotations: 'end' value 10 is greater than 9.\n");
}

TEST_F(QueriesAnno, DeletingObjectsCompactsStoredValues) {
  ASSERT_EQ(anno_new_dbl(env, p, "w", -1), 0);
  ASSERT_EQ(anno_new_long(env, p, "l", -1), 0);
  std::vector<int> idx;
  std::vector<double> val;
  std::vector<int64_t> lval;
  for (int i = 0; i < 10; ++i) {
    idx.push_back(i);
    val.push_back(i);
    lval.push_back(i * 10);
  }
  ASSERT_EQ(anno_set_dbl_values(env, p, 0, 2, 10, idx.data(), val.data()), 0);
  ASSERT_EQ(anno_set_long_values(env, p, 0, 2, 10, idx.data(), lval.data()), 0);
  anno_delete_range(p->dblannos, 2, 12, 13);
  EXPECT_EQ(p->dblannos->items[0]->slot[2].length, 10);
  anno_delete_range(p->dblannos, 2, 2, 4);
  anno_delete_range(p->longannos, 2, 2, 4);
  const annoslot &s = p->dblannos->items[0]->slot[2];
  ASSERT_EQ(s.length, 7);
  const double want[] = {0, 1, 5, 6, 7, 8, 9};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(static_cast<double *>(s.values)[k], want[k]);
  EXPECT_EQ(static_cast<int64_t *>(p->longannos->items[0]->slot[2].values)[2], 50);
  // Marked deletion: drop former rows 0 and 3 of the seven.
  int marks[] = {-1, 0, 1, -1, 2, 3, 4};
  anno_delete_marked(p->dblannos, 2, marks);
  ASSERT_EQ(s.length, 5);
  const double want2[] = {1, 5, 7, 8, 9};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(static_cast<double *>(s.values)[k], want2[k]);
}

TEST_F(QueriesAnno, NamesIndicesAndDeletion) {
  int index = 5;
  EXPECT_EQ(anno_dbl_index(env, p, "none", &index), 1210);
  EXPECT_EQ(index, -1);
  ASSERT_EQ(anno_new_dbl(env, p, "a", 0), 0);
  ASSERT_EQ(anno_new_dbl(env, p, "b", 0), 0);
  ASSERT_EQ(anno_new_dbl(env, p, "a", 1), 0);  // accepted while data checking is off
  ASSERT_EQ(anno_dbl_index(env, p, "a", &index), 0);
  EXPECT_EQ(index, 2);
  ASSERT_EQ(param_set_int(env, 1056, 1), 0);
  EXPECT_EQ(anno_new_dbl(env, p, "b", 0), 1222);
  EXPECT_EQ(anno_num_dbl(env, p), 3);
  ASSERT_EQ(anno_del_dbl(env, p, 0), 0);
  ASSERT_EQ(anno_dbl_index(env, p, "a", &index), 0);
  EXPECT_EQ(index, 1);
  double def = 0;
  ASSERT_EQ(anno_dbl_defval(env, p, 1, &def), 0);
  EXPECT_EQ(def, 1);
  EXPECT_EQ(anno_num_long(env, p), 0);
}

TEST_F(QueriesAnno, NameCopyTerminatesWithinTheSpace) {
  ASSERT_EQ(anno_new_long(env, p, "abcde", 0), 0);
  char buf[8] = "#######";
  int64_t surplus = 9;
  EXPECT_EQ(anno_long_name(env, p, 0, buf, 6, &surplus), 0);
  EXPECT_EQ(surplus, 0);
  EXPECT_STREQ(buf, "abcde");
  EXPECT_EQ(anno_long_name(env, p, 0, buf, 5, &surplus), 1207);
  EXPECT_EQ(surplus, -1);
  EXPECT_STREQ(buf, "abcd");
}

}  // namespace
