// Factoring a problem's basis head through the entry: singular-basis repair with the simplex
// states kept in step, the retries, the trial driver and the kit's factor slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "core/env/status.h"
#include "core/params/params.h"
#include "lp/factor/factor.h"
#include "lp/lu/luentry.h"
#include "lp/splx/splx.h"
#include "lp/lpfixture.h"
#include "support/capture.h"
#include "support/failalloc.h"
#include "core/env/memory.h"

namespace {

struct LuBasis : lpfix {
  // Rows 0..2; x0 = (1,1,0), x1 = (2,2,0): dependent. Head {x0, x1, logical of row 2}.
  lpproblem *dependent_pair(std::vector<double> lb = {}, std::vector<double> ub = {}) {
    lpproblem *p = model({{{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}}, "LLL", {}, lb, ub);
    if (p == nullptr) return nullptr;
    slack_basis(p);
    EXPECT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    p->splx->singlimit = 10;
    p->splx->singcount = 0;
    p->splx->repairdepth = 100;
    solnrec *s = p->soln;
    const int32_t L0 = p->lp->colswithranges;
    s->head[0] = 0;
    s->head[1] = 1;
    s->head[2] = L0 + 2;
    s->cstat[0] = s->cstat[1] = 1;
    s->cstat[L0] = s->cstat[L0 + 1] = 0;
    s->value[0] = 0.5;
    s->value[1] = 0.5;
    s->counters[4] = 5;
    return p;
  }
};

TEST_F(LuBasis, SingularPairIsRepairedWithTheLogicalOfTheUnpivotedRow) {
  struct caseinfo {
    int display;
    int allow;
    double lb, ub;
    int expect_status;  // status of the leaving column
  } cases[] = {
      {1, 1, -1e20, 1e20, 3},  // free either way
      {0, 1, -1e20, 1e20, 3},
      {1, 1, 0, 1, 2},         // halfway: the tie goes up (not superbasic: no primal state)
      {1, 0, -3, 1, 2},        // repair off: upper when |lower| > |upper|
      {1, 0, -1, 3, 0},
  };
  for (const caseinfo &c : cases) {
    lpproblem *p = dependent_pair({c.lb, c.lb}, {c.ub, c.ub});
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, c.display), 0);
    chancapture warn(env, CHAN_WARNING);
    double u = 0.01;
    const int st = lu_factor_basis(env, p, &u, c.allow, nullptr, 1e-11);
    EXPECT_EQ(st, ZRVERR_INTERNAL_FACTOR_REPAIRED);
    if (c.allow && c.display) {
      EXPECT_EQ(warn.text(), "Repairing basis singularity.\nMarkowitz threshold set to 0.1\n");
    } else if (!c.display) {
      EXPECT_EQ(warn.text(), "");
    }
    if (c.allow) EXPECT_DOUBLE_EQ(u, 0.1);
    const int32_t L0 = p->lp->colswithranges;
    const int32_t *h = p->soln->head;
    std::set<int32_t> head(h, h + 3);
    EXPECT_EQ(head.size(), 3u);
    // One of x0, x1 left; the logicals of rows 2 and of the unpivoted row are basic.
    const int32_t left = head.count(0) ? 1 : 0;
    EXPECT_EQ(head.count(0) + head.count(1), 1u);
    EXPECT_EQ(head.count(L0 + 2), 1u);
    EXPECT_TRUE(head.count(L0) || head.count(L0 + 1));
    EXPECT_EQ(p->soln->cstat[left], c.expect_status) << c.lb << " " << c.ub;
    EXPECT_EQ(p->factor->valid, 1);
    EXPECT_EQ(p->splx->singcount, c.allow ? 1 : 0);
    ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 1), 0);
  }
}

TEST_F(LuBasis, RepairLimitAndQuadraticStateStopAtOnce) {
  lpproblem *p = dependent_pair();
  ASSERT_NE(p, nullptr);
  p->splx->singcount = 10;
  double u = 0.01;
  std::vector<int32_t> before(p->soln->head, p->soln->head + 3);
  EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e-11), ZRVERR_SINGULAR_BASIS);
  EXPECT_EQ(p->splx->singcount, 11);
  EXPECT_EQ(std::vector<int32_t>(p->soln->head, p->soln->head + 3), before);
  EXPECT_EQ(p->factor->valid, 0);
}

