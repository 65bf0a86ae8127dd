// Change invalidation: what a numbered change of a problem makes stale. One table from change
// kind to a fixed sequence of steps; each step acts on one part of the problem and does nothing
// when that part is absent. Parts that other modules own are reached through the tables their
// owners register (core/problem/parts.h); the others belong to the problem itself.
#include <cstdint>

#include "core/env/env.h"
#include "core/problem/construct.h"
#include "core/problem/parts.h"
#include "core/problem/probrec.h"
#include "core/problem/scaling.h"
#include "core/problem/probquery.h"

namespace {

enum action : uint8_t {
  END = 0,
  FX,   // fixed-problem child (with its start carried over)
  NR,   // node-relaxation copy
  ST,   // solution status := 0
  PS,   // primal simplex state
  DS,   // dual simplex state
  DF,   // dual state flag word
  DN,   // dual norms valid flag
  WK,   // simplex work record
  WA,   // work record status word a
  WB,   // work record status word b
  FF,   // factor object freed
  FD,   // factorization forgotten, object kept
  SO,   // solution record freed
  SV,   // solution validity word
  SP,   // solution present word
  RF,   // row-wise copy freed
  RI,   // row-wise copy invalidated
  RS,   // row-wise copy marked stale
  IA,   // infeasibility-analysis record
  CF,   // conflict-refiner result
  PR,   // presolve record
  BA,   // barrier record
  MS,   // MIP search record
  MR,   // MIP shared record released
  MD,   // MIP data parts (order and starts kept)
  QC,   // KKT companion problem of the quadratic objective
  QF,   // factors of the quadratic objective
  QI,   // kind 43 on the KKT companion
  QK,   // KKT companion marked stale
  SF,   // sifting state
  BD,   // Benders record
  LS,   // cached structure classification := not computed
  LM,   // row and column maps
  SR,   // start record
  PC,   // protected-column list
  UN,   // unscale and drop the scale factors
  FS,   // solution-pool filter set
  FT,   // filter set's copy of the column types
  PL,   // solution pool
  PV1,  // pool stale, code 1
  PV2,  // pool stale, code 2
  PV3,  // pool stale, code 3
  ALL,  // lpq_drop_derived_all with the fixed-child flag
  ALL0, // lpq_drop_derived_all without it
};

constexpr int MAX_ACTIONS = 24;
struct kindrow {
  action a[MAX_ACTIONS];
};

// Index kind - 1. Kinds 15, 21, 22, 48 and 60 do nothing.
constexpr kindrow kind_table[66] = {
    /* 1 */ {{FX, PR, BA, MS, PV1, MR, LS}},
    /* 2 */ {{FX, FF, SO, PR, BA, MS, PV1, MR, LS}},
    /* 3 */ {{FX, NR, ST, RI, SV, DF, WA, WB, IA, CF, PR, BA, MS, PV1, MR, QC, SF, BD, LS, LM}},
    /* 4 */ {{FX, NR, ST, SF, RS, SV, DF, WB, IA, CF, PR, BA, MS, PV1, MR, QK, BD, LM}},
    /* 5 */ {{NR, ST, SF, RS, SV, DF, WA, WB, IA, CF, PR, BA, MS, PV1, MR, QC, LM}},
    /* 6 */ {{FX, NR, ST, RI, IA, CF, PR, BA, MS, PV1, MR, QC, SF, BD, LS, LM}},
    /* 7 */ {{ALL, LS, PV1, LM}},
    /* 8 */ {{FX, NR, ST, IA, CF, PR, BA, MS, PV1, MR, QC, SF, BD, LS, LM}},
    /* 9 */ {{ALL, LS, PV1, LM}},
    /* 10 */ {{FX, NR, ST, IA, CF, PR, BA, MS, PV1, MR, QC, SF, BD, LS, LM}},
    /* 11 */ {{ALL, LS, PV1, LM}},
    /* 12 */ {{FX, NR, ST, SV, DF, PR, BA, MS, PV1, QC, QF, BD, SF}},
    /* 13 */ {{FX, NR, SF, ST, SV, DF, PR, BA, MS, PV1, QC, QF, BD, LM}},
    /* 14 */ {{FX, NR, SF, ST, SV, DF, PR, BA, MS, PV2, MR, QC, BD, LM}},
    /* 15 */ {{}},
    /* 16 */ {{FX, NR, ST, SF, SV, DF, PR, BA, MS, PV2, MR, QC, BD, LM}},
    /* 17 */ {{ALL, SR, PC, UN, LS, FS, PL, LM}},
    /* 18 */ {{ALL, LS, PV1, LM}},
    /* 19 */ {{ALL, LS, PV1, LM}},
    /* 20 */ {{ALL, LS, PV1, LM}},
    /* 21 */ {{}},
    /* 22 */ {{}},
    /* 23 */ {{ALL, LS, PV1, LM}},
    /* 24 */ {{FX, NR}},
    /* 25 */ {{ALL, QF, LS, PV1, LM}},
    /* 26 */ {{ALL, QF, LS, PV1, LM}},
    /* 27 */ {{ALL, QF, LS, PV1, LM}},
    /* 28 */ {{ALL, LS, PV1, LM}},
    /* 29 */ {{FX, NR, SP, ST, RI, PS, DS, WK, IA, CF, PR, BA, MS, PV3, MR, QC, SF, BD, LS, LM}},
    /* 30 */ {{FX, NR, ST, RI, PS, DS, WK, FF, SO, IA, CF, PR, BA, MS, PV3, MR, QC, SF, BD, LS, LM}},
    /* 31 */ {{FX, NR, ST, RI, PS, DS, WK, FF, SO, IA, CF, PR, BA, MS, PV3, MR, QC, SF, BD, LS, LM}},
    /* 32 */ {{FX, NR, ST, RI, PS, DS, WK, FF, SO, IA, CF, PR, BA, MS, PV1, MR, QC, SF, BD, LS, LM}},
    /* 33 */ {{FX, NR, ST, RI, PS, DS, WK, FF, SO, IA, CF, PR, BA, MS, PV1, MR, QC, SF, BD, LS, LM}},
    /* 34 */ {{FX, NR, ST, RI, PS, DS, WK, FF, SO, IA, CF, PR, BA, MS, PV1, MR, QC, SF, BD, LS, LM}},
    /* 35 */ {{FX, NR, ST, RI, PS, DS, WK, FF, SO, IA, CF, PR, BA, MS, PV1, MR, QC, LS, BD, LM}},
    /* 36 */ {{ST, RI, SV, DS, BA, SF, BD}},
    /* 37 */ {{ST, SV, DS, BA, SF, BD}},
    /* 38 */ {{ST, PS, BA, SF, BD}},
    /* 39 */ {{ST, PS, BA, SF, BD}},
    /* 40 */ {{ST, PS, DS, WK, FF, SO, RF, SF, BD}},
    /* 41 */ {{ST, PS, DS, WK, FF, SO, RF, BA, SF, BD}},
    /* 42 */ {{NR, ST, RS, SV, DF, DN, FD, SP, BA, PR, MS, PV1, QI, SF}},
    /* 43 */ {{NR, ST, RS, SV, DF, DN, FD, SP, BA, PR, MS, PV1, QI, SF}},
    /* 44 */ {{ST, RS, SV, DF, DN, FD, SP, BA, QI, SF}},
    /* 45 */ {{DN}},
    /* 46 */ {{ST, DF, DN, PS, FF, SO, RF, BA, BD}},
    /* 47 */ {{ST, PS, DS, WK, FF, SO, RF, BA, SF, BD}},
    /* 48 */ {{}},
    /* 49 */ {{ST, PS, DS, WK, FF, SO, RF, BA, SF, BD}},
    /* 50 */ {{ST, PS, DS, WK, FF, SO, RF, BA, SF, BD}},
    /* 51 */ {{ST, PS, DS, WK, FF, SO, RF, BA, SF, BD}},
    /* 52 */ {{RS, SV, DF, WA, WB, DN, FD, SP, SF}},
    /* 53 */ {{NR, ST, PR, MS, MR, SF}},
    /* 54 */ {{RS, SV, DF, DN, SF}},
    /* 55 */ {{SV, DF, SF}},
    /* 56 */ {{SV, DF, SF}},
    /* 57 */ {{ALL, SR, FS, PL}},
    /* 58 */ {{PS, DS, WK, FF, RF}},
    /* 59 */ {{FX, NR, ST, RI, SV, DF, WA, WB, IA, CF, PR, BA, MS, PV1, MR, QC, SF, BD, LS, LM}},
    /* 60 */ {{}},
    /* 61 */ {{ALL, LS, PV1, LM}},
    /* 62 */ {{ST, SF, BD}},
    /* 63 */ {{ALL, SR, LS, PV1, LM}},
    /* 64 */ {{ST}},
    /* 65 */ {{ST, PS, DS, BA, WK, FF, SO, RF, SF}},
    /* 66 */ {{MD, ALL0, SR, QI, LS, UN, QF, FT, PL}},
};

// The part and the owner's action of each step; OWN marks the problem's own parts.
constexpr int OWN = -1;
struct step {
  int part;
  int action;
};
constexpr step steps[] = {
    /* END */ {OWN, 0},
    /* FX */ {OWN, 0},
    /* NR */ {OWN, 0},
    /* ST */ {OWN, 0},
    /* PS */ {PART_PRIMAL, PARTDO_FREE},
    /* DS */ {PART_DUAL, PARTDO_FREE},
    /* DF */ {PART_DUAL, PARTDO_DUAL_FLAG},
    /* DN */ {PART_DUAL, PARTDO_DUAL_NORMS},
    /* WK */ {PART_SIMPLEX, PARTDO_FREE},
    /* WA */ {PART_SIMPLEX, PARTDO_SIMPLEX_SAVED},
    /* WB */ {PART_SIMPLEX, PARTDO_SIMPLEX_FIXED},
    /* FF */ {PART_FACTOR, PARTDO_FREE},
    /* FD */ {PART_FACTOR, PARTDO_FACTOR_FORGET},
    /* SO */ {PART_SOLUTION, PARTDO_FREE},
    /* SV */ {PART_SOLUTION, PARTDO_SOLN_BASICDATA},
    /* SP */ {PART_SOLUTION, PARTDO_SOLN_PRESENT},
    /* RF */ {PART_ROWWISE, PARTDO_FREE},
    /* RI */ {PART_ROWWISE, PARTDO_ROWWISE_INVALID},
    /* RS */ {PART_ROWWISE, PARTDO_ROWWISE_STALE},
    /* IA */ {OWN, 0},
    /* CF */ {PART_CONFLICT, PARTDO_FREE},
    /* PR */ {PART_PRESOLVE, PARTDO_FREE},
    /* BA */ {PART_BARRIER, PARTDO_FREE},
    /* MS */ {PART_MIP, PARTDO_MIP_SEARCH},
    /* MR */ {PART_MIP, PARTDO_MIP_SHARED},
    /* MD */ {PART_MIP, PARTDO_MIP_KEEP_MODEL},
    /* QC */ {PART_QUADRATIC, PARTDO_QUAD_KKT},
    /* QF */ {PART_QUADRATIC, PARTDO_QUAD_FACTORS},
    /* QI */ {PART_QUADRATIC, PARTDO_QUAD_KKT_CHANGED},
    /* QK */ {PART_QUADRATIC, PARTDO_QUAD_KKT_STALE},
    /* SF */ {PART_SIFT, PARTDO_FREE},
    /* BD */ {PART_BENDERS, PARTDO_FREE},
    /* LS */ {OWN, 0},
    /* LM */ {OWN, 0},
    /* SR */ {OWN, 0},
    /* PC */ {OWN, 0},
    /* UN */ {OWN, 0},
    /* FS */ {PART_FILTERS, PARTDO_FREE},
    /* FT */ {PART_FILTERS, PARTDO_FILTERS_CTYPES},
    /* PL */ {PART_POOL, PARTDO_FREE},
    /* PV1 */ {PART_POOL, PARTDO_POOL_MODEL},
    /* PV2 */ {PART_POOL, PARTDO_POOL_OBJECTIVE},
    /* PV3 */ {PART_POOL, PARTDO_POOL_NEWCOLS},
    /* ALL */ {OWN, 0},
    /* ALL0 */ {OWN, 0},
};
static_assert(sizeof steps / sizeof steps[0] == ALL0 + 1, "one step per action");

void run(localenv *env, lpproblem *lp, action a) {
  const step &s = steps[a];
  if (s.part != OWN) {
    prob_part_discard(env, lp, static_cast<probpart>(s.part), s.action);
    return;
  }
  switch (a) {
    case FX: prob_free_fixed_child(env, lp); break;
    case NR: prob_free_node_relaxation(env, lp); break;
    case ST: prob_clear_status(lp); break;
    case IA: prob_free_infeas_result(env, lp); break;
    case LS:
      if (lp->lp != nullptr) lp->lp->unitclass = -1;
      break;
    case LM: prob_free_maps(env, lp); break;
    case SR: prob_free_start(env, lp); break;
    case PC: prob_free_protected(env, lp); break;
    case UN:
      if (lpq_prob_is_scaled(lp)) prob_scaling_remove(env, lp);
      break;
    case ALL: lpq_drop_derived_all(env, lp, 1); break;
    case ALL0: lpq_drop_derived_all(env, lp, 0); break;
    default: break;
  }
}

void run_kind(localenv *env, lpproblem *lp, int kind) {
  for (action a : kind_table[kind - 1].a) {
    if (a == END) break;
    run(env, lp, a);
  }
}

}  // namespace

void lpq_drop_derived_all(localenv *env, lpproblem *lp, int drop_fixed_child) {
  if (lp == nullptr) return;
  static constexpr action order[] = {NR, ST, PS, DS, WK, FF, SO, RF, IA, CF, PR, BA, MS, MR, QC, SF, BD};
  if (drop_fixed_child) run(env, lp, FX);
  for (action a : order) run(env, lp, a);
}

void lpq_invalidate_on_change(localenv *env, lpproblem *lp, int kind) {
  if (kind < 1 || kind > 66 || lp == nullptr) return;
  run_kind(env, lp, kind);
  if (kind != 66) return;
  // The advanced start is discarded on the whole chain of fixed-problem children.
  for (lpproblem *c = lp->fixedchild; c != nullptr; c = c->fixedchild) run_kind(env, c, 66);
}
