// The LP presolve driver end to end on small models: outcomes, summary lines, the record and the
// presolved problem it leaves.
#include <string>

#include "core/queries/queries.h"
#include "core/threads/callbacks.h"
#include "presolve_fixture.h"

namespace {

using driverfix = presolvefix;

// The results text without the elapsed-time line, which varies.
std::string lines_of(const std::string &text) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t e = text.find('\n', pos);
    if (e == std::string::npos) e = text.size() - 1;
    std::string line = text.substr(pos, e - pos + 1);
    if (line.rfind("Presolve time = ", 0) != 0) out += line;
    pos = e + 1;
  }
  return out;
}

struct outcomecase {
  const char *what;
  int reduce;
  int status;
  int solstat;
  const char *message;
};

TEST_F(driverfix, OutcomesBecomeSolutionStatuses) {
  const outcomecase empty_row[] = {
      {"empty L row", 3, ZRVERR_PRESOLVE_INFEASIBLE, ZRV_STATUS_INFEASIBLE, "Infeasibility row 'c1':  0 <= -1e-05.\n"},
  };
  for (const auto &c : empty_row) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Reduce, c.reduce), 0);
    lpproblem *p = model({{{1, 1}}, {{1, 1}}}, "LL", {1, 1}, {0, 0}, {5, 5}, {-1e-5, 3});
    chancapture out(env, CHAN_RESULTS);
    const int st = presolve_lp_driver(env, p, 2);
    EXPECT_EQ(st, c.status);
    EXPECT_NE(out.text().find(c.message), std::string::npos) << out.text();
    EXPECT_EQ(p->presolve, nullptr);
    EXPECT_EQ(presolve_status_to_solstat(env, p, st), 0);
    EXPECT_EQ(p->solstat, c.solstat);
  }
  const outcomecase empty_col[] = {
      {"Reduce 3", 3, ZRVERR_PRESOLVE_INF_OR_UNBD, ZRV_STATUS_INFEASIBLE_OR_UNBOUNDED,
       "Dual infeasible due to empty column 'x'.\n"},
      {"Reduce 2", 2, ZRVERR_PRESOLVE_UNBOUNDED, ZRV_STATUS_UNBOUNDED, "Dual infeasible due to empty column 'x'.\n"},
  };
  for (const auto &c : empty_col) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Reduce, c.reduce), 0);
    lpproblem *p = model({{}, {{0, 1}, {1, 1}}, {{0, 1}, {1, 2}}}, "GG", {-1, 1, 1}, {0, 0, 0}, {1e20, 1e20, 1e20},
                         {1, 1});
    chancapture out(env, CHAN_RESULTS);
    const int st = presolve_lp_driver(env, p, 2);
    EXPECT_EQ(st, c.status);
    EXPECT_NE(out.text().find(c.message), std::string::npos) << out.text();
    EXPECT_EQ(presolve_status_to_solstat(env, p, st), 0);
    EXPECT_EQ(p->solstat, c.solstat);
  }
  // Primal reductions only, so that no dual argument fixes the columns first.
  ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Reduce, 1), 0);
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}}, "LL", {1, 1}, {0, 0}, {1, 1}, {-0.001, 5});
  chancapture out(env, CHAN_RESULTS);
  EXPECT_EQ(presolve_lp_driver(env, p, 2), ZRVERR_PRESOLVE_INFEASIBLE);
  EXPECT_NE(out.text().find("Row 'c1' infeasible, all entries at implied bounds.\n"), std::string::npos);
}

