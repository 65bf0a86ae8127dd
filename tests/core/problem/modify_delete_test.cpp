// Deleting rows and columns: renumbering of the matrix, names, start values, dual-norm list,
// annotations, protected columns and range columns; mark arrays; the warnings.
#include <cstring>

#include "core/problem/modify.h"
#include "mip/model/mipmodel.h"
#include "mip/model/mipstarts.h"
#include "mip/support/mipsup.h"
#include "probfixture.h"

namespace {

using Col = std::vector<std::pair<int, double>>;
using Strings = std::vector<std::string>;

struct ModifyDelete : ProblemFixture {
  // Four rows L, G, R, E; three columns, column j holding every row with value 10 j + row.
  lpproblem *grid() {
    const char *cn[] = {"a", "b", "c"};
    const char *rn[] = {"r0", "r1", "r2", "r3"};
    std::vector<int64_t> beg{0, 4, 8};
    std::vector<int32_t> cnt{4, 4, 4}, ind;
    std::vector<double> val;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 4; ++i) {
        ind.push_back(i);
        val.push_back(10 * (j + 1) + i);
      }
    const std::vector<double> range{0, 0, 2, 0};
    return model(1, {1, 2, 3}, {1, 2, 3, 4}, "LGRE", beg, cnt, ind, val, {0, 0, 0}, {5, 5, 5}, &range,
                 const_cast<char **>(cn), const_cast<char **>(rn));
  }
  lpproblem *wide(int n) {
    std::vector<double> obj(n), lb(n, 0), ub(n, 1);
    std::vector<int64_t> beg(n);
    std::vector<int32_t> cnt(n, 1), ind(n, 0);
    std::vector<double> val(n);
    for (int j = 0; j < n; ++j) {
      obj[j] = j;
      beg[j] = j;
      val[j] = j + 1;
    }
    return model(1, obj, {1}, "L", beg, cnt, ind, val, lb, ub);
  }
};

