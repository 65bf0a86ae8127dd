// Public models: scaling and unscaling a read model gives back its data bit for bit, and a
// refresh leaves it in the state every reader expects.
#include <algorithm>

#include "io/filetype/filetype.h"
#include "probfixture.h"
#include "support/support.h"

namespace {

// A public model read into a new problem and refreshed; null when that fails.
lpproblem *load(localenv *env, const char *name) {
  int st = 0;
  lpproblem *p = prob_create_empty(env, &st, name);
  std::string path = zrv_test_data_path(std::string("netlib/") + name + ".mps.gz");
  if (p == nullptr || fileio_readcopyprob(env, p, path.c_str(), nullptr) != 0 || prob_refresh(env, p) != 0)
    return nullptr;
  return p;
}

struct NetlibScaling : ProblemFixture, ::testing::WithParamInterface<const char *> {};

std::vector<double> matrix_values(const lpproblem *p) {
  std::vector<double> out;
  const lpdata *d = p->lp;
  for (int j = 0; j < d->colswithranges; ++j)
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) out.push_back(d->matval[k]);
  return out;
}

TEST_P(NetlibScaling, UnscalingRestoresTheModelExactly) {
  lpproblem *p = load(env, GetParam());
  ASSERT_NE(p, nullptr) << err;
  const lpdata *d = p->lp;
  ASSERT_GT(d->rows, 0);
  std::vector<double> obj(d->obj, d->obj + d->colswithranges), rhs(d->rhs, d->rhs + d->rows);
  std::vector<double> lb(d->lb, d->lb + d->colswithranges), ub(d->ub, d->ub + d->colswithranges);
  std::vector<double> val = matrix_values(p);
  int scaled = 0;
  for (int method : {0, 1}) {
    prob_scale(env, p, method);
    if (d->scalestate == -2) continue;
    ++scaled;
    ASSERT_TRUE(lpq_prob_is_scaled(p)) << method;
    ASSERT_EQ(prob_unscale(env, p), 0);
    EXPECT_EQ(std::vector<double>(d->obj, d->obj + d->colswithranges), obj) << method;
    EXPECT_EQ(std::vector<double>(d->rhs, d->rhs + d->rows), rhs) << method;
    EXPECT_EQ(std::vector<double>(d->lb, d->lb + d->colswithranges), lb) << method;
    EXPECT_EQ(std::vector<double>(d->ub, d->ub + d->colswithranges), ub) << method;
    EXPECT_EQ(matrix_values(p), val) << method;
  }
  EXPECT_GT(scaled, 0);
  for (int j = 0; j < d->colswithranges; ++j) ASSERT_EQ(d->matend[j], d->matbeg[j] + d->matcnt[j]);
}

INSTANTIATE_TEST_SUITE_P(Models, NetlibScaling, ::testing::Values("afiro", "adlittle", "boeing2", "bore3d", "agg"));

// The same model built one row at a time, through the direct road and the cache alike, equals
// the model loaded in one piece.
struct NetlibRows : ProblemFixture, ::testing::WithParamInterface<const char *> {};

TEST_P(NetlibRows, RowByRowAdditionsRebuildTheModel) {
  lpproblem *a = load(env, GetParam());
  ASSERT_NE(a, nullptr) << err;
  const lpdata *d = a->lp;
  const int n = d->cols, m = d->rows;
  // Row-wise copy of the structural matrix.
  std::vector<std::vector<std::pair<int32_t, double>>> rows(m);
  for (int j = 0; j < n; ++j)
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) rows[d->matind[k]].push_back({j, d->matval[k]});
  lpproblem *b = empty();
  ASSERT_EQ(prob_newcols(env, b, n, d->obj, d->lb, d->ub, nullptr, nullptr), 0);
  for (int i = 0; i < m; ++i) {
    std::vector<int32_t> ind;
    std::vector<double> val;
    for (auto [j, v] : rows[i]) {
      ind.push_back(j);
      val.push_back(v);
    }
    int64_t beg = 0;
    char sense = d->sense[i] == 'R' ? 'E' : d->sense[i];
    ASSERT_EQ(prob_addrows(env, b, 0, 1, int64_t(ind.size()), &d->rhs[i], &sense, &beg, ind.data(), val.data(),
                           nullptr, nullptr),
              0)
        << i;
    // Every so often a read in between brings the problem up to date.
    if (i % 97 == 0) {
      ASSERT_EQ(prob_refresh(env, b), 0);
    }
  }
  ASSERT_EQ(prob_refresh(env, b), 0);
  ASSERT_EQ(b->lp->rows, m);
  ASSERT_EQ(b->lp->cols, n);
  for (int j = 0; j < n; ++j) {
    auto ca = column(a, j), cb = column(b, j);
    std::sort(ca.begin(), ca.end());
    std::sort(cb.begin(), cb.end());
    ASSERT_EQ(ca, cb) << j;
    ASSERT_EQ(b->lp->matend[j], b->lp->matbeg[j] + b->lp->matcnt[j]);
  }
  for (int j = 0; j + 1 < n; ++j) ASSERT_LE(b->lp->matbeg[j] + b->lp->matcnt[j], b->lp->matbeg[j + 1]);
}

TEST_P(NetlibRows, ColumnByColumnAdditionsRebuildTheModel) {
  lpproblem *a = load(env, GetParam());
  ASSERT_NE(a, nullptr) << err;
  const lpdata *d = a->lp;
  const int n = d->cols, m = d->rows;
  lpproblem *b = empty();
  ASSERT_EQ(prob_newrows(env, b, m, d->rhs, d->sense, d->range, nullptr), 0);
  for (int j = 0; j < n; ++j) {
    int64_t beg = 0;
    ASSERT_EQ(prob_addcols(env, b, 1, d->matcnt[j], &d->obj[j], &beg, d->matind + d->matbeg[j],
                           d->matval + d->matbeg[j], &d->lb[j], &d->ub[j], nullptr),
              0)
        << j;
    if (j % 89 == 0) {
      ASSERT_EQ(prob_refresh(env, b), 0);
    }
  }
  ASSERT_EQ(prob_refresh(env, b), 0);
  ASSERT_EQ(b->lp->colswithranges, d->colswithranges);
  for (int j = 0; j < d->colswithranges; ++j) {
    ASSERT_EQ(column(a, j), column(b, j)) << j;
    ASSERT_EQ(b->lp->lb[j], d->lb[j]);
    ASSERT_EQ(b->lp->ub[j], d->ub[j]);
    ASSERT_EQ(b->lp->obj[j], d->obj[j]);
  }
  ASSERT_EQ(b->lp->basecols, d->basecols);
}

INSTANTIATE_TEST_SUITE_P(Models, NetlibRows, ::testing::Values("afiro", "adlittle", "boeing2", "25fv47"));

}  // namespace
