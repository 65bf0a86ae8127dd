// Modelling assistance: the data warning lines, their limit and naming, the value checks and the
// structure analyses, run through the pre-optimization hook on models built through the API.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "api/apifixture.h"
#include "api/datacheck/datacheck.h"
#include "api/local/frame.h"
#include "api/warn/warn.h"
#include "support/failalloc.h"
#include "core/env/env.h"
#include "core/problem/problem.h"
#include "mip/model/mipmodel.h"
#include "quadratic/qcp/qcp.h"
#include "zorva.h"

namespace {

struct rowspec {
  std::vector<std::pair<int, double>> entries;
  char sense;
  double rhs;
};

class DataCheck : public apitest::ApiEnv {
 protected:
  void SetUp() override {
    ApiEnv::SetUp();
    ASSERT_EQ(ZRVaddfuncdest(env, warning, &warnings, apitest::collect), 0);
    ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Read_DataCheck, 2), 0);
    int status = -1;
    lp = ZRVcreateprob(env, &status, "dc");
    ASSERT_NE(lp, nullptr);
  }
  void TearDown() override {
    ZRVfreeprob(env, &lp);
    ApiEnv::TearDown();
  }
  // Columns with default bounds [0, 10] unless given; ctype null for a continuous problem.
  void cols(int n, const char *ctype = nullptr, std::vector<double> obj = {}, std::vector<double> lb = {},
            std::vector<double> ub = {}, bool named = true) {
    if (obj.empty()) obj.assign(n, 0);
    if (lb.empty()) lb.assign(n, 0);
    if (ub.empty()) ub.assign(n, 10);
    std::vector<std::string> names;
    std::vector<char *> ptrs;
    for (int j = 0; j < n; ++j) names.push_back("x" + std::to_string(j + 1));
    for (auto &s : names) ptrs.push_back(s.data());
    ASSERT_EQ(ZRVnewcols(env, lp, n, obj.data(), lb.data(), ub.data(), ctype, named ? ptrs.data() : nullptr), 0);
  }
  // Rows are named c1, c2, ... in the order they come unless names are given.
  void rows(const std::vector<rowspec> &spec, char **names = nullptr) {
    std::vector<std::string> defaults;
    std::vector<char *> ptrs;
    const int first = ZRVgetnumrows(env, lp);
    for (size_t i = 0; i < spec.size(); ++i) defaults.push_back("c" + std::to_string(first + int(i) + 1));
    for (auto &s : defaults) ptrs.push_back(s.data());
    if (names == nullptr) names = ptrs.data();
    std::vector<int> beg, ind;
    std::vector<double> val, rhs;
    std::vector<char> sense;
    for (const auto &r : spec) {
      beg.push_back(int(ind.size()));
      for (auto [j, a] : r.entries) {
        ind.push_back(j);
        val.push_back(a);
      }
      sense.push_back(r.sense);
      rhs.push_back(r.rhs);
    }
    ASSERT_EQ(ZRVaddrows(env, lp, 0, int(spec.size()), int(ind.size()), rhs.data(), sense.data(), beg.data(),
                         ind.data(), val.data(), nullptr, names),
              0);
  }
  int check() { return api_datacheck_before(frame_env(env), frame_lp(lp)); }
  int report(int code, const void *args) {
    localenv *e = frame_env(env);
    const warnrecord rec = {code, args};
    warn_state_reset(e->warnrep, frame_lp(lp));
    return warn_report(&e->head, &rec, e->warnrep);
  }
  ZRVLPptr lp = nullptr;
  std::string warnings;
};

TEST_F(DataCheck, LineOfAValueNamedByColumnNameOrIndex) {
  cols(2, nullptr, {0, 1e30});
  ASSERT_EQ(check(), 0);
  EXPECT_EQ(warnings, "ZORVA Warning  1001: Detected objective coefficient >= ZRV_INFBOUND at variable 'x2'.\n");

  ZRVfreeprob(env, &lp);
  int status = 0;
  lp = ZRVcreateprob(env, &status, "unnamed");
  cols(4, nullptr, {0, 0, 0, 1e30}, {}, {}, false);
  warnings.clear();
  ASSERT_EQ(check(), 0);
  EXPECT_EQ(warnings, "ZORVA Warning  1001: Detected objective coefficient >= ZRV_INFBOUND at variable 3.\n");
}