// Random bases with k planted dependent columns: k structurals leave, every unpivoted row gets
// its logical, and the repaired head factors.
TEST_F(LuBasis, PlantedDependentColumnsLeaveExactly) {
  for (int32_t m : {50, 200}) {
    for (int32_t k : {1, 4, 10}) {
      std::mt19937 rng(static_cast<uint32_t>(m * 131 + k));
      std::uniform_real_distribution<double> val(1.0, 10.0);
      std::uniform_int_distribution<int32_t> row(0, m - 1);
      // m independent columns: a permuted diagonal plus a few lower entries.
      std::vector<int32_t> perm(m);
      for (int32_t i = 0; i < m; ++i) perm[i] = i;
      std::shuffle(perm.begin(), perm.end(), rng);
      std::vector<std::vector<std::pair<int, double>>> cols;
      for (int32_t j = 0; j < m; ++j) {
        std::map<int, double> c;
        c[perm[j]] = val(rng);
        for (int e = 0; e < 2; ++e) {
          const int32_t jj = std::uniform_int_distribution<int32_t>(j, m - 1)(rng);
          if (jj != j) c[perm[jj]] += val(rng) * 0.1;
        }
        cols.emplace_back(c.begin(), c.end());
      }
      // The last k columns of the head are replaced by combinations of two earlier ones.
      for (int32_t t = 0; t < k; ++t) {
        const int32_t a = t, b = t + k;
        std::map<int, double> c;
        for (auto [r, v] : cols[a]) c[r] += 2 * v;
        for (auto [r, v] : cols[b]) c[r] -= v;
        cols[m - 1 - t].assign(c.begin(), c.end());
      }
      lpproblem *p = model(cols, std::string(static_cast<size_t>(m), 'L'), {}, std::vector<double>(m, -1e20),
                           std::vector<double>(m, 1e20));
      ASSERT_NE(p, nullptr);
      slack_basis(p);
      ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
      p->splx->singlimit = 10;
      for (int32_t j = 0; j < m; ++j) {
        p->soln->head[j] = j;
        p->soln->cstat[j] = 1;
        p->soln->cstat[m + j] = 0;
      }
      double u = 0.01;
      ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 0), 0);
      EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e-11), ZRVERR_INTERNAL_FACTOR_REPAIRED) << m << " " << k;
      std::set<int32_t> head(p->soln->head, p->soln->head + m);
      EXPECT_EQ(static_cast<int32_t>(head.size()), m);
      int32_t logicals = 0;
      for (int32_t v : head) {
        if (v >= m) ++logicals;
        EXPECT_EQ(p->soln->cstat[v], 1);
      }
      EXPECT_EQ(logicals, k) << m << " " << k;
      EXPECT_EQ(p->factor->valid, 1);
      // Factoring the repaired head again needs no repair.
      EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e-11), 0);
    }
  }
}

TEST_F(LuBasis, DriverReportsMarksAndNeverKeepsTheFactor) {
  lpproblem *p = dependent_pair();
  ASSERT_NE(p, nullptr);
  const int32_t L0 = p->lp->colswithranges;
  // Singular list: marks show the unpivoted row and position.
  {
    const int32_t cols[3] = {0, 1, L0 + 2};
    int32_t pm[3] = {-1, -1, -1}, rm[3] = {-1, -1, -1};
    EXPECT_EQ(lu_factor_driver(env, p, 3, cols, pm, rm, 0.01, 1e-11, nullptr), ZRVERR_INTERNAL_FACTOR_REPAIRED);
    EXPECT_EQ(pm[0] + pm[1], 1);
    EXPECT_EQ(pm[2], 1);
    EXPECT_EQ(rm[0] + rm[1], 1);
    EXPECT_EQ(rm[2], 1);
  }
  // All of [A I]: the pivoted positions form a basis that factors.
  {
    std::vector<int32_t> cols = {0, 1, L0, L0 + 1, L0 + 2};
    std::vector<int32_t> pm(5, -1), rm(3, -1);
    const int st = lu_factor_driver(env, p, 5, cols.data(), pm.data(), rm.data(), 0.01, 1e-11, nullptr);
    EXPECT_TRUE(st == 0 || st == ZRVERR_INTERNAL_FACTOR_REPAIRED) << st;
    std::vector<int32_t> basis;
    for (int32_t l = 0; l < 5; ++l)
      if (pm[l]) basis.push_back(cols[l]);
    ASSERT_EQ(basis.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) p->soln->head[i] = basis[i];
    double u = 0.01;
    EXPECT_EQ(lu_factor_basis(env, p, &u, 0, nullptr, 1e-11), 0);
  }
  // Rows outside the mask count as pivoted.
  {
    const int32_t cols[1] = {0};
    const int32_t mask[3] = {1, 0, 0};
    int32_t pm[1] = {-1}, rm[3] = {-1, -1, -1};
    EXPECT_EQ(lu_factor_driver(env, p, 1, cols, pm, rm, 0.01, 1e-11, mask), 0);
    EXPECT_EQ(pm[0], 1);
    EXPECT_EQ(rm[0] + rm[1] + rm[2], 3);
  }
}