TEST_F(driverfix, SummaryAndPresolvedProblem) {
  // c1: x <= 4, c2: y = 2, c3: x + y + z + w <= 100 (redundant), c4: z + w >= 0.5.
  lpproblem *p = model({{{0, 1}, {2, 1}}, {{1, 1}, {2, 1}}, {{2, 1}, {3, 1}}, {{2, 1}, {3, 1}}}, "LELG",
                       {1, 1, 1, 2}, {0, 0, 0, 0}, {1e20, 10, 1, 1}, {4, 2, 100, 0.5});
  chancapture out(env, CHAN_RESULTS);
  ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
  EXPECT_EQ(lines_of(out.text()),
            "Tried aggregator 1 time.\n"
            "LP Presolve eliminated 3 rows and 2 columns.\n"
            "Reduced LP has 1 rows, 2 columns, and 2 nonzeros.\n");
  ASSERT_NE(p->presolve, nullptr);
  const presolverec *pr = p->presolve;
  lpproblem *red = presolve_reduced_problem(p);
  ASSERT_NE(red, nullptr);
  // Maps: rows c1..c3 and columns x, y removed; c4 -> 0, z -> 0, w -> 1.
  EXPECT_EQ(std::vector<int>(pr->rowstat, pr->rowstat + 4), (std::vector<int>{-1, -1, -1, 0}));
  EXPECT_LT(pr->colstat[0], 0);
  EXPECT_LT(pr->colstat[1], 0);
  EXPECT_EQ(pr->colstat[2], 0);
  EXPECT_EQ(pr->colstat[3], 1);
  EXPECT_EQ(red->lp->rows, 1);
  EXPECT_EQ(red->lp->cols, 2);
  EXPECT_EQ(red->lp->sense[0], 'G');
  EXPECT_EQ(red->lp->rhs[0], 0.5);
  EXPECT_STREQ(red->lp->colname[1], "w");
  EXPECT_STREQ(red->lp->rowname[0], "c4");
  // y = 2 went into the objective constant (x sits at 0).
  EXPECT_DOUBLE_EQ(red->lp->objoffset, 2);
  presolve_free(env, p);
  EXPECT_EQ(p->presolve, nullptr);
  presolve_free(env, p);
}

TEST_F(driverfix, NothingToDoLeavesNoRecord) {
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 2}}}, "GG", {1, 1}, {0, 0}, {1e20, 1e20}, {1, 1});
  chancapture out(env, CHAN_RESULTS);
  ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
  EXPECT_EQ(lines_of(out.text()), "Tried aggregator 1 time.\nNo LP presolve or aggregator reductions.\n");
  EXPECT_EQ(p->presolve, nullptr);
}

TEST_F(driverfix, AllEliminatedKeepsARecordWithoutPresolvedProblem) {
  lpproblem *p = model({{{0, 1}}}, "G", {1}, {0}, {10}, {1});
  chancapture out(env, CHAN_RESULTS);
  ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
  EXPECT_EQ(lines_of(out.text()),
            "Tried aggregator 1 time.\n"
            "LP Presolve eliminated 1 rows and 1 columns.\n"
            "All rows and columns eliminated.\n");
  ASSERT_NE(p->presolve, nullptr);
  EXPECT_EQ(presolve_reduced_problem(p), nullptr);
  EXPECT_DOUBLE_EQ(p->presolve->objconst, 1);
}

TEST_F(driverfix, SettingsChangeTheLines) {
  {
    ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Aggregator, 0), 0);
    lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 2}}}, "GG", {1, 1}, {0, 0}, {1e20, 1e20}, {1, 1});
    chancapture out(env, CHAN_RESULTS);
    ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
    EXPECT_EQ(lines_of(out.text()), "Tried aggregator 0 times.\nNo LP presolve or aggregator reductions.\n");
    ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Aggregator, -1), 0);
  }
  {
    // Presolve off: two empty columns go in the start passes, the row stays.
    ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Presolve, 0), 0);
    lpproblem *p = model({{}, {}, {{0, 1}, {1, 1}}, {{0, 1}, {1, 2}}}, "GG", {1, 1, 1, 1}, {0, 0, 0, 0},
                         {1, 1, 1e20, 1e20}, {1, 1});
    chancapture out(env, CHAN_RESULTS);
    ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
    EXPECT_EQ(lines_of(out.text()),
              "Tried aggregator 0 times.\n"
              "Reduced presolve eliminated 0 rows and 2 columns.\n"
              "Reduced LP has 2 rows, 2 columns, and 4 nonzeros.\n");
  }
  {
    // Messages off.
    ASSERT_EQ(param_set_int(env, PARAM_h1043, 0), 0);
    lpproblem *p = model({{{0, 1}}}, "G", {1}, {0}, {10}, {1});
    chancapture out(env, CHAN_RESULTS);
    ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
    EXPECT_EQ(out.text(), "");
  }
}

TEST_F(driverfix, LpEntryChoosesTheMode) {
  lpproblem *p = model({{{0, 1}}}, "G", {1}, {0}, {10}, {1});
  ASSERT_EQ(presolve_lp_entry(env, p, 1), 0);
  EXPECT_EQ(p->presolve->method, 1);
  presolve_free(env, p);
  EXPECT_EQ(presolve_lp_entry(env, p, 4), ZRVERR_UNSUPPORTED_OPERATION);
  EXPECT_EQ(p->presolve, nullptr);
}

}  // namespace