TEST_F(DataCheck, ThresholdsOfTheValueChecks) {
  struct valuecase {
    const char *what;
    double obj, lb, ub, coef, rhs;
    std::vector<int> codes;
  };
  const std::vector<valuecase> cases = {
      {"objective 1e-14", 1e-14, 0, 10, 1, 1, {1002, 1044}},
      {"objective 1e-7", 1e-7, 0, 10, 1, 1, {1044}},
      {"objective 1e21", 1e21, 0, 10, 1, 1, {1001}},
      {"bounds at their infinity", 0, -1e20, 1e20, 1, 1, {}},
      {"lower bound +1e20", 0, 1e20, 1e20, 1, 1, {1003}},
      {"upper bound -1e20", 0, -1e20, -1e20, 1, 1, {1005}},
      {"tiny bounds", 0, 1e-14, 1e-14, 1, 1, {1004, 1006}},
      {"coefficient 5e-10", 0, 0, 10, 5e-10, 1, {1045}},
      {"coefficient 1e-13", 0, 0, 10, 1e-13, 1, {1010, 1045}},
      {"coefficient 1e20", 0, 0, 10, 1e20, 1, {1009}},
      {"right-hand side 0", 0, 0, 10, 1, 0, {}},
      {"right-hand side 1e-6", 0, 0, 10, 1, 1e-6, {1043}},
      {"right-hand side 1.5e-6", 0, 0, 10, 1, 1.5e-6, {}},
      {"right-hand side 1e-13", 0, 0, 10, 1, 1e-13, {1008, 1043}},
      {"right-hand side -1e20", 0, 0, 10, 1, -1e20, {1007}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ZRVfreeprob(env, &lp);
    int status = 0;
    lp = ZRVcreateprob(env, &status, "values");
    cols(1, nullptr, {c.obj}, {c.lb}, {c.ub});
    rows({{{{0, c.coef}}, 'L', c.rhs}});
    warnings.clear();
    ASSERT_EQ(check(), 0);
    std::string codes;
    for (size_t at = 0; (at = warnings.find("ZORVA Warning ", at)) != std::string::npos; at += 20)
      codes += warnings.substr(at + 15, 4) + " ";
    std::string want;
    for (int code : c.codes) want += std::to_string(code) + " ";
    EXPECT_EQ(codes, want) << warnings;
  }
}

TEST_F(DataCheck, RowAndCoefficientLinesNameBoth) {
  cols(2);
  char r0[] = "c1", r1[] = "c2";
  char *names[] = {r0, r1};
  rows({{{{0, 1}, {1, 1e-13}}, 'L', 1}, {{{0, 1}}, 'G', 1e-6}}, names);
  ASSERT_EQ(check(), 0);
  EXPECT_EQ(warnings,
            "ZORVA Warning  1043: Detected righthand side <= ZRV_FEAS_TOL at constraint 'c2'.\n"
            "ZORVA Warning  1010: Detected nonzero <= ZRV_MINBOUND at constraint 'c1', variable 'x2'.\n"
            "ZORVA Warning  1045: Detected nonzero <= ZRV_CANCEL_TOL at constraint 'c1', variable 'x2'.\n");
}

TEST_F(DataCheck, PerCodeLimitWithItsNoticeAndAResetPerRun) {
  cols(11, nullptr, std::vector<double>(11, 1e30));
  ASSERT_EQ(check(), 0);
  std::string want;
  for (int j = 1; j <= 10; ++j)
    want += "ZORVA Warning  1001: Detected objective coefficient >= ZRV_INFBOUND at variable 'x" + std::to_string(j) +
            "'.\n";
  want +=
      "ZORVA Warning  1001: Too many warnings of this type have been detected.  All further warnings of this type "
      "will be ignored.\n";
  EXPECT_EQ(warnings, want);
  warnings.clear();
  ASSERT_EQ(check(), 0);  // a new run counts from 0 again
  EXPECT_EQ(warnings, want);

  warnings.clear();
  ASSERT_EQ(ZRVsetlongparam(env, 1157, 0), 0);
  ASSERT_EQ(check(), 0);
  EXPECT_EQ(warnings, "");
}

TEST_F(DataCheck, ReporterRefusesUnknownCodesAndFormatsEachRecord) {
  cols(2);
  rows({{{{0, 1}}, 'L', 1}});
  ASSERT_EQ(check(), 0);  // brings the added row into the problem
  const warnindex idx = {{-1, -1, 0}};
  EXPECT_EQ(report(1031, &idx), 1200);
  EXPECT_EQ(report(1000, &idx), 1200);
  EXPECT_EQ(report(1049, &idx), 1200);
  EXPECT_EQ(warnings, "");

  const warnscale whole = {0, 3, 1, 0}, mixed = {2, 1, 3, 0};
  const warnkappa kappa = {1, 1, 1e7}, some = {3, 200, 1e10};
  const warngap gap = {1e-4, 1e-6, 1e6};
  const warnrange range = {0, 1e5, 1e-3};
  const warnlink link = {0, 1, 0, 2000};
  const warnfraction rhsfrac = {1, 3, -1, 0, -1, 5}, objfrac = {1, 10, 1, -1, -1, 1}, quadfrac = {2, 7, 0, 4, 1, 8},
                     badkind = {1, 3, 0, 0, 0, 12};
  ASSERT_EQ(report(1047, &whole), 0);
  ASSERT_EQ(report(1047, &mixed), 0);
  ASSERT_EQ(report(1033, &kappa), 0);
  ASSERT_EQ(report(1034, &some), 0);
  ASSERT_EQ(report(1037, &gap), 0);
  ASSERT_EQ(report(1038, &gap), 0);
  ASSERT_EQ(report(1048, &range), 0);
  ASSERT_EQ(report(1042, &link), 0);
  ASSERT_EQ(report(1036, &rhsfrac), 0);
  ASSERT_EQ(report(1036, &objfrac), 0);
  ASSERT_EQ(report(1036, &quadfrac), 0);
  ASSERT_EQ(report(1036, &badkind), 0);  // counted, not printed
  EXPECT_EQ(warnings,
            "ZORVA Warning  1047: Decimal part of coefficients in constraint 'c1' are fractions and can be scaled "
            "with 3/1.\n"
            "ZORVA Warning  1047: Decimal part of coefficients in constraint 'c1' are fractions and can be scaled "
            "with 7/3.\n"
            "ZORVA Warning  1033: Detected 100.00% (1) suspicious condition number(s) >= 1e+07.\n"
            "ZORVA Warning  1034: Detected   1.50% (3) unstable condition number(s) >= 1e+10.\n"
            "ZORVA Warning  1037: Solution optimal within relative optimality tolerance of 0.0001, but non optimal if "
            "objective offset of value 1e+06 is removed.\n"
            "ZORVA Warning  1038: Solution optimal within relative optimality tolerance of 0.0001, but non optimal "
            "within absolute optimality tolerance of value 1e-06.\n"
            "ZORVA Warning  1048: Detected constraint with wide range of coefficients. In constraint 'c1' the ratio "
            "of largest and smallest (in absolute value) coefficients is 1e+08.\n"
            "ZORVA Warning  1042: In constraint 'c1', binary variable 'x2' is linked with variable 'x1' having ratio "
            "2000.\n"
            "ZORVA Warning  1036: Decimal part of coefficient for right-hand side in constraint 'c1' looks like 1/3 "
            "in single precision.\n"
            "ZORVA Warning  1036: Decimal part of coefficient for variable 'x2' in objective looks like 1/10 in "
            "single precision.\n"
            "ZORVA Warning  1036: Decimal part of coefficient for variable 'x1' and variable 'x2' in quadratic "
            "constraint 4 looks like 2/7 in single precision.\n");
}

TEST_F(DataCheck, LongNamesAreCutBeforeACharacter) {
  cols(1);
  // 300 ASCII characters; then 300 Latin-1 characters that become two UTF-8 bytes each.
  std::string ascii(300, 'a'), latin(300, '\xe9');
  char *names[] = {ascii.data(), latin.data()};
  rows({{{{0, 1}}, 'L', 1}, {{{0, 1}}, 'L', 1}}, names);
  ASSERT_EQ(check(), 0);  // brings the added rows into the problem
  char buf[WARN_NAME_BUFFER];
  lpproblem *p = frame_lp(lp);
  std::string cut = warn_object_name(p, WARNOBJ_ROW, 0, buf);
  EXPECT_EQ(cut, "constraint 0 " + std::string(238, 'a') + "...");
  EXPECT_EQ(cut.size() - 3, 251u);
  cut = warn_object_name(p, WARNOBJ_ROW, 1, buf);
  const std::string prefix = "constraint 1 ";
  ASSERT_EQ(cut.compare(0, prefix.size(), prefix), 0);
  const std::string body = cut.substr(prefix.size(), cut.size() - prefix.size() - 3);
  EXPECT_EQ(body.size() % 2, 0u);  // whole characters only
  EXPECT_EQ(body.size(), 238u);
  for (size_t k = 0; k < body.size(); k += 2) ASSERT_EQ(body.substr(k, 2), "\xc3\xa9");
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  // Objects without a name store and indices outside the names show their index.
  EXPECT_STREQ(warn_object_name(p, WARNOBJ_QCONSTR, 7, buf), "constraint 7");
  EXPECT_STREQ(warn_object_name(p, WARNOBJ_VARIABLE, 5, buf), "variable 5");
  EXPECT_STREQ(warn_object_name(nullptr, WARNOBJ_ROW, 2, buf), "constraint 2");
}

TEST(DataCheckFractions, TableAndLookup) {
  const fractionentry *t = datacheck_fraction_table();
  EXPECT_EQ(t[0].numerator, 1);
  EXPECT_EQ(t[0].denominator, 100);
  EXPECT_EQ(t[FRACTION_COUNT - 1].numerator, 99);
  EXPECT_EQ(t[FRACTION_COUNT - 1].denominator, 100);
  for (int k = 1; k < FRACTION_COUNT; ++k) ASSERT_LT(t[k - 1].value, t[k].value);
  struct lookupcase {
    double x;
    int p, q;  // 0: no match
  };
  const lookupcase cases[] = {
      {0.3333333432674408, 1, 3}, {1.0 / 3, 0, 0},           {0.5, 0, 0},          {2.3333332538604736, 1, 3},
      {double(0.1f), 1, 10},      {0.1, 0, 0},               {-double(0.7f), 7, 10}, {0, 0, 0},
      {5, 0, 0},                  {double(99.0f / 100), 99, 100},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.x);
    const fractionentry *f = datacheck_fraction_lookup(c.x);
    if (c.p == 0) {
      EXPECT_EQ(f, nullptr);
    } else {
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->numerator, c.p);
      EXPECT_EQ(f->denominator, c.q);
    }
  }
}