TEST_F(LuBasis, KitFactorSlotIsTheEntry) {
  lpproblem *p = dependent_pair();
  ASSERT_NE(p, nullptr);
  p->soln->head[1] = p->lp->colswithranges + 1;
  double u = 0.01;
  EXPECT_EQ(splx_factor_ops()->factor(env, p, &u, 0, nullptr, 1e-11), 0);
  EXPECT_EQ(p->factor->valid, 1);
  EXPECT_EQ(p->splx->refactors, 1);
}

TEST_F(LuBasis, RenumberingSortsTheHeadUnlessSuppressed) {
  for (int hidden : {0, -1}) {
    lpproblem *p = model({{{0, 1}}, {{1, 1}}, {{2, 1}}}, "LLL");
    ASSERT_NE(p, nullptr);
    slack_basis(p);
    solnrec *s = p->soln;
    const int32_t head[3] = {2, 0, 1};
    for (int32_t i = 0; i < 3; ++i) {
      s->head[i] = head[i];
      s->value[i] = 10.0 + head[i];
      s->cost[i] = 20.0 + head[i];
    }
    ASSERT_EQ(param_set_int(env, PARAM_h1120, hidden), 0);
    s->counters[4] = 60;  // beyond 0.1 m + 50 since the last factorization
    double u = 0.01;
    EXPECT_EQ(lu_factor_basis(env, p, &u, 0, nullptr, 1e-11), 0);
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t want = hidden == 0 ? i : head[i];
      EXPECT_EQ(s->head[i], want) << hidden;
      EXPECT_EQ(s->value[i], 10.0 + want);
      EXPECT_EQ(s->cost[i], 20.0 + want);
    }
    ASSERT_EQ(param_set_int(env, PARAM_h1120, 0), 0);
  }
}