namespace {

using dualformfix = presolvefix;

// With parameter 1044 at 1 the presolved problem is the dual: one column per primal row with the
// row's dual bounds, bound columns for finite nonzero bounds, one row per primal column.
TEST_F(dualformfix, PresolvedProblemIsTheDual) {
  ASSERT_EQ(param_set_int(env, PARAM_Preprocessing_Dual, 1), 0);
  ASSERT_EQ(param_set_long(env, PARAM_h1145, 0xffff), 0);  // no reduction of the primal
  // min x + 2y + 3z + 4w + 5v; c1: x + y + z + w + v >= 1, c2: x + 2y + 3z + 4w + 5v <= 30;
  // x in [0, inf), y free, z in (-inf, 0], w in [2, 5], v in [0, 0].
  lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 1}, {1, 2}}, {{0, 1}, {1, 3}}, {{0, 1}, {1, 4}}, {{0, 1}, {1, 5}}},
                       "GL", {1, 2, 3, 4, 5}, {0, -1e20, -1e20, 2, 0}, {1e20, 1e20, 0, 5, 0}, {1, 30});
  chancapture out(env, CHAN_RESULTS);
  ASSERT_EQ(presolve_lp_driver(env, p, 2), 0);
  ASSERT_NE(p->presolve, nullptr);
  EXPECT_EQ(p->presolve->dualform, 1);
  const lpproblem *red = presolve_reduced_problem(p);
  ASSERT_NE(red, nullptr);
  const lpdata *d = red->lp;
  EXPECT_EQ(d->objsen, -1);
  ASSERT_EQ(d->rows, 5);
  ASSERT_EQ(d->cols, 5);
  EXPECT_EQ(std::string(d->sense, d->sense + 5), "LEGEL");
  EXPECT_EQ(std::vector<double>(d->rhs, d->rhs + 5), (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_EQ(std::vector<double>(d->obj, d->obj + 5), (std::vector<double>{1, 30, 2, -5, 0}));
  // The rows' dual bounds: 'G' in a minimisation [0, inf), 'L' (-inf, 0].
  EXPECT_EQ(d->lb[0], 0);
  EXPECT_EQ(d->ub[0], 1e20);
  EXPECT_EQ(d->lb[1], -1e20);
  EXPECT_EQ(d->ub[1], 0);
  EXPECT_STREQ(d->colname[0], "c1");
  EXPECT_STREQ(d->colname[2], "z3");
  EXPECT_STREQ(d->colname[3], "w3");
  EXPECT_STREQ(d->colname[4], "w4");
  EXPECT_STREQ(d->rowname[3], "w");
  // Column c2 holds the primal row's coefficients; z3 and w3 one entry each in row 3.
  EXPECT_EQ(d->matcnt[1], 5);
  EXPECT_EQ(d->matval[d->matbeg[1] + 4], 5);
  EXPECT_EQ(d->matind[d->matbeg[2]], 3);
  EXPECT_EQ(d->matval[d->matbeg[2]], 1);
  EXPECT_EQ(d->matval[d->matbeg[3]], -1);
}

}  // namespace

namespace {

using callbackfix = presolvefix;

int stop_presolve(void *, void *, int where, void *handle) {
  *static_cast<int *>(handle) = where;
  return 1;
}

// An informational callback that asks to stop ends presolve with 1106 and no record.
TEST_F(callbackfix, CallbackStopsPresolve) {
  int where = 0;
  ASSERT_EQ(env_callback_set(env, CB_LP, reinterpret_cast<void *>(&stop_presolve), &where), 0);
  lpproblem *p = model({{{0, 1}}}, "G", {1}, {0}, {10}, {1});
  const int st = presolve_lp_driver(env, p, 2);
  EXPECT_EQ(st, ZRVERR_PRESOLVE_ABORTED);
  EXPECT_EQ(where, ZRV_CALLBACK_PRESOLVE);
  EXPECT_EQ(p->presolve, nullptr);
  EXPECT_EQ(presolve_status_to_solstat(env, p, st), 0);
  EXPECT_EQ(p->solstat, ZRV_STATUS_USER_ABORT);
}

}  // namespace