TEST_F(DataCheck, SinglePrecisionValuesInTheirPlaces) {
  cols(2, nullptr, {0.3333333432674408, 1.0 / 3}, {0, double(0.1f)});
  rows({{{{0, 2.3333332538604736}}, 'L', 0.5}});
  ASSERT_EQ(check(), 0);
  EXPECT_EQ(warnings,
            "ZORVA Warning  1036: Decimal part of coefficient for variable 'x1' in objective looks like 1/3 in single "
            "precision.\n"
            "ZORVA Warning  1036: Decimal part of coefficient for variable 'x1' in constraint 'c1' looks like 1/3 in "
            "single precision.\n"
            "ZORVA Warning  1036: Decimal part of coefficient for variable 'x2' in lower bound looks like 1/10 in "
            "single precision.\n");
}

TEST_F(DataCheck, BigMRowsAndLinkedBinaries) {
  struct bigmcase {
    const char *what;
    std::vector<double> ub;
    rowspec row;
    const char *line;  // empty: nothing
  };
  const char *ind = "ZORVA Warning  1041: In constraint 'c1', where variable 'x2' has a coefficient of 1e+06, consider "
                    "using an indicator.\n";
  const std::vector<bigmcase> cases = {
      {"x - 1e6 y <= 0", {10, 1}, {{{0, 1}, {1, -1e6}}, 'L', 0}, ind},
      // The walk stops at x: no indicator suggestion, but the pair is still linked.
      {"x unbounded before y", {1e20, 1}, {{{0, 1}, {1, -1e6}}, 'L', 0},
       "ZORVA Warning  1042: In constraint 'c1', binary variable 'x2' is linked with variable 'x1' having ratio "
       "1e+06.\n"},
      {"ratio 2000", {10, 1}, {{{0, 2000}, {1, 1}}, 'E', 5},
       "ZORVA Warning  1042: In constraint 'c1', binary variable 'x2' is linked with variable 'x1' having ratio "
       "2000.\n"},
      {"ratio 1000", {10, 1}, {{{0, 1000}, {1, 1}}, 'E', 5}, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ZRVfreeprob(env, &lp);
    int status = 0;
    lp = ZRVcreateprob(env, &status, "bigm");
    cols(2, "CB", {}, {}, c.ub);
    rows({c.row});
    warnings.clear();
    ASSERT_EQ(check(), 0);
    EXPECT_EQ(warnings, c.line);
  }
}

TEST_F(DataCheck, DominantBinaryUnlessAnEarlierPassTookTheRow) {
  cols(3, "BCC", {}, {}, {1, 1e20, 1e20});
  rows({{{{0, 5000}, {1, 1}, {2, 2}}, 'E', 3}, {{{0, 5}}, 'E', 1}});
  ASSERT_EQ(check(), 0);
  EXPECT_EQ(warnings,
            "ZORVA Warning  1040: In constraint 'c1', variable 'x1' has a coefficient 2500 times larger than second "
            "largest.\n");
  // The continuous problem is not looked at.
  ZRVfreeprob(env, &lp);
  int status = 0;
  lp = ZRVcreateprob(env, &status, "lp");
  cols(3, nullptr, {}, {}, {1, 1e20, 1e20});
  rows({{{{0, 5000}, {1, 1}, {2, 2}}, 'E', 3}});
  warnings.clear();
  ASSERT_EQ(check(), 0);
  EXPECT_EQ(warnings, "");
}

TEST_F(DataCheck, ChainsOfSymmetryBreakingRows) {
  for (int length : {5, 4, 3}) {
    SCOPED_TRACE(length);
    ZRVfreeprob(env, &lp);
    int status = 0;
    lp = ZRVcreateprob(env, &status, "chain");
    cols(length + 1, std::string(length + 1, 'B').c_str(), {}, {}, std::vector<double>(length + 1, 1));
    std::vector<rowspec> spec;
    // Alternate the two forms of x_k >= x_k+1.
    for (int k = 0; k < length; ++k)
      spec.push_back(k % 2 == 0 ? rowspec{{{k, 1}, {k + 1, -1}}, 'G', 0} : rowspec{{{k, -1}, {k + 1, 1}}, 'L', 0});
    rows(spec);
    warnings.clear();
    ASSERT_EQ(check(), 0);
    if (length == 3) {
      EXPECT_EQ(warnings, "");
    } else {
      EXPECT_EQ(warnings, "ZORVA Warning  1039: Chain of symmetry breaking inequalities of length " +
                              std::to_string(length) + ": ('x1', 'x2', ..., 'x" + std::to_string(length + 1) +
                              "').\n");
    }
  }
}

TEST_F(DataCheck, RowsThatASmallFactorMakesIntegral) {
  struct scalecase {
    std::vector<double> coefs;
    const char *factor;  // empty: nothing
  };
  const std::vector<scalecase> cases = {
      {{1.0 / 3, 2.0 / 3}, "3/1"}, {{2.0 / 3, 4.0 / 3}, "3/2"}, {{1.0 / 3, 2.0 / 3, 5}, "6/1"},
      {{1.0 / 3, 5}, "3/1"},       {{0.5, 1.5}, ""},             {{2, 5}, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.factor);
    ZRVfreeprob(env, &lp);
    int status = 0;
    lp = ZRVcreateprob(env, &status, "scale");
    const int n = int(c.coefs.size());
    cols(n);
    rowspec r{{}, 'L', 100};
    for (int j = 0; j < n; ++j) r.entries.push_back({j, c.coefs[j]});
    rows({r});
    warnings.clear();
    ASSERT_EQ(check(), 0);
    const std::string want = c.factor[0] == '\0' ? ""
                                                 : std::string("ZORVA Warning  1047: Decimal part of coefficients in "
                                                               "constraint 'c1' are fractions and can be scaled with ") +
                                                       c.factor + ".\n";
    EXPECT_EQ(warnings, want);
  }
}

TEST_F(DataCheck, WideCoefficientRanges) {
  // Column 3 is fixed, column 4 holds an entry below 1e-10: neither counts.
  cols(4, nullptr, {}, {0, 0, 5, 0}, {10, 10, 5, 10});
  rows({{{{0, 1e-3}, {1, 1e5}}, 'L', 100},
        {{{0, 1e-3}, {1, 9.99e4}}, 'L', 100},
        {{{0, 1}, {2, 1e9}, {3, 1e-11}}, 'L', 100}});
  ASSERT_EQ(check(), 0);
  EXPECT_EQ(warnings,
            "ZORVA Warning  1045: Detected nonzero <= ZRV_CANCEL_TOL at constraint 'c3', variable 'x4'.\n"
            "ZORVA Warning  1048: Detected constraint with wide range of coefficients. In constraint 'c1' the ratio of "
            "largest and smallest (in absolute value) coefficients is 1e+08.\n");
}

TEST_F(DataCheck, ChecksNeverChangeDeterministicTime) {
  cols(50, nullptr, std::vector<double>(50, 1e-14));
  std::vector<rowspec> spec;
  for (int i = 0; i < 50; ++i) spec.push_back({{{i, 1e-13}, {(i + 1) % 50, 1}}, 'L', 1e-6});
  rows(spec);
  double before = 0, after = 0;
  ASSERT_EQ(ZRVgetdettime(env, &before), 0);
  int nz = 0, surplus = 0;
  std::vector<int> beg(50), ind(100);
  std::vector<double> val(100);
  ASSERT_EQ(ZRVgetrows(env, lp, &nz, beg.data(), ind.data(), val.data(), 100, &surplus, 0, 49), 0);
  ASSERT_EQ(ZRVgetdettime(env, &after), 0);
  ASSERT_GT(after, before);  // the same reads outside the checks do count
  for (int level : {0, 2}) {
    ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Read_DataCheck, level), 0);
    ASSERT_EQ(ZRVgetdettime(env, &before), 0);
    ASSERT_EQ(check(), 0);
    ASSERT_EQ(api_datacheck_after(frame_env(env), frame_lp(lp)), 0);
    ASSERT_EQ(ZRVgetdettime(env, &after), 0);
    EXPECT_EQ(after, before) << level;
  }
  EXPECT_NE(warnings, "");
}