TEST_F(ModifyDelete, MarksOtherThanOneKeepEverything) {
  lpproblem *p = grid();
  int marks[4] = {0, 2, -1, 0};
  ASSERT_EQ(prob_delsetrows(env, p, marks), 0);
  EXPECT_EQ(std::vector<int>(marks, marks + 4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(p->lp->rows, 4);
  int cm[3] = {7, 0, -5};
  ASSERT_EQ(prob_delsetcols(env, p, cm), 0);
  EXPECT_EQ(std::vector<int>(cm, cm + 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(p->lp->cols, 3);
  EXPECT_EQ(warn, "");
}

TEST_F(ModifyDelete, SingleRowRenumbersEveryColumn) {
  lpproblem *p = grid();
  ASSERT_EQ(prob_delrows(env, p, 1, 1), 0);
  EXPECT_EQ(column(p, 0), (Col{{0, 10}, {1, 12}, {2, 13}}));
  EXPECT_EQ(column(p, 2), (Col{{0, 30}, {1, 32}, {2, 33}}));
  EXPECT_EQ(std::string(p->lp->sense, 3), "LRE");
  EXPECT_EQ(p->lp->rhs[1], 3);
  EXPECT_EQ(p->lp->range[1], 2);
  EXPECT_EQ(rownames(p), (Strings{"r0", "r2", "r3"}));
  // The range column comes back at the next refresh with the new row number.
  EXPECT_EQ(p->lp->colswithranges, 3);
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(p->lp->colswithranges, 4);
  EXPECT_EQ(column(p, 3), (Col{{1, -1}}));
}

TEST_F(ModifyDelete, MarkedRowsAndTheStartRecord) {
  lpproblem *p = grid();
  const int cs[3] = {0, 0, 0}, rs[4] = {1, 0, 1, 2};
  ASSERT_EQ(lpq_copy_basis(env, p, cs, rs), 0);
  const double dn[2] = {0.5, 0.25};
  const int head[2] = {-3, 1};  // row 2, then column 1
  ASSERT_EQ(lpq_copy_dnorms(env, p, dn, head, 2), 0);
  int marks[4] = {1, 0, 0, 1};
  ASSERT_EQ(prob_delsetrows(env, p, marks), 0);
  EXPECT_EQ(std::vector<int>(marks, marks + 4), (std::vector<int>{-1, 0, 1, -1}));
  EXPECT_EQ(p->lp->rows, 2);
  EXPECT_EQ(column(p, 1), (Col{{0, 21}, {1, 22}}));
  EXPECT_EQ(p->start->rstat[0], 0);
  EXPECT_EQ(p->start->rstat[1], 1);
  ASSERT_EQ(p->start->word_a, 2);
  EXPECT_EQ(p->start->rowint[0], -2);  // row 2 is now row 1
  EXPECT_EQ(p->start->rowint[1], 1);
  ASSERT_EQ(prob_delrows(env, p, 1, 1), 0);
  ASSERT_EQ(p->start->word_a, 1);
  EXPECT_EQ(p->start->rowint[0], 1);
}

TEST_F(ModifyDelete, EmptyRangePassesItsChangeKindOnly) {
  lpproblem *p = grid();
  p->solstat = 1;
  ASSERT_EQ(prob_delrows(env, p, 2, 1), 0);
  EXPECT_EQ(p->solstat, 0);
  EXPECT_EQ(p->lp->rows, 4);
  EXPECT_EQ(prob_delrows(env, p, 2, 4), 1200);
  EXPECT_EQ(prob_delcols(env, p, -1, 0), 1200);
}

TEST_F(ModifyDelete, SlackListFollowsARangeDeletionWithoutRanges) {
  lpproblem *p = model(1, {1}, {1, 2, 3, 4, 5}, "LGELG", {0}, {5}, {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}, {0}, {1});
  ASSERT_EQ(prob_refresh(env, p), 0);
  ASSERT_EQ(p->lp->slackvalid, 1);
  ASSERT_EQ(prob_delrows(env, p, 1, 2), 0);
  const lpdata *d = p->lp;
  ASSERT_EQ(d->slackvalid, 1);
  EXPECT_EQ(d->basecols, 4);
  EXPECT_EQ(d->curcols, 4);
  EXPECT_EQ((std::vector<int>(d->slackrow, d->slackrow + 3)), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ((std::vector<double>(d->slackcoef, d->slackcoef + 3)), (std::vector<double>{1, 1, -1}));
}

TEST_F(ModifyDelete, EmptiedMatrixDropsTheScaling) {
  lpproblem *p = model(1, {1, 1}, {1}, "L", {0, 1}, {1, 1}, {0, 0}, {64, 1}, {0, 0}, {1, 1});
  prob_scale(env, p, 0);
  ASSERT_TRUE(lpq_prob_is_scaled(p));
  ASSERT_EQ(prob_delrows(env, p, 0, 0), 0);
  EXPECT_FALSE(lpq_prob_is_scaled(p));
  EXPECT_EQ(p->lp->rowscale, nullptr);
}

TEST_F(ModifyDelete, ColumnDeletionFreesCutsWithAWarningEach) {
  lpproblem *p = grid();
  double rhs[1] = {1}, val[1] = {1};
  char sense[1] = {'L'};
  int64_t beg[1] = {0};
  int32_t ind[1] = {0};
  ASSERT_EQ(mipdata_usercuts_add(env, p, 1, 1, rhs, sense, beg, ind, val, nullptr), 0);
  ASSERT_EQ(mipdata_lazy_add(env, p, 1, 1, rhs, sense, beg, ind, val, nullptr), 0);
  ASSERT_EQ(prob_delcols(env, p, 2, 2), 0);
  EXPECT_EQ(warn,
            "Warning:  User cuts freed during column deletion.\n"
            "Warning:  Lazy constraints freed during column deletion.\n");
  EXPECT_EQ(p->lp->usercuts, nullptr);
  EXPECT_EQ(p->lp->lazycons, nullptr);
  EXPECT_EQ(colnames(p), (Strings{"a", "b"}));
  // The range column stays behind the structural ones.
  ASSERT_EQ(prob_refresh(env, p), 0);
  EXPECT_EQ(p->lp->colswithranges, 3);
  EXPECT_EQ(column(p, 2), (Col{{2, -1}}));
}

TEST_F(ModifyDelete, MarkedColumnsRenumberEverythingAttached) {
  lpproblem *p = wide(7);
  const char *cn[] = {"x0", "x1", "x2", "x3", "x4", "x5", "x6"};
  int all[7] = {0, 1, 2, 3, 4, 5, 6};
  ASSERT_EQ(prob_chgcolname(env, p, 7, all, const_cast<char **>(cn)), 0);
  char *ct = static_cast<char *>(mem_env_alloc(env, 7));
  std::memcpy(ct, "CICBCIC", 7);
  ASSERT_EQ(prob_set_ctype(env, p, ct), 0);
  ASSERT_EQ(p->lp->nnoncont, 3);
  ASSERT_EQ(anno_new_long(env, p, "tag", 0), 0);
  const int64_t tags[7] = {10, 11, 12, 13, 14, 15, 16};
  ASSERT_EQ(anno_set_long_values(env, p, 0, 1, 7, all, tags), 0);
  const int cs[7] = {0, 2, 0, 2, 0, 1, 0}, rs[1] = {0};
  ASSERT_EQ(lpq_copy_basis(env, p, cs, rs), 0);
  p->protect = static_cast<protectedlist *>(mem_env_calloc(env, 1, sizeof(protectedlist)));
  p->protect->cols = static_cast<int32_t *>(mem_env_alloc(env, 3 * sizeof(int32_t)));
  p->protect->count = 3;
  p->protect->cols[0] = 5;
  p->protect->cols[1] = 1;
  p->protect->cols[2] = 6;

  int marks[7] = {0, 1, 0, 1, 0, 0, 0};
  ASSERT_EQ(prob_delsetcols(env, p, marks), 0);
  EXPECT_EQ(std::vector<int>(marks, marks + 7), (std::vector<int>{0, -1, 1, -1, 2, 3, 4}));
  EXPECT_EQ(colnames(p), (Strings{"x0", "x2", "x4", "x5", "x6"}));
  EXPECT_EQ(std::string(p->lp->ctype, 5), "CCCIC");
  EXPECT_EQ(p->lp->nnoncont, 1);
  EXPECT_EQ(p->lp->obj[3], 5);
  EXPECT_EQ(column(p, 3), (Col{{0, 6}}));
  EXPECT_EQ(p->start->cstat[3], 1);
  int64_t got[5];
  ASSERT_EQ(anno_get_long_values(env, p, 0, 1, got, 0, 4), 0);
  EXPECT_EQ(std::vector<int64_t>(got, got + 5), (std::vector<int64_t>{10, 12, 14, 15, 16}));
  ASSERT_EQ(p->protect->count, 2);
  EXPECT_EQ(p->protect->cols[0], 3);
  EXPECT_EQ(p->protect->cols[1], 4);
}

TEST_F(ModifyDelete, SpecialOrderedSetsFollowTheirColumns) {
  struct {
    bool marked;
    std::vector<int32_t> begin, members;
    std::vector<double> weights;
  } cases[] = {{false, {0, 3, 3}, {1, 3, 2}, {1, 2, 5}}, {true, {0, 2, 2}, {2, 0}, {2, 5}}};
  for (auto &c : cases) {
    lpproblem *p = wide(6);
    // Set 0 holds columns 1, 5, 2; set 1 holds column 4 alone.
    const int64_t beg[2] = {0, 3};
    const int32_t mem[4] = {1, 5, 2, 4};
    const double w[4] = {1, 2, 5, 9};
    ASSERT_EQ(mipsup_copysos(env, p, 2, 4, "12", beg, mem, w, nullptr), 0);
    if (c.marked) {
      int marks[6] = {1, 1, 0, 0, 1, 0};
      ASSERT_EQ(prob_delsetcols(env, p, marks), 0);
    } else {
      ASSERT_EQ(prob_delcols(env, p, 3, 4), 0);
    }
    const sosset *s = p->lp->sos;
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->nsets, 2);
    EXPECT_EQ(std::vector<int64_t>(s->begin, s->begin + 3), std::vector<int64_t>(c.begin.begin(), c.begin.end()));
    EXPECT_EQ(std::vector<int32_t>(s->members, s->members + s->begin[2]), c.members);
    EXPECT_EQ(std::vector<double>(s->weights, s->weights + s->begin[2]), c.weights);
    prob_free(env, &p);
  }
}

TEST_F(ModifyDelete, GeneralConstraintsFollowTheirColumns) {
  struct {
    bool marked;
    int indvar;
    std::vector<int32_t> ind;
    std::vector<double> val;
  } cases[] = {{false, -1, {1, 3}, {2, 4}}, {true, 2, {0}, {2}}};
  for (auto &c : cases) {
    lpproblem *p = wide(6);
    const int32_t ind[3] = {1, 3, 5};
    const double val[3] = {2, 3, 4};
    ASSERT_EQ(indicator_add(env, p, 4, 0, 3, 'L', 1, ind, val, 1, "ind"), 0);
    const double bx[2] = {0, 1}, by[2] = {0, 2};
    ASSERT_EQ(genconstr_add_pwl(env, p, 5, 1, 0, 0, 2, bx, by, nullptr), 0);
    if (c.marked) {
      int marks[6] = {1, 0, 0, 1, 0, 1};  // 1 -> 0, 2 -> 1, 4 -> 2
      ASSERT_EQ(prob_delsetcols(env, p, marks), 0);
    } else {
      ASSERT_EQ(prob_delcols(env, p, 3, 4), 0);  // 5 -> 3
    }
    const indconstr *ic = indicator_payload(p, 0);
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(ic->indvar, c.indvar) << c.marked;
    EXPECT_EQ(std::vector<int32_t>(ic->ind, ic->ind + ic->nterms), c.ind) << c.marked;
    EXPECT_EQ(std::vector<double>(ic->val, ic->val + ic->nterms), c.val) << c.marked;
    int32_t y = 0, x = 0, nb = 0;
    double pre = 0, post = 0;
    const double *px = nullptr, *py = nullptr;
    ASSERT_EQ(genconstr_pwl_view(env, p, 0, &y, &x, &pre, &post, &nb, &px, &py), 0);
    EXPECT_EQ(y, c.marked ? -1 : 3);
    EXPECT_EQ(x, c.marked ? 0 : 1);
    prob_free(env, &p);
  }
}

TEST_F(ModifyDelete, MipStartsFollowTheirColumns) {
  struct {
    bool marked;
    std::vector<int64_t> beg;
    std::vector<int32_t> ind;
    std::vector<double> val;
  } cases[] = {{false, {0, 3, 5}, {0, 1, 3, 2, 3}, {1, 5, 6, 2, 8}}, {true, {0, 1, 4}, {2, 1, 0, 2}, {6, 2, 7, 8}}};
  for (auto &c : cases) {
    lpproblem *p = wide(6);
    // Start "a": columns 0, 3, 5; start "b": columns 4, 1, 5.
    const int64_t beg[2] = {0, 3};
    const int32_t ind[6] = {0, 3, 5, 4, 1, 5};
    const double val[6] = {1, 5, 6, 2, 7, 8};
    const char *names[] = {"a", "b"};
    ASSERT_EQ(mipdata_mipstarts_add(env, p, 2, 6, beg, ind, val, nullptr, const_cast<char **>(names)), 0);
    if (c.marked) {
      int marks[6] = {1, 0, 1, 1, 0, 0};  // 1 -> 0, 4 -> 1, 5 -> 2
      ASSERT_EQ(prob_delsetcols(env, p, marks), 0);
    } else {
      ASSERT_EQ(prob_delcols(env, p, 1, 2), 0);  // 3 -> 1, 4 -> 2, 5 -> 3
    }
    int64_t nz = 0, surplus = 0, gbeg[2];
    int32_t gind[6];
    double gval[6];
    ASSERT_EQ(mipdata_mipstarts_get(env, p, &nz, gbeg, gind, gval, nullptr, 6, &surplus, 0, 1), 0);
    EXPECT_EQ((std::vector<int64_t>{gbeg[0], gbeg[1], nz}), c.beg);
    EXPECT_EQ(std::vector<int32_t>(gind, gind + nz), c.ind);
    EXPECT_EQ(std::vector<double>(gval, gval + nz), c.val);
    char buf[16];
    EXPECT_STREQ(mipdata_mipstart_name(p, 0, buf), "a");
    EXPECT_STREQ(mipdata_mipstart_name(p, 1, buf), "b");
    prob_free(env, &p);
  }
}

TEST_F(ModifyDelete, RangeOfColumnsWithStartValues) {
  lpproblem *p = wide(5);
  const double x[5] = {0, 1, 2, 3, 4}, dj[5] = {5, 6, 7, 8, 9}, pi[1] = {0};
  ASSERT_EQ(lpq_copystart(env, p, nullptr, nullptr, x, nullptr, dj, pi), 0);
  ASSERT_EQ(prob_delcols(env, p, 1, 2), 0);
  EXPECT_EQ(p->lp->cols, 3);
  EXPECT_EQ(p->start->x[1], 3);
  EXPECT_EQ(p->start->dj[2], 9);
  EXPECT_EQ(column(p, 2), (Col{{0, 5}}));
  ASSERT_EQ(prob_delcols(env, p, 0, 2), 0);
  EXPECT_EQ(p->lp->cols, 0);
}

TEST_F(ModifyDelete, PendingRowsAreStoredBeforeRenumbering) {
  lpproblem *p = grid();
  ASSERT_EQ(prob_cache_new_rows(env, p, 2, std::vector<double>{7, 8}.data(), "LL", nullptr, nullptr), 0);
  ASSERT_EQ(prob_delrows(env, p, 0, 3), 0);
  EXPECT_EQ(p->lp->rows, 2);
  EXPECT_EQ(p->lp->rhs[0], 7);
  EXPECT_EQ(p->lp->rhs[1], 8);
  EXPECT_TRUE(column(p, 0).empty());
}

}  // namespace
