// The quality and sensitivity entries through the public header on small LPs solved by the dual
// simplex: the report's lines, the metrics, the entry checks and the solution file's quality
// element.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/apifixture.h"
#include "api/local/frame.h"
#include "core/env/env.h"
#include "core/params/params.h"
#include "core/problem/probquery.h"
#include "core/problem/probrec.h"
#include "lp/simplex/simplex.h"
#include "lp/splx/splx.h"
#include "zorva.h"

namespace {

class QualityEntries : public apitest::ApiEnv {
 protected:
  void SetUp() override {
    ApiEnv::SetUp();
    ASSERT_EQ(ZRVaddfuncdest(env, results, &out, apitest::collect), 0);
    ASSERT_EQ(ZRVaddfuncdest(env, log, &logtext, apitest::collect), 0);
    int status = -1;
    lp = ZRVcreateprob(env, &status, "mix");
    ASSERT_NE(lp, nullptr);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    ApiEnv::TearDown();
  }
  // max 3x1 + 5x2 st x1 <= 4, 2x2 <= 12, 3x1 + 2x2 <= 18 (optimum x = (2, 6)); senses may differ.
  void product_mix(const char *sense = "LLL", const char *colname = "x1") {
    const double obj[2] = {3, 5}, rhs[3] = {4, 12, 18}, lb[2] = {0, 0}, ub[2] = {1e20, 1e20};
    const int beg[2] = {0, 2}, cnt[2] = {2, 2}, ind[4] = {0, 2, 1, 2};
    const double val[4] = {1, 3, 2, 2};
    char *cn[2] = {const_cast<char *>(colname), const_cast<char *>("x2")};
    char *rn[3] = {const_cast<char *>("c1"), const_cast<char *>("c2"), const_cast<char *>("c3")};
    ASSERT_EQ(ZRVcopylpwnames(env, lp, 2, 3, -1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr, cn, rn), 0);
  }
  void solve() {
    localenv *e = frame_env(env);
    e->gen->LPMethod = 2;
    ASSERT_EQ(dual_simplex_entry(e, frame_lp(lp), nullptr), 0);
    ASSERT_EQ(ZRVgetstat(env, lp), 1);
    out.clear();  // the optimizer's log
  }
  lpproblem *internal() { return frame_lp(lp); }
  ZRVLPptr lp = nullptr;
  std::string out, logtext;
};

TEST_F(QualityEntries, UnscaledReport) {
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Read_Scale, -1), 0);
  product_mix();
  solve();
  ASSERT_EQ(ZRVEshowquality(env, lp, -1), 0);
  double kappa = 0;
  ASSERT_EQ(ZRVgetdblquality(env, lp, &kappa, 39), 0);
  char cond[128];
  std::snprintf(cond, sizeof cond, "Condition number of unscaled basis = %.1e\n", kappa);
  EXPECT_EQ(out.rfind("There are no bound infeasibilities.\n"
                      "There are no reduced-cost infeasibilities.\n"
                      "Maximum Ax-b  residual             = 0\n"
                      "Maximum c-B'pi residual            = ",
                      0),
            0u)
      << out;
  EXPECT_NE(out.find("Maximum |x|                        = 6\n"
                     "Maximum |slack|                    = 2\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Maximum |pi|                       = "), std::string::npos);
  EXPECT_NE(out.find("Maximum |red-cost|                 = "), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - std::strlen(cond)), cond);
  EXPECT_EQ(logtext, "");
  // The metrics of the same solution: every scaled entry -1, the kind and the flags.
  double values[26];
  int flags[10];
  ASSERT_EQ(ZRVEgetqualitymetrics(env, lp, -1, values, flags), 0);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(flags[2], 0);
  EXPECT_EQ(flags[4], 1);
  EXPECT_EQ(flags[5], 1);
  EXPECT_EQ(flags[8], 1);
  EXPECT_EQ(flags[9], 1);
  for (int k : {5, 7, 9, 11, 13, 15}) EXPECT_EQ(values[k], -1) << k;
  EXPECT_EQ(values[8], 6);
  EXPECT_EQ(values[16], kappa);
}