TEST_F(DataCheck, SilentWhenInactiveOrInAChildEnvironment) {
  cols(1, nullptr, {1e30});
  for (int level : {0, 1}) {
    ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Read_DataCheck, level), 0);
    EXPECT_FALSE(api_datacheck_active(frame_env(env)));
    ASSERT_EQ(check(), 0);
  }
  EXPECT_EQ(warnings, "");

  int status = -1;
  ZRVENVptr child = ZRVparenv(env, &status);
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(ZRVsetintparam(child, ZRVPARAM_Read_DataCheck, 2), 0);
  EXPECT_FALSE(api_datacheck_active(frame_env(child)));
  EXPECT_EQ(api_datacheck_before(frame_env(child), frame_lp(lp)), 0);
  EXPECT_EQ(warnings, "");
  EXPECT_EQ(ZRVfreeparenv(env, &child), 0);

  // An invalid problem is refused once the hook is active.
  ASSERT_EQ(ZRVsetintparam(env, ZRVPARAM_Read_DataCheck, 2), 0);
  alignas(16) char garbage[2048] = {};
  EXPECT_EQ(api_datacheck_before(frame_env(env), reinterpret_cast<lpproblem *>(garbage)), 1009);
  EXPECT_EQ(api_datacheck_after(frame_env(env), reinterpret_cast<lpproblem *>(garbage)), 1009);
}