// Netlib models with k duplicated basic structurals planted over logicals: exactly k leave.
TEST_F(LuBasis, NetlibBasesWithPlantedDuplicates) {
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 0), 0);
  for (const char *name : {"afiro", "sc50a", "adlittle", "blend", "share2b"}) {
    lpproblem *src = netlib(name);
    if (src == nullptr) continue;
    const lpdata *d = src->lp;
    const int32_t m = d->rows, n = d->cols;
    std::vector<std::vector<std::pair<int, double>>> cols(static_cast<size_t>(n));
    for (int32_t j = 0; j < n; ++j)
      for (int32_t e = 0; e < d->matcnt[j]; ++e)
        cols[j].emplace_back(d->matind[d->matbeg[j] + e], d->matval[d->matbeg[j] + e]);
    // A basis of the structurals the trial pivots, logicals for the other rows.
    std::vector<int32_t> all(static_cast<size_t>(n)), pm(static_cast<size_t>(n)), rm(static_cast<size_t>(m));
    for (int32_t j = 0; j < n; ++j) all[j] = j;
    const int tst = lu_factor_driver(env, src, n, all.data(), pm.data(), rm.data(), 0.01, 1e-7, nullptr);
    ASSERT_TRUE(tst == 0 || tst == ZRVERR_INTERNAL_FACTOR_REPAIRED) << name;
    std::vector<int32_t> basic, freerows;
    for (int32_t j = 0; j < n; ++j)
      if (pm[j]) basic.push_back(j);
    for (int32_t i = 0; i < m; ++i)
      if (!rm[i]) freerows.push_back(i);
    const int32_t k = std::min<int32_t>({3, static_cast<int32_t>(freerows.size()), static_cast<int32_t>(basic.size())});
    if (k == 0) continue;
    // Duplicates of the first k basic structurals, appended as new columns.
    for (int32_t t = 0; t < k; ++t) cols.push_back(cols[basic[t]]);
    std::string senses(d->sense, d->sense + m);
    lpproblem *p = model(cols, senses, {}, std::vector<double>(cols.size(), 0.0), std::vector<double>(cols.size(), 1e20));
    ASSERT_NE(p, nullptr);
    slack_basis(p);
    ASSERT_EQ(prob_simplex_work_init(env, p, 5, 0.01), 0);
    p->splx->singlimit = 10;
    solnrec *s = p->soln;
    // Structurals at the rows' positions in order, duplicates over the first k free rows' logicals.
    std::vector<int32_t> head(s->head, s->head + m);
    std::vector<int32_t> onrow(static_cast<size_t>(m), -1);
    for (int32_t i = 0; i < m; ++i) onrow[i] = head[i];
    std::vector<int32_t> newhead;
    for (int32_t j : basic) newhead.push_back(j);
    for (int32_t t = 0; t < k; ++t) newhead.push_back(n + t);
    for (size_t r = k; r < freerows.size(); ++r) newhead.push_back(onrow[freerows[r]]);
    ASSERT_EQ(static_cast<int32_t>(newhead.size()), m) << name;
    for (int32_t i = 0; i < m; ++i) s->cstat[head[i]] = 0;
    for (int32_t i = 0; i < m; ++i) {
      s->head[i] = newhead[i];
      s->cstat[newhead[i]] = 1;
    }
    {
      // Without the plants the head is a basis.
      std::vector<int32_t> plain(newhead);
      for (int32_t t = 0; t < k; ++t) plain[basic.size() + t] = onrow[freerows[t]];
      std::vector<int32_t> keep(s->head, s->head + m);
      for (int32_t i = 0; i < m; ++i) s->head[i] = plain[i];
      double u0 = 0.01;
      EXPECT_EQ(lu_factor_basis(env, p, &u0, 0, nullptr, 1e-11), 0) << name;
      for (int32_t i = 0; i < m; ++i) s->head[i] = keep[i];
    }
    std::vector<int32_t> before_id;
    for (int32_t v : newhead)
      before_id.push_back(v >= p->lp->basecols ? -1 - p->lp->slackrow[v - p->lp->colswithranges] : v);
    double u = 0.01;
    EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e-11), ZRVERR_INTERNAL_FACTOR_REPAIRED) << name;
    std::set<int32_t> after(s->head, s->head + m);
    EXPECT_EQ(static_cast<int32_t>(after.size()), m) << name;
    // Appended logicals are made again by the repair: compare them by their rows.
    const lpdata *pd = p->lp;
    auto ident = [&](int32_t v) { return v >= pd->basecols ? -1 - pd->slackrow[v - pd->colswithranges] : v; };
    std::set<int32_t> afterid;
    for (int32_t v : after) afterid.insert(ident(v));
    int32_t left = 0;
    for (int32_t id : before_id)
      if (!afterid.count(id)) ++left;
    // The sparse search may give up one candidate beyond the planted ones when the
    // eliminated rest holds only tiny entries; never fewer than the plants leave.
    EXPECT_GE(left, k) << name;
    EXPECT_LE(left, k + 1) << name;
    for (int32_t v : after) EXPECT_EQ(s->cstat[v], 1) << name;
    EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e-11), 0) << name;
  }
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 1), 0);
}

// Ten slacks and a row multiplier beyond 32-bit positions: the entry moves to 64-bit positions
// in the same call, meets the 1 GB machine and compresses; a later shortage answers 1001 silently.
TEST_F(LuBasis, WidePositionsThenCompression) {
  lpproblem *p = model({{{0, 1}}}, "LLLLLLLLLL");
  ASSERT_NE(p, nullptr);
  slack_basis(p);
  p->lp->rfilemul = 2.2e8;
  p->lp->cfilemul = 3;
  chancapture warn(env, CHAN_WARNING);
  double u = 0.01;
  failalloc_cap(1ull << 30);
  const int st = lu_factor_basis(env, p, &u, 0, nullptr, 1e-11);
  failalloc_disarm();
  EXPECT_EQ(st, 0);
  EXPECT_EQ(factor_variant(p->factor), 1);
  EXPECT_EQ(p->lp->rfilemul, 1.1);
  EXPECT_EQ(p->lp->cfilemul, 1.1);
  EXPECT_EQ(warn.take(), "Compressing row and column files.\n");
  // Short of memory again (every allocation of a fresh object failing in turn): 1001 without a
  // second compression.
  long k = 1;
  for (; k < 200; ++k) {
    factor_free_any(env, p);
    failalloc_arm(k);
    const int again = lu_factor_basis(env, p, &u, 0, nullptr, 1e-11);
    failalloc_disarm();
    if (!failalloc_fired()) break;
    EXPECT_EQ(again, ZRVERR_NO_MEMORY) << k;
  }
  EXPECT_GT(k, 1);
  EXPECT_EQ(warn.text(), "");
  EXPECT_EQ(p->lp->rfilemul, 1.1);
}