TEST_F(QualityEntries, ScaledReportAndEqualityRows) {
  // Equality rows badly scaled against each other: 1000 x1 = 4000, 0.002 x2 = 0.012,
  // 3x1 + 2x2 = 24 (x = (4, 6)).
  const double obj[2] = {3, 5}, rhs[3] = {4000, 0.012, 24}, lb[2] = {0, 0}, ub[2] = {1e20, 1e20};
  const int beg[2] = {0, 2}, cnt[2] = {2, 2}, ind[4] = {0, 2, 1, 2};
  const double val[4] = {1000, 3, 0.002, 2};
  ASSERT_EQ(ZRVcopylp(env, lp, 2, 3, -1, obj, rhs, "EEE", beg, cnt, ind, val, lb, ub, nullptr), 0);
  solve();
  ASSERT_TRUE(lpq_prob_is_scaled(internal()));
  ASSERT_EQ(ZRVEshowquality(env, lp, -1), 0);
  std::istringstream lines(out);
  std::string line;
  int summary = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("There are no", 0) == 0) continue;
    if (line.rfind("Condition number of scaled basis            = ", 0) == 0) continue;
    EXPECT_EQ(line.rfind("Max. unscaled (scaled) ", 0), 0u) << line;
    ++summary;
  }
  EXPECT_GE(summary, 5);
  double values[26];
  int flags[10];
  ASSERT_EQ(ZRVEgetqualitymetrics(env, lp, -1, values, flags), 0);
  EXPECT_EQ(flags[1], 1);
  EXPECT_EQ(flags[8], 0);  // every row an equality
}

// Bounds alone, no rows: the report has nothing to say about slacks.
TEST_F(QualityEntries, ProblemWithoutRowsPrintsNoSlackLine) {
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Read_Scale, -1), 0);
  const double obj[2] = {1, -1}, lb[2] = {1, 0}, ub[2] = {3, 2};
  const int beg[2] = {0, 0}, cnt[2] = {0, 0};
  ASSERT_EQ(ZRVcopylp(env, lp, 2, 0, 1, obj, nullptr, nullptr, beg, cnt, nullptr, nullptr, lb, ub, nullptr), 0);
  solve();
  double obj_value = 0;
  ASSERT_EQ(ZRVgetobjval(env, lp, &obj_value), 0);
  EXPECT_EQ(obj_value, -1);
  ASSERT_EQ(ZRVEshowquality(env, lp, -1), 0);
  EXPECT_NE(out.find("Maximum |x|                        = 2\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("slack"), std::string::npos) << out;
}

TEST_F(QualityEntries, ListingLabelsAreCutAt22) {
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Read_Scale, -1), 0);
  product_mix("LLL", "a_column_name_longer_than_twenty_two");
  solve();
  // Move basic x1 (value 2) past an upper bound of 1.5 without touching the basis.
  lpproblem *p = internal();
  p->lp->ub[0] = 1.5;
  ASSERT_EQ(ZRVEshowquality(env, lp, -1), 0);
  EXPECT_EQ(logtext.rfind("Bound infeasibilities:\n"
                          "a_column_name_longer_t= 5.00000e-01\n",
                          0),
            0u)
      << logtext;
  EXPECT_NE(out.find("Maximum bound infeasibility        = 0.5\n"), std::string::npos) << out;
}

