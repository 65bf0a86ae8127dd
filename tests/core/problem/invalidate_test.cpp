// Every change kind 1..66 applied to a problem that carries every derived part: the test checks
// which parts are freed, which are only marked and which survive.
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "barrier/barrier/barrier.h"
#include "lp/dual/dual.h"
#include "lp/factor/factor.h"
#include "lp/primal/primal.h"
#include "lp/splx/splx.h"
#include "mip/benders/benders.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "presolve/presolve/presolve.h"
#include "core/queries/qfixture.h"
#include "quadratic/qp/qp.h"

namespace {

// The actions of each kind, as documented for callers of the invalidation.
const std::map<int, std::string> &kind_actions() {
  static const std::map<int, std::string> t = {
      {1, "FX PR BA MS PV1 MR LS"},
      {2, "FX FF SO PR BA MS PV1 MR LS"},
      {3, "FX NR ST RI SV DF WA WB IA CF PR BA MS PV1 MR QC SF BD LS LM"},
      {4, "FX NR ST SF RS SV DF WB IA CF PR BA MS PV1 MR QK BD LM"},
      {5, "NR ST SF RS SV DF WA WB IA CF PR BA MS PV1 MR QC LM"},
      {6, "FX NR ST RI IA CF PR BA MS PV1 MR QC SF BD LS LM"},
      {7, "ALL LS PV1 LM"},
      {8, "FX NR ST IA CF PR BA MS PV1 MR QC SF BD LS LM"},
      {9, "ALL LS PV1 LM"},
      {10, "FX NR ST IA CF PR BA MS PV1 MR QC SF BD LS LM"},
      {11, "ALL LS PV1 LM"},
      {12, "FX NR ST SV DF PR BA MS PV1 QC QF BD SF"},
      {13, "FX NR SF ST SV DF PR BA MS PV1 QC QF BD LM"},
      {14, "FX NR SF ST SV DF PR BA MS PV2 MR QC BD LM"},
      {15, ""},
      {16, "FX NR ST SF SV DF PR BA MS PV2 MR QC BD LM"},
      {17, "ALL SR PC UN LS FS PL LM"},
      {18, "ALL LS PV1 LM"},
      {19, "ALL LS PV1 LM"},
      {20, "ALL LS PV1 LM"},
      {21, ""},
      {22, ""},
      {23, "ALL LS PV1 LM"},
      {24, "FX NR"},
      {25, "ALL QF LS PV1 LM"},
      {26, "ALL QF LS PV1 LM"},
      {27, "ALL QF LS PV1 LM"},
      {28, "ALL LS PV1 LM"},
      {29, "FX NR SP ST RI PS DS WK IA CF PR BA MS PV3 MR QC SF BD LS LM"},
      {30, "FX NR ST RI PS DS WK FF SO IA CF PR BA MS PV3 MR QC SF BD LS LM"},
      {31, "FX NR ST RI PS DS WK FF SO IA CF PR BA MS PV3 MR QC SF BD LS LM"},
      {32, "FX NR ST RI PS DS WK FF SO IA CF PR BA MS PV1 MR QC SF BD LS LM"},
      {33, "FX NR ST RI PS DS WK FF SO IA CF PR BA MS PV1 MR QC SF BD LS LM"},
      {34, "FX NR ST RI PS DS WK FF SO IA CF PR BA MS PV1 MR QC SF BD LS LM"},
      {35, "FX NR ST RI PS DS WK FF SO IA CF PR BA MS PV1 MR QC LS BD LM"},
      {36, "ST RI SV DS BA SF BD"},
      {37, "ST SV DS BA SF BD"},
      {38, "ST PS BA SF BD"},
      {39, "ST PS BA SF BD"},
      {40, "ST PS DS WK FF SO RF SF BD"},
      {41, "ST PS DS WK FF SO RF BA SF BD"},
      {42, "NR ST RS SV DF DN FD SP BA PR MS PV1 QI SF"},
      {43, "NR ST RS SV DF DN FD SP BA PR MS PV1 QI SF"},
      {44, "ST RS SV DF DN FD SP BA QI SF"},
      {45, "DN"},
      {46, "ST DF DN PS FF SO RF BA BD"},
      {47, "ST PS DS WK FF SO RF BA SF BD"},
      {48, ""},
      {49, "ST PS DS WK FF SO RF BA SF BD"},
      {50, "ST PS DS WK FF SO RF BA SF BD"},
      {51, "ST PS DS WK FF SO RF BA SF BD"},
      {52, "RS SV DF WA WB DN FD SP SF"},
      {53, "NR ST PR MS MR SF"},
      {54, "RS SV DF DN SF"},
      {55, "SV DF SF"},
      {56, "SV DF SF"},
      {57, "ALL SR FS PL"},
      {58, "PS DS WK FF RF"},
      {59, "FX NR ST RI SV DF WA WB IA CF PR BA MS PV1 MR QC SF BD LS LM"},
      {60, ""},
      {61, "ALL LS PV1 LM"},
      {62, "ST SF BD"},
      {63, "ALL SR LS PV1 LM"},
      {64, "ST"},
      {65, "ST PS DS BA WK FF SO RF SF"},
      {66, "MD ALL0 SR QI LS UN QF FT PL"},
  };
  return t;
}

std::set<std::string> expand(const std::string &text) {
  std::set<std::string> s;
  std::istringstream in(text);
  std::string a;
  while (in >> a) {
    if (a == "ALL" || a == "ALL0") {
      for (const char *b : {"NR", "ST", "PS", "DS", "WK", "FF", "SO", "RF", "IA", "CF", "PR", "BA", "MS", "MR",
                            "QC", "SF", "BD"})
        s.insert(b);
      if (a == "ALL") s.insert("FX");
    } else {
      s.insert(a);
    }
  }
  return s;
}

// What can be seen of the derived parts of a problem.
struct view {
  int fixed, node, solstat, primal, dual, dualflag, dualnorms, work, savedidx, fixedout, factor, factorstate, soln,
      basicdata, presentword, rowwise, rowstate, infeas, presolve, barrier, mipsearch, mipshared, miporder,
      kkt, kktvalid, kktstat, qfactors, sift, benders, unitclass, maps, start, protect, scaled, filters, filterct,
      pool, poolstale;
  bool operator==(const view &) const = default;
};

std::string show(const view &v) {
  std::ostringstream o;
  o << "fixed " << v.fixed << " node " << v.node << " solstat " << v.solstat << " primal " << v.primal << " dual "
    << v.dual << " dualflag " << v.dualflag << " dualnorms " << v.dualnorms << " work " << v.work << " savedidx "
    << v.savedidx << " fixedout " << v.fixedout << " factor " << v.factor << " factorstate " << v.factorstate
    << " soln " << v.soln << " basicdata " << v.basicdata << " present " << v.presentword << " rowwise "
    << v.rowwise << " rowstate " << v.rowstate << " infeas " << v.infeas
    << " presolve " << v.presolve << " barrier " << v.barrier << " mipsearch " << v.mipsearch << " mipshared "
    << v.mipshared << " miporder " << v.miporder << " kkt " << v.kkt << " kktvalid " << v.kktvalid << " kktstat "
    << v.kktstat << " qfactors " << v.qfactors << " sift " << v.sift << " benders " << v.benders << " unitclass "
    << v.unitclass << " maps " << v.maps << " start " << v.start << " protect " << v.protect << " scaled "
    << v.scaled << " filters " << v.filters << " filterct " << v.filterct << " pool " << v.pool << " poolstale "
    << v.poolstale;
  return o.str();
}

view observe(const lpproblem *p) {
  view v{};
  v.fixed = p->fixedchild != nullptr;
  v.node = p->nodelp != nullptr;
  v.solstat = p->solstat;
  v.primal = p->primal != nullptr;
  v.dual = p->dual != nullptr;
  v.dualflag = p->dual ? p->dual->keysvalid : -9;
  v.dualnorms = p->dual ? p->dual->normrec->valid : -9;
  v.work = p->splx != nullptr;
  v.savedidx = p->splx ? p->splx->classified : -9;
  v.fixedout = p->splx ? p->splx->fixedvalid : -9;
  v.factor = p->factor != nullptr;
  v.factorstate = p->factor ? p->factor->valid + p->factor->valid_kept + p->factor->dim : -9;
  v.soln = p->soln != nullptr;
  v.basicdata = p->soln ? p->soln->basicdata : -9;
  v.presentword = p->soln ? p->soln->present : -9;
  v.rowwise = p->rowwise != nullptr;
  v.rowstate = p->rowwise ? p->rowwise->valid : -9;
  v.infeas = p->infeas != nullptr;
  v.presolve = p->presolve != nullptr;
  v.barrier = p->barrier != nullptr;
  v.mipsearch = p->mip->search != nullptr;
  v.mipshared = p->mip->shared != nullptr;
  v.miporder = p->mip->order != nullptr;
  v.kkt = p->qobj->kkt != nullptr;
  v.kktvalid = p->qobj->kktvalid;
  v.kktstat = p->qobj->kkt ? p->qobj->kkt->solstat : -9;
  v.qfactors = p->qobj->cholesky != nullptr;
  v.sift = p->sift != nullptr;
  v.benders = p->benders != nullptr;
  v.unitclass = p->lp->unitclass;
  v.maps = p->lp->rowmap != nullptr;
  v.start = p->start != nullptr;
  v.protect = p->protect != nullptr;
  v.scaled = lpq_prob_is_scaled(p);
  v.filters = p->filters != nullptr;
  v.filterct = p->filters ? p->filters->ctype != nullptr : -9;
  v.pool = p->pool != nullptr;
  v.poolstale = p->pool ? p->pool->stale : -9;
  return v;
}

// The view that the actions of a kind leave, from a problem that had every part.
view expected(const std::set<std::string> &a) {
  auto has = [&](const char *x) { return a.count(x) != 0; };
  view v{};
  v.fixed = !has("FX");
  v.node = !has("NR");
  v.solstat = has("ST") ? 0 : 1;
  v.primal = !has("PS");
  v.dual = !has("DS");
  v.dualflag = v.dual ? (has("DF") ? 0 : 1) : -9;
  v.dualnorms = v.dual ? (has("DN") ? 0 : 1) : -9;
  v.work = !has("WK");
  v.savedidx = v.work ? (has("WA") ? 0 : 1) : -9;
  v.fixedout = v.work ? (has("WB") ? 0 : 1) : -9;
  v.factor = !has("FF");
  v.factorstate = v.factor ? (has("FD") ? 3 : 5) : -9;  // a discard keeps the dimension
  v.soln = !has("SO");
  v.basicdata = v.soln ? (has("SV") ? 0 : 1) : -9;
  v.presentword = v.soln ? (has("SP") ? 0 : 1) : -9;
  v.rowwise = !has("RF");
  v.rowstate = v.rowwise ? (has("RI") || has("RS") ? 0 : 1) : -9;
  v.infeas = !has("IA");
  v.presolve = !has("PR");
  v.barrier = !has("BA");
  v.mipsearch = !(has("MS") || has("MD"));
  v.mipshared = !(has("MR") || has("MD"));
  v.miporder = 1;
  v.kkt = !has("QC");
  v.kktvalid = has("QK") ? 0 : 1;
  v.kktstat = v.kkt ? (has("QI") ? 0 : 1) : -9;
  v.qfactors = !has("QF");
  v.sift = !has("SF");
  v.benders = !has("BD");
  v.unitclass = has("LS") ? -1 : 7;
  v.maps = !has("LM");
  v.start = !has("SR");
  v.protect = !has("PC");
  v.scaled = !has("UN");
  v.filters = !has("FS");
  v.filterct = v.filters ? !has("FT") : -9;
  v.pool = !has("PL");
  v.poolstale = v.pool ? (has("PV3") ? 3 : has("PV2") ? 2 : has("PV1") ? 1 : 0) : -9;
  return v;
}

struct QueriesInvalidate : QueriesFixture {
  // A problem with one row and one column that carries every derived part.
  lpproblem *full() {
    lpproblem *p = model(1, {1.0}, {1.0}, "L", {0}, {1}, {0}, {1.0}, {0.0}, {10.0});
    if (p == nullptr) return nullptr;
    p->solstat = 1;
    p->fixedchild = empty("fixed");
    p->nodelp = empty("node");
    p->primal = calloc_rec<primalstate>();
    p->dual = calloc_rec<dualstate>();
    p->dual->keysvalid = 1;
    p->dual->normrec = calloc_rec<dualnormrec>();
    p->dual->normrec->valid = 1;
    EXPECT_EQ(prob_simplex_work_init(env, p, 1, 0.01), 0);
    p->splx->classified = 1;
    p->splx->fixedvalid = 1;
    EXPECT_EQ(factor_create(env, p), 0);
    p->factor->valid = 1;
    p->factor->valid_kept = 1;
    p->factor->dim = 3;
    EXPECT_EQ(prob_solution_init(env, p, 4), 0);
    p->soln->basicdata = 1;
    p->soln->present = 1;
    p->rowwise = calloc_rec<rowcopy>();
    p->rowwise->valid = 1;
    p->infeas = calloc_rec<infeasrec>();
    p->presolve = calloc_rec<presolverec>();
    p->barrier = calloc_rec<barrierrec>();
    p->mip = calloc_rec<mipdatarec>();
    p->mip->search = calloc_rec<mipsearch>();
    p->mip->shared = calloc_rec<mipshared>();
    p->mip->ownshared = 1;
    EXPECT_EQ(mipsup_order_create_empty(env, &p->mip->order), 0);
    p->qobj = calloc_rec<qmatrix>();
    p->qobj->kkt = empty("kkt");
    p->qobj->kkt->solstat = 1;
    p->qobj->kktvalid = 1;
    p->qobj->cholesky = mem_env_alloc(env, 16);
    p->sift = calloc_rec<siftstate>();
    p->benders = calloc_rec<bendersrec>();
    p->lp->unitclass = 7;
    p->lp->rowmap = static_cast<int32_t *>(mem_env_alloc(env, 16));
    EXPECT_EQ(prob_start_create(env, p), 0);
    p->protect = calloc_rec<protectedlist>();
    scale(p, 1.0, 1.0, false);
    EXPECT_EQ(solnfilterset_create(nullptr, env, p, 1), 0);
    p->pool = calloc_rec<solnpool>();
    return p;
  }