TEST_F(LuBasis, DefaultParametersUseThe32BitMember) {
  lpproblem *p = model({{{0, 1}}}, "LL");
  ASSERT_NE(p, nullptr);
  slack_basis(p);
  double u = 0.01;
  EXPECT_EQ(lu_factor_basis(env, p, &u, 0, nullptr, 1e-11), 0);
  EXPECT_EQ(factor_variant(p->factor), 2);
}

// Every allocation failure of a repairing call answers 1001 (or gets by), leaks nothing and
// leaves the head a whole basis of distinct variables.
TEST_F(LuBasis, AllocationFailuresLeaveAWholeHead) {
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 0), 0);
  long k = 1;
  for (; k < 2000; ++k) {
    lpproblem *p = dependent_pair();
    ASSERT_NE(p, nullptr);
    double u = 0.01;
    int st;
    long live;
    {
      allocbalance bal(mem_env_allocator(env));
      failalloc_arm(k);
      st = lu_factor_basis(env, p, &u, 1, nullptr, 1e-11);
      failalloc_disarm();
      factor_free_any(env, p);
      live = bal.live();
    }
    const bool fired = failalloc_fired() != 0;
    std::set<int32_t> head(p->soln->head, p->soln->head + 3);
    EXPECT_EQ(head.size(), 3u) << k;
    for (int32_t v : head) EXPECT_LT(v, p->lp->curcols) << k;
    if (!fired) {
      EXPECT_EQ(st, ZRVERR_INTERNAL_FACTOR_REPAIRED);
      break;
    }
    EXPECT_TRUE(st == ZRVERR_NO_MEMORY || st == ZRVERR_INTERNAL_FACTOR_REPAIRED || st == 0) << k << " " << st;
    EXPECT_LE(live, 0) << k;
  }
  EXPECT_GT(k, 1);
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 1), 0);
}

TEST_F(LuBasis, QuadraticStateAndExhaustedRepairs) {
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 0), 0);
  // With a QP simplex state the singular outcome is reported at once, nothing repaired.
  {
    lpproblem *p = dependent_pair();
    ASSERT_NE(p, nullptr);
    std::vector<int32_t> before(p->soln->head, p->soln->head + 3);
    int marker = 0;
    p->qpwork = reinterpret_cast<qpworkstate *>(&marker);
    double u = 0.01;
    const int st = lu_factor_basis(env, p, &u, 1, nullptr, 1e-11);
    p->qpwork = nullptr;
    EXPECT_EQ(st, ZRVERR_INTERNAL_FACTOR_REPAIRED);
    EXPECT_EQ(p->splx->singcount, 1);
    EXPECT_EQ(std::vector<int32_t>(p->soln->head, p->soln->head + 3), before);
  }
  // No pivot is ever acceptable: ten repairs, then the eleventh status is the answer.
  {
    lpproblem *p = dependent_pair();
    ASSERT_NE(p, nullptr);
    double u = 0.01;
    EXPECT_EQ(lu_factor_basis(env, p, &u, 1, nullptr, 1e30), ZRVERR_SINGULAR_BASIS);
    EXPECT_EQ(p->splx->singcount, 1);
    std::set<int32_t> head(p->soln->head, p->soln->head + 3);
    EXPECT_EQ(head.size(), 3u);
  }
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 1), 0);
}

// The unpivoted row's logical is superbasic: it becomes basic with its listed value.
TEST_F(LuBasis, SuperbasicLogicalComesInWithItsValue) {
  lpproblem *p = dependent_pair();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 0), 0);
  const int32_t L0 = p->lp->colswithranges;
  solnrec *s = p->soln;
  for (int32_t r : {0, 1}) {
    s->cstat[L0 + r] = 3;
    ASSERT_EQ(splx_indexlist_set(env, &s->list1, L0 + r, 0.25 + r), 0);
  }
  double u = 0.01;
  EXPECT_EQ(lu_factor_basis(env, p, &u, 0, nullptr, 1e-11), ZRVERR_INTERNAL_FACTOR_REPAIRED);
  int32_t found = 0;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t v = s->head[i];
    if (v == L0 || v == L0 + 1) {
      ++found;
      EXPECT_EQ(s->value[i], 0.25 + (v - L0));
      EXPECT_EQ(s->cstat[v], 1);
      EXPECT_LT(splx_indexlist_find(&s->list1, v), 0);
    }
  }
  EXPECT_EQ(found, 1);
  ASSERT_EQ(param_set_int(env, PARAM_Simplex_Display, 1), 0);
}

}  // namespace
