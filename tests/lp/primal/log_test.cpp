// Primal iteration log lines byte for byte: the short line in both phases with its header, the
// detailed line with cut names (a 2000-byte name, a name whose cut would split a UTF-8 character),
// range, slack and artificial labels and bound flips; printing charges no ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env/env.h"
#include "core/problem/modify.h"
#include "lp/lpfixture.h"
#include "lp/primal/primal.h"
#include "support/capture.h"

namespace {

struct PrimalLog : lpfix {
  lpproblem *p = nullptr;
  const std::string longname = std::string(2000, 'n');
  const std::string utf8name = std::string(22, 'u') + "\xc3\xa9";  // the cut at 23 falls inside the last character
  void SetUp() override {
    lpfix::SetUp();
    // Two user columns, a ranged second row (one range column), the slack basis.
    p = model({{{0, 1.0}}, {{1, 1.0}}}, "LR", {}, {}, {}, {-1.0, -1.0}, {0.0, 2.0});
    ASSERT_EQ(prob_chgname(env, p, 'c', 0, longname.c_str()), 0);
    ASSERT_EQ(prob_chgname(env, p, 'c', 1, utf8name.c_str()), 0);
    ASSERT_EQ(prob_chgname(env, p, 'r', 1, "cap"), 0);
    slack_basis(p, 1);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    ASSERT_EQ(primal_pass_setup(env, p, 0), 0);
  }
  static std::string right(const std::string &s, size_t w) { return std::string(w - s.size(), ' ') + s; }
};

TEST_F(PrimalLog, ShortLine) {
  chancapture out(env, CHAN_RESULTS);
  p->primal->phase = 2;
  p->soln->objval = 3.5;
  p->soln->counters[SOLN_ITCOUNT] = 1;
  primal_log_line(env, p);
  EXPECT_EQ(out.take(), "\nIteration log . . .\nIteration:     1    Objective     =             3.500000\n");
  // Phase 1 with the placeholder value: the infeasibility sum of the basic values is shown.
  p->primal->phase = 1;
  p->soln->objval = -1.0;
  p->soln->counters[SOLN_ITCOUNT] = 12;
  for (int32_t i = 0; i < 2; ++i) p->soln->value[i] = -1.5;
  primal_log_line(env, p);
  EXPECT_EQ(out.take(), "Iteration:    12    Infeasibility =             3.000000\n");
}

TEST_F(PrimalLog, DetailedLine) {
  const lpdata *d = p->lp;
  // Row 0 has its slack; the ranged row 1 has a range column and, in the slack basis, an artificial.
  const int32_t range = d->cols, slack0 = d->colswithranges, art1 = p->soln->head[1];
  ASSERT_GE(art1, d->basecols);
  struct tcase {
    const char *what;
    int32_t entering, leaving, status;
    std::string fields;
  };
  const std::vector<tcase> cases = {
      {"long name enters, slack leaves", 0, slack0, 1, longname.substr(0, 23) + right("c1", 17) + " slack\n"},
      {"cut before a multi-byte character, artificial leaves", 1, art1, 1,
       std::string(22, 'u') + " " + right("cap", 17) + " artif\n"},
      {"range column to its upper bound", range, -1, 2, right("cap", 17) + " range" + "    goes to upper bound\n"},
      {"slack back to its lower bound", slack0, -1, 0, right("c1", 17) + " slack" + "    goes to lower bound\n"},
  };
  chancapture out(env, CHAN_RESULTS, chancapture::raw_utf8);
  p->primal->phase = 2;
  p->soln->objval = 1e11;
  p->soln->counters[SOLN_ITCOUNT] = 1;
  p->splx->entering = 0;
  primal_log_detail(env, p);
  EXPECT_EQ(out.take(), std::string("\nIteration           Objective     ") + "       In Variable           Out Variable\n" +
                            "     1   " + std::string(8, ' ') + "1.000000e+11" + longname.substr(0, 23) +
                            "    goes to lower bound\n");
  p->soln->objval = 2.25;
  p->soln->counters[SOLN_ITCOUNT] = 7;
  for (const tcase &t : cases) {
    SCOPED_TRACE(t.what);
    p->splx->entering = t.entering;
    p->splx->leaving = t.leaving;
    const int32_t keep = p->soln->cstat[t.entering];
    p->soln->cstat[t.entering] = t.status;
    primal_log_detail(env, p);
    EXPECT_EQ(out.take(), "     7   " + std::string(12, ' ') + "2.250000" + t.fields);
    p->soln->cstat[t.entering] = keep;
  }
}

TEST_F(PrimalLog, PhaseOneMarksAndNoTicks) {
  chancapture out(env, CHAN_RESULTS);
  p->primal->phase = 1;
  p->soln->objval = 4.0;
  p->soln->counters[SOLN_ITCOUNT] = 3;
  p->splx->entering = 0;
  p->splx->leaving = p->lp->colswithranges;
  p->soln->cstat[0] = 1;
  tickcounter *tc = tick_env_counter(env);
  const uint64_t before = tc->count.load();
  primal_log_detail(env, p);
  primal_log_line(env, p);
  EXPECT_EQ(tc->count.load(), before);
  EXPECT_EQ(out.text().substr(0, 29), "     3  I" + std::string(12, ' ') + "4.000000");
}

}  // namespace