  void release(lpproblem **pp) {
    lpproblem *p = *pp;
    qp_free_kkt_child(env, p);
    qp_free_q_factors(env, p);
    mipsup_free_mipdata_parts(env, p, 0);
    prob_free(env, pp);
  }
};

TEST_F(QueriesInvalidate, EachKindFreesMarksAndKeepsExactlyItsParts) {
  view all = expected({});
  for (int kind = 1; kind <= 66; ++kind) {
    lpproblem *p = full();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(observe(p), all) << show(observe(p));
    lpq_invalidate_on_change(env, p, kind);
    view want = expected(expand(kind_actions().at(kind)));
    view got = observe(p);
    EXPECT_EQ(got, want) << "kind " << kind << "\n got: " << show(got) << "\nwant: " << show(want);
    release(&p);
  }
}

TEST_F(QueriesInvalidate, KindsOutsideTheRangeChangeNothing) {
  view all = expected({});
  for (int kind : {0, 67, -1, 1000}) {
    lpproblem *p = full();
    ASSERT_NE(p, nullptr);
    lpq_invalidate_on_change(env, p, kind);
    EXPECT_EQ(observe(p), all) << kind;
    release(&p);
  }
  lpq_invalidate_on_change(env, nullptr, 4);  // a missing problem is tolerated
}

TEST_F(QueriesInvalidate, BoundChangeKeepsWarmStartButNoUsableSolution) {
  lpproblem *p = model(1, {1.0}, {1.0}, "L", {0}, {1}, {0}, {1.0}, {0.0}, {10.0});
  ASSERT_EQ(prob_solution_init(env, p, 2), 0);
  p->soln->present = 1;
  p->soln->basicdata = 1;
  p->solstat = 1;
  ASSERT_EQ(prob_start_create(env, p), 0);
  EXPECT_EQ(sol_has_solution(p), 1);
  lpq_invalidate_on_change(env, p, 4);
  EXPECT_NE(p->soln, nullptr);
  EXPECT_NE(p->start, nullptr);
  EXPECT_EQ(p->solstat, 0);
  EXPECT_EQ(p->soln->basicdata, 0);
  EXPECT_EQ(sol_has_solution(p), 0);
  prob_free(env, &p);
}

TEST_F(QueriesInvalidate, AdvancedStartDiscardVisitsTheWholeFixedChain) {
  lpproblem *p = empty("top");
  lpproblem *c1 = empty("c1");
  lpproblem *c2 = empty("c2");
  p->probtype = PROBTYPE_FIXEDMIQP;
  p->fixedchild = c1;
  c1->fixedchild = c2;
  for (lpproblem *q : {p, c1, c2}) {
    ASSERT_EQ(prob_start_create(env, q), 0);
    q->pool = calloc_rec<solnpool>();
  }
  lpq_invalidate_on_change(env, p, 66);
  for (lpproblem *q : {p, c1, c2}) {
    EXPECT_EQ(q->start, nullptr);
    EXPECT_EQ(q->pool, nullptr);
  }
  EXPECT_EQ(p->fixedchild, c1);
  EXPECT_EQ(c1->fixedchild, c2);
  // Without a child it runs once on the problem alone.
  lpproblem *single = empty("single");
  ASSERT_EQ(prob_start_create(env, single), 0);
  lpq_invalidate_on_change(env, single, 66);
  EXPECT_EQ(single->start, nullptr);
  c1->fixedchild = nullptr;
  p->fixedchild = nullptr;
  prob_free(env, &c2);
  prob_free(env, &c1);
  prob_free(env, &p);
  prob_free(env, &single);
}

TEST_F(QueriesInvalidate, DroppingTheFixedChildCarriesItsStartUnlessMipSearchDataExist) {
  for (bool search : {false, true}) {
    lpproblem *p = model(1, {1.0}, {1.0}, "L", {0}, {1}, {0}, {1.0}, {0.0}, {10.0});
    lpproblem *c = model(1, {1.0}, {1.0}, "L", {0}, {1}, {0}, {1.0}, {0.0}, {10.0});
    p->fixedchild = c;
    int cstat[1] = {1}, rstat[1] = {0};
    ASSERT_EQ(lpq_copy_basis(env, c, cstat, rstat), 0);
    if (search) {
      p->mip = calloc_rec<mipdatarec>();
      p->mip->search = calloc_rec<mipsearch>();
    }
    lpq_invalidate_on_change(env, p, 24);
    EXPECT_EQ(p->fixedchild, nullptr);
    EXPECT_EQ(lpq_prob_has_basis(p), search ? 0 : 1) << search;
    if (search) mipsup_free_mipdata_parts(env, p, 0);
    prob_free(env, &p);
  }
}

}  // namespace