// Every allocation of the checks can fail: each failure ends the run with 1001 and frees what was
// taken (the sanitizer run sees any leak).
TEST_F(DataCheck, MemoryShortageEndsTheChecksWith1001) {
  cols(6, "BBBBBC", {0.3333333432674408, 0, 0, 0, 0, 0}, {}, {1, 1, 1, 1, 1, 10});
  std::vector<rowspec> spec;
  for (int k = 0; k < 4; ++k) spec.push_back({{{k, 1}, {k + 1, -1}}, 'G', 0});
  spec.push_back({{{5, 1}, {0, -1e6}}, 'L', 0});
  spec.push_back({{{5, 1.0 / 3}, {4, 2.0 / 3}}, 'L', 1});
  spec.push_back({{{5, 1e-3}, {3, 1e5}}, 'L', 1});
  rows(spec);
  ASSERT_EQ(check(), 0);  // brings the rows in; the walk then meets only the checks' own memory
  ASSERT_NE(warnings, "");
  const long failures = failalloc_walk([&] { return check(); }, 1001);
  EXPECT_GT(failures, 5);
}

// Quadratic constraints are checked from the problem's list: right-hand side, linear and
// quadratic parts, and their single-precision fractions, named by index.
TEST_F(DataCheck, QuadraticConstraintsFromTheProblemsList) {
  cols(2);
  ASSERT_EQ(check(), 0);
  int32_t linind[] = {1};
  double linval[] = {1e-14};
  int32_t qrow[] = {0}, qcol[] = {1};
  double qval[] = {double(float(2.0 / 7))};
  qconstr c = {'L', 1e21, 1, linind, linval, 1, qrow, qcol, qval};
  qconstr *items[] = {&c};
  qconstrlist list = {1, items};
  lpproblem *p = frame_lp(lp);
  p->qcons = &list;
  const int status = check();
  p->qcons = nullptr;
  ASSERT_EQ(status, 0);
  EXPECT_EQ(warnings,
            "ZORVA Warning  1013: Detected righthand side >= ZRV_INFBOUND at quadratic constraint 0.\n"
            "ZORVA Warning  1016: Detected linear nonzero <= ZRV_MINBOUND at quadratic constraint 0, variable "
            "'x2'.\n"
            "ZORVA Warning  1036: Decimal part of coefficient for variable 'x1' and variable 'x2' in quadratic "
            "constraint 0 looks like 2/7 in single precision.\n");
}