TEST_F(QualityEntries, EntryChecksAndHandles) {
  product_mix();
  double v = 7, lo[3] = {7, 7, 7}, up[3] = {7, 7, 7};
  EXPECT_EQ(ZRVgetdblquality(env, lp, &v, 1), ZRVERR_NO_SOLUTION);
  EXPECT_EQ(ZRVEshowquality(env, lp, -1), ZRVERR_NO_SOLUTION);
  solve();
  errors.clear();
  EXPECT_EQ(ZRVrhssa(env, lp, 0, 3, lo, up), ZRVERR_INDEX_RANGE);
  EXPECT_NE(errors.find("ZRVrhssa"), std::string::npos) << errors;
  EXPECT_EQ(lo[0], 7);
  EXPECT_EQ(ZRVgetdblquality(env, lp, nullptr, 1), ZRVERR_NULL_POINTER);
  EXPECT_EQ(ZRVgetdblquality(env, lp, &v, 20), ZRVERR_BAD_ARGUMENT);
  EXPECT_EQ(ZRVobjsa(env, lp, 0, 1, lo, nullptr), ZRVERR_NULL_POINTER);
  EXPECT_EQ(ZRVErangesa(env, lp, 0, 2, lo, up, lo, nullptr), ZRVERR_NULL_POINTER);
  EXPECT_EQ(ZRVboundsa(env, lp, 0, 1, lo, nullptr, up, nullptr), ZRVERR_NULL_POINTER);
  ASSERT_EQ(ZRVrhssa(env, lp, 0, 2, lo, up), 0);
  EXPECT_NEAR(lo[1], 6, 1e-9);
  ASSERT_EQ(ZRVgetsolnpooldblquality(env, lp, -1, &v, 23), 0);
  EXPECT_NEAR(v, 6, 1e-9);
  int k = 0;
  ASSERT_EQ(ZRVgetintquality(env, lp, &k, 23), 0);
  EXPECT_EQ(k, 1);
  // A handle that is no local environment: 1002 and the outputs untouched.
  unsigned char foreign[64] = {};
  double values[26] = {5};
  int flags[10] = {5};
  EXPECT_EQ(ZRVEgetqualitymetrics(reinterpret_cast<ZRVCENVptr>(foreign), lp, -1, values, flags), ZRVERR_NO_ENVIRONMENT);
  EXPECT_EQ(values[0], 5);
  EXPECT_EQ(flags[0], 5);
  EXPECT_EQ(ZRVEshowquality(reinterpret_cast<ZRVCENVptr>(foreign), lp, -1), ZRVERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZRVEgetqualitymetrics(env, lp, -1, nullptr, flags), ZRVERR_NULL_POINTER);
  // Dual norms: none stored is fine; a fixed-type problem is not a single problem.
  EXPECT_EQ(ZRVkilldnorms(lp), 0);
}

// After a primal and after a dual simplex solve through the public entries.
TEST_F(QualityEntries, SolutionFileQualityElement) {
  for (auto optimize : {ZRVprimopt, ZRVdualopt}) {
    product_mix();
    ASSERT_EQ(optimize(env, lp), 0);
    ASSERT_EQ(ZRVgetstat(env, lp), 1);
    const std::string path = ::testing::TempDir() + "quality_element.sol";
    ASSERT_EQ(ZRVsolwrite(env, lp, path.c_str()), 0);
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    const size_t at = text.find("<quality");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string element = text.substr(at, text.find("/>", at) - at);
    struct item {
      const char *name;
      int kind;
    } items[] = {{"epRHS", 0},     {"epOpt", 0},  {"maxPrimalInfeas", 1}, {"maxDualInfeas", 5},
                 {"maxPrimalResidual", 11}, {"maxDualResidual", 15}, {"maxX", 23}, {"maxPi", 25},
                 {"maxSlack", 27}, {"maxRedCost", 29}, {"kappa", 39}};
    size_t last = 0;
    for (const item &it : items) {
      const std::string key = std::string(" ") + it.name + "=\"";
      const size_t pos = element.find(key);
      ASSERT_NE(pos, std::string::npos) << it.name << " in " << element;
      EXPECT_GT(pos, last) << it.name;
      last = pos;
      if (it.kind == 0) continue;
      double v = 0;
      ASSERT_EQ(ZRVgetdblquality(env, lp, &v, it.kind), 0);
      EXPECT_EQ(std::strtod(element.c_str() + pos + key.size(), nullptr), v) << it.name;
    }
    std::remove(path.c_str());
  }
}

TEST_F(QualityEntries, MixedIntegerWithoutIncumbent) {
  product_mix();
  const double obj = 1, lb = 0, ub = 5;
  ASSERT_EQ(ZRVnewcols(env, lp, 1, &obj, &lb, &ub, "I", nullptr), 0);
  ASSERT_EQ(ZRVEshowquality(env, lp, -1), 0);
  EXPECT_EQ(out, "No incumbent solution exists.\n");
  double values[26];
  int flags[10];
  ASSERT_EQ(ZRVEgetqualitymetrics(env, lp, -1, values, flags), 0);
  EXPECT_EQ(flags[0], 4);
  EXPECT_EQ(flags[4], 0);
  EXPECT_EQ(flags[1], 0);
  double v = 0;
  EXPECT_EQ(ZRVgetdblquality(env, lp, &v, 1), ZRVERR_NO_SOLUTION);
  EXPECT_EQ(ZRVgetdblquality(env, lp, &v, 52), ZRVERR_NO_KAPPA_STATS);
}

}  // namespace
