// Change invalidation: what a numbered change of a problem makes stale. One table from change
// kind to a fixed sequence of actions; each action is the owner's free or mark routine of one
// derived part and does nothing when that part is absent.
#include <cstdint>

#include "barrier/barrier/barrier.h"
#include "core/env/env.h"
#include "core/problem/problem.h"
#include "core/queries/queries.h"
#include "lp/dual/dual.h"
#include "lp/factor/factor.h"
#include "lp/primal/primal.h"
#include "lp/splx/splx.h"
#include "mip/benders/benders.h"
#include "mip/model/mipmodel.h"
#include "mip/support/mipsup.h"
#include "presolve/presolve/presolve.h"
#include "quadratic/qp/qp.h"
#include "tools/conflict/conflict.h"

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

void run(localenv *env, lpproblem *lp, action a) {
  switch (a) {
    case END: break;
    case FX: prob_free_fixed_child(env, lp); break;
    case NR: prob_free_node_relaxation(env, lp); break;
    case ST: prob_clear_status(lp); break;
    case PS: primal_state_free(env, lp); break;
    case DS: dual_state_free(env, lp); break;
    case DF: dual_state_clear_flag(lp); break;
    case DN: dual_norms_mark_invalid(lp); break;
    case WK: prob_simplex_work_free(env, lp); break;
    case WA: prob_simplex_work_clear_a(lp); break;
    case WB: prob_simplex_work_clear_b(lp); break;
    case FF: factor_free_any(env, lp); break;
    case FD: factor_discard_any(env, lp); break;
    case SO: prob_free_solution(env, lp); break;
    case SV: prob_clear_solution_valid(lp); break;
    case SP: prob_clear_solution_present(lp); break;
    case RF: primal_rowwise_free(env, lp); break;
    case RI: primal_rowwise_invalidate(lp); break;
    case RS: primal_rowwise_mark_stale(lp); break;
    case IA: prob_free_infeas_result(env, lp); break;
    case CF: conflict_free_result(env, lp); break;
    case PR: presolve_free(env, lp); break;
    case BA: bar_free_probdata(env, lp); break;
    case MS: mipsup_free_searchrec(env, lp); break;
    case MR: mipsup_release_shared(env, lp->mip); break;
    case MD: mipsup_free_mipdata_parts(env, lp, 3); break;
    case QC: qp_free_kkt_child(env, lp); break;
    case QF: qp_free_q_factors(env, lp); break;
    case QI: qp_invalidate_kkt_child(env, lp); break;
    case QK: qp_mark_kkt_stale(lp); break;
    case SF: sift_state_free(env, lp); break;
    case BD: benders_free_record(env, &lp->benders); break;
    case LS:
      if (lp->lp != nullptr) lp->lp->unitclass = -1;
      break;
    case LM: prob_free_maps(env, lp); break;
    case SR: prob_free_start(env, lp); break;
    case PC: prob_free_protected(env, lp); break;
    case UN:
      if (lpq_prob_is_scaled(lp)) prob_scaling_remove(env, lp);
      break;
    case FS: solnfilterset_free(env, &lp->filters); break;
    case FT: solnfilterset_free_ctypes(env, &lp->filters); break;
    case PL: solnpool_free(env, &lp->pool); break;
    case PV1: solnpool_invalidate(env, lp, 1); break;
    case PV2: solnpool_invalidate(env, lp, 2); break;
    case PV3: solnpool_invalidate(env, lp, 3); break;
    case ALL: lpq_drop_derived_all(env, lp, 1); break;
    case ALL0: lpq_drop_derived_all(env, lp, 0); break;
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