// Indicator constraints are copied one at a time (a long one in two copies), lazy constraints and
// user cuts in one piece; each family names its constraints by its own names or by index.
TEST_F(DataCheck, IndicatorLazyAndUserCutRows) {
  cols(150, std::string(150, 'B').c_str(), {}, {}, std::vector<double>(150, 1));
  ASSERT_EQ(check(), 0);
  localenv *e = frame_env(env);
  lpproblem *p = frame_lp(lp);
  std::vector<int32_t> ind(149);
  std::vector<double> val(149, 1.0);
  for (int k = 0; k < 149; ++k) ind[k] = k + 1;
  val[148] = 1e-14;  // past the first copy's 100 entries
  ASSERT_EQ(indicator_add(e, p, 0, 0, 149, 'L', 1e21, ind.data(), val.data(), 1, "ind1"), 0);
  const int32_t one[] = {2};
  const double third[] = {1};
  ASSERT_EQ(indicator_add(e, p, 1, 0, 1, 'G', double(float(1.0 / 3)), one, third, 1, nullptr), 0);
  const double lrhs[] = {1e-14}, lval[] = {1e20};
  const char lsense[] = {'L'};
  const int64_t lbeg[] = {0};
  char l1[] = "l1";
  char *lnames[] = {l1};
  ASSERT_EQ(mipdata_lazy_add(e, p, 1, 1, lrhs, lsense, lbeg, one, lval, lnames), 0);
  const double urhs[] = {1e25};
  ASSERT_EQ(mipdata_usercuts_add(e, p, 1, 1, urhs, lsense, lbeg, one, third, nullptr), 0);
  warnings.clear();
  ASSERT_EQ(check(), 0);
  EXPECT_EQ(warnings,
            "ZORVA Warning  1021: Detected righthand side >= ZRV_INFBOUND at indicator constraint 'ind1'.\n"
            "ZORVA Warning  1020: Detected nonzero <= ZRV_MINBOUND at indicator constraint 'ind1', variable "
            "'x150'.\n"
            "ZORVA Warning  1026: Detected righthand side <= ZRV_MINBOUND at lazy constraint 'l1'.\n"
            "ZORVA Warning  1023: Detected nonzero >= ZRV_INFBOUND at lazy constraint 'l1', variable 'x3'.\n"
            "ZORVA Warning  1029: Detected righthand side >= ZRV_INFBOUND at user cut constraint 0.\n"
            "ZORVA Warning  1036: Decimal part of coefficient for right-hand side in indicator constraint 'i1' "
            "looks like 1/3 in single precision.\n");  // the store names the unnamed one by default
}

} // namespace
