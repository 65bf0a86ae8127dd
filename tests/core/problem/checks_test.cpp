// Argument checks: what each accepts, the exact message it prints and the status it returns.
#include <cmath>
#include <limits>

#include "probfixture.h"
#include "support/failalloc.h"

namespace {

using ArgChecks = ProblemFixture;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(ArgChecks, NanPassRunsBeforeInfinityPass) {
  std::vector<double> a{kInf, kNaN};
  EXPECT_EQ(prob_check_nan_inf(env, 2, a.data()), -1225);
  EXPECT_EQ(err, "ZORVA Error  1225: Numeric entry is not a double precision number (NaN).\n");
  err.clear();
  std::vector<double> b{1e300, -kInf};
  EXPECT_EQ(prob_check_nan_inf(env, 2, b.data()), -1233);
  EXPECT_EQ(err, "ZORVA Error  1233: Numeric entry is \"-inf\".\n");
  err.clear();
  std::vector<double> c{1e20, 1e300, -1e308};
  EXPECT_EQ(prob_check_nan_inf(env, 3, c.data()), 0);
  // Bounds may be infinite: the NaN check alone lets infinity through.
  EXPECT_EQ(prob_check_nan(env, 2, a.data() + 0), -1225);
  EXPECT_EQ(prob_check_nan(env, 1, a.data()), 0);
  EXPECT_EQ(prob_check_nan_inf(env, 5, nullptr), 0);
}

TEST_F(ArgChecks, IndexKindsSelectTheirMessages) {
  struct {
    int kind;
    int32_t bad;
    int status;
    const char *text;
  } cases[] = {
      {'c', 5, -1201, "ZORVA Error  1201: Column index 1 out of range.\n"},
      {'r', -1, -1203, "ZORVA Error  1203: Row index 1 out of range.\n"},
      {'n', 9, -1230, "ZORVA Error  1230: Node index 1 out of range.\n"},
      {'a', 5, -1231, "ZORVA Error  1231: Arc index 1 out of range.\n"},
      {'x', -1, 1200, ""},
  };
  for (auto &c : cases) {
    err.clear();
    std::vector<int32_t> idx{0, c.bad};
    EXPECT_EQ(prob_check_indices(env, c.kind, 5, 2, idx.data()), c.status) << char(c.kind);
    EXPECT_EQ(err, c.text);
  }
  std::vector<int32_t> rep{3, 1, 3};
  err.clear();
  EXPECT_EQ(prob_check_indices_unique(env, 'c', 5, 3, rep.data()), 1222);
  EXPECT_EQ(err, "");
}

TEST_F(ArgChecks, MixedIndicesWriteRowsNegative) {
  // 4 rows and 5 columns: values above -5 and below 5.
  std::vector<int32_t> ok{-4, 0, 4, -1};
  EXPECT_EQ(prob_check_mixed_indices(env, 'c', -5, 5, 4, ok.data()), 0);
  std::vector<int32_t> row{0, -5};
  EXPECT_EQ(prob_check_mixed_indices(env, 'c', -5, 5, 2, row.data()), -1203);
  std::vector<int32_t> col{1, 2, 5};
  EXPECT_EQ(prob_check_mixed_indices(env, 'c', -5, 5, 3, col.data()), -1201);
  EXPECT_EQ(err, "ZORVA Error  1203: Row index 1 out of range.\nZORVA Error  1201: Column index 2 out of range.\n");
}

TEST_F(ArgChecks, BeginArraysMustAscendAndStayInside) {
  std::vector<int32_t> ind{0, 1, 2, 3, 4};
  std::vector<double> val{1, 2, 3, 4, 5};
  std::vector<int64_t> down{0, 3, 2};
  EXPECT_EQ(prob_check_matrix(env, 'r', 5, 3, 5, down.data(), ind.data(), val.data()), -1226);
  EXPECT_EQ(err, "ZORVA Error  1226: Array entry 2 not ascending.\n");
  err.clear();
  std::vector<int64_t> beyond{0, 5};
  EXPECT_EQ(prob_check_matrix(env, 'r', 5, 2, 4, beyond.data(), ind.data(), val.data()), 1200);
  EXPECT_EQ(err, "");
  // A repeat inside one vector, not across vectors.
  std::vector<int32_t> rep{0, 1, 1, 1};
  std::vector<int64_t> two{0, 2};
  EXPECT_EQ(prob_check_matrix_unique(env, 'r', 5, 2, 4, two.data(), rep.data(), val.data()), 1222);
  std::vector<int64_t> split{0, 1, 3};
  std::vector<int32_t> across{1, 1, 2};
  EXPECT_EQ(prob_check_matrix_unique(env, 'r', 5, 3, 3, split.data(), across.data(), val.data()), 0);
}

TEST_F(ArgChecks, CountsReportEveryOverlapThenStopAtABadCount) {
  std::vector<int64_t> beg{0, 2, 4};
  std::vector<int32_t> ind{0, 1, 2, 3, 4, 0, 1};
  std::vector<double> val(7, 1.0);
  std::vector<int32_t> over{3, 3, 1};
  EXPECT_EQ(prob_check_matrix_counts(env, 'r', 5, 3, beg.data(), over.data(), ind.data(), val.data()), -1228);
  EXPECT_EQ(err,
            "ZORVA Error  1228: Count entry 0 specifies overlapping entries.\n"
            "ZORVA Error  1228: Count entry 1 specifies overlapping entries.\n");
  err.clear();
  std::vector<int32_t> big{3, 6, 1};
  EXPECT_EQ(prob_check_matrix_counts(env, 'r', 5, 3, beg.data(), big.data(), ind.data(), val.data()), -1227);
  EXPECT_EQ(err,
            "ZORVA Error  1228: Count entry 0 specifies overlapping entries.\n"
            "ZORVA Error  1227: Count entry 1 negative or larger than allowed.\n");
  err.clear();
  std::vector<int32_t> fine{2, 2, 1};
  EXPECT_EQ(prob_check_matrix_counts(env, 'r', 5, 3, beg.data(), fine.data(), ind.data(), val.data()), 0);
  ind[4] = 7;
  EXPECT_EQ(prob_check_matrix_counts(env, 'r', 5, 3, beg.data(), fine.data(), ind.data(), val.data()), -1203);
  EXPECT_EQ(err, "ZORVA Error  1203: Row index 4 out of range.\n");
}

TEST_F(ArgChecks, LetterAndValueScans) {
  err.clear();
  EXPECT_EQ(prob_check_senses(env, 3, "LGX"), -1215);
  EXPECT_EQ(err, "ZORVA Error  1215: Illegal sense entry 2.\n");
  err.clear();
  EXPECT_EQ(prob_check_bound_letters(env, 2, "Bl"), -1229);
  EXPECT_EQ(err, "ZORVA Error  1229: Illegal bound change specified by entry 1.\n");
  err.clear();
  EXPECT_EQ(prob_check_ctypes(env, 1, "X"), -3021);
  EXPECT_EQ(err, "ZORVA Error  3021: Illegal ctype entry 0.\n");
  err.clear();
  EXPECT_EQ(prob_check_sos_types(env, 2, "13"), -3009);
  EXPECT_EQ(err, "ZORVA Error  3009: Illegal sostype entry 1.\n");
  std::vector<int32_t> prio{0, -1}, dir{0, 1, -1, 2}, stat{0, 3, 4};
  err.clear();
  EXPECT_EQ(prob_check_priorities(env, 2, prio.data()), -3006);
  EXPECT_EQ(prob_check_directions(env, 4, dir.data()), -3007);
  EXPECT_EQ(prob_check_basis_status(env, 3, stat.data()), -1253);
  EXPECT_EQ(err,
            "ZORVA Error  3006: Negative priority entry 1.\n"
            "ZORVA Error  3007: Illegal direction entry 3.\n"
            "ZORVA Error  1253: Invalid status entry 2 for basis spec" "ification.\n");
  EXPECT_EQ(prob_check_ranged_rows(env, 2, "LR", std::vector<double>{0, 1}.data()), 0);
  EXPECT_EQ(prob_check_objsen(0), 1003);
  EXPECT_EQ(prob_check_objsen(-1), 0);
}

TEST_F(ArgChecks, GroupsRejectRepeatsAcrossGroupsAndUnknownKinds) {
  lpproblem *p = model(1, {1, 1}, {1, 1, 1}, "LLL", {0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 0}, {1, 1});
  std::vector<int64_t> beg{0, 2};
  std::vector<int32_t> ind{0, 2, 2};
  EXPECT_EQ(prob_check_groups(env, p, 2, 3, beg.data(), ind.data(), nullptr), 1222);
  std::vector<int32_t> fine{0, 1, 2};
  EXPECT_EQ(prob_check_groups(env, p, 2, 3, beg.data(), fine.data(), nullptr), 0);
  std::vector<char> kinds{3, 10, 3};
  err.clear();
  EXPECT_EQ(prob_check_groups(env, p, 2, 3, beg.data(), fine.data(), kinds.data()), -1212);
  EXPECT_EQ(err, "ZORVA Error  1212: Unsupported constraint type was used..\n");
  std::vector<int32_t> far{0, 1, 3};
  EXPECT_EQ(prob_check_groups(env, p, 2, 3, beg.data(), far.data(), nullptr), 1200);
}

TEST_F(ArgChecks, RepeatTestsWithoutScratchMemoryFailInsteadOfPassing) {
  std::vector<int32_t> idx{3, 1, 3};
  std::vector<int64_t> beg{0};
  std::vector<int32_t> cnt{3};
  std::vector<double> val{1, 2, 3};
  failalloc_scope scope(1);
  EXPECT_EQ(prob_check_indices_unique(env, 'c', 5, 3, idx.data()), ZRVERR_NO_MEMORY);
  failalloc_arm(1);
  EXPECT_EQ(prob_check_matrix_unique(env, 'r', 5, 1, 3, beg.data(), idx.data(), val.data()), ZRVERR_NO_MEMORY);
  failalloc_arm(1);
  EXPECT_EQ(prob_check_matrix_counts(env, 'r', 5, 1, beg.data(), cnt.data(), idx.data(), val.data()),
            ZRVERR_NO_MEMORY);
}

}  // namespace
