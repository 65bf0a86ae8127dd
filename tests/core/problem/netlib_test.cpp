// Public models: scaling and unscaling a read model gives back its data bit for bit, and a
// refresh leaves it in the state every reader expects.
#include "io/filetype/filetype.h"
#include "probfixture.h"
#include "support/support.h"

namespace {

struct NetlibScaling : ProblemFixture, ::testing::WithParamInterface<const char *> {};

std::vector<double> matrix_values(const lpproblem *p) {
  std::vector<double> out;
  const lpdata *d = p->lp;
  for (int j = 0; j < d->colswithranges; ++j)
    for (int64_t k = d->matbeg[j]; k < d->matbeg[j] + d->matcnt[j]; ++k) out.push_back(d->matval[k]);
  return out;
}

TEST_P(NetlibScaling, UnscalingRestoresTheModelExactly) {
  lpproblem *p = empty();
  std::string path = zrv_test_data_path(std::string("netlib/") + GetParam() + ".mps.gz");
  ASSERT_EQ(fileio_readcopyprob(env, p, path.c_str(), nullptr), 0) << err;
  ASSERT_EQ(prob_refresh(env, p), 0);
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

}  // namespace
